// C's streams beside C++'s, and a file of numbers read in the place of standard input.
#include <windows.h>

#include <cstdio>
#include <iostream>

int main() {
  SetConsoleCP(1251);
  SetConsoleOutputCP(1251);
  printf("\xC8\xEC\xFF: ");  // "Имя: " in Windows-1251
  char name[64] = "";
  if (scanf("%63s", name) != 1) {
    return 1;
  }
  std::cout << "cout " << name << std::endl;
  printf("printf %s\nFile: ", name);
  char path[256] = "";
  if (scanf("%255s", path) != 1 || freopen(path, "r", stdin) == NULL) {
    puts("no file");
    return 2;
  }
  int a = 0, b = 0;
  std::cin >> a;
  if (scanf("%d", &b) != 1) {
    return 3;
  }
  printf("sum %d\n", a + b);
  return 0;
}
