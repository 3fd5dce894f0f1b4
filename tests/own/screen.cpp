// Colours, the title, the cursor, a clear screen, a command the console does not know, and a
// pause without a word.
#include <windows.h>

#include <iostream>
using namespace std;

int main() {
  system("title Screen test");
  system("color 1E");
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  SetConsoleTextAttribute(console, FOREGROUND_RED | FOREGROUND_INTENSITY);
  cout << "red" << endl;
  SetConsoleTextAttribute(console, FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE);
  COORD place = {4, 2};
  SetConsoleCursorPosition(console, place);
  cout << "here";
  Sleep(600);
  cout << endl << "color 77: " << system("color 77") << endl;
  int status = system("dir");
  cout << "dir: " << status << endl;
  status = system("dir 2>nul");
  cout << "quiet dir: " << status << endl;
  system("cls");
  cout << "done" << endl;
  system("pause > nul");
  return 0;
}
