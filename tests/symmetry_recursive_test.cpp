// symmetry-recursive: the mirror image of a number and the palindrome verdict, repeated for a
// small y.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

constexpr std::string_view statement =
    "\n  Da se systawi programa, crez koqto se wywevda \n"
    "estestweno chilso N ot interwala [12..1234567].\n"
    "\n  Chrez rekursiwna funkciq programata \n"
    "da prowerqwa dali chisloto e palindrom.\n"
    "  Da ne se wywevdat chisla kratni na 10!\n"
    "\n  Primer: Whod 12321 Izhod Chisloto e palindrom.\n";
constexpr std::string_view prompt = "\n Wywedete stojnost [12..1234567]:   ";
constexpr std::string_view question = "\n She wywevdate li drugi chisla <y/n>: ";
constexpr std::string_view same = " Wywedenoto chislo e palindrom\n";
constexpr std::string_view different = " Dwete chisla sa razlichni\n";

// One pass after its prompt: the mirror line, the verdict and the repeat question.
std::string pass(std::string_view mirror, std::string_view verdict) {
  return "\n Chisloto, napisano w ogledalen wid: " + std::string(mirror) + "\n" +
         std::string(verdict) + std::string(question);
}

std::string opening() {
  return std::string(statement) + std::string(prompt);
}

TEST(SymmetryRecursive, WholeDialogue) {
  testing_support::expect_dialogue("symmetry-recursive", "12321\nn\n",
                                   std::string(statement) +
                                       "\n Wywedete stojnost [12..1234567]:   "
                                       "\n Chisloto, napisano w ogledalen wid: 12321\n"
                                       " Wywedenoto chislo e palindrom\n"
                                       "\n She wywevdate li drugi chisla <y/n>: ");
}

TEST(SymmetryRecursive, Table) {
  const struct {
    const char* input;
    const char* mirror;
    std::string_view verdict;
  } cases[] = {
      {"12", "21", different},
      {"1234567", "7654321", different},
      {"7", "7", same},
      {"0", "0", same},
      // Multiples of 10 lose their trailing zeros in the mirror.
      {"120", "21", different},
      {"100", "1", different},
      {"1000000000", "1", different},
      {"4294884924", "4294884924", same},
      // Mirrors above 4294967295 wrap modulo 2^32.
      {"4294967295", "1632727628", different},
      {"1000000009", "410065409", different},
      {"  +0042", "24", different},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("symmetry-recursive", std::string(c.input) + "\nn\n",
                                     opening() + pass(c.mirror, c.verdict));
  }
}

// A small y asks for the next number at once; the statement is not printed again. Any other
// character, a capital Y included, ends the run.
TEST(SymmetryRecursive, RepeatsForASmallYOnly) {
  const auto result = run("symmetry-recursive", "12\ny\n7\n   y 120 Y\n55\n");
  EXPECT_EQ(result.out, opening() + pass("21", different) + std::string(prompt) + pass("7", same) +
                            std::string(prompt) + pass("21", different));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");

  for (const char* answer : {"n", "N", "Y", "x", "1"}) {
    const auto ended = run("symmetry-recursive", "12\n" + std::string(answer) + "\n55\n");
    EXPECT_EQ(ended.out, opening() + pass("21", different)) << answer;
  }
}

// A read that fails ends the dialogue where it stands, however many passes came before.
TEST(SymmetryRecursive, UnreadableInputEndsTheDialogue) {
  const struct {
    const char* input;
    std::string out;
  } cases[] = {
      {"", opening()},
      {"abc\n", opening()},
      {"4294967296\n", opening()},
      {"99999999999999999999\n", opening()},
      // A minus sign is no natural number, not even -0; nothing wraps.
      {"-5\n", opening()},
      {"  -0\n", opening()},
      {"12321", opening() + pass("12321", same)},
      {"12\ny", opening() + pass("21", different) + std::string(prompt)},
      {"12\ny\nabc\ny\n", opening() + pass("21", different) + std::string(prompt)},
      {"12\ny\n-1\ny\n", opening() + pass("21", different) + std::string(prompt)},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("symmetry-recursive", c.input, c.out);
  }
}

}  // namespace
