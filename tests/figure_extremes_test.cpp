// figure-extremes: a word of digits in, the largest number of its digits and the smallest one of
// its non-zero digits out, for as many words as the user wants.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

constexpr std::string_view statement =
    "\n Imate wywedeno estestweno chislo N s broj cifri [4..44].\n"
    "  Da se systawi programa, chrez koqto se izwevdat dwe chisla imashi \n"
    " syshite cifri po broj i wid, taka che da formirat \n"
    "naj-golqmoto i naj-malkoto chislo s tezi cifri.\n"
    " Wodeshi nuli pred naj-malkoto chislo da ne se izwevdat.\n"
    "\n Primer: Whod: 12501 Izhod: 52110, 1125.\n";
constexpr std::string_view prompt = "\n Vyvedete chisloto: ";
constexpr std::string_view question = "\n She wywevdate li drugi danni <y/n>: ";

// One pass after the prompt: the two headings with their numbers, then the repeat question.
std::string pass(std::string_view largest, std::string_view smallest) {
  return std::string(prompt) + "Izwevdam naj-golqmto chislo:\n" + std::string(largest) +
         "\nIzwevdam naj-malkoto chislo:\n" + std::string(smallest) + "\n" + std::string(question);
}

void expect_dialogue(std::string_view input, const std::string& after_statement) {
  testing_support::expect_dialogue("figure-extremes", input,
                                   std::string(statement) + after_statement);
}

TEST(FigureExtremes, WholeDialogue) {
  testing_support::expect_dialogue(
      "figure-extremes", "12501\nn\n",
      "\n Imate wywedeno estestweno chislo N s broj cifri [4..44].\n"
      "  Da se systawi programa, chrez koqto se izwevdat dwe chisla imashi \n"
      " syshite cifri po broj i wid, taka che da formirat \n"
      "naj-golqmoto i naj-malkoto chislo s tezi cifri.\n"
      " Wodeshi nuli pred naj-malkoto chislo da ne se izwevdat.\n"
      "\n Primer: Whod: 12501 Izhod: 52110, 1125.\n"
      "\n Vyvedete chisloto: "
      "Izwevdam naj-golqmto chislo:\n52110\n"
      "Izwevdam naj-malkoto chislo:\n1125\n"
      "\n She wywevdate li drugi danni <y/n>: ");
}

TEST(FigureExtremes, Table) {
  const std::string ones(100, '1');
  const struct {
    std::string word;
    std::string largest;
    std::string smallest;
  } cases[] = {
      {"12501", "52110", "1125"},
      {"9876543210", "9876543210", "123456789"},
      {"3210321", "3322110", "112233"},
      {"1000", "1000", "1"},
      {"007", "700", "7"},
      {"0000", "0000", ""},
      {"0", "0", ""},
      {"7", "7", "7"},
      {ones, ones, ones},
      // Characters other than the digits are left out of the counts.
      {"-12a5+", "521", "125"},
      {"0x9F", "90", "9"},
      {"1\xC0"
       "2\xFF"
       "3\x80",
       "321", "123"},
      {"abc", "", ""},
      // Only the first 100 characters fit: the rest of the word is left out.
      {ones + "999", ones, ones},
      {std::string(99, '0') + "5" + "77777", std::string("5") + std::string(99, '0'), "5"},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.word + "\nn\n", pass(c.largest, c.smallest));
  }
}

TEST(FigureExtremes, SeveralPasses) {
  const std::string ones(100, '1');
  const struct {
    std::string input;
    std::string after_statement;
  } cases[] = {
      // The counts start again from nothing on every pass.
      {"999\ny\n1\nn\n", pass("999", "999") + pass("1", "1")},
      {"3210\ny 55\ny\n0\nx\n", pass("3210", "123") + pass("55", "55") + pass("0", "")},
      // The second word of a line is taken for the answer: 3 is not y.
      {"12 34\ny\n5\n", pass("21", "12")},
      {"5\nY\n6\nn\n", pass("5", "5")},
      // The cut-off end of a long word is not taken for the answer.
      {ones + "999 y\n7\nn\n", pass(ones, ones) + pass("7", "7")},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.input, c.after_statement);
  }
}

// A word or an answer that cannot be read ends the dialogue where it was asked for.
TEST(FigureExtremes, UnreadableInputEndsTheDialogue) {
  const struct {
    std::string input;
    std::string after_statement;
  } cases[] = {
      {"", std::string(prompt)},
      {" \n\t\n", std::string(prompt)},
      {"12501", pass("52110", "1125")},
      {"12501\n", pass("52110", "1125")},
      {"12501\ny\n", pass("52110", "1125") + std::string(prompt)},
      {"12501\ny\n  ", pass("52110", "1125") + std::string(prompt)},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.input, c.after_statement);
  }
}

}  // namespace
