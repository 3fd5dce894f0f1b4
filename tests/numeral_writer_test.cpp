// numeral-writer: a decimal number in, its Roman numeral out, piece by piece from the table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

// Ends right after the prompt's blank: input sent through a pipe is not echoed, so the result's
// own leading line break comes next in the expected output.
constexpr std::string_view opening =
    "\n\t Program for converting number from Decimal to Roman. \n "
    "\n Please enter number [1..3099]: ";

std::string result_line(std::string_view number, std::string_view numeral) {
  return "\n After converting " + std::string(number) + " from Decimal to Roman result is " +
         std::string(numeral) + "\n\n";
}

// The usual subtractive numeral, worked out by values rather than by the program's table.
std::string roman(int value) {
  // Order matters: values fall, and each subtractive pair stands before the smaller letter it
  // would otherwise be built from. With 5 ahead of 9, the value 9 would come out as VIV.
  static const struct {
    int value;
    const char* letters;
  } steps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
               {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string numeral;
  for (const auto& step : steps) {
    // Takes a step as often as it fits: 1994 gives M (994 left), CM (94), XC (4), IV (0). Zero or
    // less fits no step and leaves the numeral empty.
    for (; value >= step.value; value -= step.value) {
      numeral += step.letters;
    }
  }
  return numeral;
}

TEST(NumeralWriter, WholeDialogue) {
  testing_support::expect_dialogue("numeral-writer", "1994\n",
                                   std::string(opening) + result_line("1994", "MCMXCIV"));
}

TEST(NumeralWriter, Table) {
  const struct {
    const char* input;
    // The number as the program prints it back after reading, so leading blanks, zeros and a plus
    // sign are gone: "+7" is echoed as 7.
    const char* echo;
    const char* numeral;
  } cases[] = {
      {"1", "1", "I"},
      {"4", "4", "IV"},
      {"9", "9", "IX"},
      {"14", "14", "XIV"},
      {"40", "40", "XL"},
      {"90", "90", "XC"},
      {"400", "400", "CD"},
      {"900", "900", "CM"},
      {"1000", "1000", "M"},
      {"3099", "3099", "MMMXCIX"},
      {"3100", "3100", "MMMC"},
      {"3999", "3999", "MMMCMXCIX"},
      {"4000", "4000", " "},
      {"4321", "4321", " CCCXXI"},
      {"9999", "9999", " CMXCIX"},
      {"0", "0", ""},
      {"-15", "-15", ""},
      {"-2147483648", "-2147483648", ""},
      {"   0042  and more", "42", "XLII"},
      {"+7", "7", "VII"},
      // Above the thousands the table has no pieces: one blank stands for all of it.
      {"10000", "10000", " "},
      {"12345", "12345", " MMCCCXLV"},
      {"99999", "99999", "  CMXCIX"},
      {"2147483647", "2147483647", " MMMDCXLVII"},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("numeral-writer", std::string(c.input) + "\n",
                                     std::string(opening) + result_line(c.echo, c.numeral));
  }
}

// Input that is no 32-bit number ends the dialogue after the prompt: no result line.
TEST(NumeralWriter, UnreadableInputEndsAfterThePrompt) {
  // 2147483648 and -2147483649 lie just one outside the 32-bit range; the limits themselves are
  // accepted in Table.
  for (const char* input : {"", "\n", "abc\n", "MCM\n", "-\n", "2147483648\n", "-2147483649\n",
                            "99999999999999999999\n"}) {
    testing_support::expect_dialogue("numeral-writer", input, opening);
  }
}

TEST(NumeralWriter, EveryNumberUpTo9999) {
  for (int number = -20; number <= 9999; number += testing_support::sweep_stride()) {
    // From 4000 on, one blank replaces the thousands digit and only the remainder is spelled: 4321
    // gives a blank and CCCXXI, 4000 the blank alone. This holds up to 9999 only, as 12345 keeps
    // its MM.
    const std::string numeral = number <= 0     ? ""
                                : number < 4000 ? roman(number)
                                                : " " + roman(number % 1000);
    const std::string text = std::to_string(number);
    const auto result = run("numeral-writer", text + "\n");
    // ASSERT ends the sweep at the first wrong number instead of reporting each later one too.
    ASSERT_EQ(result.out, std::string(opening) + result_line(text, numeral));
    ASSERT_EQ(result.status, 0);
  }
}

}  // namespace
