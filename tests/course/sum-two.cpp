// A course's exercise with dialogues (course.txt): adds two numbers.
#include <iostream>
using namespace std;

int main() {
  int a, b;
  cout << "Enter a: ";
  cin >> a;
  cout << "Enter b: ";
  cin >> b;
  cout << "Sum: " << a + b << endl;
  system("pause");
  return 0;
}
