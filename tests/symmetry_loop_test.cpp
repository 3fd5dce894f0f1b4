// symmetry-loop: a number reversed one digit per step, each step traced, then the verdict.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;
using Steps = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The whole output up to the first read of input, so it is also all that is shown when no number
// can be read.
constexpr std::string_view opening =
    "\n  Edno chislo X e palindrom, ako chisloto N napisano s cifrite na X,  \n"
    "no w obraten red e rawno na chisloto X \n"
    " Whodni danni n - estestweno chislo ot interwala [10..30000]. \n"
    "\n Primer: 17571 Izhod chisloto e palindrom\n"
    "\n Wywedete estestweno chislo ot interwala [10..30000]: ";
// Ends in a space after the line break, which belongs to the expected bytes. The other verdicts
// contain the two numbers, so the table spells them out.
constexpr std::string_view palindrome = "\n Wywedenoto chislo e palindrom\n ";

// The trace lines, one per (reverse so far, what is left of the number).
std::string trace(const Steps& steps) {
  // No steps give an empty text. Each step has a line break before and after it, so a blank line
  // separates two steps.
  std::string lines;
  for (const auto& [x, por] : steps) {
    lines += "\n Nowoto chislo e: " + std::to_string(x) +
             " - wywedenoto stana: " + std::to_string(por) + "\n";
  }
  return lines;
}

// Writes the trace and the verdict out literally instead of calling trace() or using the
// palindrome constant, so a mistake in those helpers cannot hide here.
TEST(SymmetryLoop, WholeDialogue) {
  testing_support::expect_dialogue("symmetry-loop", "17571\n",
                                   std::string(opening) +
                                       "\n Nowoto chislo e: 1 - wywedenoto stana: 1757\n"
                                       "\n Nowoto chislo e: 17 - wywedenoto stana: 175\n"
                                       "\n Nowoto chislo e: 175 - wywedenoto stana: 17\n"
                                       "\n Nowoto chislo e: 1757 - wywedenoto stana: 1\n"
                                       "\n Nowoto chislo e: 17571 - wywedenoto stana: 0\n"
                                       "\n Wywedenoto chislo e palindrom\n ");
}

// Each step moves the last digit of what is left to the end of the reverse: 123 gives 3 and 12,
// then 3 * 10 + 2 = 32 and 1, then 321 and 0. In the wrapping rows only the last step goes too
// far: for 1000000003 it makes 3000000001, which less 4294967296 is -1294967295.
TEST(SymmetryLoop, Table) {
  const struct {
    // Typed as it stands, with the line break added by the loop below. Leading spaces, a plus sign
    // and text after the number are allowed.
    const char* input;
    // Holds the values as printed, so a reverse that wraps is written here already wrapped.
    Steps steps;
    // The reverse stands on the left and the number on the right, as in "321 > 123". For -121 the
    // reverse is only -1, since the loop stops after one digit.
    std::string verdict;
  } cases[] = {
      {"10", {{0, 1}, {1, 0}}, "1 < 10\n"},
      {"30000", {{0, 3000}, {0, 300}, {0, 30}, {0, 3}, {3, 0}}, "3 < 30000\n"},
      {"123", {{3, 12}, {32, 1}, {321, 0}}, "321 > 123\n"},
      {"321", {{1, 32}, {12, 3}, {123, 0}}, "123 < 321\n"},
      // The body runs once whatever the number; the printed range is not enforced.
      {"7", {{7, 0}}, std::string(palindrome)},
      {"0", {{0, 0}}, std::string(palindrome)},
      {"-5", {{-5, 0}}, std::string(palindrome)},
      // Negative digits: the loop stops as soon as what is left is not above 0.
      {"-121", {{-1, -12}}, "-1 > -121\n"},
      {"-2147483648", {{-8, -214748364}}, "-8 > -2147483648\n"},
      {"   +45 and more", {{5, 4}, {54, 0}}, "54 > 45\n"},
      {"2147447412",
       {{2, 214744741},
        {21, 21474474},
        {214, 2147447},
        {2147, 214744},
        {21474, 21474},
        {214744, 2147},
        {2147447, 214},
        {21474474, 21},
        {214744741, 2},
        {2147447412, 0}},
       std::string(palindrome)},
      {"1000000002",
       {{2, 100000000},
        {20, 10000000},
        {200, 1000000},
        {2000, 100000},
        {20000, 10000},
        {200000, 1000},
        {2000000, 100},
        {20000000, 10},
        {200000000, 1},
        {2000000001, 0}},
       "2000000001 > 1000000002\n"},
      // Reverses beyond 2147483647 wrap as 32-bit two's complement.
      {"1000000003",
       {{3, 100000000},
        {30, 10000000},
        {300, 1000000},
        {3000, 100000},
        {30000, 10000},
        {300000, 1000},
        {3000000, 100},
        {30000000, 10},
        {300000000, 1},
        {-1294967295, 0}},
       "-1294967295 < 1000000003\n"},
      {"2147483647",
       {{7, 214748364},
        {74, 21474836},
        {746, 2147483},
        {7463, 214748},
        {74638, 21474},
        {746384, 2147},
        {7463847, 214},
        {74638474, 21},
        {746384741, 2},
        {-1126087180, 0}},
       "-1126087180 < 2147483647\n"},
      {"1999999999",
       {{9, 199999999},
        {99, 19999999},
        {999, 1999999},
        {9999, 199999},
        {99999, 19999},
        {999999, 1999},
        {9999999, 199},
        {99999999, 19},
        {999999999, 1},
        {1410065399, 0}},
       "1410065399 < 1999999999\n"},
  };
  for (const auto& c : cases) {
    // The verdict follows the last trace line directly and nothing comes after it, so one number
    // makes a complete run.
    testing_support::expect_dialogue("symmetry-loop", std::string(c.input) + "\n",
                                     std::string(opening) + trace(c.steps) + c.verdict);
  }
}

// Input that is no 32-bit signed number ends the dialogue right after the prompt.
TEST(SymmetryLoop, UnreadableInputEndsAfterThePrompt) {
  // No input at all, blank lines only, letters, a sign without digits, the first number beyond
  // each 32-bit limit, and one too large even for 64 bits.
  for (const char* input :
       {"", "\n  \n", "abc\n", "-\n", "2147483648\n", "-2147483649\n", "99999999999999999999\n"}) {
    // Neither a trace line nor a verdict may appear, so a failed read must not be taken for 0,
    // which would print one step and the palindrome verdict.
    testing_support::expect_dialogue("symmetry-loop", input, opening);
  }
}

}  // namespace
