// figure-census: counts the decimal digits of every whole number in a range, with a line per
// number and the total over the range, for as many ranges as the user wants.
#include <cstdint>
#include <iostream>

#include "console.h"

std::int32_t chislo(std::int32_t i) {
  std::int32_t m = 0;
  if (i > 0) {
    i = i / 10;
    m = chislo(i) + 1;
  } else {
    m = 0;
  }
  return m;
}

// The total is kept in 64 bits: a long range passes the largest 32-bit value.
std::int64_t redica(std::int32_t n, std::int32_t m) {
  std::int64_t j = 0;
  for (std::int32_t k = n; k <= m; k++) {
    const std::int32_t i = chislo(k);
    std::cout << "\n Chisloto " << k << " ima broj cifri " << i << std::endl;
    j = j + i;
    // The last number of the range may be the largest 32-bit value, which k cannot pass.
    if (k == m) {
      break;
    }
  }
  return j;
}

int main() {
  std::int32_t n = 0;
  std::int32_t m = 0;
  std::int64_t p = 0;
  char ose = 'y';

  std::cout << "\n  Imate wywedeni 2 estestweni chisla M,N \n"
            << "ot interwala [5..50005], zadawashi opredelen \n"
            << "chislow interwal. Trqbwa da se izwede broq na\n"
            << "cifrite na wsichki chisla ot interwala.\n"
            << "  Da se systawi programa, chrez koqto se izchislqwa "
            << "obshiq broj na cifrite na wsichki \n"
            << "estestweni chisla ot opredeleniq interwal.\n"
            << "\n Primer: 5, 11 Izhod 9\n";
  do {
    std::cout << "\n Wywedete nachalno chislo [5..1005]: ";
    if (!(std::cin >> n)) {
      break;
    }
    std::cout << " Wywedete krajno chislo [5..1005]: ";
    if (!(std::cin >> m)) {
      break;
    }
    p = redica(n, m);
    std::cout << "\n Obsh broj cifri na chislata w redicata: " << p << std::endl;
    std::cout << "\n She wywevdate li drugi chisla : ";
    if (!(std::cin >> ose)) {
      break;
    }
  } while (ose == 'y');

  console::system("pause");
  return 0;
}
