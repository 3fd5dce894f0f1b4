// The command processor and the console on Windows: the real ones.
#include "console.h"
#include "streams.h"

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

namespace platform {

bool output_is_terminal() {
  return _isatty(_fileno(stdout)) != 0;
}

bool write_output(const char* data, std::size_t size) {
  return std::fwrite(data, 1, size, stdout) == size && std::fflush(stdout) == 0;
}

// Through the C library in its text mode, as the standard streams read: a line break "\r\n"
// arrives as "\n", and the console hands over its lines in its input code page.
std::size_t read_input(char* data, std::size_t size) {
  const unsigned int most = size > 65536 ? 65536U : static_cast<unsigned int>(size);
  const int got = _read(_fileno(stdin), data, most);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void restore_terminal() {
  // The console keeps the colours the program set last, as the programs expect on Windows.
}

}  // namespace platform
}  // namespace console
