// A program that runs out of memory (C++ exceptions or not) shows everything it wrote before,
// says so in one line on standard error and ends at once with status 3: through pipes, on a
// terminal (the output converted from its code page, the colours reset) and, with one block too
// large for any address space, under Wine. The fixture is out-of-memory-probe.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "program.h"
#include "terminal.h"

namespace {

using testing_support::on_windows_runner;

constexpr std::size_t address_space = std::size_t{64} << 20;
constexpr std::size_t larger_than_any_address_space = std::size_t{1} << 62;
constexpr int out_of_memory_status = 3;

// The sanitizers' allocator reports a failed allocation itself, never calling the program's
// handler, and their shadow memory takes more address space than any limit leaves.
constexpr bool sanitized = EXERCISES_TESTS_SANITIZED != 0;
constexpr const char* sanitized_reason =
    "the sanitizers take failed allocations and the address space over";

// The fixture's lines, "Строка 1" to "Строка <count>", with the word as given.
std::string lines(int count, std::string_view word, std::string_view line_break) {
  std::string text;
  for (int line = 1; line <= count; ++line) {
    text.append(word).append(std::to_string(line)).append(line_break);
  }
  return text;
}

struct Case {
  const char* name;
  std::size_t block;
  int lines;
  bool limited;  // run in an address space of `address_space` bytes
};

const Case cases[] = {
    // All of the output still in the layer's buffer.
    {"SmallBlocksUntilTheLimit", 4096, 1000, true},
    // More output than the buffer holds: some of it was written before, the rest at the end.
    {"MoreOutputThanTheBufferHolds", 4096, 10000, true},
    // The first allocation fails; the Windows leg can show this one.
    {"OneBlockLargerThanAnyAddressSpace", larger_than_any_address_space, 1000, false},
};

void PrintTo(const Case& test, std::ostream* out) {
  *out << test.name;
}

class OutOfMemory : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (sanitized) {
      GTEST_SKIP() << sanitized_reason;
    }
    if (GetParam().limited && on_windows_runner()) {
      // Wine does not start in 1 GiB, and in the gigabytes it starts in it touches every small
      // block it hands out: the block too large for any address space shows it there.
      GTEST_SKIP() << "under Wine an address space limit costs gigabytes of memory";
    }
  }
};

TEST_P(OutOfMemory, ShowsTheOutputSaysSoAndEnds) {
  const Case& test = GetParam();
  const std::string input = std::to_string(test.block) + " " + std::to_string(test.lines) + "\n";
  const auto result = test.limited ? testing_support::run_in_address_space("out-of-memory-probe",
                                                                           input, address_space)
                                   : testing_support::run("out-of-memory-probe", input);
  EXPECT_EQ(result.out, lines(test.lines, "\xD1\xF2\xF0\xEE\xEA\xE0 ", "\n"));
  EXPECT_EQ(result.err, on_windows_runner() ? "The program ran out of memory.\r\n"
                                            : "The program ran out of memory.\n");
  EXPECT_EQ(result.status, out_of_memory_status);
  EXPECT_FALSE(result.timed_out);
}

INSTANTIATE_TEST_SUITE_P(Runs, OutOfMemory, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& run) { return run.param.name; });

class OutOfMemoryOnTerminal : public testing_support::TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    if (sanitized) {
      GTEST_SKIP() << sanitized_reason;
    }
  }
};

// On a UTF-8 terminal the layer converts what it shows, in pieces: even that takes no memory.
TEST_F(OutOfMemoryOnTerminal, ShowsTheOutputConvertedAndResetsTheColours) {
  testing_support::Terminal terminal(
      "out-of-memory-probe",
      {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}, {"EXERCISES_CODE_PAGE", ""}},
      address_space);
  terminal.send("4096 1000\r");
  ASSERT_EQ(terminal.wait_exit(), out_of_memory_status) << terminal.shown();
  EXPECT_EQ(terminal.shown(), "4096 1000\r\n\033[0;93m" + lines(1000, "Строка ", "\r\n") +
                                  "\033[0mThe program ran out of memory.\r\n");
}

}  // namespace
