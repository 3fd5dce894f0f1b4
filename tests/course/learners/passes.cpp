// Passes both of sum-two's dialogues, with C's stdio.
#include <stdio.h>

int main() {
  int a, b;
  printf("Enter a: ");
  scanf("%d", &a);
  printf("Enter b: ");
  scanf("%d", &b);
  printf("Sum: %d\n", a + b);
  return 0;
}
