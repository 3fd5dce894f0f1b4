/*
 * Starts a program as a child process with pipes on its standard streams, feeds it input, and
 * gathers its output and exit status under a deadline. A run builds a Session, queues input with
 * feed, and ends with finish, which moves the remaining bytes, reaps the child and hands over the
 * Run. One poll loop, pump, serves both directions, so a full pipe on one side cannot stall the
 * other. Environment settings choose the folder and the runner, and under the windows kind finish
 * rewrites the output into native form.
 */
#include "program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>  // openpty; on Linux it is in pty.h
#else
#include <pty.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testing_support {
namespace {

// A read or write that cannot go on then gives EAGAIN instead of blocking, so pump can keep to its
// deadline.
void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Follows the shell's convention: exit(3) gives 3, an end by SIGKILL (9) gives 137.
int exit_status(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  if (WIFSIGNALED(wait_status)) {
    return 128 + WTERMSIG(wait_status);
  }
  return -1;
}

// A variable set to the empty string counts as not set, so in setting() an empty new name also
// falls back to the old one.
const char* environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// A setting of the tests, by its name, or by the name it had before ("EXERCISE_RUNNER" for
// "EXERCISES_RUNNER"), which still counts where the new one is not set.
const char* setting(const char* name, const char* old_name) {
  const char* value = environment(name);
  return value != nullptr ? value : environment(old_name);
}

const char* runner() {
  return setting("EXERCISES_RUNNER", "EXERCISE_RUNNER");
}

// substr stops at the end of the text, so a text shorter than the prefix is simply unequal.
bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// What the Windows command processor adds to a program's own output.
std::string as_native_output(std::string out, bool with_console, std::string& chcp_line) {
  std::string text;
  text.reserve(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    // Drops "\r" only right before "\n": "a\r\nb\rc" becomes "a\nb\rc".
    if (!(out[k] == '\r' && k + 1 < out.size() && out[k + 1] == '\n')) {
      text += out[k];
    }
  }
  // "chcp 1251" and "cls" come first, where a program uses them. A working "chcp 1251" names
  // the code page; with no console there is none to set, and Wine's cmd says so for any code
  // page: only a run with a console shows that the command itself was right.
  constexpr std::string_view set = "Active code page: 1251\n";
  constexpr std::string_view no_console = "Invalid code page\n";
  for (const std::string_view chcp : {set, no_console}) {
    // With a console, "Invalid code page" stays in the text, where a comparison with the expected
    // output shows it.
    if (starts_with(text, chcp) && (chcp == set || !with_console)) {
      chcp_line = chcp;
      text.erase(0, chcp.size());
      break;
    }
  }
  // Looked for after the chcp line is gone, since only then is the form feed the first character.
  if (starts_with(text, "\f")) {
    text.erase(0, 1);
  }
  // "pause" comes last; its invitation is followed by a line break when it reads a key.
  for (const std::string_view pause :
       {"Press any key to continue . . . \n", "Press any key to continue . . . ",
        "Press any key to continue... \n", "Press any key to continue... "}) {
    // The size check comes first because the unsigned subtraction would wrap on a shorter text. At
    // most one invitation is removed.
    if (text.size() >= pause.size() &&
        text.compare(text.size() - pause.size(), pause.size(), pause.data(), pause.size()) == 0) {
      text.erase(text.size() - pause.size());
      break;
    }
  }
  return text;
}

// With $EXERCISES_RECORD_INPUTS set to a folder, every input a test gives a program is kept
// there as <folder>/<program>/<number>: the seeds of the fuzzing campaign.
void record_input(std::string_view name, std::string_view input) {
  const char* folder = std::getenv("EXERCISES_RECORD_INPUTS");
  if (folder == nullptr || *folder == '\0') {
    return;
  }
  const std::string dir = std::string(folder) + "/" + std::string(name);
  ::mkdir(folder, 0755);
  ::mkdir(dir.c_str(), 0755);
  // The process id keeps tests running in parallel apart; the hash gives the same input the same
  // file within one process.
  const std::string file = dir + "/" + std::to_string(::getpid()) + "-" +
                           std::to_string(std::hash<std::string_view>{}(input));
  std::ofstream(file, std::ios::binary)
      .write(input.data(), static_cast<std::streamsize>(input.size()));
}

}  // namespace

RunnerKind runner_kind() {
  const char* kind = setting("EXERCISES_RUNNER_KIND", "EXERCISE_RUNNER_KIND");
  if (kind == nullptr) {
    if (runner() != nullptr) {
      throw std::invalid_argument(std::string("EXERCISES_RUNNER is ") + runner() +
                                  ", but EXERCISES_RUNNER_KIND does not say what it runs: set "
                                  "EXERCISES_RUNNER_KIND=windows for Windows programs");
    }
    return RunnerKind::native;
  }
  // As a string_view it is compared by content, where == on two char pointers would compare
  // addresses. The match is exact: "Windows" is refused.
  const std::string_view name = kind;
  if (name == "native") {
    return RunnerKind::native;
  }
  if (name == "windows") {
    return RunnerKind::windows;
  }
  throw std::invalid_argument("EXERCISES_RUNNER_KIND is " + std::string(name) +
                              ", which is neither native nor windows");
}

