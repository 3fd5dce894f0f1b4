// Numbers sorted and counted, with every standard header at once and the streams made fast.
#include <bits/stdc++.h>
using namespace std;

int main() {
  ios::sync_with_stdio(false);
  cin.tie(nullptr);
  vector<int> numbers;
  int number;
  while (cin >> number) {
    numbers.push_back(number);
  }
  sort(numbers.begin(), numbers.end());
  map<int, int> counts;
  for (int n : numbers) {
    ++counts[n];
  }
  ostringstream line;
  for (auto [n, count] : counts) {
    line << n << 'x' << count << ' ';
  }
  cout << line.str() << "sum " << accumulate(numbers.begin(), numbers.end(), 0LL) << ", gcd "
       << reduce(numbers.begin(), numbers.end(), 0, [](int a, int b) { return gcd(a, b); }) << endl;
  cout << "\xC3\xEE\xF2\xEE\xE2\xEE" << endl;  // "Готово" in Windows-1251
  return 0;
}
