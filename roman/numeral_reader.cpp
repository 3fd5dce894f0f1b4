// numeral-reader: reads a Roman numeral in small or capital letters and prints its decimal value,
// reading it from right to left and comparing each letter with the Roman letter to its right.
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <locale>

#include "console.h"

int main() {
  const std::int32_t Max_dyl = 60;
  const std::int32_t br_rim = 8;
  char chislo[Max_dyl] = {};
  const char rim[br_rim] = "IVXLCDM";
  // ar_c[k] is the value of rim[k]; the last 0 pairs with rim's terminating zero byte.
  const std::int32_t ar_c[br_rim] = {1, 5, 10, 50, 100, 500, 1000, 0};

  std::cout << "\n  Da se systawi programa, chrez koqto ot klawiaturata se \n"
            << "wywevda chislo s rimski cifri.\n"
            << "  Programata da izwede syshoto chislo, no\n"
            << "predstaweno s arabski cifri.\n"
            << "\n  Primer: Whod XXIX Izgod 29.\n"
            << std::endl;
  std::cout << " Wywedete rimsko chislo: ";
  if (!(std::cin >> std::setw(Max_dyl) >> chislo)) {
    console::system("pause");
    return 0;
  }
  // Of a word longer than chislo only the first 59 characters count: the rest of the word is
  // read and dropped here, so that it cannot reach the pause.
  while (std::cin.good()) {
    const auto next = std::cin.peek();
    if (next == std::char_traits<char>::eof() ||
        std::isspace(static_cast<char>(next), std::cin.getloc())) {
      break;
    }
    std::cin.ignore();
  }

  // Upper-casing of a to z alone, whatever the locale.
  for (char* c = chislo; *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') {
      *c = static_cast<char>(*c - 'a' + 'A');
    }
  }

  const auto dyl = static_cast<std::int32_t>(std::strlen(chislo));
  std::int32_t cifr2 = 0;
  std::int32_t cifr1 = 0;
  std::int32_t arab = 0;
  for (std::int32_t a = dyl - 1; a >= 0; a--) {
    for (std::int32_t b = 0; b < br_rim; b++) {
      if (chislo[a] == rim[b]) {
        cifr1 = ar_c[b];
        if (cifr1 < cifr2) {
          arab = arab - cifr1;
        } else {
          arab = arab + cifr1;
        }
        cifr2 = cifr1;
      }
    }
  }

  std::cout << "\n Wywedenoto chislo s arabski cifri e: " << arab << std::endl;
  console::system("pause");
  return 0;
}
