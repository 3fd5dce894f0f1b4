// symmetry-loop: reverses a whole number one digit per step, showing every step, and tells
// whether the number is a palindrome or how it compares with its reverse.
#include <cstdint>
#include <iostream>

#include "console.h"

int main() {
  std::int32_t n = 0;
  std::int32_t x = 0;
  std::int32_t por = 0;

  std::cout << "\n  Edno chislo X e palindrom, ako chisloto N napisano s "
            << "cifrite na X,  \n"
            << "no w obraten red e rawno na chisloto X \n"
            << " Whodni danni n - estestweno chislo ot interwala "
            << "[10..30000]. \n"
            << "\n Primer: 17571 Izhod chisloto e palindrom\n";
  std::cout << "\n Wywedete estestweno chislo ot interwala [10..30000]: ";
  if (!(std::cin >> n)) {
    console::system("pause");
    return 0;
  }

  x = 0;
  por = n;
  do {
    // A reverse beyond 32 bits wraps as two's complement: the sum is taken modulo 2^32 on
    // unsigned values and read back as signed. A negative digit wraps the same way.
    x = static_cast<std::int32_t>(10U * static_cast<std::uint32_t>(x) +
                                  static_cast<std::uint32_t>(por % 10));
    por = por / 10;
    std::cout << "\n Nowoto chislo e: " << x << " - wywedenoto stana: " << por << std::endl;
  } while (por > 0);

  if (x == n) {
    std::cout << "\n Wywedenoto chislo e palindrom\n ";
  } else {
    std::cout << x << (x < n ? " < " : " > ") << n << std::endl;
  }

  console::system("pause");
  return 0;
}
