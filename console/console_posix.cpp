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
#include <string>
#include <string_view>

#include "emulation.h"

namespace console::platform {
namespace {

// What the signal handler must undo; written before the state it describes is entered.
termios saved_modes;
volatile std::sig_atomic_t modes_changed = 0;
volatile std::sig_atomic_t colours_changed = 0;

iconv_t converter = reinterpret_cast<iconv_t>(-1);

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

}  // namespace

bool output_is_terminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool input_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

bool write_output(const char* data, std::size_t size) {
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    return write_all(data, size);
  }
  char converted[4096];
  while (size > 0) {
    char* in = const_cast<char*>(data);
    std::size_t in_left = size;
    char* out = converted;
    std::size_t out_left = sizeof converted;
    const std::size_t result = ::iconv(converter, &in, &in_left, &out, &out_left);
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
  if (converter != reinterpret_cast<iconv_t>(-1)) {
    ::iconv_close(converter);
    converter = reinterpret_cast<iconv_t>(-1);
  }
  if (code_page == 65001) {
    return true;
  }
  const std::string from = "CP" + std::to_string(code_page);
  converter = ::iconv_open(terminal_charset().c_str(), from.c_str());
  return converter != reinterpret_cast<iconv_t>(-1);
}

void restore_terminal() {
  undo_terminal_changes();
}

}  // namespace console::platform
