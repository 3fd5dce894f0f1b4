// text-symmetry: reads one whole line, blanks and tabs included, and tells whether it reads the
// same from left to right and from right to left, character by character.
#include <cstdint>
#include <cstring>
#include <iostream>

#include "console.h"

int main() {
  const std::int32_t n = 100;
  char mas[n] = {};
  std::int32_t dyl = 0;
  std::int32_t sred = 0;
  std::int32_t b = 0;

  std::cout << "\n  Da se systawi programa, chrez koqto ot klawiaturata se \n"
            << "wywevda red ot simwoli (string, niz). \n"
            << "  Broj simwoli [10-50]. Programata da izwede \n"
            << "na ekrana dali wywedeniq string e palindrom, t.e. dali \n"
            << "cheten otlqwo-nadqsno i otdqsno-nalqwo e edin i sysh.\n"
            << "\n  Primer: kapak Izhod da.\n"
            << std::endl;
  std::cout << "\n  Wywedete niz: ";
  // At most n - 1 characters are stored; of a longer line the first 99 are kept and tested.
  std::cin.getline(mas, n);
  if (std::cin.gcount() == 0) {
    console::system("pause");
    return 0;
  }
  // A line saved on Windows ends in "\r\n", which is its line break there: carriage returns
  // that end the line, before its "\n" or the end of the input, are not part of the text (as
  // Windows itself reads them). A line cut at 99 characters keeps all of them.
  std::size_t stored = std::strlen(mas);
  while (!std::cin.fail() && stored > 0 && mas[stored - 1] == '\r') {
    mas[--stored] = '\0';
  }

  dyl = static_cast<std::int32_t>(std::strlen(mas));
  sred = dyl / 2;
  b = 0;
  for (std::int32_t a = 0; a < sred; a++) {
    if (mas[a] != mas[dyl - 1 - a]) {
      b = b + 1;
    }
  }

  std::cout << "\n Nizyt '" << mas << (b != 0 ? "' ne e palindrom.\n" : "' e palindrom.\n");

  console::system("pause");
  return 0;
}
