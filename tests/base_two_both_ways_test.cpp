// base-two-both-ways: a binary number to decimal, then a decimal number to binary with every
// halving step shown, then the credit line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "credits.h"
#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

// No typed text appears in these expectations: the conversion line is expected right after the
// prompt, on the same line.
constexpr std::string_view opening =
    "\n Program for converting from binary to decimal and vice versa. \n\n"
    " Enter a binary number (with digits 0 or 1): ";
constexpr std::string_view second_prompt = " Enter a decimal number: ";

// Every expected output ends with this text. Author and group come from the credits header, so a
// change there needs no edit here.
std::string credit_line() {
  return std::string(" Modifications: ") + credits::author + ", group " + credits::group + "\n\n";
}

// The echo is the number as the program prints it back, which can differ from what was typed:
// 00101 comes back as 101.
std::string binary_line(std::string_view echo, std::string_view decimal) {
  return std::string(echo) + " (binary) = " + std::string(decimal) + " (decimal)\n";
}

// Ends in a blank line, unlike binary_line, because the credit line comes next.
std::string decimal_line(std::string_view echo, std::string_view binary) {
  return std::string(echo) + " (decimal) = " + std::string(binary) + " (binary)\n\n";
}

// The halving steps of n, worked out in 64-bit arithmetic, where no step can overflow.
std::string halving_steps(std::int64_t n) {
  std::string steps;
  // Integer division cuts toward zero and the remainder keeps the sign of n, so -5 gives remainder
  // -1 and quotient -2, and a negative n also reaches 0 and ends the loop. For n = 0 the result is
  // empty, as no step is expected then.
  for (int step = 1; n != 0; ++step, n /= 2) {
    steps += "Step: " + std::to_string(step) + " " + std::to_string(n) +
             "/2, Remainder = " + std::to_string(n % 2) + ", Quotient = " + std::to_string(n / 2) +
             "\n";
  }
  return steps;
}

TEST(BaseTwoBothWays, WholeDialogue) {
  // The steps are spelled out here rather than taken from halving_steps, so this test does not
  // depend on that helper. Read from the last step up, the remainders 1, 1, 0, 1 form 1101.
  testing_support::expect_dialogue("base-two-both-ways", "1101\n13\n",
                                   std::string(opening) + "1101 (binary) = 13 (decimal)\n" +
                                       " Enter a decimal number: "
                                       "Step: 1 13/2, Remainder = 1, Quotient = 6\n"
                                       "Step: 2 6/2, Remainder = 0, Quotient = 3\n"
                                       "Step: 3 3/2, Remainder = 1, Quotient = 1\n"
                                       "Step: 4 1/2, Remainder = 1, Quotient = 0\n"
                                       "13 (decimal) = 1101 (binary)\n\n" +
                                       credit_line());
}

// Every digit counts as digit times 2 to the power of its place, 2 to 9 included.
TEST(BaseTwoBothWays, BinaryToDecimal) {
  // Worked example: 12 counts as 1 * 2 + 2 = 4, and nineteen ones give 2^19 - 1 = 524287. The last
  // two rows are the ends of the signed 64-bit range.
  const struct {
    const char* input;
    const char* echo;
    const char* decimal;
  } cases[] = {
      {"0", "0", "0"},
      {"1101", "1101", "13"},
      {"101010", "101010", "42"},
      {"00101", "101", "5"},
      {"  +101", "101", "5"},
      {"-101", "-101", "-5"},
      {"2", "2", "2"},
      {"12", "12", "4"},
      {"9", "9", "9"},
      {"1111111111111111111", "1111111111111111111", "524287"},
      {"9223372036854775807", "9223372036854775807", "2975007"},
      {"-9223372036854775808", "-9223372036854775808", "-2975008"},
  };
  for (const auto& c : cases) {
    // The second number is 0, which has no halving steps, so the rows differ only in the first
    // conversion.
    testing_support::expect_dialogue("base-two-both-ways", std::string(c.input) + "\n0\n",
                                     std::string(opening) + binary_line(c.echo, c.decimal) +
                                         std::string(second_prompt) + decimal_line("0", "0") +
                                         credit_line());
  }
}

