/*
 * Adds 2, 4 and 6 to reach 12, then helper(0) to make 13, while rest goes from 0 to 2 to 7, so
 * main returns 0.
 */
#include "helper.h"
#define ADD(to, value) to.add(value)

struct Counter {
  int total = 0;
  char name[8] = "sum";
  void add(int value);
};

void Counter::add(int value) {
  total += value;
}

int twice(int x) { return 2 * x; }

int main() {
  Counter counter;
  for (int k = 1; k <= 3; ++k)
    counter.add(twice(k));
  if (counter.total > 5) ADD(counter, helper(0)); else { counter.add(2); }
  int rest = 0;
  while (rest < 2) ++rest;
  switch (rest) {
    case 2: rest = 7; break;
    default: break;
  }
  if (rest == 7) counter.name[0] = ';'; // ; in a literal
  return counter.total - 13 + rest - 7;
}
