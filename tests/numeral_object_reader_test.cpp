// numeral-object-reader: a Roman numeral in capital letters in, its decimal value out, through
// the class Roman, which looks one letter ahead; the console is cleared first and a Cyrillic
// credit line ends the run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "console.h"
#include "credits.h"
#include "expect.h"
#include "program.h"
#include "terminal.h"

namespace {

using testing_support::run;
using testing_support::Terminal;

constexpr std::string_view opening =
    "\n\t Program for converting Roman digits to Decimal numbers  \n"
    "\n\n Enter Roman number in capital letters (M, D, C, L, X, V or I): ";

// The credit line as the program writes it: Windows-1251 bytes.
std::string credit_line() {
  return "\n" + std::string(console::cp1251(u8" Автор на програмата: ").view()) +
         std::string(console::cp1251(credits::author_utf8).view()) + "\n\n";
}

std::string answer(std::string_view number) {
  return std::string(opening) + " The number in decimals is: " + std::string(number) + "\n" +
         credit_line();
}

TEST(NumeralObjectReader, WholeDialogue) {
  testing_support::expect_dialogue("numeral-object-reader", "MCMXCIV\n", answer("1994"));
}

TEST(NumeralObjectReader, Table) {
  const struct {
    std::string input;
    const char* number;
  } cases[] = {
      {"XIV", "14"},
      {"XLIX", "49"},
      {"XCIX", "99"},
      {"CMXCIX", "999"},
      {"MMMCMXCIX", "3999"},
      {"MMMMMMMMM", "9000"},
      // The six subtractive pairs.
      {"IV", "4"},
      {"IX", "9"},
      {"XL", "40"},
      {"XC", "90"},
      {"CD", "400"},
      {"CM", "900"},
      // Any other smaller letter before a larger one is added.
      {"IL", "51"},
      {"IC", "101"},
      {"IM", "1001"},
      {"VX", "15"},
      {"DM", "1500"},
      {"IIII", "4"},
      {"IXI", "10"},
      {"VIV", "9"},
      // Small letters and other characters are skipped, and the look-ahead does not pass them.
      {"xiv", "0"},
      {"XiV", "15"},
      {"I?V", "6"},
      {"A", "0"},
      // Only the first word is read, wherever it starts.
      {"  XL IV\n", "40"},
      {"\n\tXIV", "14"},
      // str holds 9 characters; of a longer word only the first 9 count, and the look-ahead of
      // the ninth sees the end of the numeral, not the tenth character.
      {"IIIIIIIIIV", "9"},
      {"MMMMMMMMMM", "9000"},
      {std::string(100000, 'M'), "9000"},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("numeral-object-reader", c.input + "\n", answer(c.number));
  }
}

// The word may end the input: no line break after it, and its value is still shown.
TEST(NumeralObjectReader, WordAtTheEndOfInput) {
  for (const char* input : {"XIV", "\n  XIV"}) {
    const auto result = run("numeral-object-reader", input);
    EXPECT_EQ(result.out, answer("14")) << input;
    EXPECT_EQ(result.status, 0);
  }
}

// Without a word there is no value to show; the credit line still closes the run.
TEST(NumeralObjectReader, NoWordShowsNoValue) {
  for (const char* input : {"", "\n", "  \t\n\n "}) {
    const auto result = run("numeral-object-reader", input);
    EXPECT_EQ(result.out, std::string(opening) + credit_line()) << '"' << input << '"';
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
  }
}

// Started as from a command prompt, with a console, the run is the same dialogue. On Windows this
// is where "chcp 1251" shows that it worked: only cmd's line for a code page it has set is taken
// out of the output, never its "Invalid code page".
TEST(NumeralObjectReader, WholeDialogueWithAConsole) {
  const auto result = run("numeral-object-reader", "MCMXCIV\n", std::chrono::seconds(20),
                          testing_support::Output::pipe_with_console);
  EXPECT_EQ(result.out, answer("1994"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  if (testing_support::on_windows_runner()) {
    EXPECT_EQ(result.chcp_line, "Active code page: 1251\n");
  }
}

// On a terminal the screen is cleared before the title, "chcp 1251" shows nothing of its own,
// and the credit line reads as Cyrillic in the terminal's UTF-8.
using NumeralObjectReaderOnTerminal = testing_support::TerminalTest;

TEST_F(NumeralObjectReaderOnTerminal, Dialogue) {
  const std::string author(reinterpret_cast<const char*>(credits::author_utf8));
  const std::string prompt =
      "\r\n\t Program for converting Roman digits to Decimal numbers  \r\n"
      "\r\n\r\n Enter Roman number in capital letters (M, D, C, L, X, V "
      "or I): ";
  const std::string invitation = "Press any key to continue . . . ";

  Terminal terminal("numeral-object-reader");
  ASSERT_TRUE(terminal.wait_for(prompt)) << terminal.shown();
  terminal.send("XIV\r");
  ASSERT_TRUE(terminal.wait_for(invitation)) << terminal.shown();
  EXPECT_EQ(terminal.shown(), "\033[H\033[2J\033[3J" + prompt + "XIV\r\n" +
                                  " The number in decimals is: 14\r\n" +
                                  "\r\n Автор на програмата: " + author + "\r\n\r\n" + invitation);
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
}

// A word far longer than str, typed on a terminal: its rest is no key for the pause.
TEST_F(NumeralObjectReaderOnTerminal, RestOfALongWordDoesNotEndThePause) {
  Terminal terminal("numeral-object-reader");
  ASSERT_TRUE(terminal.wait_for("or I): "));
  terminal.send(std::string(3000, 'M') + "\r");
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . ")) << terminal.shown();
  EXPECT_NE(terminal.shown().find("decimals is: 9000\r\n"), std::string::npos) << terminal.shown();
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
}

}  // namespace
