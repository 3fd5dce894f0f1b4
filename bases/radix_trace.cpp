// radix-trace: reads a decimal number, lists the powers of two up to it, and prints the number
// in hexadecimal and in binary, repeatedly; in Cyrillic, with its own window title and colours.
#include <cstdint>
#include <iostream>

#include "console.h"

int main() {
  std::int32_t num = 0;
  std::int32_t place = 0;
  std::int32_t i = 0;
  char ask = 0;

  console::SetConsoleOutputCP(1251);
  constexpr auto title =
      console::cp1251(u8"title Програма за преобразуване на цяло десетично число в двоично.");
  console::system(title.c_str());
  const console::Handle h = console::GetStdHandle(console::STD_OUTPUT_HANDLE);

  do {
    std::cout << console::cp1251(u8"\n Програма за преобразуване на десетично в шестнадесетично и ")
              << console::cp1251(u8" двоично число. \n");
    console::SetConsoleTextAttribute(h, 14);
    std::cout << console::cp1251(u8"\n Въведете десетично число - до 9 цифри: ");
    if (!(std::cin >> num)) {
      break;
    }

    place = 1;
    i = 0;
    while (place <= num) {
      std::cout << console::cp1251(u8"\n Стъпка ") << i << console::cp1251(u8", делител = ")
                << place;
      i = i + 1;
      // Doubling stops at the highest power of two not above num, which keeps place within the
      // 32-bit range for every number up to 2147483647.
      if (place > num / 2) {
        break;
      }
      place = place + place;
    }

    std::cout << console::cp1251(u8"\n\n Числото: ") << num
              << console::cp1251(u8" в шестнадесетичен код е: ") << std::hex << num;
    std::cout << console::cp1251(u8"\n Числото: ") << std::dec << num
              << console::cp1251(u8" в двоичен код е: ");
    // 0 and negative numbers have no power of two below them, and so no binary digits.
    if (place > num) {
      place = 0;
    }
    while (place > 0) {
      std::cout << num / place;
      num = num % place;
      place = place / 2;
    }

    std::cout << console::cp1251(u8"\n\n Желаете ли да продължите? Въведете Y/N: ");
    if (!(std::cin >> ask)) {
      break;
    }
  } while (ask == 'Y' || ask == 'y');

  std::cout << std::endl << std::endl;
  console::SetConsoleTextAttribute(h, 15);
  console::system("pause");
  return 0;
}
