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

// The characters of Windows-1251 from 0x80 to 0xBF, as Unicode code points (0 where the code
// page has no character). 0xC0 to 0xFF are А to я, in alphabetical order.
inline constexpr char16_t cp1251_upper_half[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Reports a character outside Windows-1251: calling it stops the compile-time evaluation.
void character_not_in_windows_1251();

consteval char to_cp1251(char32_t code) {
  if (code < 0x80) {
    return static_cast<char>(code);
  }
  if (code >= 0x0410 && code <= 0x044F) {
    return static_cast<char>(0xC0 + (code - 0x0410));
  }
  for (unsigned i = 0; i < 64; ++i) {
    if (cp1251_upper_half[i] == code) {
      return static_cast<char>(0x80 + i);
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
    char32_t lead = utf8[in];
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
