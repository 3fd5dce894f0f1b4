// uneven-reflect: a number in, the number of its odd digits from the last to the first out, for
// as many numbers as the user wants.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

// The expected output holds this text once, ahead of the first prompt; further rounds start at the
// prompt.
constexpr std::string_view statement =
    "\n  Imame estestweno chislo a ot interwala [1001..1000001]\n"
    "  Tyrsim takowa ogledalno chislo b, \n"
    " koeto sydyrva samo nechetnite cifri na a.\n"
    "\n Primer: 123456789 Izhod: 97531\n";
constexpr std::string_view prompt = "\n Wywedete estestweno chislo a: ";
constexpr std::string_view question = "\n She wywevdate li drugi danni <y/n>: ";

// One round as shown: prompt, result, question. The typed number and answer are not part of it, so
// the result's line break follows the prompt directly.
std::string pass(std::string_view formed) {
  return std::string(prompt) + "\n Formiranoto nowo chislo e: " + std::string(formed) + "\n" +
         std::string(question);
}

// Puts the statement in front, so cases list only what follows it. The call inside must stay
// qualified: the plain name would find this two-argument function.
void expect_dialogue(std::string_view input, const std::string& after_statement) {
  testing_support::expect_dialogue("uneven-reflect", input,
                                   std::string(statement) + after_statement);
}

// Spells the output out in full instead of using the constants and pass(), so a wrong edit to one
// of those still fails here.
TEST(UnevenReflect, WholeDialogue) {
  testing_support::expect_dialogue("uneven-reflect", "123456789\nn\n",
                                   "\n  Imame estestweno chislo a ot interwala [1001..1000001]\n"
                                   "  Tyrsim takowa ogledalno chislo b, \n"
                                   " koeto sydyrva samo nechetnite cifri na a.\n"
                                   "\n Primer: 123456789 Izhod: 97531\n"
                                   "\n Wywedete estestweno chislo a: "
                                   "\n Formiranoto nowo chislo e: 97531\n"
                                   "\n She wywevdate li drugi danni <y/n>: ");
}

TEST(UnevenReflect, Table) {
  const struct {
    const char* number;
    // Text, because the result can exceed a 32-bit int. A minus sign stays in front, and a number
    // without odd digits gives 0: -2147483648 holds 1, 7 and 3, so -371 is expected.
    const char* formed;
  } cases[] = {
      {"123456789", "97531"},
      {"1001", "11"},
      {"1000001", "11"},
      {"1234567", "7531"},
      {"13579", "97531"},
      {"2468", "0"},
      {"1000", "1"},
      {"0", "0"},
      {"7", "7"},
      {"-135", "-531"},
      {"-2147483648", "-371"},
      {"2147483647", "7371"},
      {"1111111111", "1111111111"},
      // Ten odd digits in reverse leave the 32-bit range: the number formed is shown in full.
      {"1999999999", "9999999991"},
      {"1357913579", "9753197531"},
      {"-1111111113", "-3111111111"},
      {"-1999999999", "-9999999991"},
  };
  for (const auto& c : cases) {
    expect_dialogue(std::string(c.number) + "\nn\n", pass(c.formed));
  }
}

// Lowercase y starts another round; n, x and Y each end the dialogue, so the 7 after Y gets no
// result. Blanks separate the entries as well as line breaks do.
TEST(UnevenReflect, SeveralPasses) {
  const struct {
    const char* input;
    std::string after_statement;
  } cases[] = {
      {"135\ny\n2468\ny\n-7\nn\n", pass("531") + pass("0") + pass("-7")},
      {"135 y 1999999999 y 11 x", pass("531") + pass("9999999991") + pass("11")},
      {"135\nY\n7\nn\n", pass("531")},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.input, c.after_statement);
  }
}

// A number or an answer that cannot be read ends the dialogue where it was asked for.
TEST(UnevenReflect, UnreadableInputEndsTheDialogue) {
  // 2147483648 and -2147483649 lie one step outside the 32-bit range, whose two limits the table
  // above accepts. With "135" alone the missing answer ends the output after the question, which
  // pass() already includes.
  const struct {
    const char* input;
    std::string after_statement;
  } cases[] = {
      {"", std::string(prompt)},
      {"abc", std::string(prompt)},
      {"-", std::string(prompt)},
      {"2147483648", std::string(prompt)},
      {"-2147483649", std::string(prompt)},
      {"135", pass("531")},
      {"135\ny\n", pass("531") + std::string(prompt)},
      {"135\ny\nx\n", pass("531") + std::string(prompt)},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.input, c.after_statement);
  }
}

}  // namespace
