/*
 * Moves bytes straight through the file descriptors, beneath the stream buffers, and picks the
 * starting code page from the environment. Standard output and standard error share one loop that
 * finishes short writes. Setting the title has to flush the layer's held output first, because its
 * own bytes bypass that buffer and would otherwise overtake it.
 */
#include "descriptors.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "code_pages.h"
#include "layer.h"

namespace console::descriptors {

namespace {

bool write_all_to(int descriptor, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(descriptor, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    // A write may take only part of the bytes: with 4 of 10 taken, the next round starts 4 further
    // on with 6 left.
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
    const ssize_t got = ::read(STDIN_FILENO, data, size);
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
    // The whole setting must be a number in range: "850" is returned, while "850x", "0" and
    // "70000" fall through to the locale.
    if (*end == '\0' && code_page > 0 && code_page <= 65535) {
      return static_cast<unsigned int>(code_page);
    }
  }
  // The language the user's characters are in, as the C library takes it from the locale.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // An empty variable counts as unset, so an empty LC_ALL leaves the choice to LC_CTYPE.
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      return code_pages::for_language(value);
    }
  }
  return code_pages::for_language("");
}

}  // namespace console::descriptors
