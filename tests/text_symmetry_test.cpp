// text-symmetry: one whole line in, whether it reads the same both ways out, with the text as
// it was stored.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"
#include "terminal.h"

namespace {

using testing_support::run;

constexpr std::string_view opening =
    "\n  Da se systawi programa, chrez koqto ot klawiaturata se \n"
    "wywevda red ot simwoli (string, niz). \n"
    "  Broj simwoli [10-50]. Programata da izwede \n"
    "na ekrana dali wywedeniq string e palindrom, t.e. dali \n"
    "cheten otlqwo-nadqsno i otdqsno-nalqwo e edin i sysh.\n"
    "\n  Primer: kapak Izhod da.\n"
    "\n"
    "\n  Wywedete niz: ";

std::string verdict(std::string_view text, bool palindrome) {
  return "\n Nizyt '" + std::string(text) +
         (palindrome ? "' e palindrom.\n" : "' ne e palindrom.\n");
}

TEST(TextSymmetry, WholeDialogue) {
  testing_support::expect_dialogue("text-symmetry", "kapak\n",
                                   std::string(opening) + "\n Nizyt 'kapak' e palindrom.\n");
}

TEST(TextSymmetry, Table) {
  const std::string same99(99, 'z');
  const struct {
    std::string line;
    bool palindrome;
  } cases[] = {
      {"Kapak", false},  // capital K differs from k
      {"", true},
      {"a", true},
      {"ab", false},
      {"abba", true},
      {"abca", false},
      {"abcXcba", true},  // the middle character is compared with nothing
      {"abab", false},    // both pairs differ
      // Blanks and tabs are stored and compared like any other character.
      {"a b a", true},
      {" aba", false},
      {"never odd or even", false},
      {"\tx y\t\ty x\t", true},
      {"12,3;3,21", true},
      {same99, true},
      {std::string(49, 'q') + "w" + std::string(49, 'q'), true},
      {std::string(49, 'q') + "ww" + std::string(48, 'q'), false},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("text-symmetry", c.line + "\nsecond line\n",
                                     std::string(opening) + verdict(c.line, c.palindrome));
  }
}

// How a line can end: a line break, "\r\n" as a file saved on Windows has it, or the end of
// the input. Of a line of 100 characters or more the first 99 are kept.
TEST(TextSymmetry, LineEndingsAndLongLines) {
  const std::string same99(99, 'z');
  const struct {
    std::string input;
    std::string stored;
    bool palindrome;
  } cases[] = {
      {"kapak", "kapak", true},
      {"kapak\r\n", "kapak", true},
      {"\r\n", "", true},
      {"kapak\r\r\n", "kapak", true},
      {"a\ra\r\n", "a\ra", true},
      {"kapak\r", "kapak", true},  // the input ends the line, as a line break would
      {same99 + "\r\n", same99, true},
      {std::string(98, 'z') + "\r\n", std::string(98, 'z'), true},
      {same99 + "y\n", same99, true},
      {"y" + same99 + "\n", "y" + std::string(98, 'z'), false},
      {std::string(5000, 'z') + "y\n", same99, true},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("text-symmetry", c.input,
                                     std::string(opening) + verdict(c.stored, c.palindrome));
  }
}

// Input that ends before a line is read ends the dialogue after the prompt.
TEST(TextSymmetry, NoLineEndsAfterThePrompt) {
  const auto result = run("text-symmetry", "");
  EXPECT_EQ(result.out, opening);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

using TextSymmetryOnTerminal = testing_support::TerminalTest;

// The terminal's line mode hands over a tab and the blanks at both ends of the line as typed.
TEST_F(TextSymmetryOnTerminal, BlanksAndTabsOfTheTypedLineReachTheProgram) {
  testing_support::Terminal terminal("text-symmetry");
  ASSERT_TRUE(terminal.wait_for("Wywedete niz: "));
  terminal.send(" a\tb a \r");
  ASSERT_TRUE(
      terminal.wait_for("Nizyt ' a\tb a ' ne e palindrom.\r\nPress any key to continue . . . "))
      << terminal.shown();
  terminal.send(" ");
  EXPECT_EQ(terminal.wait_exit(), 0);
}

}  // namespace
