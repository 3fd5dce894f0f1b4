// Windows names the console layer does not give: the compiler names each at its line as a Windows
// name this console does not have (calls, of :: too, a type and a constant); a name of the
// program's own stays undeclared.
#include <windows.h>

int main() {
  SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), 0);
  ZeroMemory(nullptr, 0);
  CONSOLE_FONT_INFO font;
  DWORD mode = ENABLE_MOUSE_INPUT;
  ::GetTickCount64();
  return chislo;
}
