// Keys read one at a time, as a console menu or game reads them.
#include <conio.h>
#include <windows.h>

#include <iostream>
#include <string>
using namespace std;

int main() {
  cout << "Keys (q ends): ";
  int key;
  while ((key = _getch()) != 'q' && key != -1) {
    cout << key << ' ';
  }
  cout << endl << "Waiting: " << (_kbhit() ? "yes" : "no") << endl;
  cout << "Echoed: ";
  int echoed = _getche();
  cout << " = " << echoed << endl;
  cout << "Your name: ";
  string name;
  getline(cin, name);
  cout << "Hello, " << name << endl;
  system("pause");
  return 0;
}
