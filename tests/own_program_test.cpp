// Programs of one's own, written for a Windows console (tests/own/), built against the console
// layer's Windows names: on a terminal they show and take what a Windows console shows and
// takes (Cyrillic of a Windows-1251 source, keys one at a time with _getch, colours, the title,
// the pause), and through pipes they write exactly their dialogue.
#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>

#include "program.h"
#include "terminal.h"

namespace {

using testing_support::same_modes;
using testing_support::Terminal;
using OwnProgramOnTerminal = testing_support::TerminalTest;

// A UTF-8 terminal whose console starts in the code page of no particular language.
const testing_support::Environment utf8_terminal = {
    {"LANG", "C.UTF-8"}, {"LC_ALL", ""}, {"LC_CTYPE", ""}, {"EXERCISES_CODE_PAGE", ""}};

constexpr std::string_view invitation = "Press any key to continue . . . ";

// A UTF-8 text in Windows-1251, as the programs write and read it through pipes.
std::string cp1251(std::string_view utf8) {
  return testing_support::iconv_text(utf8, "UTF-8", "CP1251");
}

// Whether the terminal comes into its line mode (a line is being read), or out of it (keys are
// taken one at a time), within a while.
bool line_mode_comes(const Terminal& terminal, bool line_mode = true) {
  for (int k = 0; k < 200; ++k) {
    if (((terminal.modes().c_lflag & ICANON) != 0) == line_mode) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The pause at the end: it waits for a key, and the terminal is left as it was found.
void pause_ends_the_run(Terminal& terminal) {
  ASSERT_TRUE(terminal.wait_for(invitation)) << terminal.shown();
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  terminal.send("x");
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_at_start()));
}

TEST_F(OwnProgramOnTerminal, Windows1251SourceShowsItsCyrillicAndTakesTypedCyrillic) {
  Terminal terminal("own-greeting", utf8_terminal);
  ASSERT_TRUE(terminal.wait_for("Как тебя зовут? ")) << terminal.shown();
  terminal.send("Иван\r");
  ASSERT_TRUE(terminal.wait_for("ввод: 1251\r\n")) << terminal.shown();
  EXPECT_NE(terminal.shown().find("Иван\r\nПривет, Иван! В твоём имени 4 букв.\r\n"
                                  "Кодовая страница: 1251, ввод: 1251\r\n"),
            std::string::npos)
      << terminal.shown();
  pause_ends_the_run(terminal);
}

TEST(OwnProgramThroughPipes, Windows1251SourceWritesItsOwnBytes) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "programs of one's own are built for this system only";
  }
  const auto run = testing_support::run("own-greeting", cp1251("Иван\n"));
  EXPECT_EQ(run.out, cp1251("Как тебя зовут? Привет, Иван! В твоём имени 4 букв.\n"
                            "Кодовая страница: 1251, ввод: 1251\n"));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

TEST_F(OwnProgramOnTerminal, GetchTakesKeysWithoutEnterOrEcho) {
  Terminal terminal("own-keys", utf8_terminal);
  const std::string prompt = "Keys (q ends): ";
  ASSERT_TRUE(terminal.wait_for(prompt)) << terminal.shown();
  ASSERT_TRUE(line_mode_comes(terminal, false)) << "_getch takes keys one at a time";
  // Typed ahead, all at once: every key is kept, a Cyrillic letter is its Windows-1251 byte,
  // Enter 13, Backspace 8, and the special keys give Windows' two codes.
  terminal.send(
      "a\xD0\xB6\r\x7F\x1B[A\x1B[B\x1B[D\x1B[C\x1B[H\x1B[F\x1BOH\x1BOF\x1B[5~\x1B[6~\x1B[2~\x1B[3~"
      "\x1BOP");
  const std::string codes =
      "97 230 13 8 224 72 224 80 224 75 224 77 224 71 224 79 224 71 224 79 224 73 224 81 224 82 "
      "224 83 0 59 ";
  ASSERT_TRUE(terminal.wait_for(prompt + codes)) << terminal.shown();
  const tcflag_t modes = terminal.modes().c_lflag;
  EXPECT_EQ(modes & (ICANON | ECHO), 0U) << "keys would need Enter, or be echoed";
  EXPECT_NE(modes & ISIG, 0U) << "Ctrl-C would not end the program";

  terminal.send("q");
  ASSERT_TRUE(terminal.wait_for("\r\nWaiting: no\r\nEchoed: ")) << terminal.shown();
  terminal.send("x");
  ASSERT_TRUE(terminal.wait_for("Echoed: x = 120\r\nYour name: ")) << terminal.shown();
  ASSERT_TRUE(line_mode_comes(terminal)) << "std::cin reads a line in the terminal's line mode";
  terminal.send("Bob\r");
  ASSERT_TRUE(terminal.wait_for("Your name: Bob\r\nHello, Bob\r\n")) << terminal.shown();
  pause_ends_the_run(terminal);
}

