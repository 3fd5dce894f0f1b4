// The programs' whole interface to the command processor and the console: the commands they
// hand over ("pause", "chcp 1251", "cls", "title ..."), the three console functions they call,
// and the compile-time conversion of Cyrillic texts into Windows-1251 bytes.
//
// On Windows these are the real command processor and Win32 console functions. Elsewhere the
// layer provides the same effects itself, on a terminal, and never starts a shell.
//
// Everything written to std::cout is on the screen before each command, each console call and
// each read from std::cin. When standard output is a file or a pipe, line-by-line flushes are
// gathered into larger writes; the bytes and their order stay the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "code_page_tables.h"

namespace console {

// Hands a command to the command processor and waits until it is done.
void system(const char* command);

using Handle = void*;
inline constexpr int STD_OUTPUT_HANDLE = -11;

// Shows the later output bytes as characters of the given code page.
bool SetConsoleOutputCP(unsigned int code_page);
// The handle of the console's screen buffer (for STD_OUTPUT_HANDLE).
Handle GetStdHandle(int which);
// Colours the text written after the call: bits 0-3 text, bits 4-7 background
// (1 blue, 2 green, 4 red, 8 bright).
bool SetConsoleTextAttribute(Handle console, std::uint16_t attributes);

// A text turned into Windows-1251 bytes at compile time; see cp1251() below.
template <std::size_t N>
struct Cp1251Text {
  char bytes[N]{};
  std::size_t size = 0;

  constexpr const char* c_str() const {
    return bytes;
  }
  constexpr std::string_view view() const {
    return {bytes, size};
  }
};

template <std::size_t N>
std::ostream& operator<<(std::ostream& out, const Cp1251Text<N>& text) {
  return out.write(text.bytes, static_cast<std::streamsize>(text.size));
}

namespace detail {

// Reports a character outside Windows-1251: calling it stops the compile-time evaluation.
void character_not_in_windows_1251();

consteval char to_cp1251(char32_t code) {
  if (code < 0x80) {
    return static_cast<char>(code);
  }
  for (const code_pages::detail::Table& table : code_pages::detail::tables) {
    for (unsigned i = 0; table.number == 1251 && i < 128; ++i) {
      if (table.upper_half[i] != 0 && table.upper_half[i] == code) {
        return static_cast<char>(0x80 + i);
      }
    }
  }
  character_not_in_windows_1251();
  return '?';
}

}  // namespace detail

// Turns a UTF-8 text into Windows-1251 bytes while compiling, so that Cyrillic stands readably
// in the source: console::cp1251(u8"Стъпка"). A character outside the code page does not compile.
template <std::size_t N>
consteval Cp1251Text<N> cp1251(const char8_t (&utf8)[N]) {
  Cp1251Text<N> text;
  std::size_t in = 0;
  while (in + 1 < N && utf8[in] != 0) {
    const auto lead = static_cast<char32_t>(utf8[in]);
    char32_t code = 0;
    std::size_t length = 1;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      code = lead & 0x1F;
      length = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      code = lead & 0x0F;
      length = 3;
    } else {
      detail::character_not_in_windows_1251();
    }
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (utf8[in + k] & 0x3F);
    }
    in += length;
    text.bytes[text.size++] = detail::to_cp1251(code);
  }
  return text;
}

}  // namespace console
