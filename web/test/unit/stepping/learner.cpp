// A learner's program without headers: macros under unbraced branches and loops, globals, a
// variable-length array, a range's loop, a declaration after a case.
#define SWAP(a, b) { int t = a; a = b; b = t; }
#define TWO(x) x++; x++
int n = 3;
int grid[4];
int main() {
  int x = 2, y = 1;
  if (x > y) SWAP(x, y);
  if (x > 5) TWO(x);
  int a[n];
  while (x < 4) x++;
  do x--; while (x > 0);
  for (int v : grid) y += v;
  switch (y) {
    case 1:
      int inside;
      inside = y;
      break;
  }
  return x;
}