TEST_F(OwnProgramOnTerminal, CtrlCAtGetchRestoresTheModes) {
  Terminal terminal("own-keys", utf8_terminal);
  ASSERT_TRUE(terminal.wait_for("Keys (q ends): ")) << terminal.shown();
  ASSERT_TRUE(line_mode_comes(terminal, false)) << "_getch takes keys one at a time";
  terminal.send("a");
  ASSERT_TRUE(terminal.wait_for("97 ")) << terminal.shown();
  terminal.send("\x03");
  EXPECT_EQ(terminal.wait_exit(), 128 + SIGINT);
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_at_start()));
}

// From a file or a pipe, _getch takes the input's bytes as they are, and _kbhit tells whether
// any are left; at the end of the input _getch gives -1.
TEST(OwnProgramThroughPipes, GetchTakesTheInputsBytes) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "programs of one's own are built for this system only";
  }
  struct Case {
    std::string_view input;
    std::string_view output;
  };
  const Case cases[] = {
      {"a\x1B[Aq"
       "xBob\n",
       "Keys (q ends): 97 27 91 65 \nWaiting: yes\nEchoed:  = 120\nYour name: Hello, Bob\n"},
      {"ab", "Keys (q ends): 97 98 \nWaiting: no\nEchoed:  = -1\nYour name: Hello, \n"},
  };
  for (const Case& c : cases) {
    const auto run = testing_support::run("own-keys", c.input);
    EXPECT_EQ(run.out, c.output) << c.input;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
}

constexpr std::string_view unknown_command =
    "'dir' is not recognized as an internal or external command,\n"
    "operable program or batch file.\n";

TEST_F(OwnProgramOnTerminal, ColoursTitleCursorAndClearScreen) {
  Terminal terminal("own-screen", utf8_terminal);
  ASSERT_TRUE(terminal.wait_for("here")) << terminal.shown();
  EXPECT_TRUE(terminal.running()) << "Sleep showed nothing before it waited";
  ASSERT_TRUE(terminal.wait_for("done\r\n")) << terminal.shown();
  EXPECT_TRUE(terminal.keeps_waiting()) << "the pause did not wait for a key";
  terminal.send("x");
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_TRUE(same_modes(terminal.modes(), terminal.modes_at_start()));

  const std::string& shown = terminal.shown();
  const std::string_view expected[] = {
      "\033]0;Screen test\a",
      // "color 1E": yellow on blue for the whole screen.
      "\033]10;#F9F1A5\a\033]11;#0037DA\a\033[0m",
      "\033[0;91mred\r\n",
      "\033[0;37m\033[3;5Hhere\r\ncolor 77: 1\r\n",
      "'dir' is not recognized as an internal or external command,\r\n"
      "operable program or batch file.\r\ndir: 1\r\nquiet dir: 1\r\n",
      "\033[H\033[2J\033[3Jdone\r\n",
  };
  std::size_t from = 0;
  for (const std::string_view text : expected) {
    const std::size_t at = shown.find(text, from);
    ASSERT_NE(at, std::string::npos)
        << testing::PrintToString(text) << " in " << testing::PrintToString(shown);
    from = at + text.size();
  }
  // "pause > nul" shows nothing; at the end the text colour and the screen's colours are the
  // terminal's own again.
  EXPECT_EQ(shown.substr(from), "\033[0m\033]110\a\033]111\a");
}

TEST(OwnProgramThroughPipes, ScreenCallsShowNothingInRedirectedOutput) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "programs of one's own are built for this system only";
  }
  const auto run = testing_support::run("own-screen", "");
  EXPECT_EQ(run.out, "red\nhere\ncolor 77: 1\ndir: 1\nquiet dir: 1\ndone\n");
  EXPECT_EQ(run.err, unknown_command);
  EXPECT_EQ(run.status, 0);
}

TEST(OwnProgramThroughPipes, EveryStandardHeaderAtOnce) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "programs of one's own are built for this system only";
  }
  const auto run = testing_support::run("own-everything", "12 30 12 18\n");
  EXPECT_EQ(run.out, "12x2 18x1 30x1 sum 72, gcd 6\n" + cp1251("Готово\n"));
  EXPECT_EQ(run.status, 0);
}

