// C's standard streams of a program of one's own in the page (WASI, whose C library's stdout,
// stderr and stdin cannot be replaced): they read and write descriptors 0, 1 and 2 with read,
// readv and writev, which are defined here, in the C library's place, over the console
// (stdio.cpp); other descriptors, a file's, are WASI's as in the C library. The console layer
// itself reads and writes those descriptors with WASI's own calls. stdout is unbuffered, as a
// console's writes are shown at once; stdin keeps its buffer, which holds the rest of the line
// typed, and fflush(stdin) drops it, as the C library does.
#include <errno.h>
#include <stdio.h>
#include <sys/uio.h>
#include <unistd.h>
#include <wasi/api.h>

#include <cstddef>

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
