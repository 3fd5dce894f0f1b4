// The platform primitives on Linux, macOS and other POSIX systems: standard input and output
// are file descriptors 0 and 1, a terminal shows escape sequences, and iconv turns a code
// page's bytes into the terminal's character set.
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "emulation.h"

namespace console::platform {
namespace {

// What the signal handler must undo; written before the state it describes is entered.
termios saved_modes;
volatile std::sig_atomic_t modes_changed = 0;
volatile std::sig_atomic_t colours_changed = 0;

// A conversion between a code page and the terminal's character set; none while the two are
// the same. Constant-initialised, since the run's start sets it up before main.
struct Conversion {
  iconv_t handle = nullptr;
  bool active = false;

  void close() {
    if (active) {
      ::iconv_close(handle);
      active = false;
    }
  }
};

Conversion shown;  // the output code page into the terminal's characters
Conversion typed;  // the terminal's characters into the input code page

// What was read from the terminal and not yet converted: the start of a character whose
// other bytes are still to come, or what did not fit into the last read.
char typed_bytes[4096];
std::size_t typed_size = 0;
bool typed_in_utf8 = false;

bool write_all(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Restoring with TCSAFLUSH also drops the rest of a key that sends several bytes.
void restore_modes() {
  if (modes_changed) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_modes);
    modes_changed = 0;
  }
}

void undo_terminal_changes() {
  restore_modes();
  if (colours_changed) {
    constexpr char reset[] = "\033[0m";
    if (::write(STDOUT_FILENO, reset, sizeof reset - 1) < 0) {
      // Nothing more can be done for a terminal that is gone.
    }
    colours_changed = 0;
  }
}

extern "C" void on_terminating_signal(int signal_number) {
  undo_terminal_changes();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// From the first change to the terminal on, a signal that ends the program undoes it first.
void guard_terminal() {
  static bool guarded = false;
  if (guarded) {
    return;
  }
  guarded = true;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = on_terminating_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, &previous);
    if (previous.sa_handler == SIG_IGN) {
      ::sigaction(signal_number, &previous, nullptr);
    }
  }
}

// The character set the terminal shows, from the user's locale; UTF-8 where the locale
// names none (the plain C locale), as on today's terminals.
std::string terminal_charset() {
  std::string charset = "UTF-8";
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user != static_cast<locale_t>(nullptr)) {
    const std::string_view named = ::nl_langinfo_l(CODESET, user);
    if (!named.empty() && named != "ANSI_X3.4-1968" && named != "US-ASCII" && named != "ASCII") {
      charset = named;
    }
    ::freelocale(user);
  }
  return charset;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// The name iconv knows a Windows code page by.
std::string charset_of(unsigned int code_page) {
  return code_page == 65001 ? "UTF-8" : "CP" + std::to_string(code_page);
}

bool same_charset(const std::string& a, const std::string& b) {
  const auto plain = [](const std::string& name) {
    std::string result;
    for (const char c : upper(name)) {
      if (c != '-' && c != '_') {
        result += c;
      }
    }
    return result;
  };
  return plain(a) == plain(b);
}

// Opens the conversion from `from` into `to`, in place of the one before; false, and the one
// before kept, where iconv does not know the pair.
bool open_conversion(Conversion& conversion, const std::string& to, const std::string& from) {
  if (same_charset(to, from)) {
    conversion.close();
    return true;
  }
  const iconv_t handle = ::iconv_open(to.c_str(), from.c_str());
  if (handle == reinterpret_cast<iconv_t>(-1)) {
    return false;
  }
  conversion.close();
  conversion.handle = handle;
  conversion.active = true;
  return true;
}

// How many bytes the character starting at `text` takes, as far as UTF-8 can tell: one where
// they do not form a character.
std::size_t utf8_length(const char* text, std::size_t size) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF7   ? 4
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                                                            : 1;
  if (length > size) {
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) {
      return 1;
    }
  }
  return length;
}

