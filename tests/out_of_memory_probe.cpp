// A fixture of the tests, not an exercise: reads the size of a block and a number of lines,
// writes that many lines in Windows-1251 and in colour (the console layer still holds the last
// of them), then takes blocks of that size, keeping every one, until memory runs out.
#include <cstddef>
#include <iostream>

#include "console.h"

namespace {

// Where each block goes, so that the compiler cannot leave the allocations out.
char* volatile last_block = nullptr;

}  // namespace

int main() {
  std::size_t block = 1;
  int lines = 0;
  std::cin >> block >> lines;
  console::SetConsoleTextAttribute(console::GetStdHandle(console::STD_OUTPUT_HANDLE), 0x0E);
  for (int line = 1; line <= lines; ++line) {
    std::cout << console::cp1251(u8"Строка ") << line << '\n';
  }
  while (true) {
    last_block = new char[block];
  }
}
