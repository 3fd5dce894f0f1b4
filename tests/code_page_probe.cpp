// A fixture of the tests, not an exercise: switches the console to the code page it reads, shows
// every byte from 0x80 to 0xFF in it between brackets, then prints the bytes a typed line reached
// it as, in hexadecimal.
#include <cstdio>
#include <iostream>
#include <string>

#include "console.h"

int main() {
  unsigned code_page = 0;
  std::cin >> code_page;
  console::system(("chcp " + std::to_string(code_page)).c_str());
  std::cout << '[';
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::cout << static_cast<char>(byte);
  }
  std::cout << ']' << std::endl;
  std::string line;
  std::getline(std::cin >> std::ws, line);
  for (const char c : line) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(c));
    std::cout << hex;
  }
  std::cout << '.' << std::endl;
  console::system("pause");
  return 0;
}
