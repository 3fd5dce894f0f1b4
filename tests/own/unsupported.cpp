// A Windows call the console layer does not give: the compiler names it at its line.
#include <windows.h>

int main() {
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), 0);
  return 0;
}
