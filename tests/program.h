// Runs a built program of the suite as a user with redirected input would: standard input
// from a text, standard output and standard error collected.
#pragma once

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace testing_support {

struct Run {
  std::string out;  // everything the program wrote to standard output
  std::string err;  // standard error: empty unless something went wrong (a sanitizer report)
  int status = -1;  // exit status, or 128 + the signal that ended it
  bool timed_out = false;
  // Under a Windows runner, the line of "chcp" taken out of `out` ("Active code page: 1251\n"
  // or, without a console, "Invalid code page\n"); empty where there was none.
  std::string chcp_line;
};

// What runs the programs, from $EXERCISES_RUNNER_KIND: the build's own programs (native, the
// default), or Windows .exe files (windows). $EXERCISES_RUNNER names a command that starts each
// program ("wine"); a runner must say what kind it is, so with $EXERCISES_RUNNER set
// $EXERCISES_RUNNER_KIND must be set too. An unknown kind is an error. The names these had
// before, $EXERCISE_RUNNER, $EXERCISE_RUNNER_KIND and $EXERCISE_DIR, are read as well; the new
// name wins where both are set.
//
// Under the windows kind the output of a program is given back as a native program's would
// be: line breaks "\r\n" become "\n", and the texts the Windows command processor prints
// itself (the line of "chcp", the form feed of "cls", the invitation of "pause") are taken
// out where those commands run. The terminal tests run under the native kind only.
enum class RunnerKind { native, windows };
RunnerKind runner_kind();

// Whether the programs run under a Windows runner.
bool on_windows_runner();

// The path of a built program, from its name ("numeral-writer"): in the build's own folder,
// or in $EXERCISES_DIR.
std::string program_path(std::string_view name);

// Replaces the calling (child) process by the program at `path`, through the runner if any.
[[noreturn]] void exec_program(const std::string& path);

// Limits the address space of the calling (child) process to `bytes` (RLIMIT_AS), before it
// starts a program that is to run out of memory; 0 leaves it as it is.
void limit_address_space(std::size_t bytes);

// A text converted from one character set into another, as iconv names them ("CP1251",
// "UTF-8"); a text that does not convert fails the test and gives "".
std::string iconv_text(std::string_view text, const char* from, const char* to);

// How far apart the inputs of a sweep over many inputs are taken: 1 (every input) where a
// program starts in milliseconds, more under the sanitizer build and far more under Wine.
int sweep_stride();

// Where the program's standard output goes.
enum class Output {
  pipe,         // a pipe the test reads to the end
  closed,       // no standard output at all (program >&-)
  broken_pipe,  // a pipe whose reader has gone away before the program writes
  // A pipe the test reads to the end, with standard error on a pseudo-terminal: under Wine the
  // program then has a console, as one started from a command prompt has, and "chcp" can set
  // its code page (without one Wine's cmd answers every "chcp N" with "Invalid code page").
  pipe_with_console,
};

// Starts the program, writes `input` to its standard input and closes it, and waits for the
// program to end; a program still running after `limit` is killed and reported as timed out.
Run run(std::string_view name, std::string_view input,
        std::chrono::milliseconds limit = std::chrono::seconds(20), Output output = Output::pipe);
// The same through pipes, with the program's address space limited to `bytes`.
Run run_in_address_space(std::string_view name, std::string_view input, std::size_t bytes);

// One exchange of a dialogue: what the program shows last before it waits, and the answer.
struct Turn {
  std::string_view prompt;
  std::string_view answer;
};

// Drives a dialogue through pipes as another program would: each answer is written only after
// the output seen so far ends with its prompt. A prompt that does not arrive within `patience`
// (held back in a buffer, say) ends the run, reported as timed out.
Run converse(std::string_view name, std::initializer_list<Turn> turns,
             std::chrono::milliseconds patience = std::chrono::seconds(10));

}  // namespace testing_support
