// uneven-reflect: forms the number of the odd digits of an entered number, taken from its last
// digit to its first, for as many numbers as the user wants.
#include <cstdint>
#include <iostream>

#include "console.h"

// The result is kept in 64 bits: ten odd digits in reverse can pass the 32-bit range.
std::int64_t cifri(std::int32_t a) {
  std::int64_t b = 0;
  while (a != 0) {
    const std::int32_t c = a % 10;
    if ((c & 1) != 0) {
      b = b * 10 + c;
    }
    a = a / 10;
  }
  return b;
}

int main() {
  std::int32_t a = 0;
  std::int64_t b = 0;
  char ose = 'y';

  std::cout << "\n  Imame estestweno chislo a ot interwala [1001..1000001]\n"
            << "  Tyrsim takowa ogledalno chislo b, \n"
            << " koeto sydyrva samo nechetnite cifri na a.\n"
            << "\n Primer: 123456789 Izhod: 97531\n";
  do {
    std::cout << "\n Wywedete estestweno chislo a: ";
    if (!(std::cin >> a)) {
      break;
    }
    b = cifri(a);
    std::cout << "\n Formiranoto nowo chislo e: " << b << std::endl;
    std::cout << "\n She wywevdate li drugi danni <y/n>: ";
    if (!(std::cin >> ose)) {
      break;
    }
  } while (ose == 'y');

  console::system("pause");
  return 0;
}
