// figure-extremes: reads a long natural number as a word of digits, counts each digit and prints
// the largest number made of those digits and the smallest one made of its non-zero digits.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>

#include "console.h"

const std::int32_t cif = 10;

void vid_cifri(const char dylgo[], std::int32_t mas[]) {
  for (std::int32_t i = 0; i < cif; i++) {
    mas[i] = 0;
  }
  const auto n = static_cast<std::int32_t>(std::strlen(dylgo));
  for (std::int32_t i = 0; i < n; i++) {
    const signed char cifra = static_cast<signed char>(dylgo[i]);
    // The table has a cell for the digits alone: a sign, a letter or any other byte is left out.
    if (cifra >= '0' && cifra <= '9') {
      mas[cifra - '0']++;
    }
  }
}

void pechat(const std::int32_t mas[]) {
  std::cout << "Izwevdam naj-golqmto chislo:\n";
  for (std::int32_t i = 0; i < cif; i++) {
    const std::int32_t n = mas[9 - i];
    for (std::int32_t j = 0; j < n; j++) {
      std::cout << 9 - i;
    }
  }
  std::cout << std::endl;
  std::cout << "Izwevdam naj-malkoto chislo:\n";
  for (std::int32_t i = 1; i < cif; i++) {
    const std::int32_t n = mas[i];
    for (std::int32_t j = 0; j < n; j++) {
      std::cout << i;
    }
  }
  std::cout << std::endl;
}

int main() {
  char dylgo[101];
  std::int32_t mas[cif];
  char ose = 'y';

  std::cout << "\n Imate wywedeno estestweno chislo N s broj cifri [4..44].\n"
            << "  Da se systawi programa, chrez koqto se izwevdat dwe "
            << "chisla imashi \n"
            << " syshite cifri po broj i wid, taka che da formirat \n"
            << "naj-golqmoto i naj-malkoto chislo s tezi cifri.\n"
            << " Wodeshi nuli pred naj-malkoto chislo da ne se izwevdat.\n"
            << "\n Primer: Whod: 12501 Izhod: 52110, 1125.\n";
  do {
    std::cout << "\n Vyvedete chisloto: ";
    if (!(std::cin >> std::setw(sizeof dylgo) >> dylgo)) {
      break;
    }
    // A word longer than the 100 characters that fit is cut there; the rest of it is dropped,
    // so that it is not taken for the answer to the repeat question.
    while (std::cin.peek() != std::istream::traits_type::eof() && !std::isspace(std::cin.peek())) {
      std::cin.get();
    }
    vid_cifri(dylgo, mas);
    pechat(mas);
    std::cout << "\n She wywevdate li drugi danni <y/n>: ";
    if (!(std::cin >> ose)) {
      break;
    }
  } while (ose == 'y');

  console::system("pause");
  return 0;
}
