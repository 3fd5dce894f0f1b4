// The end of a program of one's own on the page where the C++ library would throw an exception
// (stoi of a text that is no number, at() out of range): the page's C++ has none, and its
// library aborts instead. What it says is told plainly here, on standard error, before the abort
// that ends the run (the page then names the function it happened in). The page links this in
// place of the library's own (-u of its name), which is there to be replaced.
#include <__verbose_abort>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "stop.h"

void std::__libcpp_verbose_abort(const char* format, ...) noexcept {
  char said[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(said, sizeof said, format, arguments);
  va_end(arguments);
  // "invalid_argument was thrown in -fno-exceptions mode with message "stoi: no conversion""
  const std::string_view text = said;
  constexpr std::string_view thrown = " was thrown in -fno-exceptions mode";
  constexpr std::string_view with = " with message \"";
  const std::size_t at = text.find(thrown);
  if (at == std::string_view::npos) {
    windows_stop::tell(text);
    std::abort();
  }
  std::string reason = "an exception std::" + std::string(text.substr(0, at));
  const std::string_view rest = text.substr(at + thrown.size());
  if (rest.substr(0, with.size()) == with && rest.back() == '"') {
    reason += " (\"" + std::string(rest.substr(with.size(), rest.size() - with.size() - 1)) + "\")";
  }
  reason +=
      " was thrown, which the page cannot catch: C++ here has no exceptions (./run FILE.cpp runs "
      "the program with them)";
  windows_stop::tell(reason);
  std::abort();
}
