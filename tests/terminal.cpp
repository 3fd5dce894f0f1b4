/*
 * Runs a program on a pseudo-terminal, so that a test can type keys, wait for text and look at the
 * terminal's modes. Output reaches shown_ only through read_available, which is why the waiting
 * methods call it in short slices until their deadline. The exit status is kept in status_,
 * because a child can be reaped only once. The parent holds the slave side open too, so modes and
 * unread keys can still be read after the program has ended.
 */
#include "terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <util.h>  // openpty and login_tty; on Linux they are in pty.h and utmp.h
#else
#include <pty.h>
#include <utmp.h>
#endif

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "program.h"

namespace testing_support {

Terminal::Terminal(std::string_view program, const Environment& environment,
                   std::size_t address_space) {
  winsize size{};
  size.ws_row = 24;
  size.ws_col = 80;
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  ::tcgetattr(slave_, &at_start_);
  // Found before the fork, so the environment given for the child has no influence on the path.
  const std::string path = program_path(program);
  child_ = ::fork();
  if (child_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child_ == 0) {
    ::close(master_);
    ::login_tty(slave_);
    ::setenv("TERM", "xterm", 1);
    for (const auto& [name, value] : environment) {
      // An empty value removes the variable from the child's environment; it cannot be used to set
      // one to empty.
      if (value.empty()) {
        ::unsetenv(name.c_str());
      } else {
        ::setenv(name.c_str(), value.c_str(), 1);
      }
    }
    limit_address_space(address_space);
    exec_program(path);
  }
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Terminal::~Terminal() {
  // A child that was already reaped must not be signalled, since its process number may belong to
  // another process by then.
  if (running()) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  ::close(master_);
  ::close(slave_);
}

void Terminal::read_available(std::chrono::milliseconds limit) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, static_cast<int>(limit.count())) <= 0) {
    return;
  }
  char chunk[4096];
  ssize_t got = 0;
  // master_ is non-blocking, so read fails once nothing is left and the loop ends instead of
  // hanging.
  while ((got = ::read(master_, chunk, sizeof chunk)) > 0) {
    shown_.append(chunk, static_cast<std::size_t>(got));
  }
}

bool Terminal::wait_for(std::string_view text, std::chrono::milliseconds limit) {
  return wait_for_after(0, text, limit);
}

bool Terminal::wait_for_after(std::size_t from, std::string_view text,
                              std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Searched before the deadline is checked, so text already shown counts even with a limit of 0.
  // Nothing is removed from shown_; a repeated text needs a later `from` to be told from its first
  // showing.
  while (shown_.find(text, from) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    read_available(std::chrono::milliseconds(50));
  }
  return true;
}

void Terminal::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t put = ::write(master_, keys.data(), keys.size());
    if (put < 0) {
      // A full terminal buffer or an interrupted call is no failure; the same bytes are tried
      // again.
      if (errno == EAGAIN || errno == EINTR) {
        continue;
      }
      throw std::runtime_error("write to the terminal failed");
    }
    keys.remove_prefix(static_cast<std::size_t>(put));
  }
}

void Terminal::signal(int signal_number) {
  ::kill(child_, signal_number);
}

bool Terminal::running() {
  if (status_ != -1) {
    return false;
  }
  int wait_status = 0;
  if (::waitpid(child_, &wait_status, WNOHANG) == child_) {
    // A death by signal becomes 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
    status_ = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return false;
  }
  return true;
}

// Returns -1 on a time-out and leaves the child running. Output is read meanwhile, or a program
// blocked on a full terminal could never end.
int Terminal::wait_exit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (running()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return -1;
    }
    read_available(std::chrono::milliseconds(20));
  }
  // Collects what was written between the last read and the exit.
  read_available(std::chrono::milliseconds(0));
  return status_;
}

std::string Terminal::unread() {
  // Out of line mode the terminal hands over a line not yet ended as well.
  termios raw = modes();
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // With both at 0 a read returns at once when no keys are left. The changed modes stay in force,
  // so compare modes() before calling unread().
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(slave_, TCSANOW, &raw);
  std::string text;
  char chunk[256];
  ssize_t got = 0;
  while ((got = ::read(slave_, chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  return text;
}

// Lets the whole patience pass even if the program ends early, and collects its output meanwhile.
bool Terminal::keeps_waiting(std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    read_available(std::chrono::milliseconds(20));
  }
  return running();
}

void TerminalTest::SetUp() {
  if (runner_kind() != RunnerKind::native) {
    GTEST_SKIP() << "a terminal test runs the build's own programs only";
  }
}

termios Terminal::modes() const {
  termios now{};
  ::tcgetattr(slave_, &now);
  return now;
}

bool same_modes(const termios& a, const termios& b) {
  // Compared field by field, as a memcmp of the whole structure would take in any padding as well.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace testing_support
