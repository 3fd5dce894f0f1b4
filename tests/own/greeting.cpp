// Приветствие: исходный текст сохранён в Visual Studio, в кодировке Windows-1251.
#include <windows.h>
#include <iostream>
#include <string>
using namespace std;

int main() {
  SetConsoleCP(1251);
  SetConsoleOutputCP(1251);
  cout << "Как тебя зовут? ";
  string name;
  getline(cin, name);
  cout << "Привет, " << name << "! В твоём имени " << name.size() << " букв." << endl;
  cout << "Кодовая страница: " << GetConsoleOutputCP() << ", ввод: " << GetConsoleCP() << endl;
  system("pause");
  return 0;
}
