// A menu whose choices fault: an integer divided by zero, an index far out of an array, stoi of
// a text that is no number, a division in a small function, after a text in Windows-1251 that
// ends no line; and a message box (of wide texts too) and a beep.
#include <iostream>
#include <string>
#include <windows.h>
using namespace std;

int scores[4];

void fill(int* numbers, int count) {
    for (int k = 0; k < count; ++k) {
        numbers[k * 100000000] = k;
        cout << k << ' ';
    }
}

int digits(const string& text) {
    int number = stoi(text);
    cout << "read " << number << endl;
    return number;
}

int share(int total, int parts) {
    return total / parts;
}

int main() {
    int choice = 0, number = 0;
    cout << "1. Divide 2. Fill 3. Digits 4. Ask" << endl;
    cin >> choice >> number;
    if (choice == 1) {
        cout << "100 / " << number << " = ";
        cout << 100 / number << endl;
    }
    if (choice == 2) fill(scores, number);
    if (choice == 3) cout << digits("abc") + number << endl;
    if (choice == 4) {
        Beep(440, 300);
        int answer = MessageBox(NULL, "Play again?", "Game", MB_YESNO | MB_ICONQUESTION);
        cout << (answer == IDYES ? "again" : answer == IDNO ? "enough" : "?") << endl;
    }
    if (choice == 5) cout << MessageBox(NULL, L"Again?", TEXT(L"Game"), MB_OKCANCEL) << endl;
    if (choice == 6) {
        SetConsoleOutputCP(1251);
        cout << "Äÿë: " << share(100, number);
    }
    return 0;
}