bool on_windows_runner() {
  return runner_kind() == RunnerKind::windows;
}

// Runs in the child after fork, so a failed exec must not return into the test's code. _exit gives
// the shell's status 127 and skips the exit handlers and stdio buffers copied from the parent.
void exec_program(const std::string& path) {
  if (runner() != nullptr) {
    ::execlp(runner(), runner(), path.c_str(), static_cast<char*>(nullptr));
  } else {
    ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
  }
  ::_exit(127);
}

void limit_address_space(std::size_t bytes) {
  if (bytes > 0) {
    // Soft and hard limit are both set, and both survive the exec.
    const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
    ::setrlimit(RLIMIT_AS, &limit);
  }
}

std::string iconv_text(std::string_view text, const char* from, const char* to) {
  // Four bytes for each input byte hold the longest UTF-8 character; with too little room iconv
  // would fail.
  std::string converted(text.size() * 4, '\0');
  const iconv_t conversion = ::iconv_open(to, from);
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  // iconv returns the number of characters it converted irreversibly, so requiring 0 also refuses
  // a text that was only approximated.
  const bool done = conversion != reinterpret_cast<iconv_t>(-1) &&
                    ::iconv(conversion, &in, &in_left, &out, &out_left) == 0;
  if (conversion != reinterpret_cast<iconv_t>(-1)) {
    ::iconv_close(conversion);
  }
  if (!done) {
    ADD_FAILURE() << "no conversion from " << from << " into " << to << " of " << text;
    return {};
  }
  // out_left is the unused room: 3 Cyrillic letters in CP1251 reserve 12 bytes, fill 6 in UTF-8
  // and leave 6 to cut off.
  converted.resize(converted.size() - out_left);
  return converted;
}

// A sweep over 1000 inputs thus starts 4 programs under a Windows runner, 50 with sanitizers and
// 1000 otherwise.
int sweep_stride() {
  if (on_windows_runner()) {
    return 250;
  }
  return EXERCISES_TESTS_SANITIZED != 0 ? 20 : 1;
}

std::string program_path(std::string_view name) {
  const char* dir = setting("EXERCISES_DIR", "EXERCISE_DIR");
  return std::string(dir != nullptr ? dir : EXERCISES_TESTS_PROGRAM_DIR) + "/" + std::string(name) +
         (on_windows_runner() ? ".exe" : "");
}

