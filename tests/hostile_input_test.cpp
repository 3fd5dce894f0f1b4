// No input ends a program badly: whatever arrives at any of its reads, every program ends
// within seconds with status 0 and no sanitizer report (one case for each program, read and
// input); and a standard output that is closed or whose reader has gone away ends it promptly,
// with status 1 or by SIGPIPE.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "dialogues.h"
#include "program.h"
#include "terminal.h"

namespace {

using namespace std::chrono_literals;
using testing_support::dialogues;
using testing_support::Output;
using testing_support::run;

// The answers of a program's ordinary dialogue before its k-th read.
std::string answers_before(const testing_support::Dialogue& dialogue, std::size_t k) {
  std::string text;
  for (const auto& turn : dialogue.turns) {
    if (k-- == 0) {
      break;
    }
    text += turn.answer;
  }
  return text;
}

struct Hostile {
  const char* name;  // a name for the case's name: letters, digits and underscores
  std::string input;
};

std::vector<Hostile> make_hostile_inputs() {
  std::string high_bytes;
  for (int code = 0x80; code <= 0xFF; ++code) {
    high_bytes += static_cast<char>(code);
  }
  return {
      {"End", ""},  // the input ends here
      {"EndInANumber", "12"},
      {"AnswerThenEnd", "y"},
      {"Minus", "-\n"},
      {"Plus", "+\n"},
      {"Hexadecimal", "0x10\n"},
      {"MinusBlankDigit", "- 5\n"},
      {"PastEveryRange", "99999999999999999999999999\n"},  // digits past every type's range
      {"PastEveryRangeNegative", "-99999999999999999999999999\n"},
      {"PastUnsigned32", "4294967296\n"},
      {"PastSigned32Negative", "-2147483649\n"},
      {"Nul", std::string("\0\n", 2)},
      {"NulInANumber", std::string("12\0"
                                   "34\n",
                                   6)},
      {"LongLineOfDigits", std::string(10'000, '7') + "\n"},  // a line of 10,000 characters
      {"LongLineOfY", std::string(10'000, 'y') + "\n"},
      {"MegabyteWord", std::string(1 << 20, 'M')},               // no line break
      {"BlanksAndHighBytes", "a b\tc\r\n" + high_bytes + "\n"},  // bytes 0x80 to 0xFF
      {"CarriageReturns", "\r\n\r\n"},
      {"BlankLines", "\t \n \n"},
  };
}

const std::vector<Hostile>& hostile_inputs() {
  static const auto inputs = make_hostile_inputs();
  return inputs;
}

// One case: a program, the read (counted from 0) that gets the hostile input, and the input.
struct HostileCase {
  const testing_support::Dialogue* dialogue;
  std::size_t read;
  std::size_t hostile;
  std::size_t number;  // the case's place among all of them
};

std::vector<HostileCase> hostile_cases() {
  std::vector<HostileCase> cases;
  const std::size_t inputs = hostile_inputs().size();
  for (const auto& dialogue : dialogues) {
    for (std::size_t read = 0; read < dialogue.turns.size(); ++read) {
      for (std::size_t hostile = 0; hostile < inputs; ++hostile) {
        cases.push_back({&dialogue, read, hostile, cases.size()});
      }
    }
  }
  return cases;
}

// The Windows programs' report of a failed write: "standard output: <call> failed, <bytes> of
// <bytes> bytes taken: errno <number> (<text>), Windows error <number>", one line.
bool reports_failed_write(std::string_view err, std::string_view error) {
  const std::string_view start = "standard output: ";
  const auto taken = err.find(" bytes taken: ");
  return err.starts_with(start) &&
         (err.substr(start.size()).starts_with("fwrite failed, ") ||
          err.substr(start.size()).starts_with("fflush failed, ")) &&
         taken != std::string_view::npos &&
         err.substr(taken).starts_with(std::string(" bytes taken: ") + std::string(error) +
                                       ", Windows error ") &&
         err.ends_with("\r\n") && err.find('\n') == err.size() - 1;
}

void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.dialogue->program << ", read " << c.read + 1 << ", "
       << hostile_inputs()[c.hostile].name;
}

std::string case_name(const testing::TestParamInfo<HostileCase>& info) {
  std::string name;
  for (const char c : info.param.dialogue->program) {
    name += c == '-' ? '_' : c;
  }
  return name + "_Read" + std::to_string(info.param.read + 1) + "_" +
         hostile_inputs()[info.param.hostile].name;
}

class HostileInput : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, EndsInTimeWithStatus0) {
  const HostileCase& c = GetParam();
  // Under Wine, where a start takes a good part of a second, every seventh case.
  if (testing_support::on_windows_runner() && c.number % 7 != 0) {
    GTEST_SKIP() << "under Wine every seventh case runs";
  }
  const std::string input = answers_before(*c.dialogue, c.read) + hostile_inputs()[c.hostile].input;
  const auto result = run(c.dialogue->program, input, 10s);
  const auto what = std::string(c.dialogue->program) + ", read " + std::to_string(c.read + 1) +
                    ", input of " + std::to_string(input.size()) + " bytes: " + input.substr(0, 60);
  ASSERT_FALSE(result.timed_out) << what;
  EXPECT_EQ(result.status, 0) << what;
  EXPECT_EQ(result.err, "") << what;
}

INSTANTIATE_TEST_SUITE_P(EveryProgramEveryRead, HostileInput, testing::ValuesIn(hostile_cases()),
                         case_name);

// Output that cannot be written ends a program with status 1, as a failed write of std::cout
// does, or, where the reader of its pipe has gone away, by SIGPIPE.
TEST(BrokenOutput, ClosedStandardOutputEndsWithStatus1) {
  for (const auto& dialogue : dialogues) {
    const auto result = run(dialogue.program, dialogue.input(), 10s, Output::closed);
    EXPECT_FALSE(result.timed_out) << dialogue.program;
    EXPECT_EQ(result.status, 1) << dialogue.program;
    if (testing_support::on_windows_runner()) {
      // On Windows the program says which write failed and why: no handle to write to.
      EXPECT_TRUE(reports_failed_write(result.err, "errno 9 (Bad file descriptor)"))
          << dialogue.program << ": " << result.err;
    } else {
      EXPECT_EQ(result.err, "") << dialogue.program;
    }
  }
}

TEST(BrokenOutput, PipeWithoutReaderEndsBySigpipe) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "Wine reports a pipe without reader in its own way";
  }
  for (const auto& dialogue : dialogues) {
    const auto result = run(dialogue.program, dialogue.input(), 10s, Output::broken_pipe);
    EXPECT_FALSE(result.timed_out) << dialogue.program;
    EXPECT_EQ(result.status, 128 + SIGPIPE) << dialogue.program;
    EXPECT_EQ(result.err, "") << dialogue.program;
  }
}

// A range of two thousand million lines would run for many minutes; into nothing it must not.
TEST(BrokenOutput, LongRunIntoNothingEndsPromptly) {
  for (const Output output : {Output::closed, Output::broken_pipe}) {
    if (output == Output::broken_pipe && testing_support::on_windows_runner()) {
      continue;
    }
    const auto result = run("figure-census", "1\n2000000000\nn\n", 10s, output);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, output == Output::closed ? 1 : 128 + SIGPIPE);
  }
}

