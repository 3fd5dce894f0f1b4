// The command processor and the console on Windows: the real ones, and the platform primitives
// under them.
#include "console.h"
#include "layer.h"
#include "platform.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {

void system(const char* command) {
  detail::flush_output();
  std::system(command);
}

bool SetConsoleOutputCP(unsigned int code_page) {
  detail::flush_output();
  return ::SetConsoleOutputCP(code_page) != 0;
}

Handle GetStdHandle(int which) {
  return ::GetStdHandle(static_cast<DWORD>(which));
}

bool SetConsoleTextAttribute(Handle console, std::uint16_t attributes) {
  detail::flush_output();
  return ::SetConsoleTextAttribute(console, attributes) != 0;
}

namespace detail {

void start_console() {
  // The real console keeps its own code pages and colours.
}

void finish_console() {
  platform::end_run();
}

bool show(const char* data, std::size_t size) {
  return platform::write_output(data, size);
}

std::size_t take(char* data, std::size_t size) {
  return platform::read_input(data, size);
}

}  // namespace detail

namespace platform {

void start_run() {
  // Nothing to set up: the C library has the standard streams ready.
}

void end_run() {
  // The console keeps the colours the program set last, as the programs expect on Windows.
}

bool output_is_terminal() {
  return _isatty(_fileno(stdout)) != 0;
}

// Below the C library's streams, whose buffers may have to be allocated; in text mode, as the
// streams write: the line break arrives as "\r\n".
void report_out_of_memory() {
  const char* data = out_of_memory_line.data();
  auto left = static_cast<unsigned int>(out_of_memory_line.size());
  while (left > 0) {
    const int written = _write(_fileno(stderr), data, left);
    if (written <= 0) {
      return;
    }
    data += written;
    left -= static_cast<unsigned int>(written);
  }
}

namespace {

// Says on standard error which call failed and why, so that a run that ends with status 1
// can be told from one that was never started properly. The C library keeps the Win32 error
// of the failed WriteFile in _doserrno.
void report_write_failure(const char* call, std::size_t written, std::size_t size) {
  const int error = errno;
  const unsigned long windows_error = _doserrno;
  std::fprintf(
      stderr,
      "standard output: %s failed, %zu of %zu bytes taken: errno %d (%s), Windows error %lu\n",
      call, written, size, error, std::strerror(error), windows_error);
}

}  // namespace

bool write_output(const char* data, std::size_t size) {
  errno = 0;
  _doserrno = 0;
  const std::size_t written = std::fwrite(data, 1, size, stdout);
  if (written != size) {
    report_write_failure("fwrite", written, size);
    return false;
  }
  if (std::fflush(stdout) != 0) {
    report_write_failure("fflush", size, size);
    return false;
  }
  return true;
}

// Through the C library in its text mode, as the standard streams read: a line break "\r\n"
// arrives as "\n", and the console hands over its lines in its input code page.
std::size_t read_input(char* data, std::size_t size) {
  const unsigned int most = size > 65536 ? 65536U : static_cast<unsigned int>(size);
  const int got = _read(_fileno(stdin), data, most);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

}  // namespace platform
}  // namespace console
