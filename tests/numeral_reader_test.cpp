// numeral-reader: a Roman numeral in small or capital letters in, its decimal value out, read
// from right to left against the nearest Roman letter to the right.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"
#include "terminal.h"

namespace {

using testing_support::run;
using testing_support::Terminal;

constexpr std::string_view opening =
    "\n  Da se systawi programa, chrez koqto ot klawiaturata se \n"
    "wywevda chislo s rimski cifri.\n"
    "  Programata da izwede syshoto chislo, no\n"
    "predstaweno s arabski cifri.\n"
    "\n  Primer: Whod XXIX Izgod 29.\n"
    "\n"
    " Wywedete rimsko chislo: ";

std::string answer(std::string_view number) {
  return std::string(opening) + "\n Wywedenoto chislo s arabski cifri e: " + std::string(number) +
         "\n";
}

TEST(NumeralReader, WholeDialogue) {
  testing_support::expect_dialogue("numeral-reader", "XXIX\n", answer("29"));
}

TEST(NumeralReader, Table) {
  const std::string long_m(59, 'M');
  const struct {
    std::string input;
    const char* number;
  } cases[] = {
      // Either letter case, in any mixture.
      {"xxix", "29"},
      {"XxIx", "29"},
      {"MCMXCIV", "1994"},
      {"mmxxiv", "2024"},
      {"MMMCMXCIX", "3999"},
      // No check of the numeral's form: each letter is compared with its right neighbour only.
      {"MMMM", "4000"},
      {"IIII", "4"},
      {"IIX", "10"},
      {"XIIX", "20"},
      {"IC", "99"},
      {"IM", "999"},
      {"XM", "990"},
      {"VX", "5"},
      {"LC", "50"},
      {"IVXLCDM", "334"},
      {"MDCLXVI", "1666"},
      // Other characters count nothing and do not stand between their neighbours.
      {"X?IX", "19"},
      {"X\xC3\xA9IX", "19"},  // é in UTF-8: two bytes above 127
      {"ABC", "100"},
      {"Q", "0"},
      {"{`}", "0"},  // the neighbours of a to z are not letters
      // Only the first word is read, wherever it starts.
      {"   XI V\n", "11"},
      {"\n\t\n XIV", "14"},
      // The word fills chislo at 59 characters; of a longer one only the first 59 count.
      {long_m, "59000"},
      {std::string(59, 'I') + "X", "59"},
      {std::string(100000, 'M'), "59000"},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("numeral-reader", c.input + "\n", answer(c.number));
  }
}

// The word may end the input: no line break after it.
TEST(NumeralReader, WordAtTheEndOfInput) {
  for (const char* input : {"XIV", "\n  XIV"}) {
    const auto result = run("numeral-reader", input);
    EXPECT_EQ(result.out, answer("14")) << input;
    EXPECT_EQ(result.status, 0);
  }
}

// Without a word there is no value: the dialogue ends after the prompt.
TEST(NumeralReader, NoWordEndsAfterThePrompt) {
  for (const char* input : {"", "\n", "  \t\n\n "}) {
    const auto result = run("numeral-reader", input);
    EXPECT_EQ(result.out, opening) << '"' << input << '"';
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
}

// A word far longer than chislo, typed on a terminal: its rest is no key for the pause.
using NumeralReaderOnTerminal = testing_support::TerminalTest;

TEST_F(NumeralReaderOnTerminal, RestOfALongWordDoesNotEndThePause) {
  Terminal terminal("numeral-reader");
  ASSERT_TRUE(terminal.wait_for("Wywedete rimsko chislo: "));
  terminal.send(std::string(3000, 'x') + "\r");
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . ")) << terminal.shown();
  EXPECT_NE(terminal.shown().find("cifri e: 590\r\n"), std::string::npos) << terminal.shown();
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
}

}  // namespace
