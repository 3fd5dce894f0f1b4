/*
 * Moves bytes straight to and from the standard descriptors and picks the starting code page from
 * the environment. The two lowest functions hide whether the system is WASI or POSIX: both give a
 * byte count, or -1 with the reason in errno. The loops above them rely on that to repeat
 * interrupted calls. Nothing is buffered here, so output the layer still holds has to be flushed
 * before a direct write, as the title does.
 */
#include "descriptors.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#if defined(__wasi__)
#include <wasi/api.h>
#endif

#include "code_pages.h"
#include "layer.h"

namespace console::descriptors {

namespace {

#if defined(__wasi__)
// Under WASI with WASI's own calls: write and read of these descriptors are a program of one's
// own's C streams', which go through the layer (windows/stdio_wasi.cpp).
ssize_t write_to(int descriptor, const char* data, std::size_t size) {
  const __wasi_ciovec_t vector{reinterpret_cast<const std::uint8_t*>(data), size};
  std::size_t written = 0;
  const __wasi_errno_t error = __wasi_fd_write(descriptor, &vector, 1, &written);
  // WASI returns its error instead of setting errno; storing it there lets the EINTR tests below
  // serve both variants.
  errno = error;
  return error == 0 ? static_cast<ssize_t>(written) : -1;
}

ssize_t read_from(int descriptor, char* data, std::size_t size) {
  const __wasi_iovec_t vector{reinterpret_cast<std::uint8_t*>(data), size};
  std::size_t got = 0;
  const __wasi_errno_t error = __wasi_fd_read(descriptor, &vector, 1, &got);
  errno = error;
  return error == 0 ? static_cast<ssize_t>(got) : -1;
}
#else
ssize_t write_to(int descriptor, const char* data, std::size_t size) {
  return ::write(descriptor, data, size);
}

ssize_t read_from(int descriptor, char* data, std::size_t size) {
  return ::read(descriptor, data, size);
}
#endif

bool write_all_to(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write_to(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // A write may take only part: if 4096 of 10000 bytes went out, the next round starts at byte
    // 4096 with 5904 left.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool write_all(const char* data, std::size_t size) {
  return write_all_to(STDOUT_FILENO, data, size);
}

void write_error(std::string_view text) {
  static_cast<void>(write_all_to(STDERR_FILENO, text.data(), text.size()));
}

std::size_t read_some(char* data, std::size_t size) {
  while (true) {
    const ssize_t got = read_from(STDIN_FILENO, data, size);
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) {
      return 0;
    }
  }
}

void set_title(std::string_view title) {
  detail::flush_output();
  const std::string sequence = "\033]0;" + std::string(title) + '\a';
  if (!write_all(sequence.data(), sequence.size())) {
    detail::output_failed();
  }
}

unsigned int default_code_page() {
  if (const char* setting = std::getenv("EXERCISES_CODE_PAGE");
      setting != nullptr && *setting != '\0') {
    char* end = nullptr;
    const unsigned long code_page = std::strtoul(setting, &end, 10);
    // The number must reach the end of the text: "850" is taken, "850x" stops at the x, and "-1"
    // wraps far above 65535, so both fall through to the locale.
    if (*end == '\0' && code_page > 0 && code_page <= 65535) {
      return static_cast<unsigned int>(code_page);
    }
  }
  // The language the user's characters are in, as the C library takes it from the locale.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // An empty variable counts as unset, so the next one is asked.
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      return code_pages::for_language(value);
    }
  }
  return code_pages::for_language("");
}

}  // namespace console::descriptors