// ios::sync_with_stdio(false) leaves the streams to the console: Windows-1251 is still shown.
TEST_F(OwnProgramOnTerminal, StreamsWithoutStdioStayTheConsoles) {
  Terminal terminal("own-everything", utf8_terminal);
  terminal.send("12 30\r\x04");
  ASSERT_TRUE(terminal.wait_for("12x1 30x1 sum 42, gcd 6\r\nГотово\r\n")) << terminal.shown();
  EXPECT_EQ(terminal.wait_exit(), 0);
}

// printf and scanf go through the console as std::cout and std::cin do, in their order; a
// file freopen puts in the place of standard input is read by both.
class NumbersFile {
 public:
  NumbersFile() {
    std::ofstream(path_) << "5 7\n";
  }
  ~NumbersFile() {
    std::remove(path_.c_str());
  }
  const std::string& path() const {
    return path_;
  }

 private:
  // One file a test, as tests run at the same time.
  std::string path_ = testing::TempDir() + "own-numbers-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
};

TEST_F(OwnProgramOnTerminal, CStreamsShowAndTakeTheCodePage) {
  const NumbersFile numbers;
  Terminal terminal("own-stdio_streams", utf8_terminal);
  ASSERT_TRUE(terminal.wait_for("Имя: ")) << terminal.shown();
  terminal.send("Иван\r");
  ASSERT_TRUE(terminal.wait_for("Иван\r\ncout Иван\r\nprintf Иван\r\nFile: ")) << terminal.shown();
  terminal.send(numbers.path() + "\r");
  ASSERT_TRUE(terminal.wait_for("sum 12\r\n")) << terminal.shown();
  EXPECT_EQ(terminal.wait_exit(), 0);
}

TEST(OwnProgramThroughPipes, CStreamsKeepTheirPlaceAmongTheCppStreams) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "programs of one's own are built for this system only";
  }
  const NumbersFile numbers;
  const auto run =
      testing_support::run("own-stdio_streams", cp1251("Иван\n") + numbers.path() + "\n");
  EXPECT_EQ(run.out, cp1251("Имя: cout Иван\nprintf Иван\n") + "File: sum 12\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// C's stdio as a learner mixes it with std::cout and std::cin: a printf prompt is shown before
// the scanf or std::cin after it waits, its Cyrillic and a typed name's are the console's code
// page (a five-letter name is five bytes), and stderr's line comes after what was written
// before it, in the code page too.
TEST_F(OwnProgramOnTerminal, CStdioKeepsItsOrderAndCodePage) {
  Terminal terminal("own-c_greeting", utf8_terminal);
  ASSERT_TRUE(terminal.wait_for("Как тебя зовут? ")) << terminal.shown();
  terminal.send("Мария\r");
  ASSERT_TRUE(terminal.wait_for("Сколько тебе лет? ")) << terminal.shown();
  terminal.send("15\r");
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_EQ(terminal.shown(),
            "Как тебя зовут? Мария\r\nПривет, Мария! В имени 5 букв.\r\n"
            "Сколько тебе лет? 15\r\nЧерез год тебе будет 16\r\nПервая буква: М\r\n"
            "Ошибок нет\r\nПока!\r\n");
}

// fflush(stdin) drops the rest of the typed line, as MinGW's runtime does: the name is read by
// the getline after it, not left for the pause.
TEST_F(OwnProgramOnTerminal, FflushOfStdinDropsTheRestOfTheLine) {
  Terminal terminal("own-flush_stdin", utf8_terminal);
  ASSERT_TRUE(terminal.wait_for("Number: ")) << terminal.shown();
  terminal.send("42 extra\r");
  ASSERT_TRUE(terminal.wait_for("Name: ")) << terminal.shown();
  terminal.send("Anna\r");
  ASSERT_TRUE(terminal.wait_for("n = 42, name = Anna\r\nLetter: ")) << terminal.shown();
  terminal.send("xyz\r");
  ASSERT_TRUE(terminal.wait_for("Word: ")) << terminal.shown();
  terminal.send("hello\r");
  ASSERT_TRUE(terminal.wait_for("hello\r\nletter x, word hello\r\n")) << terminal.shown();
  pause_ends_the_run(terminal);
}

// Through pipes, where the whole input is there at once: fflush(stdin) still drops one line's
// rest, and nothing is left of a line that was read to its end; what scanf leaves std::cin reads.
TEST(OwnProgramThroughPipes, CStdioReadsAndWritesAsWindowsDoes) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "programs of one's own are built for this system only";
  }
  struct Case {
    std::string_view program;
    std::string input;
    std::string output;
    std::string error;
  };
  const Case cases[] = {
      {"own-c_greeting", cp1251("Мария\n15\n"),
       cp1251("Как тебя зовут? Привет, Мария! В имени 5 букв.\nСколько тебе лет? Через год тебе "
              "будет 16\nПервая буква: М\nПока!\n"),
       cp1251("Ошибок нет\n")},
      // The number's line ends with it: the name, the letter and the word are the next lines.
      {"own-flush_stdin", "42 extra\nAnna\nxyz\nhello\n",
       "Number: Name: n = 42, name = Anna\nLetter: Word: letter x, word hello\n", ""},
      {"own-flush_stdin", "42\nAnna Lee\nx\nhi\n",
       "Number: Name: n = 42, name = Anna Lee\nLetter: Word: letter x, word hi\n", ""},
      // What scanf leaves of the line std::cin reads; getchar then takes the next line's first.
      {"own-scanf_getline", "5 abc\nxyz\n",
       "Number and words: n = 5, rest = [ abc]\nLetter: next x\n", ""},
  };
  for (const Case& c : cases) {
    const auto run = testing_support::run(c.program, c.input);
    EXPECT_EQ(run.out, c.output) << c.program << " " << c.input;
    EXPECT_EQ(run.err, c.error) << c.program << " " << c.input;
    EXPECT_EQ(run.status, 0);
  }
}