TEST(BaseTwoBothWays, NegativeNumberHalvesTowardZero) {
  // The remainders -1, 0, -1 stand at the decimal places 1, 10 and 100 and add up to -101, which
  // is how the minus sign reaches the result.
  const auto result = run("base-two-both-ways", "0\n-5\n");
  EXPECT_EQ(result.out, std::string(opening) + binary_line("0", "0") + std::string(second_prompt) +
                            "Step: 1 -5/2, Remainder = -1, Quotient = -2\n"
                            "Step: 2 -2/2, Remainder = 0, Quotient = -1\n"
                            "Step: 3 -1/2, Remainder = -1, Quotient = 0\n" +
                            decimal_line("-5", "-101") + credit_line());
}

// Up to nineteen binary digits the result is the binary form; from twenty on (524288 and
// beyond) it no longer fits 64 bits and is the 64-bit limit of the number's sign.
TEST(BaseTwoBothWays, DecimalToBinary) {
  // The binary form is held as a decimal integer of ones and zeros: nineteen digits stay below the
  // limit of about 9.22 * 10^18, while twenty make at least 10^19. The steps column equals the
  // count of binary digits, so 1024 = 2^10 takes 11.
  const struct {
    const char* input;
    std::int64_t number;
    int steps;
    const char* binary;
  } cases[] = {
      {"0", 0, 0, "0"},
      {"1", 1, 1, "1"},
      {"2", 2, 2, "10"},
      {"100", 100, 7, "1100100"},
      {"-1", -1, 1, "-1"},
      {"1023", 1023, 10, "1111111111"},
      {"1024", 1024, 11, "10000000000"},
      {"262144", 262144, 19, "1000000000000000000"},
      {"524287", 524287, 19, "1111111111111111111"},
      {"-524287", -524287, 19, "-1111111111111111111"},
      {"524288", 524288, 20, "9223372036854775807"},
      {"1048575", 1048575, 20, "9223372036854775807"},
      {"-524288", -524288, 20, "-9223372036854775808"},
      {"2147483647", 2147483647, 31, "9223372036854775807"},
      {"-2147483648", -2147483647 - 1, 32, "-9223372036854775808"},
  };
  for (const auto& c : cases) {
    const auto result = run("base-two-both-ways", std::string("1\n") + c.input + "\n");
    const std::string steps = halving_steps(c.number);
    // Each step is one line, so counting line ends checks halving_steps against the count written
    // in the table, independently of the program's output.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), '\n'), c.steps) << c.input;
    EXPECT_EQ(result.out, std::string(opening) + binary_line("1", "1") +
                              std::string(second_prompt) + steps +
                              decimal_line(std::to_string(c.number), c.binary) + credit_line())
        << c.input;
    EXPECT_EQ(result.status, 0) << c.input;
    EXPECT_EQ(result.err, "") << c.input;
  }
}

// A read that fails, and a decimal number the 32-bit conversion cannot take, end the dialogue
// where they stand: the credit line follows at once.
TEST(BaseTwoBothWays, UnreadableInputEndsTheDialogue) {
  // Expected whenever the first number is read but the second is not: the second prompt is out,
  // and neither steps nor a result may follow it.
  const std::string after_first =
      std::string(opening) + binary_line("1", "1") + std::string(second_prompt);
  // The limits differ by prompt: the first number fails just outside the signed 64-bit range, the
  // second just outside the signed 32-bit range. The row with a bare 1 and no line end shows that
  // the first number still counts when the input stops right after it.
  const struct {
    const char* input;
    std::string shown;
  } cases[] = {
      {"", std::string(opening)},
      {"abc\n", std::string(opening)},
      {"-\n", std::string(opening)},
      {"9223372036854775808\n", std::string(opening)},
      {"-9223372036854775809\n", std::string(opening)},
      {"1\n", after_first},
      {"1", after_first},
      {"1\nten\n", after_first},
      {"1\n2147483648\n", after_first},
      {"1\n-2147483649\n", after_first},
      {"1\n9223372036854775807\n", after_first},
      {"1\n99999999999999999999\n", after_first},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("base-two-both-ways", c.input, c.shown + credit_line());
  }
}

}  // namespace
