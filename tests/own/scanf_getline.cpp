// A number by scanf, then the rest of its line by getline, and the next key by getchar: as on
// Windows, std::cin reads what scanf left, and C's stdin reads on after it.
#include <cstdio>
#include <iostream>
#include <string>
using namespace std;

int main() {
    int n;
    printf("Number and words: ");
    scanf("%d", &n);
    string rest;
    getline(cin, rest);
    cout << "n = " << n << ", rest = [" << rest << "]" << endl;
    printf("Letter: ");
    int c = getchar();
    printf("next %c\n", c);
    return 0;
}
