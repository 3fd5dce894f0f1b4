// base-two-both-ways: reads a binary number and prints its decimal value, then reads a decimal
// number and converts it to binary by repeated halving, printing every halving step.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "console.h"
#include "credits.h"

// The decimal digits of n, read as binary digits: each digit times 2 to the power of its place.
std::int32_t convertBinaryToDecimal(std::int64_t n) {
  std::int32_t decimalNumber = 0;
  std::int32_t i = 0;
  std::int32_t remainder = 0;
  while (n != 0) {
    remainder = static_cast<std::int32_t>(n % 10);
    n = n / 10;
    const float weight = std::pow(2.0f, static_cast<float>(i));
    decimalNumber = static_cast<std::int32_t>(static_cast<float>(decimalNumber) +
                                              static_cast<float>(remainder) * weight);
    i = i + 1;
  }
  return decimalNumber;
}

// The binary digits of n written as a decimal number, with one line for every halving step.
// Twenty binary digits and more do not fit the result: it is then the 64-bit limit of the
// number's sign.
std::int64_t convertDecimalToBinary(std::int32_t n) {
  constexpr std::int64_t largest_place = 1'000'000'000'000'000'000;
  std::int64_t binaryNumber = 0;
  std::int32_t remainder = 0;
  std::int64_t i = 1;  // 0 once the place value has passed largest_place
  std::int32_t step = 1;
  while (n != 0) {
    remainder = n % 2;
    std::cout << "Step: " << step << " " << n << "/2, Remainder = " << remainder
              << ", Quotient = " << n / 2 << std::endl;
    step = step + 1;
    n = n / 2;
    if (i != 0) {
      binaryNumber = binaryNumber + remainder * i;
    } else if (remainder != 0) {
      binaryNumber = remainder > 0 ? std::numeric_limits<std::int64_t>::max()
                                   : std::numeric_limits<std::int64_t>::min();
    }
    i = i < largest_place ? i * 10 : 0;
  }
  return binaryNumber;
}

int main() {
  std::int64_t n = 0;

  std::cout << "\n Program for converting from binary to decimal and vice versa. \n\n";
  std::cout << " Enter a binary number (with digits 0 or 1): ";
  if (std::cin >> n) {
    const std::int32_t decimal = convertBinaryToDecimal(n);
    std::cout << n << " (binary) = " << decimal << " (decimal)\n";

    std::cout << " Enter a decimal number: ";
    // A number outside the 32-bit range cannot be converted; it ends the dialogue like a
    // number that cannot be read.
    if (std::cin >> n && n >= std::numeric_limits<std::int32_t>::min() &&
        n <= std::numeric_limits<std::int32_t>::max()) {
      const std::int64_t binary = convertDecimalToBinary(static_cast<std::int32_t>(n));
      std::cout << n << " (decimal) = " << binary << " (binary)\n\n";
    }
  }

  std::cout << " Modifications: " << credits::author << ", group " << credits::group << "\n\n";
  console::system("Pause");
  return 0;
}
