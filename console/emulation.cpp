// The command processor and the console where there are neither (Linux, macOS, the browser):
// the layer understands the few commands the programs hand over and gives them, and the console
// calls, their Windows console effects on a terminal, over the platform's primitives. Into a
// file or a pipe they show nothing, so that redirected output holds exactly the dialogue.
//
// As a Windows console does, the terminal has an output and an input code page: the program's
// bytes are shown as characters of the one, and typed characters reach the program as bytes of
// the other, one byte a character ("?" for a character it lacks). Redirected output and input
// carry the program's own bytes, unconverted.
#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>

#include "code_pages.h"
#include "console.h"
#include "layer.h"
#include "platform.h"

namespace console {
namespace {

constexpr std::string_view pause_invitation = "Press any key to continue . . . ";

// The console's state for the run: set up by start_console, before main, and on first use
// whatever the order in which the layer's files are set up.
struct State {
  bool output_terminal = false;
  bool input_terminal = false;
  unsigned int terminal_code_page = code_pages::utf8;
  unsigned int output_code_page = code_pages::utf8;
  code_pages::Conversion shown{code_pages::utf8, code_pages::utf8};  // output to the terminal
  code_pages::Conversion typed{code_pages::utf8, code_pages::utf8};  // from the terminal
  std::string typed_ready;      // converted input not yet taken
  std::size_t typed_taken = 0;  // how much of it has been
  std::string shown_text;       // the converted output of one piece, in the room kept for it
};

// The output is converted for the terminal a piece at a time, into room kept from the start, so
// that showing it never allocates: it is shown also when memory has run out. A byte becomes at
// most three (a character of the Basic Multilingual Plane in UTF-8), and a UTF-8 character begun
// in the piece before adds at most four.
constexpr std::size_t shown_piece = 4096;
constexpr std::size_t shown_room = 3 * shown_piece + 4;

State& state() {
  static State the_state;
  return the_state;
}

// Whether the text colour was changed: read by finish_console, which may run in a signal handler
// (a lock-free atomic may be used there).
std::atomic<bool> colours_changed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return result;
}

void pause() {
  if (!state().input_terminal) {
    return;
  }
  // Key mode first, so that only a key pressed at the invitation ends the wait.
  platform::begin_key_wait();
  detail::write_text(pause_invitation);
  platform::read_key();
  platform::end_key_wait();
  detail::write_text("\n");
}

// The title is the text after "title "; control characters would end or garble it.
std::string printable(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      result += c;
    }
  }
  return result;
}

void set_title(std::string_view title) {
  std::string converted;
  code_pages::Conversion conversion{state().output_code_page, state().terminal_code_page};
  conversion.convert(printable(title), converted);
  conversion.finish(converted);
  platform::set_title(converted);
}

// The number "chcp" is given, or 0 where it is none.
unsigned int code_page_number(std::string_view text) {
  unsigned int code_page = 0;
  for (const char c : text) {
    if (c < '0' || c > '9' || code_page > 99999) {
      break;
    }
    code_page = code_page * 10 + static_cast<unsigned int>(c - '0');
  }
  return code_page;
}

bool set_input_code_page(unsigned int code_page) {
  if (!code_pages::known(code_page)) {
    return false;
  }
  state().typed = code_pages::Conversion{state().terminal_code_page, code_page};
  return true;
}

// Windows numbers its colours blue 1, green 2, red 4, bright 8; terminals red 1, green 2,
// blue 4, with brightness apart: the escape sequence of today's terminals for a text colour,
// and a background unless it is black.
std::string colour_sequence(unsigned attributes) {
  const auto colour = [](unsigned windows_colour, unsigned normal, unsigned bright) {
    const unsigned hue =
        ((windows_colour & 4U) >> 2) | (windows_colour & 2U) | ((windows_colour & 1U) << 2);
    return std::to_string(((windows_colour & 8U) != 0 ? bright : normal) + hue);
  };
  std::string sequence = "\033[0;" + colour(attributes & 0x0FU, 30, 90);
  const unsigned background = (attributes >> 4) & 0x0FU;
  if (background != 0) {
    sequence += ';' + colour(background, 40, 100);
  }
  return sequence + 'm';
}

