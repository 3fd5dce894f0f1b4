// Asks for a third number, which the dialogues do not have.
#include <iostream>
using namespace std;

int main() {
  int a, b, c;
  cout << "Enter a: ";
  cin >> a;
  cout << "Enter b: ";
  cin >> b;
  cout << "Enter c: ";
  cin >> c;
  cout << "Sum: " << a + b + c << endl;
  return 0;
}
