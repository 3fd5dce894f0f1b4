// numeral-object-reader: reads a Roman numeral in capital letters into the class Roman, which
// converts it by looking one letter ahead for the six subtractive pairs, and shows its value.
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <locale>

#include "console.h"
#include "credits.h"

class Roman {
  char str[10];
  std::int32_t d;

 public:
  void input();
  void convert();
  void display();
};

void Roman::input() {
  std::cout << "\n\t Program for converting Roman digits to Decimal numbers  " << std::endl;
  std::cout << "\n\n Enter Roman number in capital letters (M, D, C, L, X, V or I): ";
  if (!(std::cin >> std::setw(sizeof str) >> str)) {
    return;
  }
  // Of a word longer than str only the first 9 characters count: the rest of the word is read
  // and dropped here, so that it cannot reach the pause.
  while (std::cin.good()) {
    const auto next = std::cin.peek();
    if (next == std::char_traits<char>::eof() ||
        std::isspace(static_cast<char>(next), std::cin.getloc())) {
      break;
    }
    std::cin.ignore();
  }
  convert();
}

void Roman::convert() {
  d = 0;
  for (std::int32_t j = 0; str[j] != '\0'; j++) {
    const char next = str[j + 1];
    switch (str[j]) {
      case 'I':
        d = next == 'V' || next == 'X' ? d - 1 : d + 1;
        break;
      case 'V':
        d = d + 5;
        break;
      case 'X':
        d = next == 'L' || next == 'C' ? d - 10 : d + 10;
        break;
      case 'L':
        d = d + 50;
        break;
      case 'C':
        d = next == 'D' || next == 'M' ? d - 100 : d + 100;
        break;
      case 'D':
        d = d + 500;
        break;
      case 'M':
        d = d + 1000;
        break;
      default:
        break;
    }
  }
}

void Roman::display() {
  std::cout << " The number in decimals is: " << d << std::endl;
}

int main() {
  console::system("chcp 1251");
  console::system("cls");
  Roman a;
  a.input();
  // Without a numeral there is no value to show: the run goes on to its closing lines.
  if (std::cin) {
    a.display();
  }
  std::cout << "\n"
            << console::cp1251(u8" Автор на програмата: ") << console::cp1251(credits::author_utf8)
            << "\n\n";
  console::system("pause");
  return 0;
}
