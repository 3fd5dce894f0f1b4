// A course's exercise without dialogues: greets the class in Cyrillic and waits for a key.
#include <Windows.h>
#include <conio.h>
#include <iostream>
using namespace std;

int main() {
  SetConsoleOutputCP(1251);
  cout << "Здравейте, клас!" << endl;
  _getch();
  return 0;
}
