// The command processor and the console on Linux, macOS and other POSIX systems.
//
// No shell is started: the layer understands the few commands the programs hand over and gives
// them their Windows console effects on a terminal. Into a file or a pipe they print nothing,
// so that redirected output holds exactly the dialogue.
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "output.h"

namespace console {
namespace {

constexpr std::string_view pause_invitation = "Press any key to continue . . . ";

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

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

void pause() {
  detail::flush_output();
  if (!is_terminal(STDIN_FILENO)) {
    return;
  }
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    guard_terminal();
    saved_modes = modes;
    modes_changed = 1;
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    // TCSAFLUSH drops what was typed before the pause and not read, such as the rest of a
    // line longer than the dialogue took, so only a key pressed at the invitation ends the
    // wait; hence also the invitation comes after it.
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &modes);
  }
  detail::write_text(pause_invitation);
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  restore_modes();
  detail::write_text("\n");
}

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return result;
}

}  // namespace

namespace detail {

bool output_is_terminal() {
  return is_terminal(STDOUT_FILENO);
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

void restore_terminal() {
  undo_terminal_changes();
}

}  // namespace detail

void system(const char* command) {
  detail::flush_output();
  const std::string_view text = command == nullptr ? "" : command;
  const std::size_t blank = text.find(' ');
  const std::string name = lower(text.substr(0, blank));
  const std::string_view argument =
      blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);

  if (name == "pause") {
    pause();
  } else if (name == "cls") {
    if (is_terminal(STDOUT_FILENO)) {
      detail::write_text("\033[H\033[2J\033[3J");
    }
  } else if (name == "title") {
    if (is_terminal(STDOUT_FILENO)) {
      std::string sequence = "\033]0;";
      for (const char c : argument) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
          sequence += c;
        }
      }
      sequence += '\a';
      detail::write_text(sequence);
    }
  } else if (name == "chcp") {
    unsigned int code_page = 0;
    for (const char c : argument) {
      if (c < '0' || c > '9' || code_page > 99999) {
        break;
      }
      code_page = code_page * 10 + static_cast<unsigned int>(c - '0');
    }
    if (code_page != 0) {
      SetConsoleOutputCP(code_page);
    }
  }
  // Any other command has no effect here.
}

bool SetConsoleOutputCP(unsigned int code_page) {
  detail::flush_output();
  if (!is_terminal(STDOUT_FILENO)) {
    // Redirected output carries the program's own bytes, as on Windows.
    return true;
  }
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

Handle GetStdHandle(int which) {
  static int output_handle = 0;
  return which == STD_OUTPUT_HANDLE ? &output_handle : nullptr;
}

bool SetConsoleTextAttribute(Handle console, std::uint16_t attributes) {
  detail::flush_output();
  if (console == nullptr || console != GetStdHandle(STD_OUTPUT_HANDLE)) {
    return false;
  }
  if (!is_terminal(STDOUT_FILENO)) {
    return true;
  }
  // Windows numbers its colours blue 1, green 2, red 4; the terminal red 1, green 2, blue 4.
  const auto terminal_colour = [](unsigned colour) {
    return ((colour & 4U) >> 2) | (colour & 2U) | ((colour & 1U) << 2);
  };
  const unsigned text = attributes & 0x0FU;
  const unsigned background = (attributes >> 4) & 0x0FU;
  std::string sequence = "\033[0;";
  sequence += std::to_string(((text & 8U) != 0 ? 90 : 30) + terminal_colour(text));
  if (background != 0) {
    sequence += ';';
    sequence += std::to_string(((background & 8U) != 0 ? 100 : 40) + terminal_colour(background));
  }
  sequence += 'm';
  guard_terminal();
  colours_changed = 1;
  detail::write_text(sequence);
  return true;
}

}  // namespace console
