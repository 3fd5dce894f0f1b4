// The command processor and the console where there are neither (Linux, macOS, the browser):
// the layer understands the few commands the programs hand over and gives them, and the console
// calls, their Windows console effects through the platform's few primitives. Into a file or a
// pipe they show nothing, so that redirected output holds exactly the dialogue.
#include <string>
#include <string_view>

#include "console.h"
#include "emulation.h"

namespace console {
namespace {

constexpr std::string_view pause_invitation = "Press any key to continue . . . ";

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
  if (!platform::input_is_terminal()) {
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

// Windows numbers its colours blue 1, green 2, red 4, bright 8; terminals red 1, green 2,
// blue 4, with brightness apart.
platform::Colour terminal_colour(unsigned windows_colour) {
  const unsigned hue =
      ((windows_colour & 4U) >> 2) | (windows_colour & 2U) | ((windows_colour & 1U) << 2);
  return {hue, (windows_colour & 8U) != 0};
}

int output_handle = 0;

struct LanguageCodePage {
  std::string_view languages;  // ISO 639 codes, apart by blanks
  unsigned int code_page;
};

// The Windows ANSI code pages of the languages that have one among the single-byte code pages.
constexpr LanguageCodePage language_code_pages[] = {
    {"bg ru uk be sr mk kk ky tt mn", 1251},
    {"cs sk pl hu sl hr bs ro sq", 1250},
    {"de fr es it pt nl da sv nb nn no fi is fo ca eu gl ga gd af ms id sw lb rm", 1252},
    {"el", 1253},
    {"tr az", 1254},
    {"he yi", 1255},
    {"ar fa ur", 1256},
    {"et lv lt", 1257},
    {"vi", 1258},
    {"th", 874},
};

constexpr unsigned int suite_code_page = 1251;

}  // namespace

namespace detail {

void start_console() {
  const unsigned int code_page = platform::default_code_page();
  if (platform::output_is_terminal()) {
    platform::set_output_code_page(code_page);
  }
  if (platform::input_is_terminal()) {
    platform::set_input_code_page(code_page);
  }
}

unsigned int code_page_for_language(std::string_view language) {
  const std::size_t end = language.find_first_of("_-.@");
  const std::string code = lower(language.substr(0, end));
  if (code.size() < 2 || code.size() > 3) {
    return suite_code_page;
  }
  for (const auto& entry : language_code_pages) {
    for (std::string_view rest = entry.languages; !rest.empty();) {
      const std::size_t blank = rest.find(' ');
      if (rest.substr(0, blank) == code) {
        return entry.code_page;
      }
      rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    }
  }
  return suite_code_page;
}

std::string clear_screen_sequence() {
  return "\033[H\033[2J\033[3J";
}

std::string title_sequence(std::string_view title) {
  std::string sequence = "\033]0;";
  sequence += title;
  sequence += '\a';
  return sequence;
}

std::string colour_sequence(platform::Colour text, const platform::Colour* background) {
  std::string sequence = "\033[0;";
  sequence += std::to_string((text.bright ? 90U : 30U) + text.hue);
  if (background != nullptr) {
    sequence += ';';
    sequence += std::to_string((background->bright ? 100U : 40U) + background->hue);
  }
  sequence += 'm';
  return sequence;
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
    if (platform::output_is_terminal()) {
      platform::clear_screen();
    }
  } else if (name == "title") {
    if (platform::output_is_terminal()) {
      platform::set_title(printable(argument));
    }
  } else if (name == "chcp") {
    // As on Windows, "chcp" switches both code pages, SetConsoleOutputCP only the output.
    const unsigned int code_page = code_page_number(argument);
    if (code_page != 0) {
      SetConsoleOutputCP(code_page);
      if (platform::input_is_terminal()) {
        platform::set_input_code_page(code_page);
      }
    }
  }
  // Any other command has no effect here.
}

bool SetConsoleOutputCP(unsigned int code_page) {
  detail::flush_output();
  if (!platform::output_is_terminal()) {
    // Redirected output carries the program's own bytes, as on Windows.
    return true;
  }
  return platform::set_output_code_page(code_page);
}

Handle GetStdHandle(int which) {
  return which == STD_OUTPUT_HANDLE ? &output_handle : nullptr;
}

bool SetConsoleTextAttribute(Handle console, std::uint16_t attributes) {
  detail::flush_output();
  if (console == nullptr || console != GetStdHandle(STD_OUTPUT_HANDLE)) {
    return false;
  }
  if (!platform::output_is_terminal()) {
    return true;
  }
  const unsigned background = (attributes >> 4) & 0x0FU;
  const platform::Colour background_colour = terminal_colour(background);
  platform::set_colours(terminal_colour(attributes & 0x0FU),
                        background != 0 ? &background_colour : nullptr);
  return true;
}

}  // namespace console
