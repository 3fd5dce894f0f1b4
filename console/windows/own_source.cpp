// The source of a program of one's own in UTF-8, as a Windows compiler builds it for a console in
// code page 1251 (scripts/own-program, for ./run FILE.cpp): a character that code page lacks
// becomes "?", and one of those in a string or character literal is told on standard error at
// its line and column, as Visual Studio warns of it (C4566); one in a comment is nobody's concern.
// Reads the UTF-8 text on standard input and writes it on standard output in Windows-1251, or
// with --utf-8 in UTF-8 still, only a literal's characters that 1251 lacks made "?" (for a
// compiler that writes the literals in 1251 itself: GCC's -fexec-charset), or with --as-is in the
// bytes it has (a Windows-1251 or ASCII file), or with --from-1251 from a Windows-1251 file to
// Windows-1251 again. NAME is the file's name in the warnings. In each, a bare "return;" of
// "void main()" returns 0, as Visual Studio has it; in all but --as-is, a wide literal (L"...")
// is in UTF-8, the compiler's own encoding of them, whatever its characters.
//   own-source [--utf-8 | --as-is | --from-1251] NAME < FILE.cpp > PREPARED.cpp
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "code_page_tables.h"
#include "code_pages.h"

namespace {

enum class Place { code, comment, literal };

bool word_character(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool digit(char32_t c) {
  return c >= '0' && c <= '9';
}

// Where each character of a C++ text stands. A raw string (R"x(...)x") is a literal to its end; a
// quote after a number's digit (1'000) is not one.
std::vector<Place> places(const std::u32string& text) {
  std::vector<Place> where(text.size(), Place::code);
  const std::size_t size = text.size();
  auto at = [&](std::size_t k) { return k < size ? text[k] : U'\0'; };
  auto mark = [&](std::size_t from, std::size_t to, Place place) {
    for (std::size_t k = from; k < to && k < size; ++k) {
      where[k] = place;
    }
  };
  std::size_t k = 0;
  while (k < size) {
    const char32_t c = text[k];
    if (c == '/' && at(k + 1) == '/') {
      std::size_t end = k;
      // A line comment goes on after a backslash that ends its line.
      while (end < size && (text[end] != '\n' || text[end - 1] == '\\')) {
        ++end;
      }
      mark(k, end, Place::comment);
      k = end;
    } else if (c == '/' && at(k + 1) == '*') {
      const std::size_t close = text.find(U"*/", k + 2);
      const std::size_t end = close == std::u32string::npos ? size : close + 2;
      mark(k, end, Place::comment);
      k = end;
    } else if (word_character(c)) {
      std::size_t end = k;
      while (end < size && (word_character(text[end]) ||
                            (digit(c) && text[end] == '\'' && word_character(at(end + 1))))) {
        ++end;
      }
      const std::u32string word = text.substr(k, end - k);
      if (at(end) == '"' &&
          (word == U"R" || word == U"u8R" || word == U"uR" || word == U"UR" || word == U"LR")) {
        const std::size_t open = text.find(U'(', end);
        std::size_t last = size;
        if (open != std::u32string::npos) {
          const std::u32string closing = U")" + text.substr(end + 1, open - end - 1) + U"\"";
          if (const std::size_t close = text.find(closing, open); close != std::u32string::npos) {
            last = close + closing.size();
          }
        }
        mark(end, last, Place::literal);
        k = last;
      } else {
        k = end;
      }
    } else if (c == '"' || c == '\'') {
      std::size_t end = k + 1;
      while (end < size && text[end] != c && text[end] != '\n') {
        end += text[end] == '\\' ? 2U : 1U;
      }
      mark(k, end + 1, Place::literal);
      k = end + 1;
    } else {
      ++k;
    }
  }
  return where;
}

// The text's characters; a byte that begins no UTF-8 character is one of its own.
std::u32string decoded(std::string_view bytes) {
  std::u32string text;
  for (std::size_t k = 0; k < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[k]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 1;
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    std::size_t taken = 1;
    while (taken < length && k + taken < bytes.size() &&
           (static_cast<unsigned char>(bytes[k + taken]) & 0xC0) == 0x80) {
      code = (code << 6) | (static_cast<unsigned char>(bytes[k + taken]) & 0x3F);
      ++taken;
    }
    text.push_back(taken == length ? code : lead);
    k += taken;
  }
  return text;
}

std::string utf8(char32_t code) {
  std::string bytes;
  console::code_pages::put_utf8(code, bytes);
  return bytes;
}

// Visual Studio takes a bare "return;" in "void main()", which ends the program with status 0;
// here main returns int (scripts/own-program makes it "int  main()"), and each such "return" of
// its body becomes "_Ret0_", which microsoft_crt.h defines as "return 0": its columns kept.
void void_main_returns(std::u32string& text, const std::vector<Place>& where) {
  const std::size_t size = text.size();
  const auto code = [&](std::size_t k) { return k < size && where[k] == Place::code; };
  // Past the blanks from k (and the ends of lines, with `lines`).
  const auto skip = [&](std::size_t k, bool lines) {
    while (code(k) &&
           (text[k] == ' ' || text[k] == '\t' || (lines && (text[k] == '\n' || text[k] == '\r')))) {
      ++k;
    }
    return k;
  };
  const auto word_at = [&](std::size_t k, std::u32string_view word) {
    return code(k) && text.compare(k, word.size(), word) == 0 &&
           (k == 0 || !word_character(text[k - 1])) &&
           (k + word.size() >= size || !word_character(text[k + word.size()]));
  };
  for (std::size_t line = 0; line < size;) {
    // "void main(" at the start of a line, then its parameters and its body (a declaration alone
    // has none).
    std::size_t k = skip(line, false);
    if (word_at(k, U"void") && word_at(k = skip(k + 4, false), U"main") &&
        code(k = skip(k + 4, false)) && text[k] == '(') {
      std::ptrdiff_t depth = 0;
      do {
        depth += !code(k) ? 0 : text[k] == '(' ? 1 : text[k] == ')' ? -1 : 0;
        ++k;
      } while (k < size && depth > 0);
      k = skip(k, true);
      for (depth = 0; k < size && (depth > 0 || (code(k) && text[k] == '{')); ++k) {
        if (!code(k)) {
          continue;
        }
        if (text[k] == '{' || text[k] == '}') {
          depth += text[k] == '{' ? 1 : -1;
          if (depth == 0) {
            break;
          }
        } else if (const std::size_t end = skip(k + 6, true);
                   word_at(k, U"return") && code(end) && text[end] == ';') {
          text.replace(k, 6, U"_Ret0_");
        }
      }
    }
    const std::size_t next = text.find(U'\n', line);
    line = next == std::u32string::npos ? size : next + 1;
  }
}

// Which characters of the text are in a wide literal, L"..." or L'...' (or u"...", U"...",
// u8"...", raw or not). The compiler takes those in UTF-8 only, and makes their characters
// wchar_t's (char16_t's, ...) itself, as Visual Studio does from a Windows-1251 source.
std::vector<bool> wide_literals(const std::u32string& text, const std::vector<Place>& where) {
  std::vector<bool> wide(text.size(), false);
  const auto at = [&](std::size_t k, std::size_t back) {
    return k >= back ? text[k - back] : U'\0';
  };
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (where[k] != Place::literal || (k > 0 && where[k - 1] == Place::literal)) {
      continue;
    }
    std::size_t prefix = at(k, 1) == 'R' ? 1 : 0;
    const char32_t kind = at(k, prefix + 1);
    const std::size_t length = kind == 'L' || kind == 'u' || kind == 'U' ? 1
                               : kind == '8' && at(k, prefix + 2) == 'u' ? 2
                                                                         : 0;
    prefix += length;
    if (length == 0 || (k > prefix && word_character(text[k - prefix - 1]))) {
      continue;
    }
    for (std::size_t end = k; end < text.size() && where[end] == Place::literal; ++end) {
      wide[end] = true;
    }
  }
  return wide;
}

// The character of a Windows-1251 byte beyond ASCII; U+FFFD for the one byte it leaves undefined.
char32_t character_of(unsigned char byte) {
  for (const auto& table : console::code_pages::detail::tables) {
    if (table.number == 1251 && table.upper_half[byte - 0x80] != 0) {
      return table.upper_half[byte - 0x80];
    }
  }
  return 0xFFFD;
}

// The Windows-1251 byte of a character beyond ASCII; 0 where the code page has none.
unsigned char byte_of(char32_t code) {
  for (const auto& table : console::code_pages::detail::tables) {
    for (unsigned i = 0; table.number == 1251 && i < 128; ++i) {
      if (table.upper_half[i] != 0 && static_cast<char32_t>(table.upper_half[i]) == code) {
        return static_cast<unsigned char>(0x80 + i);
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  const bool keep_utf8 = mode == "--utf-8";
  const bool as_is = mode == "--as-is";
  const bool from_1251 = mode == "--from-1251";
  const int named = 1 + (keep_utf8 || as_is || from_1251 ? 1 : 0);
  const std::string name = argc > named ? argv[named] : "source.cpp";
  const std::string bytes{std::istreambuf_iterator<char>(std::cin),
                          std::istreambuf_iterator<char>()};
  // A source kept as it is has its bytes, one a character; a Windows-1251 one to be written in
  // Windows-1251 again, the characters of its bytes.
  std::u32string text;
  if (as_is || from_1251) {
    for (const char byte : bytes) {
      const auto value = static_cast<unsigned char>(byte);
      text.push_back(from_1251 && value >= 0x80 ? character_of(value) : value);
    }
  } else {
    text = decoded(bytes);
  }
  const std::vector<Place> where = places(text);
  void_main_returns(text, where);
  const std::vector<bool> wide = wide_literals(text, where);
  if (as_is) {
    std::string kept;
    for (const char32_t c : text) {
      kept += static_cast<char>(c);
    }
    std::cout << kept << std::flush;
    return std::cout ? 0 : 1;
  }
  std::string out;
  std::string told;
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char32_t code = text[k];
    if (code < 0x80) {
      out += static_cast<char>(code);
      if (code == '\n') {
        ++line;
        line_start = k + 1;
      }
      continue;
    }
    const unsigned char byte = byte_of(code);
    const bool told_of = byte == 0 && where[k] != Place::comment && !wide[k];
    if (keep_utf8 || wide[k]) {
      out += told_of ? std::string("?") : utf8(code);
    } else {
      out += byte == 0 ? '?' : static_cast<char>(byte);
    }
    if (told_of) {
      char number[16];
      std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(code));
      told += name + ':' + std::to_string(line) + ':' + std::to_string(k - line_start + 1) +
              ": warning: \"" + utf8(code) + "\" (" + number +
              ") is not in code page 1251, the console's: the program has \"?\" in its place\n";
    }
  }
  std::cout << out << std::flush;
  std::cerr << told << std::flush;
  return std::cout ? 0 : 1;
}