int output_handle = 0;

}  // namespace

namespace detail {

void start_console() {
  State& console = state();
  console.output_terminal = platform::output_is_terminal();
  if (console.output_terminal) {
    console.shown_text.reserve(shown_room);
  }
  console.input_terminal = platform::input_is_terminal();
  console.terminal_code_page = platform::terminal_code_page();
  unsigned int code_page = platform::default_code_page();
  if (!code_pages::known(code_page)) {
    code_page = code_pages::for_language("");
  }
  console.output_code_page = code_page;
  console.shown = code_pages::Conversion{code_page, console.terminal_code_page};
  set_input_code_page(code_page);
}

void finish_console() {
  if (colours_changed.exchange(false)) {
    constexpr std::string_view reset = "\033[0m";
    // Nothing more can be done for a terminal that is gone.
    static_cast<void>(platform::write_output(reset.data(), reset.size()));
  }
  platform::end_run();
}

bool show(const char* data, std::size_t size) {
  State& console = state();
  if (!console.output_terminal) {
    return platform::write_output(data, size);
  }
  while (size > 0) {
    const std::size_t piece = std::min(size, shown_piece);
    console.shown_text.clear();
    console.shown.convert({data, piece}, console.shown_text);
    if (!platform::write_output(console.shown_text.data(), console.shown_text.size())) {
      return false;
    }
    data += piece;
    size -= piece;
  }
  return true;
}

std::size_t take(char* data, std::size_t size) {
  State& console = state();
  if (!console.input_terminal) {
    return platform::read_input(data, size);
  }
  if (console.typed_taken == console.typed_ready.size()) {
    console.typed_ready.clear();
    console.typed_taken = 0;
    char bytes[4096];
    while (console.typed_ready.empty()) {
      const std::size_t got = platform::read_input(bytes, sizeof bytes);
      if (got == 0) {
        // The input ended, perhaps inside a character.
        console.typed.finish(console.typed_ready);
        break;
      }
      console.typed.convert({bytes, got}, console.typed_ready);
    }
  }
  const std::size_t count = std::min(size, console.typed_ready.size() - console.typed_taken);
  console.typed_ready.copy(data, count, console.typed_taken);
  console.typed_taken += count;
  return count;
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
    if (state().output_terminal) {
      detail::write_text("\033[H\033[2J\033[3J");
    }
  } else if (name == "title") {
    if (state().output_terminal) {
      set_title(argument);
    }
  } else if (name == "chcp") {
    // As on Windows, "chcp" switches both code pages, SetConsoleOutputCP only the output.
    const unsigned int code_page = code_page_number(argument);
    if (code_page != 0 && SetConsoleOutputCP(code_page) && state().input_terminal) {
      set_input_code_page(code_page);
    }
  }
  // Any other command has no effect here.
}

bool SetConsoleOutputCP(unsigned int code_page) {
  detail::flush_output();
  if (!state().output_terminal) {
    // Redirected output carries the program's own bytes, as on Windows.
    return true;
  }
  if (!code_pages::known(code_page)) {
    return false;
  }
  state().output_code_page = code_page;
  state().shown = code_pages::Conversion{code_page, state().terminal_code_page};
  return true;
}

Handle GetStdHandle(int which) {
  return which == STD_OUTPUT_HANDLE ? &output_handle : nullptr;
}

bool SetConsoleTextAttribute(Handle console, std::uint16_t attributes) {
  detail::flush_output();
  if (console == nullptr || console != GetStdHandle(STD_OUTPUT_HANDLE)) {
    return false;
  }
  if (state().output_terminal) {
    colours_changed = true;
    detail::write_text(colour_sequence(attributes));
  }
  return true;
}

}  // namespace console