namespace {

// A started program with pipes to its standard input, output and error.
class Session {
 public:
  // SIGPIPE is ignored in the test process, so writing to a program that has stopped reading gives
  // an error in pump instead of ending the tests.
  Session(std::string_view name, Output output, std::size_t address_space = 0) {
    ::signal(SIGPIPE, SIG_IGN);
    int in_pipe[2];
    int out_pipe[2];
    int err_pipe[2];
    if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0) {
      throw std::runtime_error("pipe failed");
    }
    if (output == Output::pipe_with_console) {
      // A terminal in raw mode: what the program writes to standard error arrives unchanged.
      termios raw{};
      ::cfmakeraw(&raw);
      // The master side takes the reading place and the slave the writing place, so the code below
      // treats the pair like a pipe.
      if (::openpty(&err_pipe[0], &err_pipe[1], nullptr, &raw, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
      }
      with_console_ = true;
    } else if (::pipe(err_pipe) != 0) {
      throw std::runtime_error("pipe failed");
    }
    // Closed before the fork, so no process holds the reading end when the program writes.
    if (output == Output::broken_pipe) {
      ::close(out_pipe[0]);
      out_pipe[0] = -1;
    }
    // Worked out before the fork because it can throw; in the child, the exception would carry on
    // as a second copy of the test run.
    const std::string path = program_path(name);
    child_ = ::fork();
    if (child_ < 0) {
      throw std::runtime_error("fork failed");
    }
    // The child restores SIGPIPE first, as an ignored signal stays ignored across exec.
    if (child_ == 0) {
      ::signal(SIGPIPE, SIG_DFL);
      ::dup2(in_pipe[0], STDIN_FILENO);
      ::dup2(out_pipe[1], STDOUT_FILENO);
      ::dup2(err_pipe[1], STDERR_FILENO);
      // The originals must go after dup2: a copy of in_pipe[1] left in the child would keep its
      // own input from ever ending.
      for (const int fd :
           {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
        if (fd >= 0) {
          ::close(fd);
        }
      }
      if (output == Output::closed) {
        ::close(STDOUT_FILENO);
      }
      limit_address_space(address_space);
      exec_program(path);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    to_child_ = in_pipe[1];
    from_child_[0] = out_pipe[0];
    from_child_[1] = err_pipe[0];
    for (const int fd : {to_child_, from_child_[0], from_child_[1]}) {
      if (fd >= 0) {
        set_nonblocking(fd);
      }
    }
  }

  // Cleans up when a test leaves before finish. After finish the child is reaped and its id may
  // belong to another process, so it is not signalled.
  ~Session() {
    for (const int fd : {to_child_, from_child_[0], from_child_[1]}) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
    if (child_ > 0 && !reaped_) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Queues bytes for the program's standard input; with `last`, the input then ends.
  void feed(std::string_view input, bool last) {
    pending_.append(input);
    closing_ = last;
    // Needed for an empty input: with nothing queued, pump does not watch the input pipe and would
    // not close it.
    close_input_when_done();
  }

  // Moves bytes both ways until `done()` holds or both outputs have ended (true), or until
  // the deadline (false).
  template <typename Done>
  bool pump(std::chrono::steady_clock::time_point deadline, Done done) {
    char chunk[65536];
    while (!done() && (from_child_[0] >= 0 || from_child_[1] >= 0)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        return false;
      }
      // poll skips negative descriptors. The input is watched only while bytes are queued, as an
      // idle writable pipe would make poll return at once, over and over.
      pollfd fds[3] = {{from_child_[0], POLLIN, 0},
                       {from_child_[1], POLLIN, 0},
                       {pending_.empty() ? -1 : to_child_, POLLOUT, 0}};
      if (::poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) {
        return false;
      }
      for (std::size_t k = 0; k < 2; ++k) {
        if (fds[k].fd < 0 || (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
          continue;
        }
        // A result of 0 is the end of a pipe; a pseudo-terminal on Linux reports its end as an
        // error (EIO), so errors other than EAGAIN close the stream too.
        const ssize_t got = ::read(fds[k].fd, chunk, sizeof chunk);
        if (got > 0) {
          (k == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EAGAIN) {
          ::close(from_child_[k]);
          from_child_[k] = -1;
        }
      }
      if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
        const ssize_t put = ::write(to_child_, pending_.data(), pending_.size());
        if (put > 0) {
          // A write may take only a part: if 65536 of 100000 bytes fit, 34464 stay queued for the
          // next round.
          pending_.erase(0, static_cast<std::size_t>(put));
        } else if (errno != EAGAIN) {
          pending_.clear();  // the program reads no more
        }
        close_input_when_done();
      }
    }
    return true;
  }

  // Waits for the end of the program; one still running at the deadline is killed.
  Run finish(std::chrono::steady_clock::time_point deadline, bool in_time) {
    // With a condition that never holds, pump returns true only when both outputs have ended.
    // Output read before a timeout is kept.
    if (!in_time || !pump(deadline, [] { return false; })) {
      result.timed_out = true;
      ::kill(child_, SIGKILL);
    }
    int wait_status = 0;
    ::waitpid(child_, &wait_status, 0);
    reaped_ = true;
    result.status = exit_status(wait_status);
    // Done on the complete output, since it looks at the very start and the very end.
    if (on_windows_runner()) {
      result.out = as_native_output(std::move(result.out), with_console_, result.chcp_line);
    }
    // Moves the result out, so finish is called once, as the last step.
    return std::move(result);
  }

  Run result;

 private:
  void close_input_when_done() {
    if (closing_ && pending_.empty() && to_child_ >= 0) {
      ::close(to_child_);
      to_child_ = -1;
    }
  }

  pid_t child_ = -1;
  bool with_console_ = false;
  bool reaped_ = false;
  int to_child_ = -1;
  int from_child_[2] = {-1, -1};
  std::string pending_;
  bool closing_ = false;
};

}  // namespace

Run run(std::string_view name, std::string_view input, std::chrono::milliseconds limit,
        Output output) {
  // Recorded before the start, so an input that crashes or hangs the program is kept as well.
  record_input(name, input);
  Session session(name, output);
  session.feed(input, true);
  return session.finish(std::chrono::steady_clock::now() + limit, true);
}

Run run_in_address_space(std::string_view name, std::string_view input, std::size_t bytes) {
  Session session(name, Output::pipe, bytes);
  session.feed(input, true);
  return session.finish(std::chrono::steady_clock::now() + std::chrono::seconds(20), true);
}

Run converse(std::string_view name, std::initializer_list<Turn> turns,
             std::chrono::milliseconds patience) {
  Session session(name, Output::pipe);
  bool in_time = true;
  for (const Turn& turn : turns) {
    // A reference, so the condition below sees what pump appends. The prompt must end the output:
    // "Number: " matches, "Number: \n" does not.
    const std::string& out = session.result.out;
    in_time = session.pump(std::chrono::steady_clock::now() + patience, [&] {
      return out.size() >= turn.prompt.size() &&
             out.compare(out.size() - turn.prompt.size(), turn.prompt.size(), turn.prompt.data(),
                         turn.prompt.size()) == 0;
    });
    if (!in_time) {
      break;
    }
    session.feed(turn.answer, false);
  }
  // Ends the input after the last answer; after a missed prompt, finish kills the program without
  // waiting further.
  session.feed("", true);
  return session.finish(std::chrono::steady_clock::now() + patience, in_time);
}

}  // namespace testing_support
