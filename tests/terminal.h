// Runs a built program on a pseudo-terminal, as a user at a terminal would: keys are sent to
// it, and what it shows is read back together with the terminal's modes.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing_support {

// Environment variables a program is started with, beside the test's own: a name with an empty
// value is taken out.
using Environment = std::vector<std::pair<std::string, std::string>>;

class Terminal {
 public:
  // With `address_space`, the program's address space is limited to so many bytes.
  explicit Terminal(std::string_view program, const Environment& environment = {},
                    std::size_t address_space = 0);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads what the program shows until `text` has appeared; false if it did not in time.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // The same, for `text` shown at `from` or later in what the program has shown.
  bool wait_for_after(std::size_t from, std::string_view text,
                      std::chrono::milliseconds limit = std::chrono::seconds(10));
  void send(std::string_view keys);
  void signal(int signal_number);
  bool running();
  // Whether the program is still running after `patience`, reading what it shows meanwhile:
  // a pause that waits for a key, rather than one that happens to be slow to end.
  bool keeps_waiting(std::chrono::milliseconds patience = std::chrono::milliseconds(300));
  // Waits for the end of the program: its exit status (128 + signal), or -1 after `limit`.
  int wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // What was typed and is still waiting at the terminal, unread: what the shell would get next
  // once the program has ended. Takes it, in the terminal's raw mode, so call it at the end.
  std::string unread();

  // Everything the program has shown so far, as bytes.
  const std::string& shown() const {
    return shown_;
  }
  termios modes() const;
  const termios& modes_at_start() const {
    return at_start_;
  }

 private:
  void read_available(std::chrono::milliseconds limit);

  int master_ = -1;
  int slave_ = -1;
  pid_t child_ = -1;
  int status_ = -1;
  std::string shown_;
  termios at_start_{};
};

// The base of every test that runs a program on a pseudo-terminal: skipped where the programs
// are not the build's own (under Wine the terminal is Wine's, not the one the tests control).
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// Whether two sets of terminal modes are the same in everything a program may change.
bool same_modes(const termios& a, const termios& b);

}  // namespace testing_support
