// figure-stack: builds a number of up to nine digits from digits entered one at a time, counts
// them, and takes the number apart again from the right.
#include <cstdint>
#include <iostream>
#include <limits>

#include "console.h"

int main() {
  std::uint32_t sum = 0;
  std::uint32_t c = 0;
  std::uint32_t i = 0;
  char otg = 'y';

  std::cout << "\n Programa za wywevdane na chislo: "
            << "cifra po cifra i izwevdane po cifri. \n\n ";
  bool entered = true;
  while (otg == 'y' && i <= 8) {
    std::cout << " Wywedete cifra: ";
    // Read wide and signed, so that a minus sign is seen as the number below the unsigned range
    // that it is, rather than wrapped around into a large value.
    std::int64_t value = 0;
    if (!(std::cin >> value) || value < 0 || value > std::numeric_limits<std::uint32_t>::max()) {
      entered = false;
      break;
    }
    c = static_cast<std::uint32_t>(value);
    c = c % 10;
    sum = sum * 10 + c;
    if (sum != 0) {
      i = i + 1;
    }
    std::cout << " W momenta chisloto e: " << sum << std::endl;
    std::cout << " She wywevdate li druga cifra <y/n>: ";
    if (!(std::cin >> otg)) {
      entered = false;
      break;
    }
  }

  if (entered) {
    std::cout << "\n Broj cifri w chisloto " << sum << " e: " << i << std::endl;
    std::cout << "\n Sega izwevdam cifrite na chisloto otdqsno nalqwo:\n";
    while (sum != 0) {
      std::cout << " Naj-dqsnata cifra na chisloto e: " << sum % 10;
      sum = sum / 10;
      std::cout << "  W momenta chisloto e: " << sum << std::endl;
    }
  }

  console::system("pause");
  return 0;
}
