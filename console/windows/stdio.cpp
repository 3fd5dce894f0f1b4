// C's standard streams for a program of one's own, with GNU's C library: printf, puts, scanf
// and getchar go through the console layer as std::cout and std::cin do, so that their text
// too is shown in the console's code page, typed characters reach them in it, and their output
// keeps its place among std::cout's (as on Windows, where the two are synchronised). stdout
// and stdin become streams of the C library's own kind (fopencookie) over std::cout's and
// std::cin's buffers, without buffers of their own. freopen of either puts the file in the
// place of standard input or output itself, so that std::cin and std::cout read and write it
// too, as on Windows.
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "emulation.h"
#include "layer.h"
#include "platform.h"

#if defined(__GLIBC__)

namespace {

// On a terminal every write is shown at once, as a console shows it.
ssize_t write_output(void*, const char* data, std::size_t size) {
  std::cout.rdbuf()->sputn(data, static_cast<std::streamsize>(size));
  if (console::platform::output_is_terminal()) {
    console::detail::flush_output();
  }
  return static_cast<ssize_t>(size);
}

// What std::cin has, after everything shown so far; 0 at the end of the input.
ssize_t read_input(void*, char* data, std::size_t size) {
  console::detail::flush_output();
  std::streambuf& input = *std::cin.rdbuf();
  if (input.in_avail() <= 0 &&
      std::char_traits<char>::eq_int_type(input.sgetc(), std::char_traits<char>::eof())) {
    return 0;
  }
  const auto ready = static_cast<std::size_t>(std::max<std::streamsize>(input.in_avail(), 1));
  return static_cast<ssize_t>(
      input.sgetn(data, static_cast<std::streamsize>(std::min(size, ready))));
}

struct Streams {
  Streams() {
    const std::ios_base::Init streams_ready;
    if (FILE* output = ::fopencookie(nullptr, "w", {nullptr, write_output, nullptr, nullptr})) {
      ::setvbuf(output, nullptr, _IONBF, 0);
      stdout = output;
    }
    if (FILE* input = ::fopencookie(nullptr, "r", {read_input, nullptr, nullptr, nullptr})) {
      ::setvbuf(input, nullptr, _IONBF, 0);
      stdin = input;
    }
  }
};

const Streams streams;

}  // namespace

// A file in the place of a stream's own: its descriptor becomes the file's.
extern "C" FILE* freopen(const char* path, const char* mode, FILE* stream) {
  const int descriptor = stream == stdin    ? STDIN_FILENO
                         : stream == stdout ? STDOUT_FILENO
                                            : ::fileno(stream);
  if (path == nullptr || descriptor < 0) {
    return nullptr;
  }
  console::detail::flush_output();
  ::fflush(stream);
  FILE* file = ::fopen(path, mode);
  if (file == nullptr) {
    return nullptr;
  }
  const bool placed = ::dup2(::fileno(file), descriptor) == descriptor;
  ::fclose(file);
  if (!placed) {
    return nullptr;
  }
  ::clearerr(stream);
  std::cin.clear();
  console::emulation::streams_changed();
  return stream;
}

#endif
