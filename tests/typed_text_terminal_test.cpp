// Text typed on a terminal reaches the programs as a console gives it: one byte a character, in
// the console's code page, which follows the user's language; and the programs' bytes are shown
// as characters of that code page.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "terminal.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Environment;
using testing_support::Terminal;

struct TypedCase {
  const char* locale;     // the user's locale, in LANG
  const char* code_page;  // the override setting, or "" for none
  const char* program;
  const char* prompt;
  const char* typed;     // UTF-8, as the terminal sends it
  const char* expected;  // UTF-8, as the terminal shows it
};

constexpr const char* word_prompt = " Wywedete niz: ";
constexpr const char* line_prompt = "Wywedete niz: ";

const TypedCase typed_cases[] = {
    {"bg_BG.UTF-8", "", "word-backwards", word_prompt, "дума", " Weche obyrnatiq niz e: амуд\r\n"},
    {"en_US.UTF-8", "", "word-backwards", word_prompt, "дума", " Weche obyrnatiq niz e: амуд\r\n"},
    {"", "", "word-backwards", word_prompt, "дума", " Weche obyrnatiq niz e: амуд\r\n"},
    {"bg_BG.UTF-8", "", "text-symmetry", line_prompt, "капак", " Nizyt 'капак' e palindrom.\r\n"},
    {"en_US.UTF-8", "", "text-symmetry", line_prompt, "капак", " Nizyt 'капак' e palindrom.\r\n"},
    {"ru_RU.UTF-8", "", "text-symmetry", line_prompt, "дума", " Nizyt 'дума' ne e palindrom.\r\n"},
    // Western European languages have Windows-1252, which holds é but no Cyrillic.
    {"fr_FR.UTF-8", "", "text-symmetry", line_prompt, "été", " Nizyt 'été' e palindrom.\r\n"},
    {"de_DE.UTF-8", "", "word-backwards", word_prompt, "été",
     " Weche obyrnatiq niz e: été\r\n Wywedeniqt niz e palindrom.\r\n"},
    {"de_DE.UTF-8", "", "word-backwards", word_prompt, "дума", " Weche obyrnatiq niz e: ????\r\n"},
    // A character outside the code page is taken as "?", one for the whole character.
    {"bg_BG.UTF-8", "", "word-backwards", word_prompt, "a日b", " Weche obyrnatiq niz e: b?a\r\n"},
    {"en_US.UTF-8", "", "text-symmetry", line_prompt, "日x日", " Nizyt '?x?' e palindrom.\r\n"},
    // The setting wins over the locale.
    {"fr_FR.UTF-8", "1251", "word-backwards", word_prompt, "дума",
     " Weche obyrnatiq niz e: амуд\r\n"},
    {"bg_BG.UTF-8", "1252", "word-backwards", word_prompt, "дума",
     " Weche obyrnatiq niz e: ????\r\n"},
};

Environment environment_of(const TypedCase& c) {
  return {
      {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", c.locale}, {"EXERCISES_CODE_PAGE", c.code_page}};
}

class TypedTextOnTerminal : public testing_support::TerminalTest,
                            public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedTextOnTerminal, ReachesTheProgramInTheConsoleCodePage) {
  const TypedCase& c = GetParam();
  const std::string what = std::string(c.program) + " in '" + c.locale + "' with '" + c.code_page +
                           "', typed " + c.typed;
  Terminal terminal(c.program, environment_of(c));
  ASSERT_TRUE(terminal.wait_for(c.prompt)) << what << "\n" << terminal.shown();
  terminal.send(std::string(c.typed) + "\r");
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . ")) << what << "\n"
                                                                     << terminal.shown();
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0) << what;
  EXPECT_NE(terminal.shown().find(c.expected), std::string::npos) << what << "\n"
                                                                  << terminal.shown();
}

INSTANTIATE_TEST_SUITE_P(Languages, TypedTextOnTerminal, testing::ValuesIn(typed_cases));

using TypedTextOnTerminalKeys = testing_support::TerminalTest;

// A read can end inside a letter: Ctrl-D hands over what is typed so far without a line break,
// here the first byte of a Cyrillic letter. The program waits for the letter's other byte
// rather than taking the first one as a character of its own.
TEST_F(TypedTextOnTerminalKeys, LetterSentInTwoPiecesIsOneCharacter) {
  Terminal terminal("word-backwards", {{"LANG", "bg_BG.UTF-8"}, {"EXERCISES_CODE_PAGE", ""}});
  ASSERT_TRUE(terminal.wait_for(word_prompt));
  const std::string word = "дума";
  terminal.send(word.substr(0, 1) + "\x04");
  // The program's read takes the byte and returns before the rest comes.
  std::this_thread::sleep_for(200ms);
  ASSERT_TRUE(terminal.running());
  terminal.send(word.substr(1) + "\r");
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . ")) << terminal.shown();
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_NE(terminal.shown().find(" Weche obyrnatiq niz e: амуд\r\n"), std::string::npos)
      << terminal.shown();
}

// A key that sends several bytes (a Cyrillic letter in UTF-8) ends the pause as one key, and
// nothing of it is left for the shell.
TEST_F(TypedTextOnTerminalKeys, SeveralByteKeyEndsThePauseAsOneKey) {
  Terminal terminal("word-backwards", {{"LANG", "bg_BG.UTF-8"}, {"EXERCISES_CODE_PAGE", ""}});
  ASSERT_TRUE(terminal.wait_for(word_prompt));
  terminal.send("kapak\r");
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . ")) << terminal.shown();
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(terminal.running()) << "the pause did not wait for a key";
  terminal.send("ж");
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_EQ(terminal.unread(), "");
}

}  // namespace
