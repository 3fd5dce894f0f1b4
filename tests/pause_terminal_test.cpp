// The pause at the end of every program, on a real terminal: it shows its invitation, waits
// for one key without echoing it, and leaves the terminal's modes as it found them, also when
// the program is interrupted during the wait.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "terminal.h"

namespace {

using testing_support::same_modes;
using testing_support::Terminal;
using PauseOnTerminal = testing_support::TerminalTest;

constexpr const char* invitation = "Press any key to continue . . . ";

void answer_until_pause(Terminal& terminal) {
  ASSERT_TRUE(terminal.wait_for("Please enter number [1..3099]: "));
  terminal.send("1994\r");
  ASSERT_TRUE(terminal.wait_for(invitation)) << terminal.shown();
}

TEST_F(PauseOnTerminal, WaitsForOneKeyAndRestoresTheModes) {
  Terminal terminal("numeral-writer");
  answer_until_pause(terminal);
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  EXPECT_EQ(terminal.modes().c_lflag & (ICANON | ECHO), 0U) << "the key would need Enter";

  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_at_start()));

  const std::string& shown = terminal.shown();
  const auto result = shown.find("result is MCMXCIV\r\n\r\n");
  ASSERT_NE(result, std::string::npos) << shown;
  // The invitation comes under the last lines, the key is not echoed, a line break follows.
  EXPECT_EQ(shown.substr(result + 21), std::string(invitation) + "\r\n");
}

// A line longer than what the program reads of it: the rest, still waiting at the terminal, is
// no key for the pause.
TEST_F(PauseOnTerminal, RestOfTheTypedLineIsNoKey) {
  Terminal terminal("numeral-writer");
  ASSERT_TRUE(terminal.wait_for("Please enter number [1..3099]: "));
  terminal.send("1994 " + std::string(3000, 'x') + "\r");
  ASSERT_TRUE(terminal.wait_for(invitation)) << terminal.shown();
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  terminal.send("q");
  EXPECT_EQ(terminal.wait_exit(), 0);
}

TEST_F(PauseOnTerminal, InterruptedWaitRestoresTheModes) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    Terminal terminal("numeral-writer");
    answer_until_pause(terminal);
    if (signal_number == SIGINT) {
      terminal.send("\x03");  // Ctrl-C, as the user types it
    } else {
      terminal.signal(signal_number);
    }
    EXPECT_EQ(terminal.wait_exit(), 128 + signal_number);
    EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_at_start())) << signal_number;
  }
}

}  // namespace