std::size_t read_raw(char* data, std::size_t size) {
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

// Turns what was typed into bytes of the input code page, as many as fit into `size`: a
// character the code page lacks becomes "?"; the start of a character whose other bytes have
// not come yet waits for them.
std::size_t convert_typed(char* data, std::size_t size) {
  char* in = typed_bytes;
  std::size_t in_left = typed_size;
  char* out = data;
  std::size_t out_left = size;
  while (in_left > 0 && out_left > 0) {
    if (::iconv(typed.handle, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1) ||
        errno == E2BIG || errno == EINVAL || out_left == 0) {
      break;
    }
    // EILSEQ: a character of the terminal that the code page lacks, or bytes that are none.
    const std::size_t skipped = typed_in_utf8 ? utf8_length(in, in_left) : 1;
    *out++ = '?';
    --out_left;
    in += skipped;
    in_left -= skipped;
  }
  std::memmove(typed_bytes, in, in_left);
  typed_size = in_left;
  return size - out_left;
}

}  // namespace

void start_run() {
  detail::start_console();
}

unsigned int default_code_page() {
  if (const char* setting = std::getenv("EXERCISES_CODE_PAGE");
      setting != nullptr && *setting != '\0') {
    char* end = nullptr;
    const unsigned long code_page = std::strtoul(setting, &end, 10);
    if (*end == '\0' && code_page > 0 && code_page <= 65535) {
      return static_cast<unsigned int>(code_page);
    }
  }
  // The language the user's characters are in, as the C library takes it from the locale.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') {
      return detail::code_page_for_language(value);
    }
  }
  return detail::code_page_for_language("");
}

bool output_is_terminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool input_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool write_output(const char* data, std::size_t size) {
  if (!shown.active) {
    return write_all(data, size);
  }
  char converted[4096];
  while (size > 0) {
    char* in = const_cast<char*>(data);
    std::size_t in_left = size;
    char* out = converted;
    std::size_t out_left = sizeof converted;
    const std::size_t result = ::iconv(shown.handle, &in, &in_left, &out, &out_left);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG && in_left == size) {
      // A byte the code page has no character for.
      *out++ = '?';
      --in_left;
      ++in;
    }
    if (!write_all(converted, static_cast<std::size_t>(out - converted))) {
      return false;
    }
    data = in;
    size = in_left;
  }
  return true;
}

std::size_t read_input(char* data, std::size_t size) {
  if (!typed.active) {
    return read_raw(data, size);
  }
  while (true) {
    const std::size_t converted = convert_typed(data, size);
    if (converted > 0) {
      return converted;
    }
    const std::size_t got = read_raw(typed_bytes + typed_size, sizeof typed_bytes - typed_size);
    if (got == 0) {
      if (typed_size == 0) {
        return 0;
      }
      // The input ended inside a character.
      typed_size = 0;
      *data = '?';
      return 1;
    }
    typed_size += got;
  }
}

void begin_key_wait() {
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) {
    return;
  }
  guard_terminal();
  saved_modes = modes;
  modes_changed = 1;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  // TCSAFLUSH drops what was typed before the pause and not read, such as the rest of a line
  // longer than the dialogue took.
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &modes);
}

void read_key() {
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
}

void end_key_wait() {
  restore_modes();
}

void clear_screen() {
  detail::write_text(detail::clear_screen_sequence());
}

void set_title(std::string_view title) {
  detail::write_text(detail::title_sequence(title));
}

void set_colours(Colour text, const Colour* background) {
  guard_terminal();
  colours_changed = 1;
  detail::write_text(detail::colour_sequence(text, background));
}

bool set_output_code_page(unsigned int code_page) {
  return open_conversion(shown, terminal_charset(), charset_of(code_page));
}

bool set_input_code_page(unsigned int code_page) {
  const std::string terminal = terminal_charset();
  typed_in_utf8 = same_charset(terminal, "UTF-8");
  return open_conversion(typed, charset_of(code_page), terminal);
}

void restore_terminal() {
  undo_terminal_changes();
}

}  // namespace console::platform
