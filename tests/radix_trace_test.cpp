// radix-trace: a decimal number in, its powers of two, hexadecimal and binary forms out, in
// Cyrillic, repeatedly; on a terminal with its window title, code page and colours.
#include <gtest/gtest.h>

#include <bit>
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console.h"
#include "expect.h"
#include "program.h"
#include "terminal.h"

namespace {

using testing_support::run;
using testing_support::Terminal;

template <std::size_t N>
std::string bytes(const console::Cp1251Text<N>& text) {
  return std::string(text.view());
}

const std::string heading = bytes(console::cp1251(
    u8"\n Програма за преобразуване на десетично в шестнадесетично и  двоично число. \n"));
const std::string prompt = bytes(console::cp1251(u8"\n Въведете десетично число - до 9 цифри: "));
const std::string question =
    bytes(console::cp1251(u8"\n\n Желаете ли да продължите? Въведете Y/N: "));

// One pass after the number is read: `steps` trace lines (k, 2 to the power k), the
// hexadecimal line and the binary line, then the question.
std::string pass(std::string_view number, int steps, std::string_view hex,
                 std::string_view binary) {
  std::string text = heading + prompt;
  for (int k = 0; k < steps; ++k) {
    text += bytes(console::cp1251(u8"\n Стъпка ")) + std::to_string(k) +
            bytes(console::cp1251(u8", делител = ")) + std::to_string(std::int64_t{1} << k);
  }
  text += bytes(console::cp1251(u8"\n\n Числото: ")) + std::string(number) +
          bytes(console::cp1251(u8" в шестнадесетичен код е: ")) + std::string(hex) +
          bytes(console::cp1251(u8"\n Числото: ")) + std::string(number) +
          bytes(console::cp1251(u8" в двоичен код е: ")) + std::string(binary);
  return text + question;
}

// A pass cut short by a number that cannot be read, and the two line breaks of the end.
const std::string unread = heading + prompt;
constexpr std::string_view ending = "\n\n";

TEST(RadixTrace, WholeDialogue) {
  testing_support::expect_dialogue(
      "radix-trace", "13\nn\n",
      bytes(console::cp1251(u8"\n Програма за преобразуване на десетично в шестнадесетично и  "
                            u8"двоично число. \n"
                            u8"\n Въведете десетично число - до 9 цифри: "
                            u8"\n Стъпка 0, делител = 1"
                            u8"\n Стъпка 1, делител = 2"
                            u8"\n Стъпка 2, делител = 4"
                            u8"\n Стъпка 3, делител = 8"
                            u8"\n\n Числото: 13 в шестнадесетичен код е: d"
                            u8"\n Числото: 13 в двоичен код е: 1101"
                            u8"\n\n Желаете ли да продължите? Въведете Y/N: "
                            u8"\n\n")));
}

// Every positive 32-bit number converts correctly, those from 2^30 up included; 0 and negative
// numbers have no powers of two and no binary digits.
TEST(RadixTrace, Table) {
  const std::string thirty_ones(30, '1');
  const std::string thirty_one_ones(31, '1');
  const std::string two_to_30 = "1" + std::string(30, '0');
  const struct {
    const char* input;
    const char* echo;
    int steps;
    const char* hex;
    std::string binary;
  } cases[] = {
      {"13", "13", 4, "d", "1101"},
      {"1", "1", 1, "1", "1"},
      {"2", "2", 2, "2", "10"},
      {"255", "255", 8, "ff", "11111111"},
      {"256", "256", 9, "100", "100000000"},
      {"1000", "1000", 10, "3e8", "1111101000"},
      {"999999999", "999999999", 30, "3b9ac9ff", "111011100110101100100111111111"},
      {"1073741823", "1073741823", 30, "3fffffff", thirty_ones},
      {"1073741824", "1073741824", 31, "40000000", two_to_30},
      {"2147483647", "2147483647", 31, "7fffffff", thirty_one_ones},
      {"0", "0", 0, "0", ""},
      {"-5", "-5", 0, "fffffffb", ""},
      {"-2147483648", "-2147483648", 0, "80000000", ""},
      {"  +0042", "42", 6, "2a", "101010"},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("radix-trace", std::string(c.input) + "\nn\n",
                                     pass(c.echo, c.steps, c.hex, c.binary) + std::string(ending));
  }
}

// Around every power of two, in one run of many passes: the divisors stop at the highest power
// not above the number, and the digits match the number's own bits.
TEST(RadixTrace, AroundEveryPowerOfTwo) {
  std::string input;
  std::string expected;
  for (int k = 0; k <= 31; ++k) {
    for (const std::int64_t number :
         {(std::int64_t{1} << k) - 1, std::int64_t{1} << k, (std::int64_t{1} << k) + 1}) {
      if (number < 1 || number > INT32_MAX) {
        continue;
      }
      const auto value = static_cast<std::uint32_t>(number);
      const auto digits = std::bit_width(value);
      char hex[16];
      std::snprintf(hex, sizeof hex, "%x", value);
      const std::string binary = std::bitset<32>(value).to_string().substr(32U - digits);
      input += std::to_string(number) + "\ny\n";
      expected += pass(std::to_string(number), static_cast<int>(digits), hex, binary);
    }
  }
  input += "x";
  expected += unread + std::string(ending);
  const auto result = run("radix-trace", input);
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

// Y and y start a new pass from the heading; anything else ends the loop.
TEST(RadixTrace, RepeatsForYAndSmallY) {
  const auto result = run("radix-trace", "13\ny\n2\nY\n0\nN\n");
  EXPECT_EQ(result.out, pass("13", 4, "d", "1101") + pass("2", 2, "2", "10") +
                            pass("0", 0, "0", "") + std::string(ending));
  for (const char* answer : {"n", "N", "x", "1", "-"}) {
    const auto ended = run("radix-trace", std::string("1\n") + answer + "\n13\nn\n");
    EXPECT_EQ(ended.out, pass("1", 1, "1", "1") + std::string(ending)) << answer;
  }
}

// A read that fails ends the loop where it stands; the two line breaks of the end follow.
TEST(RadixTrace, UnreadableInputEndsTheLoop) {
  const std::string one = pass("1", 1, "1", "1");
  const struct {
    const char* input;
    std::string shown;
  } cases[] = {
      {"", unread},
      {"abc\n", unread},
      {"2147483648\n", unread},
      {"-2147483649\n", unread},
      {"1\n", one},
      {"1\ny", one + unread},
      {"1\ny\n", one + unread},
      // The rest of a longer answer meets the next prompt.
      {"1\nyes\n", one + unread},
  };
  for (const auto& c : cases) {
    testing_support::expect_dialogue("radix-trace", c.input, c.shown + std::string(ending));
  }
}

std::string utf8(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

// On a terminal: the title is set, Cyrillic shows in the terminal's UTF-8, the first heading
// keeps the terminal's colour, everything after it is yellow up to the bright white before the
// pause, and the colours are reset at the end.
using RadixTraceOnTerminal = testing_support::TerminalTest;

TEST_F(RadixTraceOnTerminal, TitleCodePageAndColours) {
  const std::string heading_shown = utf8(
      u8"\r\n Програма за преобразуване на десетично в шестнадесетично и  двоично число. "
      u8"\r\n");
  const std::string prompt_shown = utf8(u8"\r\n Въведете десетично число - до 9 цифри: ");
  const std::string question_shown = utf8(u8"Желаете ли да продължите? Въведете Y/N: ");
  const std::string yellow = "\033[0;93m";
  const std::string white = "\033[0;97m";

  Terminal terminal("radix-trace");
  ASSERT_TRUE(terminal.wait_for(prompt_shown)) << terminal.shown();
  terminal.send("13\r");
  ASSERT_TRUE(terminal.wait_for(question_shown)) << terminal.shown();
  terminal.send("y\r");
  ASSERT_TRUE(terminal.wait_for("y\r\n" + heading_shown + yellow + prompt_shown))
      << terminal.shown();
  terminal.send("2\r");
  ASSERT_TRUE(terminal.wait_for(utf8(u8"в двоичен код е: 10\r\n\r\n ") + question_shown))
      << terminal.shown();
  terminal.send("n\r");
  ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . ")) << terminal.shown();
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_TRUE(testing_support::same_modes(terminal.modes(), terminal.modes_at_start()));

  const std::string expected =
      utf8(u8"\033]0;Програма за преобразуване на цяло десетично число в двоично.\a") +
      heading_shown + yellow + prompt_shown + "13\r\n" +
      utf8(u8"\r\n Стъпка 0, делител = 1\r\n Стъпка 1, делител = 2") +
      utf8(u8"\r\n Стъпка 2, делител = 4\r\n Стъпка 3, делител = 8") +
      utf8(u8"\r\n\r\n Числото: 13 в шестнадесетичен код е: d") +
      utf8(u8"\r\n Числото: 13 в двоичен код е: 1101\r\n\r\n ") + question_shown + "y\r\n" +
      heading_shown + yellow + prompt_shown + "2\r\n" +
      utf8(u8"\r\n Стъпка 0, делител = 1\r\n Стъпка 1, делител = 2") +
      utf8(u8"\r\n\r\n Числото: 2 в шестнадесетичен код е: 2") +
      utf8(u8"\r\n Числото: 2 в двоичен код е: 10\r\n\r\n ") + question_shown + "n\r\n" +
      "\r\n\r\n" + white + "Press any key to continue . . . \r\n\033[0m";
  EXPECT_EQ(terminal.shown(), expected);
}

}  // namespace
