// Знакомство: printf и scanf вперемешку с cout и cin, как пишут на первых занятиях.
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <iostream>
using namespace std;

int main() {
    SetConsoleCP(1251);
    SetConsoleOutputCP(1251);
    char name[50];
    printf("Как тебя зовут? ");
    scanf("%49s", name);
    printf("Привет, %s! В имени %d букв.\n", name, (int)strlen(name));
    int age;
    printf("Сколько тебе лет? ");
    cin >> age;
    cout << "Через год тебе будет " << age + 1 << endl;
    fputs("Первая буква: ", stdout);
    putchar(name[0]);
    putchar('\n');
    fprintf(stderr, "Ошибок нет\n");
    puts("Пока!");
    return 0;
}
