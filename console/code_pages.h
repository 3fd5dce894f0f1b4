// Inside the console layer: the code pages a console shows its output in and hands its input
// over in, converted once here for every platform that has no Windows console. A code page is
// known by its Windows number: 65001 (UTF-8) and the single-byte ones in code_page_tables.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console::code_pages {

inline constexpr unsigned int utf8 = 65001;

// Appends the UTF-8 bytes of a character.
void put_utf8(char32_t code, std::string& out);

// Whether the layer can convert from and into the code page.
bool known(unsigned int code_page);

// The Windows code page a console has for a language ("bg", "de_AT.UTF-8", "fr-CA"), as Windows
// picks it from the system's language; the suite's own 1251 for English and any language
// without a code page of its own.
unsigned int for_language(std::string_view language);

// The code page of a character set as the C library names it ("UTF-8", "CP1251", "KOI8-R",
// "ISO-8859-5"); 0 where it is none the layer knows.
unsigned int for_charset(std::string_view charset);

// Turns bytes of one known code page into bytes of another, as a console shows or hands them
// over: a byte the first leaves undefined, a character the second lacks and bytes that form no
// UTF-8 character each become one "?". The start of a UTF-8 character whose other bytes have not
// come yet is kept for the next call.
class Conversion {
 public:
  Conversion(unsigned int from, unsigned int to) : from_(from), to_(to) {}

  // Appends to `out` what `bytes` give, with what the call before kept.
  void convert(std::string_view bytes, std::string& out);
  // Appends "?" for a character that was begun and never ended; nothing is kept after it.
  void finish(std::string& out);

 private:
  void put(char32_t code, std::string& out) const;

  unsigned int from_;
  unsigned int to_;
  char kept_[4] = {};
  std::size_t kept_size_ = 0;
};

}  // namespace console::code_pages
