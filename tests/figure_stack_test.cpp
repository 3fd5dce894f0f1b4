// figure-stack: a number built from digits entered one at a time, its digit count, and the same
// number taken apart again from the right.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

constexpr std::string_view heading =
    "\n Programa za wywevdane na chislo: cifra po cifra i izwevdane po cifri. \n\n ";
constexpr std::string_view prompt = " Wywedete cifra: ";
constexpr std::string_view question = " She wywevdate li druga cifra <y/n>: ";

// The entry turns, one for each number shown ("1 12 123").
std::string turns(std::string_view shown) {
  std::istringstream numbers{std::string(shown)};
  std::string text;
  for (std::string number; numbers >> number;) {
    text += std::string(prompt) + " W momenta chisloto e: " + number + "\n" + std::string(question);
  }
  return text;
}

// The count line and the decomposition, the digits taken off the end of the decimal text.
std::string ending(std::string number, std::string_view count) {
  std::string text = "\n Broj cifri w chisloto " + number + " e: " + std::string(count) + "\n" +
                     "\n Sega izwevdam cifrite na chisloto otdqsno nalqwo:\n";
  while (number != "0") {
    const char digit = number.back();
    number.pop_back();
    if (number.empty()) {
      number = "0";
    }
    text += std::string(" Naj-dqsnata cifra na chisloto e: ") + digit +
            "  W momenta chisloto e: " + number + "\n";
  }
  return text;
}

void expect_dialogue(std::string_view input, const std::string& after_heading) {
  testing_support::expect_dialogue("figure-stack", input, std::string(heading) + after_heading);
}

TEST(FigureStack, WholeDialogue) {
  testing_support::expect_dialogue(
      "figure-stack", "1\ny\n2\ny\n3\nn\n",
      "\n Programa za wywevdane na chislo: cifra po cifra i izwevdane po cifri. \n\n "
      " Wywedete cifra:  W momenta chisloto e: 1\n"
      " She wywevdate li druga cifra <y/n>: "
      " Wywedete cifra:  W momenta chisloto e: 12\n"
      " She wywevdate li druga cifra <y/n>: "
      " Wywedete cifra:  W momenta chisloto e: 123\n"
      " She wywevdate li druga cifra <y/n>: "
      "\n Broj cifri w chisloto 123 e: 3\n"
      "\n Sega izwevdam cifrite na chisloto otdqsno nalqwo:\n"
      " Naj-dqsnata cifra na chisloto e: 3  W momenta chisloto e: 12\n"
      " Naj-dqsnata cifra na chisloto e: 2  W momenta chisloto e: 1\n"
      " Naj-dqsnata cifra na chisloto e: 1  W momenta chisloto e: 0\n");
}

TEST(FigureStack, Table) {
  const struct {
    const char* input;
    const char* shown;
    const char* number;
    const char* count;
  } cases[] = {
      {"1 y 2 y 3 n", "1 12 123", "123", "3"},
      {"0 n", "0", "0", "0"},
      {"0 y 0 y 7 n", "0 0 7", "7", "1"},
      {"7 y 0 n", "7 70", "70", "2"},
      {"1 y 0 y 0 n", "1 10 100", "100", "3"},
      {"25 n", "5", "5", "1"},
      {"10 n", "0", "0", "0"},
      {"4 Y", "4", "4", "1"},
      {"4294967295 n", "5", "5", "1"},
      {"+8 x", "8", "8", "1"},
      // After the ninth counted digit no turn follows, whatever the answer.
      {"1 y 2 y 3 y 4 y 5 y 6 y 7 y 8 y 9 y 5 n",
       "1 12 123 1234 12345 123456 1234567 12345678 123456789", "123456789", "9"},
      {"9 y 9 y 9 y 9 y 9 y 9 y 9 y 9 y 9 y 9 y",
       "9 99 999 9999 99999 999999 9999999 99999999 999999999", "999999999", "9"},
      // Leading zeros are not counted and leave room for nine more digits.
      {"0 y 00 y 10 y 1 y 2 y 3 y 4 y 5 y 6 y 7 y 8 y 9 y 1 y",
       "0 0 0 1 12 123 1234 12345 123456 1234567 12345678 123456789", "123456789", "9"},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.input, turns(c.shown) + ending(c.number, c.count));
  }
}

// A value or an answer that cannot be read ends the dialogue at once: no count line and no
// decomposition follow.
TEST(FigureStack, UnreadableInputEndsTheDialogue) {
  const struct {
    const char* input;
    const char* shown;
    bool prompt_shown_last;
  } cases[] = {
      {"", "", true},
      {"seven", "", true},
      // Numbers outside the unsigned 32-bit range, below it included.
      {"-5", "", true},
      {"-4294967291", "", true},
      {"4294967296", "", true},
      {"99999999999999999999", "", true},
      {"1 y -1", "1", true},
      {"1 y x", "1", true},
      {"1 yes", "1", true},
      {"1", "1", false},
      {"1 y", "1", true},
      {"1 y 2 y 3 y 4 y 5 y 6 y 7 y 8 y 9", "1 12 123 1234 12345 123456 1234567 12345678 123456789",
       false},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.input, turns(c.shown) + (c.prompt_shown_last ? std::string(prompt) : ""));
  }
}

}  // namespace
