#include "program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

namespace testing_support {
namespace {

void set_nonblocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int exit_status(int wait_status) {
  if (WIFEXITED(wait_status)) {
    return WEXITSTATUS(wait_status);
  }
  if (WIFSIGNALED(wait_status)) {
    return 128 + WTERMSIG(wait_status);
  }
  return -1;
}

const char* runner() {
  const char* value = std::getenv("EXERCISE_RUNNER");
  return value != nullptr && *value != '\0' ? value : nullptr;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// What the Windows command processor adds to a program's own output.
std::string as_native_output(std::string out) {
  std::string text;
  text.reserve(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    if (!(out[k] == '\r' && k + 1 < out.size() && out[k + 1] == '\n')) {
      text += out[k];
    }
  }
  // "chcp 1251" and "cls" come first, where a program uses them.
  for (const std::string_view chcp : {"Active code page: 1251\n", "Invalid code page\n"}) {
    if (starts_with(text, chcp)) {
      text.erase(0, chcp.size());
    }
  }
  if (starts_with(text, "\f")) {
    text.erase(0, 1);
  }
  // "pause" comes last; its invitation is followed by a line break when it reads a key.
  for (const std::string_view pause :
       {"Press any key to continue . . . \n", "Press any key to continue . . . ",
        "Press any key to continue... \n", "Press any key to continue... "}) {
    if (text.size() >= pause.size() &&
        text.compare(text.size() - pause.size(), pause.size(), pause.data(), pause.size()) == 0) {
      text.erase(text.size() - pause.size());
      break;
    }
  }
  return text;
}

}  // namespace

bool on_windows_runner() {
  return runner() != nullptr;
}

int sweep_stride() {
  if (on_windows_runner()) {
    return 250;
  }
  return EXERCISE_SANITIZED != 0 ? 20 : 1;
}

std::string program_path(std::string_view name) {
  const char* dir = std::getenv("EXERCISE_DIR");
  return std::string(dir != nullptr ? dir : EXERCISE_DIR) + "/" + std::string(name) +
         (on_windows_runner() ? ".exe" : "");
}

Run run(std::string_view name, std::string_view input, std::chrono::milliseconds limit) {
  ::signal(SIGPIPE, SIG_IGN);
  int in_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const std::string path = program_path(name);
  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(in_pipe[0], STDIN_FILENO);
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    for (const int fd :
         {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      ::close(fd);
    }
    if (runner() != nullptr) {
      ::execlp(runner(), runner(), path.c_str(), static_cast<char*>(nullptr));
    } else {
      ::execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
    }
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  int to_child = in_pipe[1];
  set_nonblocking(to_child);
  set_nonblocking(out_pipe[0]);
  set_nonblocking(err_pipe[0]);

  Run result;
  std::size_t written = 0;
  if (input.empty()) {
    ::close(to_child);
    to_child = -1;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int open_outputs = 2;
  char chunk[65536];
  while (open_outputs > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timed_out = true;
      ::kill(child, SIGKILL);
      break;
    }
    std::vector<pollfd> fds;
    fds.push_back({out_pipe[0], POLLIN, 0});
    fds.push_back({err_pipe[0], POLLIN, 0});
    if (to_child >= 0) {
      fds.push_back({to_child, POLLOUT, 0});
    }
    if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) {
      break;
    }
    for (std::size_t k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
        continue;
      }
      const ssize_t got = ::read(fds[k].fd, chunk, sizeof chunk);
      if (got > 0) {
        (k == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EAGAIN) {
        ::close(fds[k].fd);
        (k == 0 ? out_pipe[0] : err_pipe[0]) = -1;
        --open_outputs;
      }
    }
    if (to_child >= 0 && fds.size() > 2 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t put = ::write(to_child, input.data() + written, input.size() - written);
      if (put > 0) {
        written += static_cast<std::size_t>(put);
      }
      if ((put < 0 && errno != EAGAIN) || written == input.size()) {
        ::close(to_child);
        to_child = -1;
      }
    }
  }
  for (const int fd : {to_child, out_pipe[0], err_pipe[0]}) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  int wait_status = 0;
  ::waitpid(child, &wait_status, 0);
  result.status = exit_status(wait_status);
  if (on_windows_runner()) {
    result.out = as_native_output(std::move(result.out));
  }
  return result;
}

}  // namespace testing_support
