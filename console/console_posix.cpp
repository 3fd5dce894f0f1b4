// The platform primitives on Linux, macOS and other POSIX systems: standard input and output
// are file descriptors 0 and 1, and a terminal is driven through its modes and escape sequences.
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string_view>

#include "code_pages.h"
#include "descriptors.h"
#include "layer.h"
#include "platform.h"

namespace console::platform {
namespace {

// What the signal handler must undo; written before the state it describes is entered.
termios saved_modes;
volatile std::sig_atomic_t modes_changed = 0;

// Restoring with TCSAFLUSH also drops the rest of a key that sends several bytes.
void restore_modes(int when = TCSAFLUSH) {
  if (modes_changed) {
    ::tcsetattr(STDIN_FILENO, when, &saved_modes);
    modes_changed = 0;
  }
}

// Keys one at a time, without echo: the modes before are kept for restore_modes. Ctrl-C still
// ends the program (ISIG stays). False where standard input has no modes to change.
bool enter_key_mode(int when) {
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) {
    return false;
  }
  saved_modes = modes;
  modes_changed = 1;
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, when, &modes);
  return true;
}

extern "C" void on_terminating_signal(int signal_number) {
  detail::finish_console();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// A signal that ends the program first undoes what the run changed on the terminal (its modes
// in the pause, its colours); a signal the program was started to ignore stays ignored.
void guard_terminal() {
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

}  // namespace

void start_run() {
  if (output_is_terminal() || input_is_terminal()) {
    guard_terminal();
  }
}

void end_run() {
  restore_modes();
}

void report_out_of_memory() {
  descriptors::write_error(out_of_memory_line);
}

bool output_is_terminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool write_output(const char* data, std::size_t size) {
  return descriptors::write_all(data, size);
}

std::size_t read_input(char* data, std::size_t size) {
  return descriptors::read_some(data, size);
}

bool input_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

// The character set the terminal shows, from the user's locale; UTF-8 where the locale names
// none (the plain C locale) or one the layer does not know, as on today's terminals.
unsigned int terminal_code_page() {
  unsigned int code_page = 0;
  const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (user != static_cast<locale_t>(nullptr)) {
    code_page = code_pages::for_charset(::nl_langinfo_l(CODESET, user));
    ::freelocale(user);
  }
  return code_page != 0 ? code_page : code_pages::utf8;
}

unsigned int default_code_page() {
  return descriptors::default_code_page();
}

void begin_key_wait() {
  // TCSAFLUSH drops what was typed before the pause and not read, such as the rest of a line
  // longer than the dialogue took.
  enter_key_mode(TCSAFLUSH);
}

void read_key() {
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
}

void end_key_wait() {
  restore_modes();
}

// Keys typed ahead stay: a program that reads them one at a time gets every one.
void begin_keys() {
  enter_key_mode(TCSANOW);
}

std::size_t read_keys(char* data, std::size_t size) {
  return descriptors::read_some(data, size);
}

bool keys_waiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  while (true) {
    const int ready = ::poll(&input, 1, 0);
    if (ready >= 0) {
      return ready > 0 && (input.revents & POLLIN) != 0;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

void end_keys() {
  restore_modes(TCSANOW);
}

void set_title(std::string_view title) {
  descriptors::set_title(title);
}

}  // namespace console::platform
