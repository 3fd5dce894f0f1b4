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
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "code_pages.h"
#include "console.h"
#include "emulation.h"
#include "layer.h"
#include "platform.h"

namespace console {
namespace emulation {

// How the terminal gets back its line mode after keys were taken one at a time: set when that
// starts, so that a program that never takes keys so (every exercise) has nothing of them linked
// in (in the page, no import of them either). Outside the file's own names, so that the
// compiler does not turn the call through it into a call of the one function it is ever set to.
void (*end_key_mode)() = nullptr;

}  // namespace emulation

namespace {

constexpr std::string_view pause_invitation = "Press any key to continue . . . ";

// One code of a key as conio's _getch gives it, and whether it is one of the two of a special
// key (an arrow, a function key), which is not echoed.
struct KeyCode {
  unsigned char code;
  bool special;
};

// The console's state for the run: set up by start_console, before main, and on first use
// whatever the order in which the layer's files are set up.
struct State {
  bool output_terminal = false;
  bool input_terminal = false;
  unsigned int terminal_code_page = code_pages::utf8;
  unsigned int output_code_page = code_pages::utf8;
  unsigned int input_code_page = code_pages::utf8;
  code_pages::Conversion shown{code_pages::utf8, code_pages::utf8};  // output to the terminal
  code_pages::Conversion typed{code_pages::utf8, code_pages::utf8};  // from the terminal
  std::string typed_ready;         // converted input not yet taken
  std::size_t typed_taken = 0;     // how much of it has been
  std::string shown_text;          // the converted output of one piece, in the room kept for it
  bool keys = false;               // whether keys are taken one at a time (conio's _getch)
  std::string key_bytes;           // bytes of keys typed, not yet turned into codes
  std::vector<KeyCode> key_codes;  // the codes of a key, not yet taken
  // The console's size as "mode" tells it, a new Windows console's (its buffer's) until "mode"
  // sets another; the terminal keeps its own.
  unsigned int columns = 120;
  unsigned int lines = 9001;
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
// Whether the screen's colours were changed ("color").
std::atomic<bool> screen_colours_changed{false};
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

void begin_keys() {
  State& console = state();
  if (!console.keys) {
    emulation::end_key_mode = platform::end_keys;
    platform::begin_keys();
    console.keys = true;
  }
}

// Gives the terminal back its line mode after keys were taken one at a time; keys typed and
// not taken are dropped with it.
void end_keys() {
  State& console = state();
  if (console.keys && emulation::end_key_mode != nullptr) {
    emulation::end_key_mode();
    console.keys = false;
    console.key_bytes.clear();
    console.key_codes.clear();
  }
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// The pause; "pause>nul" waits without a word.
void pause(bool shown = true) {
  if (!state().input_terminal) {
    return;
  }
  end_keys();
  // Key mode first, so that only a key pressed at the invitation ends the wait.
  platform::begin_key_wait();
  if (shown) {
    detail::write_text(pause_invitation);
  }
  platform::read_key();
  platform::end_key_wait();
  if (shown) {
    detail::write_text("\n");
  }
}

// A command as the command processor reads it: its name, the rest after one blank ("title"
// keeps the rest of its blanks), and whether its output or its errors are sent elsewhere
// ("pause>nul", "cls 2>nul"), where nothing of them is shown (nor a file written).
struct Command {
  std::string_view name;
  std::string_view argument;
  bool output_redirected = false;
  bool errors_redirected = false;
};

Command parsed(std::string_view text) {
  Command command;
  std::string_view body = text;
  for (std::size_t at = text.find('>'); at != std::string_view::npos; at = text.find('>', at + 1)) {
    if (at > 0 && text[at - 1] == '>') {
      continue;  // the second of ">>"
    }
    std::size_t start = at;
    bool errors = false;
    if (at > 0 && (text[at - 1] == '1' || text[at - 1] == '2') &&
        (at == 1 || text[at - 2] == ' ' || text[at - 2] == '\t')) {
      errors = text[at - 1] == '2';
      start = at - 1;
    }
    if (body.size() == text.size()) {
      body = trimmed(text.substr(0, start));
    }
    // "2>&1" joins the errors to the output, which goes where the output goes.
    if (text.substr(at + 1, 1) != "&") {
      (errors ? command.errors_redirected : command.output_redirected) = true;
    }
  }
  body.remove_prefix(std::min(body.size(), body.find_first_not_of(" \t")));
  command.name = body.substr(0, body.find_first_of(" \t"));
  command.argument = body.substr(command.name.size());
  command.argument.remove_prefix(std::min<std::size_t>(command.argument.size(), 1));
  return command;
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

void show_title(std::string_view title) {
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

bool set_typed_code_page(unsigned int code_page) {
  if (!code_pages::known(code_page)) {
    return false;
  }
  state().input_code_page = code_page;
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

// The colours of today's Windows console, by their numbers in "color" (0 black to F bright
// white), as the terminal's default text and background colours take them.
constexpr std::string_view console_colours[16] = {
    "0C0C0C", "0037DA", "13A10E", "3A96DD", "C50F1F", "881798", "C19C00", "CCCCCC",
    "767676", "3B78FF", "16C60C", "61D6D6", "E74856", "B4009E", "F9F1A5", "F2F2F2"};

// Back to the terminal's own default colours.
constexpr std::string_view default_colours = "\033]110\a\033]111\a";

int hex_digit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// "color XY", as cmd's color: the background X and the text Y, hexadecimal digits, for the
// whole screen; one digit is the text on black; none, the colours the terminal had.
emulation::Outcome set_colours(std::string_view argument) {
  argument = trimmed(argument);
  const bool terminal = state().output_terminal;
  if (argument.empty()) {
    if (terminal) {
      detail::write_text(std::string(default_colours) + "\033[0m");
      screen_colours_changed = false;
    }
    return emulation::Outcome::done;
  }
  const int text = hex_digit(argument.back());
  const int background = argument.size() == 2 ? hex_digit(argument.front()) : 0;
  if (argument.size() > 2 || text < 0 || background < 0 || text == background) {
    return emulation::Outcome::failed;
  }
  if (terminal) {
    screen_colours_changed = true;
    detail::write_text("\033]10;#" + std::string(console_colours[text]) + "\a\033]11;#" +
                       std::string(console_colours[background]) + "\a\033[0m");
  }
  return emulation::Outcome::done;
}

// A key that sends more than one byte is read whole: the length of the key at the start of
// `bytes`, or 0 where its end has not come yet.
std::size_t key_length(std::string_view bytes, bool utf8) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (byte(0) == 0x1B) {
    if (bytes.size() == 1) {
      return 0;
    }
    if (bytes[1] == 'O') {  // SS3: one more byte
      return bytes.size() < 3 ? 0 : 3;
    }
    if (bytes[1] != '[') {
      return 1;  // Escape alone, and then another key
    }
    std::size_t i = 2;
    while (i < bytes.size() && byte(i) >= 0x20 && byte(i) <= 0x3F) {
      ++i;
    }
    if (i == bytes.size()) {
      return 0;
    }
    return byte(i) >= 0x40 && byte(i) <= 0x7E ? i + 1 : 1;
  }
  if (!utf8 || byte(0) < 0xC2 || byte(0) > 0xF4) {
    return 1;
  }
  const std::size_t length = byte(0) < 0xE0 ? 2 : byte(0) < 0xF0 ? 3 : 4;
  return bytes.size() < length ? 0 : length;
}

// The codes Windows gives a special key after 224 (0 for F1 to F10), by an escape sequence's
// last byte or, for one ending in "~", its number; 0 for a key it has none for.
unsigned char special_key(std::string_view sequence, bool& function_key) {
  function_key = false;
  const char last = sequence.back();
  constexpr std::string_view letters = "ABCDHFPQRS";
  constexpr unsigned char letter_codes[] = {72, 80, 77, 75, 71, 79, 59, 60, 61, 62};
  if (const std::size_t k = letters.find(last); k != std::string_view::npos) {
    function_key = k >= 6;
    return letter_codes[k];
  }
  if (last != '~' || sequence.size() < 3) {
    return 0;
  }
  unsigned int number = 0;
  for (std::size_t i = 2; i < sequence.size() && sequence[i] >= '0' && sequence[i] <= '9'; ++i) {
    number = std::min(number * 10 + static_cast<unsigned int>(sequence[i] - '0'), 1000U);
  }
  struct Tilde {
    unsigned int number;
    unsigned char code;
    bool function_key;
  };
  constexpr Tilde tilde_keys[] = {
      {1, 71, false}, {2, 82, false}, {3, 83, false}, {4, 79, false},   {5, 73, false},
      {6, 81, false}, {7, 71, false}, {8, 79, false}, {11, 59, true},   {12, 60, true},
      {13, 61, true}, {14, 62, true}, {15, 63, true}, {17, 64, true},   {18, 65, true},
      {19, 66, true}, {20, 67, true}, {21, 68, true}, {23, 133, false}, {24, 134, false}};
  for (const Tilde& key : tilde_keys) {
    if (key.number == number) {
      function_key = key.function_key;
      return key.code;
    }
  }
  return 0;
}

// The codes of one key, as _getch gives them one after the other.
void add_key_codes(std::string_view key, std::vector<KeyCode>& codes) {
  State& console = state();
  if (key.size() > 1 && key[0] == '\033') {
    bool function_key = false;
    const unsigned char code = special_key(key, function_key);
    if (code != 0) {
      codes.push_back({static_cast<unsigned char>(function_key ? 0 : 224), true});
      codes.push_back({code, true});
    }
    return;
  }
  if (key == "\n" || key == "\r") {
    codes.push_back({13, false});
    return;
  }
  if (key == "\x7F") {
    codes.push_back({8, false});
    return;
  }
  std::string converted;
  code_pages::Conversion conversion{console.terminal_code_page, console.input_code_page};
  conversion.convert(key, converted);
  conversion.finish(converted);
  for (const char c : converted) {
    codes.push_back({static_cast<unsigned char>(c), false});
  }
}

// Waits for keys on the terminal until one gives codes; false once no key can be read.
bool read_key_codes() {
  State& console = state();
  begin_keys();
  const bool utf8 = console.terminal_code_page == code_pages::utf8;
  char bytes[256];
  while (console.key_codes.empty()) {
    std::size_t length = console.key_bytes.empty() ? 0 : key_length(console.key_bytes, utf8);
    if (length == 0) {
      // A key begun whose other bytes are not there: they come with it, or it is a key alone
      // (Escape).
      if (console.key_bytes.empty() || platform::keys_waiting()) {
        const std::size_t got = platform::read_keys(bytes, sizeof bytes);
        if (got == 0) {
          return false;
        }
        console.key_bytes.append(bytes, got);
        continue;
      }
      length = 1;
    }
    add_key_codes(std::string_view(console.key_bytes).substr(0, length), console.key_codes);
    console.key_bytes.erase(0, length);
  }
  return true;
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
  set_typed_code_page(code_page);
}

void finish_console() {
  // Nothing more can be done for a terminal that is gone.
  if (colours_changed.exchange(false)) {
    constexpr std::string_view reset = "\033[0m";
    static_cast<void>(platform::write_output(reset.data(), reset.size()));
  }
  if (screen_colours_changed.exchange(false)) {
    static_cast<void>(platform::write_output(default_colours.data(), default_colours.size()));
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
  // A line is read in the terminal's line mode again.
  end_keys();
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

namespace emulation {

std::string_view command_name(std::string_view command) {
  return parsed(command).name;
}

bool errors_redirected(std::string_view command) {
  return parsed(command).errors_redirected;
}

namespace {

// What "mode" does with its argument: with none (or "con"), the console's status is written, as
// Windows writes it; with a window's size, "con cols=N lines=M" (either, in either order; "con:"
// too) or "N,M", the size is taken, and the terminal keeps its own. Anything else fails.
Outcome mode(std::string_view argument) {
  State& console = state();
  std::string_view rest = trimmed(argument);
  if (rest == "con" || rest == "con:" || rest.empty()) {
    detail::write_text("\nStatus for device CON:\n----------------------\n    Lines:          " +
                       std::to_string(console.lines) +
                       "\n    Columns:        " + std::to_string(console.columns) +
                       "\n    Keyboard rate:  31\n    Keyboard delay: 1\n    Code page:      " +
                       std::to_string(console.output_code_page) + "\n\n");
    return Outcome::done;
  }
  // A number of up to five digits, or 0.
  const auto number = [](std::string_view digits) {
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
      return 0U;
    }
    unsigned int value = 0;
    for (const char digit : digits) {
      value = value * 10 + static_cast<unsigned int>(digit - '0');
    }
    return value;
  };
  unsigned int columns = console.columns;
  unsigned int lines = console.lines;
  if (rest.substr(0, 3) == "con") {
    rest.remove_prefix(rest.substr(0, 4) == "con:" ? 4 : 3);
    while (!(rest = trimmed(rest)).empty()) {
      const std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
      rest.remove_prefix(word.size());
      const std::size_t equals = word.find('=');
      const std::string_view key = word.substr(0, equals);
      const unsigned int value =
          equals == std::string_view::npos ? 0 : number(word.substr(equals + 1));
      if (value == 0 || (key != "cols" && key != "lines")) {
        return Outcome::failed;
      }
      (key == "cols" ? columns : lines) = value;
    }
  } else {
    const std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) {
      return Outcome::failed;
    }
    columns = number(trimmed(rest.substr(0, comma)));
    lines = number(trimmed(rest.substr(comma + 1)));
    if (columns == 0 || lines == 0) {
      return Outcome::failed;
    }
  }
  console.columns = columns;
  console.lines = lines;
  return Outcome::done;
}

}  // namespace

Outcome run_command(std::string_view text) {
  detail::flush_output();
  const Command command = parsed(text);
  const std::string name = lower(command.name);
  const std::string_view argument = command.argument;
  if (name.empty()) {
    return Outcome::done;
  }
  if (name == "pause") {
    pause(!command.output_redirected);
  } else if (name == "cls") {
    if (state().output_terminal) {
      detail::write_text("\033[H\033[2J\033[3J");
    }
  } else if (name == "title") {
    set_title(argument);
  } else if (name == "chcp") {
    // As on Windows, "chcp" switches both code pages, SetConsoleOutputCP only the output.
    const unsigned int code_page = code_page_number(argument);
    if (code_page == 0 || !code_pages::known(code_page)) {
      return Outcome::failed;
    }
    SetConsoleOutputCP(code_page);
    set_typed_code_page(code_page);
  } else if (name == "color") {
    return set_colours(argument);
  } else if (name == "mode") {
    return mode(lower(argument));
  } else {
    return Outcome::unknown;
  }
  return Outcome::done;
}

unsigned int output_code_page() {
  return state().output_code_page;
}

unsigned int input_code_page() {
  return state().input_code_page;
}

bool set_output_code_page(unsigned int code_page) {
  return SetConsoleOutputCP(code_page);
}

void set_text_attribute(unsigned int attributes) {
  SetConsoleTextAttribute(GetStdHandle(STD_OUTPUT_HANDLE), static_cast<std::uint16_t>(attributes));
}

bool set_input_code_page(unsigned int code_page) {
  detail::flush_output();
  return set_typed_code_page(code_page);
}

void move_cursor(unsigned int column, unsigned int row) {
  detail::flush_output();
  if (state().output_terminal) {
    detail::write_text("\033[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H');
  }
}

void set_title(std::string_view title) {
  detail::flush_output();
  if (state().output_terminal) {
    show_title(title);
  }
}

int read_key_code(bool echo) {
  detail::flush_output();
  State& console = state();
  KeyCode key{};
  if (!console.input_terminal) {
    // From a file or a pipe, through std::cin's buffer, so that what std::cin has read ahead
    // comes first.
    const auto code = std::cin.rdbuf()->sbumpc();
    if (std::char_traits<char>::eq_int_type(code, std::char_traits<char>::eof())) {
      return -1;
    }
    key.code = static_cast<unsigned char>(std::char_traits<char>::to_char_type(code));
  } else {
    if (!read_key_codes()) {
      return -1;
    }
    key = console.key_codes.front();
    console.key_codes.erase(console.key_codes.begin());
  }
  if (echo && !key.special && console.output_terminal) {
    const char shown = static_cast<char>(key.code);
    detail::write_text({&shown, 1});
  }
  return key.code;
}

bool key_waiting() {
  detail::flush_output();
  State& console = state();
  if (!console.input_terminal) {
    std::streambuf& input = *std::cin.rdbuf();
    return input.in_avail() > 0 ||
           !std::char_traits<char>::eq_int_type(input.sgetc(), std::char_traits<char>::eof());
  }
  begin_keys();
  return !console.key_codes.empty() || !console.key_bytes.empty() || platform::keys_waiting();
}

void streams_changed() {
  end_keys();
  State& console = state();
  console.output_terminal = platform::output_is_terminal();
  console.input_terminal = platform::input_is_terminal();
}

}  // namespace emulation

// The exercises' commands; any other has no effect here.
void system(const char* command) {
  static_cast<void>(emulation::run_command(command == nullptr ? "" : command));
}

bool SetConsoleOutputCP(unsigned int code_page) {
  detail::flush_output();
  const bool known = code_pages::known(code_page);
  if (known) {
    state().output_code_page = code_page;
    state().shown = code_pages::Conversion{code_page, state().terminal_code_page};
  }
  // Redirected output carries the program's own bytes, as on Windows, whatever the code page.
  return known || !state().output_terminal;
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
