// No input ends a program badly: whatever arrives at any of its reads, every program ends
// within seconds with status 0 and no sanitizer report; and a standard output that is closed
// or whose reader has gone away ends it promptly with a failure status.
#include <gtest/gtest.h>

#include <chrono>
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

std::vector<std::string> hostile_inputs() {
  std::string high_bytes;
  for (int code = 0x80; code <= 0xFF; ++code) {
    high_bytes += static_cast<char>(code);
  }
  return {
      "",    // the input ends here
      "12",  // it ends in the middle of a number
      "y",   // an answer, then the end
      "-\n",
      "+\n",
      "0x10\n",
      "- 5\n",
      "99999999999999999999999999\n",  // digits past every type's range
      "-99999999999999999999999999\n",
      "4294967296\n",
      "-2147483649\n",
      std::string("\0\n", 2),  // a NUL byte
      std::string("12\0"
                  "34\n",
                  6),
      std::string(10'000, '7') + "\n",  // a line of 10,000 characters
      std::string(10'000, 'y') + "\n",
      std::string(1 << 20, 'M'),         // a word of a megabyte, no line break
      "a b\tc\r\n" + high_bytes + "\n",  // bytes 0x80 to 0xFF
      "\r\n\r\n",
      "\t \n \n",
  };
}

TEST(HostileInput, EveryProgramEndsAtEveryReadWhateverComes) {
  const auto inputs = hostile_inputs();
  // Under Wine, where a start takes a good part of a second, every seventh case.
  const std::size_t stride = testing_support::on_windows_runner() ? 7 : 1;
  std::size_t count = 0;
  for (const auto& dialogue : dialogues) {
    for (std::size_t k = 0; k < dialogue.turns.size(); ++k) {
      for (const auto& hostile : inputs) {
        if (count++ % stride != 0) {
          continue;
        }
        const std::string input = answers_before(dialogue, k) + hostile;
        const auto result = run(dialogue.program, input, 10s);
        const auto what = std::string(dialogue.program) + ", read " + std::to_string(k + 1) +
                          ", input of " + std::to_string(input.size()) +
                          " bytes: " + input.substr(0, 60);
        ASSERT_FALSE(result.timed_out) << what;
        EXPECT_EQ(result.status, 0) << what;
        EXPECT_EQ(result.err, "") << what;
      }
    }
  }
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

TEST(BrokenOutput, ClosedStandardOutputEndsWithAFailureStatus) {
  for (const auto& dialogue : dialogues) {
    const auto result = run(dialogue.program, dialogue.input(), 10s, Output::closed);
    EXPECT_FALSE(result.timed_out) << dialogue.program;
    EXPECT_NE(result.status, 0) << dialogue.program;
    if (testing_support::on_windows_runner()) {
      // On Windows the program says which write failed and why: no handle to write to.
      EXPECT_TRUE(reports_failed_write(result.err, "errno 9 (Bad file descriptor)"))
          << dialogue.program << ": " << result.err;
    } else {
      EXPECT_EQ(result.err, "") << dialogue.program;
    }
  }
}

TEST(BrokenOutput, PipeWithoutReaderEndsWithAFailureStatus) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "Wine reports a pipe without reader in its own way";
  }
  for (const auto& dialogue : dialogues) {
    const auto result = run(dialogue.program, dialogue.input(), 10s, Output::broken_pipe);
    EXPECT_FALSE(result.timed_out) << dialogue.program;
    EXPECT_NE(result.status, 0) << dialogue.program;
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
    EXPECT_NE(result.status, 0);
  }
}

// Ctrl-C or SIGTERM while a program waits in its pause leaves the terminal as it was.
TEST(HostileInputOnTerminal, InterruptedPauseRestoresTheTerminal) {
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
      // A program that set colours has them reset as it ends.
      if (terminal.shown().find("\033[0;9") != std::string::npos) {
        EXPECT_NE(terminal.shown().rfind("\033[0m"), std::string::npos) << dialogue.program;
      }
    }
  }
}

}  // namespace