using HostileInputOnTerminal = testing_support::TerminalTest;

// Ctrl-C or SIGTERM while a program waits in its pause leaves the terminal as it was.
TEST_F(HostileInputOnTerminal, InterruptedPauseRestoresTheTerminal) {
  for (const auto& dialogue : dialogues) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
      testing_support::Terminal terminal(dialogue.program);
      std::string typed = dialogue.input();
      for (char& c : typed) {
        c = c == '\n' ? '\r' : c;
      }
      terminal.send(typed);
      ASSERT_TRUE(terminal.wait_for("Press any key to continue . . . ")) << dialogue.program;
      if (signal_number == SIGINT) {
        terminal.send("\x03");
      } else {
        terminal.signal(signal_number);
      }
      EXPECT_EQ(terminal.wait_exit(), 128 + signal_number) << dialogue.program;
      EXPECT_TRUE(testing_support::same_modes(terminal.modes(), terminal.modes_at_start()))
          << dialogue.program;
      // The programs the table marks as coloured set colours, the others none; the colours
      // are reset after the last one was set.
      const auto last_colour = terminal.shown().rfind("\033[0;9");
      ASSERT_EQ(last_colour != std::string::npos, dialogue.coloured) << dialogue.program;
      if (dialogue.coloured) {
        EXPECT_NE(terminal.shown().find("\033[0m", last_colour), std::string::npos)
            << dialogue.program;
      }
    }
  }
}

}  // namespace
