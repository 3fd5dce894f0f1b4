// symmetry-repeat: palindrome tests of numbers from 111 to 3999999999, asked again for any
// other number, repeated for Y or y, then the credit line and the pause.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "credits.h"
#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

constexpr std::string_view title = "\n\t Program determine is a number palindrom or no! \n";
constexpr std::string_view prompt = "\n Enter an integer [111 to 3999999999]: ";
constexpr std::string_view question = "\n\t Do you wish to continue? Y/N ";

std::string prompts(int count) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += prompt;
  }
  return text;
}

std::string verdict(std::string_view number, bool palindrome) {
  return "\n Number " + std::string(number) +
         (palindrome ? " is a palindrome\n" : " is not a palindrome\n") + std::string(question);
}

std::string credit_line() {
  return std::string("\n\t Author: ") + credits::author + ", group " + credits::group +
         ", student number " + credits::student_number + ", " + credits::date + "\n\n";
}

TEST(SymmetryRepeat, WholeDialogue) {
  testing_support::expect_dialogue("symmetry-repeat", "12321\nn\n",
                                   std::string(title) +
                                       "\n Enter an integer [111 to 3999999999]: "
                                       "\n Number 12321 is a palindrome\n"
                                       "\n\t Do you wish to continue? Y/N " +
                                       credit_line());
}

TEST(SymmetryRepeat, Table) {
  const struct {
    const char* input;
    int prompts;  // the prompt is shown once more for every number outside the range
    const char* number;
    bool palindrome;
  } cases[] = {
      {"111", 1, "111", true},
      {"112", 1, "112", false},
      {"120", 1, "120", false},
      {"1000000001", 1, "1000000001", true},
      {"3999999993", 1, "3999999993", true},
      // Reverses beyond 32 bits wrap, and are never taken for the number itself.
      {"1000000009", 1, "1000000009", false},
      {"2147483647", 1, "2147483647", false},
      {"3999999999", 1, "3999999999", false},
      {"0\n110\n111", 3, "111", true},
      {"4000000000 4294967295 3999999993", 3, "3999999993", true},
      // Negative numbers lie below the range, also those that would wrap into it.
      {"-5\n-0\n-4294967000\n-4294967295\n \t+00121", 5, "121", true},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue(
        "symmetry-repeat", std::string(c.input) + "\nn\n",
        std::string(title) + prompts(c.prompts) + verdict(c.number, c.palindrome) + credit_line());
  }
}

// Y or y starts a new test at the prompt, without the title; any other answer ends the run.
TEST(SymmetryRepeat, SeveralPasses) {
  const auto result = run("symmetry-repeat", "121\ny\n50\n123\nY 4000000000\n1221\nn\n");
  EXPECT_EQ(result.out, std::string(title) + prompts(1) + verdict("121", true) + prompts(2) +
                            verdict("123", false) + prompts(2) + verdict("1221", true) +
                            credit_line());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");

  for (const char* answer : {"N", "x", "1", "-"}) {
    const auto ended = run("symmetry-repeat", "121\n" + std::string(answer) + "\n131\n");
    EXPECT_EQ(ended.out, std::string(title) + prompts(1) + verdict("121", true) + credit_line())
        << answer;
  }
}

// A read that fails ends both loops where they stand; the credit line still follows.
TEST(SymmetryRepeat, UnreadableInputEndsTheDialogue) {
  const struct {
    const char* input;
    std::string dialogue;
  } cases[] = {
      {"", prompts(1)},
      {"abc\n", prompts(1)},
      {"4294967296\n", prompts(1)},
      {"-4294967296\n", prompts(1)},
      {"99999999999999999999\n", prompts(1)},
      {"-\n5\n", prompts(1)},
      {"- 5\n", prompts(1)},
      {"--5\n", prompts(1)},
      {"0\n", prompts(2)},
      {"50\nabc\n121\n", prompts(2)},
      {"121", prompts(1) + verdict("121", true)},
      {"121\ny", prompts(1) + verdict("121", true) + prompts(1)},
      {"121\nY\nabc\ny\n", prompts(1) + verdict("121", true) + prompts(1)},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("symmetry-repeat", c.input,
                                     std::string(title) + c.dialogue + credit_line());
  }
}

}  // namespace