// A program's files are where it runs: a folder of its own for a test, where it runs from.
class InFolder {
 public:
  InFolder() {
    std::string name = testing::TempDir() + "own-files-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr || ::getcwd(before_, sizeof before_) == nullptr ||
        ::chdir(name.c_str()) != 0) {
      ADD_FAILURE() << "no folder to run in";
    }
    path_ = name;
  }
  ~InFolder() {
    if (::chdir(before_) == 0) {
      std::filesystem::remove_all(path_);
    }
  }
  // What the file `name` of the folder holds ("" when there is none).
  std::string file(const std::string& name) const {
    std::ifstream in(path_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  char before_[4096] = "";
  std::string path_;
};

// The score table of tests/own/scores.cpp, at its first run and its second.
constexpr std::string_view first_scores =
    "Scores so far:\n(none)\nYour name: Your points: Runs: 1, points in all: 5\n";
constexpr std::string_view second_scores =
    "Scores so far:\n 1. Ivan         5\nYour name: Your points: Runs: 2, points in all: 12\n";

TEST(OwnProgramThroughPipes, FilesWrittenAtOneRunAreReadAtTheNext) {
  if (testing_support::on_windows_runner()) {
    GTEST_SKIP() << "programs of one's own are built for this system only";
  }
  const InFolder folder;
  const auto first = testing_support::run("own-scores", "Ivan 5\n");
  EXPECT_EQ(first.out, first_scores);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(folder.file("scores.txt"), "Ivan 5\n");
  const auto second = testing_support::run("own-scores", "Maria\n7\n");
  EXPECT_EQ(second.out, second_scores);
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(folder.file("scores.txt"), "Ivan 5\nMaria 7\n");
  EXPECT_EQ(folder.file("runs.log"), "run 1: Ivan 5\nrun 2: Maria 7\n");
}

TEST_F(OwnProgramOnTerminal, FilesWrittenAtOneRunAreReadAtTheNext) {
  const InFolder folder;
  {
    Terminal terminal("own-scores", utf8_terminal);
    ASSERT_TRUE(terminal.wait_for("Your name: ")) << terminal.shown();
    terminal.send("Ivan\r5\r");
    ASSERT_TRUE(terminal.wait_for("points in all: 5\r\n")) << terminal.shown();
    EXPECT_EQ(terminal.wait_exit(), 0);
  }
  Terminal terminal("own-scores", utf8_terminal);
  ASSERT_TRUE(terminal.wait_for("Your name: ")) << terminal.shown();
  EXPECT_EQ(terminal.shown(), "Scores so far:\r\n 1. Ivan         5\r\nYour name: ");
  terminal.send("Maria\r7\r");
  ASSERT_TRUE(terminal.wait_for("Runs: 2, points in all: 12\r\n")) << terminal.shown();
  EXPECT_EQ(terminal.wait_exit(), 0);
  EXPECT_EQ(folder.file("scores.txt"), "Ivan 5\nMaria 7\n");
}

}  // namespace
