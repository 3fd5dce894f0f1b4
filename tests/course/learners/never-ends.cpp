// Never ends where a is negative.
#include <iostream>
using namespace std;

int main() {
  int a, b;
  cout << "Enter a: ";
  cin >> a;
  cout << "Enter b: ";
  cin >> b;
  int sum = 0;
  // Counts b up from a, one at a time; forgets to move a when it is negative.
  while (a < b) {
    if (a >= 0) {
      a = a + 1;
    }
    cout << "";
  }
  sum = a + a;
  cout << "Sum: " << sum << endl;
  return 0;
}
