// word-backwards: one word in, the same word backwards out, and a note when it is a palindrome.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

constexpr std::string_view opening =
    "\n  Da se systawi programa, chrez koqto se wywevdat redica ot znaci.\n"
    "  Wywevdanite znaci da sa cifri ili bukwi bez interwali.\n"
    "  Programata da izwede syshiq broj i wid znaci, no w obraten red\n"
    "\n  Primer: Whod 123456 Izhod 654321\n"
    "\n Wywedete niz: ";
constexpr std::string_view palindrome_note = " Wywedeniqt niz e palindrom.\n";

std::string answer(std::string_view reversed, bool palindrome) {
  return "\n Weche obyrnatiq niz e: " + std::string(reversed) + "\n" +
         std::string(palindrome ? palindrome_note : "");
}

TEST(WordBackwards, WholeDialogue) {
  testing_support::expect_dialogue("word-backwards", "kapak\n",
                                   std::string(opening) +
                                       "\n Weche obyrnatiq niz e: kapak\n"
                                       " Wywedeniqt niz e palindrom.\n");
}

TEST(WordBackwards, Table) {
  // Words of any length: longer than any buffer of the streams.
  const std::string long_word = std::string(70000, 'a') + "b";
  const std::string long_palindrome = std::string(35000, 'a') + "b" + std::string(35000, 'a');
  const struct {
    std::string input;
    std::string reversed;
    bool palindrome;
  } cases[] = {
      {"123456\n", "654321", false},
      {"Abba\n", "abbA", false},  // case differs
      {"x\n", "x", true},
      {"ab\n", "ba", false},
      {"abc def\n", "cba", false},  // only the first word is read
      {"   aba\n", "aba", true},
      {"\n\t\n12\n", "21", false},  // leading blank lines and tabs are skipped
      {"a-b!c?\n", "?c!b-a", false},
      {"kapak\r\n", "kapak", true},  // the "\r" of a Windows line ends the word
      {"kapak", "kapak", true},      // the input may end right after the word
      {long_word + "\n", "b" + std::string(70000, 'a'), false},
      {long_palindrome + "\n", long_palindrome, true},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("word-backwards", c.input,
                                     std::string(opening) + answer(c.reversed, c.palindrome));
  }
}

// Input that ends before a word is read ends the dialogue after the prompt.
TEST(WordBackwards, NoWordEndsAfterThePrompt) {
  for (const char* input : {"", "\n", "  \t\n \n"}) {
    testing_support::expect_dialogue("word-backwards", input, opening);
  }
}

}  // namespace
