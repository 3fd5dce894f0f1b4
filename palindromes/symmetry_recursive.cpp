// symmetry-recursive: mirrors a number with a recursive function and tells whether it is a
// palindrome, for one number after another while the answer is y.
#include <cstdint>
#include <iostream>

#include "console.h"

// The digits of num, last digit first, appended to obyr; wraps modulo 2^32.
std::uint32_t ogledalo(std::uint32_t num, std::uint32_t obyr) {
  if (num == 0) {
    return obyr;
  }
  obyr = 10U * obyr + num % 10U;
  return ogledalo(num / 10U, obyr);
}

int main() {
  std::uint32_t chislo = 0;
  std::uint32_t chis = 0;
  char ose = 'n';

  std::cout << "\n  Da se systawi programa, crez koqto se wywevda \n"
            << "estestweno chilso N ot interwala [12..1234567].\n"
            << "\n  Chrez rekursiwna funkciq programata \n"
            << "da prowerqwa dali chisloto e palindrom.\n"
            << "  Da ne se wywevdat chisla kratni na 10!\n"
            << "\n  Primer: Whod 12321 Izhod Chisloto e palindrom.\n";
  do {
    std::cout << "\n Wywedete stojnost [12..1234567]:   ";
    // A minus sign makes no natural number: it ends the dialogue like any unreadable input,
    // rather than letting the extraction wrap -5 to 4294967291.
    std::cin >> std::ws;
    if (std::cin.peek() == '-' || !(std::cin >> chislo)) {
      break;
    }
    chis = ogledalo(chislo, 0);
    std::cout << "\n Chisloto, napisano w ogledalen wid: " << chis << std::endl;
    if (chis == chislo) {
      std::cout << " Wywedenoto chislo e palindrom\n";
    } else {
      std::cout << " Dwete chisla sa razlichni\n";
    }
    std::cout << "\n She wywevdate li drugi chisla <y/n>: ";
    if (!(std::cin >> ose)) {
      break;
    }
  } while (ose == 'y');

  console::system("pause");
  return 0;
}
