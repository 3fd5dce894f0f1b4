// symmetry-repeat: tells for one number after another, each from 111 to 3999999999, whether it
// reads the same from both ends; asks again for a number outside that range.
#include <cstdint>
#include <iostream>

#include "console.h"
#include "credits.h"

int main() {
  std::uint32_t n = 0;
  std::uint32_t original = 0;
  std::uint32_t remainder = 0;
  std::uint32_t reversed = 0;
  char go = 'N';

  std::cout << "\n\t Program determine is a number palindrom or no! \n";
  do {
    do {
      std::cout << "\n Enter an integer [111 to 3999999999]: ";
      // A negative number lies below the range and is asked for again. The sign is read
      // here, so that the extraction cannot wrap it into the range (-4294967000 to 296).
      bool negative = false;
      std::cin >> std::ws;
      if (std::cin.peek() == '-') {
        std::cin.get();
        negative = true;
        const auto next = std::cin.peek();
        if (next < '0' || next > '9') {
          std::cin.setstate(std::ios::failbit);
        }
      }
      std::cin >> n;
      if (negative) {
        n = 0;
      }
    } while (std::cin && (n <= 110 || n > 3999999999U));
    if (!std::cin) {
      break;
    }

    reversed = 0;
    original = n;
    while (n != 0) {
      remainder = n % 10U;
      reversed = 10U * reversed + remainder;
      n = n / 10U;
    }

    std::cout << "\n Number " << original
              << (original == reversed ? " is a palindrome\n" : " is not a palindrome\n");
    std::cout << "\n\t Do you wish to continue? Y/N ";
    if (!(std::cin >> go)) {
      break;
    }
  } while (go == 'Y' || go == 'y');

  std::cout << "\n\t Author: " << credits::author << ", group " << credits::group
            << ", student number " << credits::student_number << ", " << credits::date << "\n\n";
  console::system("PAUSE");
  return 0;
}
