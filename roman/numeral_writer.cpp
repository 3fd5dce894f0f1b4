// numeral-writer: reads a decimal number and writes it as a Roman numeral, piece by piece,
// from a table that holds the Roman form of every digit in each of the four positions.
#include <cstdint>
#include <iostream>
#include <string>

#include "console.h"

int main() {
  // Entry 4 * (digit - 1) + (position - 1); the thousands column has a blank for 4 to 9.
  const std::string rom[36] = {
      "I",    "X",    "C",    "M",    //
      "II",   "XX",   "CC",   "MM",   //
      "III",  "XXX",  "CCC",  "MMM",  //
      "IV",   "XL",   "CD",   " ",    //
      "V",    "L",    "D",    " ",    //
      "VI",   "LX",   "DC",   " ",    //
      "VII",  "LXX",  "DCC",  " ",    //
      "VIII", "LXXX", "DCCC", " ",    //
      "IX",   "XC",   "CM",   " ",    //
  };
  std::string str[7];
  std::int32_t an = 0;

  std::cout << "\n\t Program for converting number from Decimal to Roman. \n ";
  std::cout << "\n Please enter number [1..3099]: ";
  if (!(std::cin >> an)) {
    console::system("pause");
    return 0;
  }

  std::int32_t poz = 0;
  const std::int32_t chislo = an;
  do {
    str[poz].clear();
    const std::int32_t ch = an % 10;
    poz = poz + 1;
    if (ch > 0) {
      const std::int32_t n = 4 * ch + poz - 5;
      str[poz - 1] = rom[n];
    }
    an = an / 10;
    // The table has no pieces beyond the thousands: whatever stands above them is shown as
    // one blank, the table's own mark for what it cannot write.
    if (poz == 4 && an > 0) {
      str[poz] = " ";
      poz = poz + 1;
      an = 0;
    }
  } while (an > 0);

  std::cout << "\n After converting " << chislo << " from Decimal to Roman result is ";
  for (std::int32_t i = poz - 1; i >= 0; i--) {
    std::cout << str[i];
  }
  std::cout << std::endl << std::endl;

  console::system("pause");
  return 0;
}
