// The conversions between code pages, through Unicode: each byte of a single-byte code page is
// looked up in its table, UTF-8 is decoded and encoded by its rules.
#include "code_pages.h"

#include <string>

#include "code_page_tables.h"

namespace console::code_pages {
namespace {

const detail::Table* table_of(unsigned int code_page) {
  for (const detail::Table& table : detail::tables) {
    if (table.number == code_page) {
      return &table;
    }
  }
  return nullptr;
}

constexpr char32_t none = 0xFFFFFFFF;  // no character: a "?" is shown in its place

// How many bytes a UTF-8 character with this first byte has; 0 where no character starts so.
std::size_t utf8_length(unsigned char lead) {
  return lead < 0x80                    ? 1
         : lead >= 0xC2 && lead <= 0xDF ? 2
         : lead >= 0xE0 && lead <= 0xEF ? 3
         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                        : 0;
}

// The character of a whole UTF-8 sequence of its length, or `none` where the bytes are not one
// (a continuation byte missing, an overlong form, a surrogate, past U+10FFFF).
char32_t decode_utf8(const unsigned char* bytes, std::size_t length) {
  if (length == 1) {
    return bytes[0];
  }
  char32_t code = bytes[0] & (0x7FU >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((bytes[k] & 0xC0) != 0x80) {
      return none;
    }
    code = (code << 6) | (bytes[k] & 0x3FU);
  }
  constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    return none;
  }
  return code;
}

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

std::string simplified(std::string_view name) {
  std::string result;
  for (char c : name) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    if (c != '-' && c != '_') {
      result += c;
    }
  }
  return result;
}

unsigned int number_after(std::string_view text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix || text.size() == prefix.size() ||
      text.size() > prefix.size() + 5) {
    return 0;
  }
  unsigned int number = 0;
  for (const char c : text.substr(prefix.size())) {
    if (c < '0' || c > '9') {
      return 0;
    }
    number = number * 10 + static_cast<unsigned int>(c - '0');
  }
  return number;
}

}  // namespace

void put_utf8(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool known(unsigned int code_page) {
  return code_page == utf8 || table_of(code_page) != nullptr;
}

unsigned int for_language(std::string_view language) {
  const std::string_view code = language.substr(0, language.find_first_of("_-.@"));
  if (code.size() < 2 || code.size() > 3) {
    return suite_code_page;
  }
  std::string lower(code);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  for (const auto& entry : language_code_pages) {
    for (std::string_view rest = entry.languages; !rest.empty();) {
      const std::size_t blank = rest.find(' ');
      if (rest.substr(0, blank) == lower) {
        return entry.code_page;
      }
      rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
    }
  }
  return suite_code_page;
}

unsigned int for_charset(std::string_view charset) {
  const std::string name = simplified(charset);
  unsigned int code_page = 0;
  if (name == "UTF8") {
    code_page = utf8;
  } else if (name == "KOI8R") {
    code_page = 20866;
  } else if (name == "KOI8U") {
    code_page = 21866;
  } else if (name == "TIS620") {
    code_page = 874;
  } else if (const unsigned int part = number_after(name, "ISO8859"); part != 0) {
    code_page = 28590 + part;
  } else if (const unsigned int number = number_after(name, "CP"); number != 0) {
    code_page = number;
  } else if (const unsigned int windows = number_after(name, "WINDOWS"); windows != 0) {
    code_page = windows;
  } else if (const unsigned int ibm = number_after(name, "IBM"); ibm != 0) {
    code_page = ibm;
  }
  return known(code_page) ? code_page : 0;
}

void Conversion::put(char32_t code, std::string& out) const {
  if (code == none) {
    out += '?';
  } else if (to_ == utf8) {
    put_utf8(code, out);
  } else if (code < 0x80) {
    out += static_cast<char>(code);
  } else {
    const detail::Table* table = table_of(to_);
    char byte = '?';
    for (unsigned k = 0; table != nullptr && k < 128; ++k) {
      if (static_cast<char32_t>(table->upper_half[k]) == code) {
        byte = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += byte;
  }
}

namespace {

// Appends the run of ASCII at `at` in `bytes` (the same in every code page) to `out` in one piece,
// as it is most of the time, and moves `at` past it; false if there is none. A byte at a time
// costs much more where the C++ library's strings are not inlined (WebAssembly).
bool append_ascii(std::string_view bytes, std::size_t& at, std::string& out) {
  std::size_t end = at;
  while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) < 0x80) {
    ++end;
  }
  if (end == at) {
    return false;
  }
  out.append(bytes.substr(at, end - at));
  at = end;
  return true;
}

}  // namespace

void Conversion::convert(std::string_view bytes, std::string& out) {
  if (from_ != utf8) {
    const detail::Table* table = table_of(from_);
    std::size_t at = 0;
    while (at < bytes.size()) {
      if (append_ascii(bytes, at, out)) {
        continue;
      }
      const auto byte = static_cast<unsigned char>(bytes[at++]);
      const auto code = static_cast<char32_t>(table->upper_half[byte - 0x80]);
      put(code == 0 ? none : code, out);
    }
    return;
  }
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (kept_size_ == 0 && append_ascii(bytes, at, out)) {
      continue;
    }
    kept_[kept_size_++] = bytes[at++];
    const auto* sequence = reinterpret_cast<const unsigned char*>(kept_);
    const std::size_t length = utf8_length(sequence[0]);
    if (length == 0) {
      kept_size_ = 0;
      put(none, out);
      continue;
    }
    if (kept_size_ > 1 && (sequence[kept_size_ - 1] & 0xC0) != 0x80) {
      // A character cut short by the start of another: "?" for it, and the new byte again.
      kept_size_ = 0;
      put(none, out);
      --at;
      continue;
    }
    if (kept_size_ == length) {
      kept_size_ = 0;
      put(decode_utf8(sequence, length), out);
    }
  }
}

void Conversion::finish(std::string& out) {
  if (kept_size_ > 0) {
    kept_size_ = 0;
    put(none, out);
  }
}

}  // namespace console::code_pages
