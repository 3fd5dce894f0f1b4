// word-backwards: reads one word, prints it with its characters in reverse order, and says so
// when the word reads the same backwards.
#include <algorithm>
#include <iostream>
#include <string>

#include "console.h"

int main() {
  std::string niz;
  std::string zin;

  std::cout << "\n  Da se systawi programa, chrez koqto se wywevdat redica "
            << "ot znaci.\n"
            << "  Wywevdanite znaci da sa cifri ili bukwi bez interwali.\n"
            << "  Programata da izwede syshiq broj i wid znaci, "
            << "no w obraten red\n"
            << "\n  Primer: Whod 123456 Izhod 654321\n";
  std::cout << "\n Wywedete niz: ";
  if (!(std::cin >> niz)) {
    console::system("pause");
    return 0;
  }

  zin = niz;
  std::reverse(niz.begin(), niz.end());
  std::cout << "\n Weche obyrnatiq niz e: " << niz << std::endl;
  if (niz == zin) {
    std::cout << " Wywedeniqt niz e palindrom.\n";
  }

  console::system("pause");
  return 0;
}
