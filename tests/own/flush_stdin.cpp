// Число, потом имя: fflush(stdin) убирает остаток строки после числа, как в Dev-C++.
#include <cstdio>
#include <iostream>
#include <string>
using namespace std;

int main() {
    int n;
    cout << "Number: ";
    cin >> n;
    fflush(stdin);
    string name;
    cout << "Name: ";
    getline(cin, name);
    cout << "n = " << n << ", name = " << name << endl;
    char letter;
    printf("Letter: ");
    scanf("%c", &letter);
    fflush(stdin);
    printf("Word: ");
    char word[20];
    fgets(word, sizeof word, stdin);
    printf("letter %c, word %s", letter, word);
    system("pause");
    return 0;
}
