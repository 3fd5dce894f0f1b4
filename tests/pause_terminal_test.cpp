// The pause at the end of every program, on a real terminal: it shows its invitation, waits
// for one key without echoing it, and leaves the terminal's modes as it found them, also when
// the program is interrupted during the wait. Every program's dialogue, typed on a terminal,
// shows what the same answers give through a pipe, followed by the pause; so does an end of
// the input (Ctrl-D) at any of its prompts.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "dialogues.h"
#include "program.h"
#include "terminal.h"

namespace testing_support {

// A dialogue in a test's name or message: its program.
void PrintTo(const Dialogue& dialogue, std::ostream* out) {
  *out << dialogue.program;
}

}  // namespace testing_support

namespace {

using testing_support::Dialogue;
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

// Windows-1251 text, as a terminal in UTF-8 shows it: Cyrillic in UTF-8, "\n" as "\r\n".
std::string shown_on_terminal(std::string_view text) {
  const std::string utf8 = testing_support::iconv_text(text, "CP1251", "UTF-8");
  std::string lines;
  for (const char c : utf8) {
    lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return lines;
}

// What a terminal shows without the escape sequences (title, colours, clearing) that the
// programs' own tests check.
std::string without_escapes(std::string_view shown) {
  std::string text;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    if (shown[k] != '\033' || k + 1 == shown.size()) {
      text += shown[k];
    } else if (shown[k + 1] == '[') {  // ESC [ parameters, up to the final letter
      k += 2;
      while (k < shown.size() && !(shown[k] >= 0x40 && shown[k] <= 0x7E)) {
        ++k;
      }
    } else if (shown[k + 1] == ']') {  // ESC ] text, up to BEL
      while (k < shown.size() && shown[k] != '\a') {
        ++k;
      }
    }
  }
  return text;
}

// The screen a run on a terminal shows: what the same input gives through a pipe, with each
// answer echoed after its prompt as it is typed.
std::string expected_screen(const Dialogue& dialogue, std::size_t answered) {
  std::string input;
  std::size_t turn = 0;
  for (const auto& t : dialogue.turns) {
    if (turn++ == answered) {
      break;
    }
    input += t.answer;
  }
  std::string out = testing_support::run(dialogue.program, input).out;
  std::size_t at = 0;
  turn = 0;
  for (const auto& t : dialogue.turns) {
    if (turn++ == answered) {
      break;
    }
    at = out.find(t.prompt, at);
    if (at == std::string::npos) {
      ADD_FAILURE() << dialogue.program << " shows no prompt " << t.prompt << " in " << out;
      return {};
    }
    at += t.prompt.size();
    out.insert(at, t.answer);
    at += t.answer.size();
  }
  return shown_on_terminal(out);
}

const testing_support::Environment in_utf8 = {
    {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "en_US.UTF-8"}, {"EXERCISES_CODE_PAGE", ""}};

class DialogueOnTerminal : public testing_support::TerminalTest,
                           public testing::WithParamInterface<Dialogue> {
 protected:
  // Starts the program, types the first `answered` answers, each once its prompt is shown, then
  // `last` keys; checks that the pause comes and waits for a key, and that the screen then is
  // the pipe's output with the echoes, the invitation and the line break after the key.
  void type_until_pause(std::size_t answered, std::string_view last) {
    const Dialogue& dialogue = GetParam();
    SCOPED_TRACE(std::string(dialogue.program) + ", answered " + std::to_string(answered));
    const std::string expected = expected_screen(dialogue, answered);
    Terminal terminal(dialogue.program, in_utf8);
    std::size_t turn = 0;
    std::size_t typed_at = 0;
    for (const auto& t : dialogue.turns) {
      ASSERT_TRUE(terminal.wait_for_after(typed_at, shown_on_terminal(t.prompt)))
          << terminal.shown();
      if (turn++ == answered) {
        break;
      }
      std::string typed(t.answer);
      for (char& c : typed) {
        c = c == '\n' ? '\r' : c;
      }
      typed_at = terminal.shown().size();
      terminal.send(typed);
    }
    terminal.send(last);
    ASSERT_TRUE(terminal.wait_for(invitation)) << terminal.shown();
    EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
    terminal.send("q");
    EXPECT_EQ(terminal.wait_exit(), 0);
    EXPECT_EQ(without_escapes(terminal.shown()), expected + invitation + "\r\n");
  }
};

TEST_P(DialogueOnTerminal, ShowsThePipesOutputAndThePauseWaits) {
  type_until_pause(GetParam().turns.size(), "");
}

// Ctrl-D at a prompt ends the input there: the program goes on as at the end of a piped input.
TEST_P(DialogueOnTerminal, EndOfInputAtEachPromptLeadsToThePause) {
  for (std::size_t answered = 0; answered < GetParam().turns.size(); ++answered) {
    type_until_pause(answered, "\x04");
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, DialogueOnTerminal,
                         testing::ValuesIn(testing_support::dialogues),
                         [](const testing::TestParamInfo<Dialogue>& param) {
                           std::string name(param.param.program);
                           for (char& c : name) {
                             c = c == '-' ? '_' : c;
                           }
                           return name;
                         });

}  // namespace
