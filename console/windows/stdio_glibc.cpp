// C's standard streams of a program of one's own with GNU's C library: stdout, stderr and stdin
// become streams of the C library's own kind (fopencookie) over the console (stdio.cpp). stdout
// and stderr have no buffers of their own; stdin has one, which holds the rest of the line typed
// (as MinGW's runtime's does), and fflush(stdin), which the C library carries out by seeking
// back over what it holds, drops it. freopen of either puts the file in the place of standard
// input or output itself, so that std::cin and std::cout read and write it too, as on Windows.
#include <stdio.h>
#include <unistd.h>

#include <iostream>
#if __has_include(<ext/stdio_sync_filebuf.h>)
#include <ext/stdio_sync_filebuf.h>
#endif

#include "emulation.h"
#include "layer.h"
#include "stdio.h"

namespace console::own_stdio {
namespace {

ssize_t output(void*, const char* data, std::size_t size) {
  write_output(data, size);
  return static_cast<ssize_t>(size);
}

ssize_t error(void*, const char* data, std::size_t size) {
  write_error(data, size);
  return static_cast<ssize_t>(size);
}

ssize_t input(void*, char* data, std::size_t size) {
  return static_cast<ssize_t>(read_line(data, size));
}

// Only fflush(stdin) seeks back from where the input is (by what stdin holds): it succeeds, and
// the C library drops what stdin holds.
int seek_input(void*, off64_t* offset, int whence) {
  if (whence != SEEK_CUR || *offset > 0) {
    return -1;
  }
  *offset = 0;
  return 0;
}

FILE* opened(const char* mode, cookie_io_functions_t functions, bool buffered) {
  FILE* file = ::fopencookie(nullptr, mode, functions);
  if (file != nullptr && !buffered) {
    ::setvbuf(file, nullptr, _IONBF, 0);
  }
  return file;
}

}  // namespace

void install(std::streambuf&, std::streambuf&) {
  const std::ios_base::Init streams_ready;
  if (FILE* file = opened("w", {nullptr, output, nullptr, nullptr}, false)) {
    stdout = file;
  }
  if (FILE* file = opened("w", {nullptr, error, nullptr, nullptr}, false)) {
    stderr = file;
#if __has_include(<ext/stdio_sync_filebuf.h>)
    // GCC's std::cerr and std::clog write through it, as they wrote through the one before.
    static __gnu_cxx::stdio_sync_filebuf<char> errors(file);
    std::cerr.rdbuf(&errors);
    std::clog.rdbuf(&errors);
#endif
  }
  if (FILE* file = opened("r", {input, nullptr, seek_input, nullptr}, true)) {
    stdin = file;
  }
}

}  // namespace console::own_stdio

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
