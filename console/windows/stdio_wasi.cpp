// C's standard streams of a program of one's own in the page (WASI, whose C library's stdout,
// stderr and stdin cannot be replaced): they read and write descriptors 0, 1 and 2 with read,
// readv and writev, which are defined here, in the C library's place, over the console
// (stdio.cpp); other descriptors, a file's, are WASI's as in the C library. The console layer
// itself reads and writes those descriptors with WASI's own calls. stdout is unbuffered, as a
// console's writes are shown at once; stdin keeps its buffer, which holds the rest of the line
// typed, and fflush(stdin) drops it, as the C library does. freopen of either puts the file in
// the place of standard input or output, for the console too, so that std::cin and std::cout read
// and write it as C's streams do, as on Windows.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/uio.h>
#include <unistd.h>
#include <wasi/api.h>

#include <cstddef>
#include <cstring>
#include <iostream>

#include "emulation.h"
#include "layer.h"
#include "stdio.h"

namespace console::own_stdio {

void install(std::streambuf&, std::streambuf&) {
  ::setvbuf(stdout, nullptr, _IONBF, 0);
}

}  // namespace console::own_stdio

namespace {

ssize_t failed(__wasi_errno_t error) {
  errno = error == __WASI_ERRNO_NOTCAPABLE ? EBADF : error;
  return -1;
}

}  // namespace

extern "C" ssize_t readv(int descriptor, const struct iovec* vectors, int count) {
  if (count < 0) {
    return failed(__WASI_ERRNO_INVAL);
  }
  if (descriptor == STDIN_FILENO) {
    // The line goes into the vectors one after another, as far as it reaches.
    std::size_t total = 0;
    for (int k = 0; k < count; ++k) {
      if (vectors[k].iov_len == 0) {
        continue;
      }
      const std::size_t got = console::own_stdio::read_line(static_cast<char*>(vectors[k].iov_base),
                                                            vectors[k].iov_len, total == 0);
      total += got;
      const char last = static_cast<char*>(vectors[k].iov_base)[got == 0 ? 0 : got - 1];
      if (got < vectors[k].iov_len || last == '\n') {
        break;
      }
    }
    return static_cast<ssize_t>(total);
  }
  std::size_t got = 0;
  const __wasi_errno_t error =
      __wasi_fd_read(descriptor, reinterpret_cast<const __wasi_iovec_t*>(vectors),
                     static_cast<std::size_t>(count), &got);
  return error == 0 ? static_cast<ssize_t>(got) : failed(error);
}

extern "C" ssize_t read(int descriptor, void* data, size_t size) {
  const iovec vector{data, size};
  return readv(descriptor, &vector, 1);
}

extern "C" ssize_t writev(int descriptor, const struct iovec* vectors, int count) {
  if (count < 0) {
    return failed(__WASI_ERRNO_INVAL);
  }
  if (descriptor == STDOUT_FILENO || descriptor == STDERR_FILENO) {
    std::size_t total = 0;
    for (int k = 0; k < count; ++k) {
      const auto* data = static_cast<const char*>(vectors[k].iov_base);
      if (descriptor == STDOUT_FILENO) {
        console::own_stdio::write_output(data, vectors[k].iov_len);
      } else {
        console::own_stdio::write_error(data, vectors[k].iov_len);
      }
      total += vectors[k].iov_len;
    }
    return static_cast<ssize_t>(total);
  }
  std::size_t written = 0;
  const __wasi_errno_t error =
      __wasi_fd_write(descriptor, reinterpret_cast<const __wasi_ciovec_t*>(vectors),
                      static_cast<std::size_t>(count), &written);
  return error == 0 ? static_cast<ssize_t>(written) : failed(error);
}

extern "C" ssize_t write(int descriptor, const void* data, size_t size) {
  const iovec vector{const_cast<void*>(data), size};
  return writev(descriptor, &vector, 1);
}

namespace {

// The flags of open() for a mode of fopen ("r", "w", "a", each with "+", "b" or "x").
int open_flags(const char* mode) {
  const bool both = std::strchr(mode, '+') != nullptr;
  const int exclusive = std::strchr(mode, 'x') != nullptr ? O_EXCL : 0;
  switch (mode[0]) {
    case 'r':
      return both ? O_RDWR : O_RDONLY;
    case 'w':
      return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC | exclusive;
    case 'a':
      return (both ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND | exclusive;
    default:
      return -1;
  }
}

}  // namespace

// A file in the place of a stream's own: its descriptor becomes the file's (WASI renumbers the
// file's into it), and the console takes its streams as they are now.
extern "C" FILE* freopen(const char* path, const char* mode, FILE* stream) {
  const int descriptor = stream == stdin    ? STDIN_FILENO
                         : stream == stdout ? STDOUT_FILENO
                         : stream == stderr ? STDERR_FILENO
                                            : ::fileno(stream);
  const int flags = mode == nullptr ? -1 : open_flags(mode);
  if (path == nullptr || descriptor < 0 || flags < 0) {
    errno = EINVAL;
    return nullptr;
  }
  console::detail::flush_output();
  ::fflush(stream);
  const int file = ::open(path, flags, 0666);
  if (file < 0) {
    return nullptr;
  }
  if (const __wasi_errno_t error = __wasi_fd_renumber(file, descriptor); error != 0) {
    ::close(file);
    failed(error);
    return nullptr;
  }
  ::clearerr(stream);
  std::cin.clear();
  console::emulation::streams_changed();
  return stream;
}
