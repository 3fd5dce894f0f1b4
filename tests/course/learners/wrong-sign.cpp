// Adds the size of a: wrong where a is negative, at the third line of the second dialogue.
#include <cstdlib>
#include <iostream>
using namespace std;

int main() {
  int a, b;
  cout << "Enter a: ";
  cin >> a;
  cout << "Enter b: ";
  cin >> b;
  cout << "Sum: " << abs(a) + b << endl;
  return 0;
}
