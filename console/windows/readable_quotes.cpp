// The messages of a compiler that reads its source only as UTF-8 (Clang), about a program of
// one's own compiled in Windows-1251 (scripts/own-program, for ./run FILE.cpp): such a compiler
// quotes each byte of a line that is no UTF-8 as "<CF>", so a line with Cyrillic reads
// "<CF><F0><E8>...". Here each quoted line is shown with its characters again, and the marks
// under it (the caret, the tildes) are moved with them, so that they stand under the character
// they mark. A quote that is not the one expected of its line is left as it is, as is every
// other line of the messages; the colours of the messages are kept.
//   readable-quotes PREPARED.cpp < MESSAGES > MESSAGES
// PREPARED.cpp is the file compiled, whose first line is the #line that names the learner's file.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "code_pages.h"

namespace {

constexpr std::size_t tab_stop = 8;

// How many bytes a UTF-8 character with this first byte has, 0 where none starts so, and
// whether the bytes from `at` are one such whole character, as the compiler decodes them.
std::size_t utf8_character(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > bytes.size()) {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

// A piece of a line as the compiler shows it: the bytes of the line it stands for, where it
// starts on the screen and how wide it is there, and the same for the line shown again.
struct Piece {
  std::size_t from = 0;
  std::size_t to = 0;
  std::size_t start = 0;
  std::size_t width = 0;
  std::size_t new_start = 0;
  std::size_t new_width = 0;
};

struct Shown {
  std::string quoted;  // the line as the compiler quotes it (tabs widened)
  std::string text;    // the line as it was written (tabs widened)
  std::vector<Piece> pieces;
};

// A line of the compiled source, as the compiler quotes it and as it reads again.
Shown shown(std::string_view line) {
  Shown result;
  std::size_t column = 0;
  std::size_t new_column = 0;
  for (std::size_t k = 0; k < line.size();) {
    Piece piece{k, k + 1, column, 1, new_column, 1};
    const auto byte = static_cast<unsigned char>(line[k]);
    if (byte == '\t') {
      piece.width = tab_stop - column % tab_stop;
      piece.new_width = tab_stop - new_column % tab_stop;
      result.quoted.append(piece.width, ' ');
      result.text.append(piece.new_width, ' ');
    } else if (byte < 0x80) {
      result.quoted += static_cast<char>(byte);
      result.text += static_cast<char>(byte);
    } else {
      // Bytes that happen to be a UTF-8 character are shown as that one character.
      const std::size_t length = utf8_character(line, k);
      static constexpr char digits[] = "0123456789ABCDEF";
      if (length > 0) {
        piece.to = k + length;
        result.quoted.append(line.substr(k, length));
      } else {
        result.quoted += {'<', digits[byte >> 4], digits[byte & 0xF], '>'};
        piece.width = 4;
      }
      console::code_pages::Conversion to_utf8(1251, console::code_pages::utf8);
      to_utf8.convert(line.substr(piece.from, piece.to - piece.from), result.text);
      piece.new_width = piece.to - piece.from;
    }
    column += piece.width;
    new_column += piece.new_width;
    k = piece.to;
    result.pieces.push_back(piece);
  }
  return result;
}

// A line of the messages: its text without the colours' escape sequences, and each sequence
// with the place in that text where it stands.
struct Coloured {
  std::string plain;
  std::vector<std::pair<std::size_t, std::string>> escapes;
};

Coloured uncoloured(std::string_view line) {
  Coloured result;
  for (std::size_t k = 0; k < line.size();) {
    if (line[k] == '\x1b' && k + 1 < line.size() && line[k + 1] == '[') {
      std::size_t end = k + 2;
      while (end < line.size() && !(line[end] >= '@' && line[end] <= '~')) {
        ++end;
      }
      end = end < line.size() ? end + 1 : end;
      result.escapes.emplace_back(result.plain.size(), std::string(line.substr(k, end - k)));
      k = end;
    } else {
      result.plain += line[k++];
    }
  }
  return result;
}

// The byte of UTF-8 text `text` where screen column `column` begins.
std::size_t byte_at(std::string_view text, std::size_t column) {
  std::size_t k = 0;
  for (std::size_t seen = 0; k < text.size(); ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80 && seen++ == column) {
      return k;
    }
  }
  return k;
}

// Where screen column `column` of the quote is in the line shown again.
std::size_t moved(const std::vector<Piece>& pieces, std::size_t column) {
  for (const Piece& piece : pieces) {
    if (column < piece.start + piece.width) {
      const std::size_t within = column - piece.start;
      return piece.new_start + (within < piece.new_width ? within : piece.new_width - 1);
    }
  }
  return pieces.empty() ? column
                        : pieces.back().new_start + pieces.back().new_width +
                              (column - pieces.back().start - pieces.back().width);
}

// A quote's prefix: blanks, the line's number, " | "; the number, and the byte after the prefix.
bool quote_prefix(std::string_view plain, std::size_t& number, std::size_t& after) {
  std::size_t k = 0;
  while (k < plain.size() && plain[k] == ' ') {
    ++k;
  }
  const std::size_t digits_from = k;
  number = 0;
  while (k < plain.size() && plain[k] >= '0' && plain[k] <= '9' && k - digits_from < 9) {
    number = number * 10 + static_cast<std::size_t>(plain[k] - '0');
    ++k;
  }
  if (k == digits_from || plain.substr(k, 3) != " | ") {
    return false;
  }
  after = k + 3;
  return true;
}

// The line under a quote: blanks, " | ", then the marks; the byte after the prefix.
bool under_prefix(std::string_view plain, std::size_t& after) {
  std::size_t k = 0;
  while (k < plain.size() && plain[k] == ' ') {
    ++k;
  }
  if (k == 0 || (plain.substr(k, 2) != "| " && plain.substr(k) != "|")) {
    return false;
  }
  after = k + 2;
  return true;
}

// The line a message is about, from its "FILE:LINE:COLUMN: error: " (warning, note); 0 for a
// line that is none such.
std::size_t location_of(std::string_view plain) {
  for (const std::string_view kind : {": error: ", ": fatal error: ", ": warning: ", ": note: "}) {
    const std::size_t found = plain.find(kind);
    if (found == std::string_view::npos) {
      continue;
    }
    // Back over ":COLUMN" and ":LINE".
    std::size_t k = found;
    std::size_t numbers[2] = {0, 0};
    for (std::size_t& number : numbers) {
      std::size_t digits = 0;
      std::size_t scale = 1;
      while (k > 0 && plain[k - 1] >= '0' && plain[k - 1] <= '9' && digits < 9) {
        number += static_cast<std::size_t>(plain[k - 1] - '0') * scale;
        scale *= 10;
        --k;
        ++digits;
      }
      if (digits == 0 || k == 0 || plain[k - 1] != ':') {
        return 0;
      }
      --k;
    }
    return numbers[1];
  }
  return 0;
}

// Whether a line is only the marks under a quote: blanks, carets and tildes.
bool only_marks(std::string_view plain) {
  return plain.find_first_not_of(" ^~") == std::string_view::npos &&
         plain.find_first_of("^~") != std::string_view::npos;
}

std::string trimmed_end(std::string_view text) {
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return std::string(text);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: readable-quotes PREPARED.cpp < MESSAGES\n";
    return 2;
  }
  std::ifstream prepared_file(argv[1], std::ios::binary);
  const std::string prepared{std::istreambuf_iterator<char>(prepared_file),
                             std::istreambuf_iterator<char>()};
  // The source's lines, from the learner's line 1 on (after the #line before it).
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start <= prepared.size();) {
    std::size_t end = prepared.find('\n', start);
    end = end == std::string::npos ? prepared.size() : end;
    std::string_view line(prepared.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    lines.push_back(line);
    start = end + 1;
  }
  const std::string messages{std::istreambuf_iterator<char>(std::cin),
                             std::istreambuf_iterator<char>()};
  std::vector<std::string> out;
  for (std::size_t start = 0; start < messages.size();) {
    std::size_t end = messages.find('\n', start);
    end = end == std::string::npos ? messages.size() : end;
    out.emplace_back(messages.substr(start, end - start));
    start = end + 1;
  }
  const bool ends_with_newline = !messages.empty() && messages.back() == '\n';
  // Clang from 16 on numbers its quotes ("   12 | "); before, a quote is the line after the
  // message's own, which names its line.
  std::size_t location = 0;
  for (std::size_t at = 0; at < out.size(); ++at) {
    const Coloured quote = uncoloured(out[at]);
    if (const std::size_t line_number = location_of(quote.plain); line_number != 0) {
      location = line_number;
      continue;
    }
    std::size_t number = 0;
    std::size_t after = 0;
    const bool numbered = quote_prefix(quote.plain, number, after);
    if (!numbered) {
      number = location;
    }
    location = 0;
    if (number == 0 || number >= lines.size()) {
      continue;
    }
    const Shown line = shown(lines[number]);
    if (line.quoted == line.text ||
        trimmed_end(std::string_view(quote.plain).substr(after)) != trimmed_end(line.quoted)) {
      continue;
    }
    // The quote again, each colour where it stood: before the piece it stood before.
    std::string again = quote.plain.substr(0, after);
    std::size_t escape = 0;
    auto put_escapes_up_to = [&](std::size_t plain_byte) {
      for (; escape < quote.escapes.size() && quote.escapes[escape].first <= plain_byte; ++escape) {
        again += quote.escapes[escape].second;
      }
    };
    put_escapes_up_to(after == 0 ? 0 : after - 1);
    for (const Piece& piece : line.pieces) {
      put_escapes_up_to(after + byte_at(line.quoted, piece.start));
      again += line.text.substr(byte_at(line.text, piece.new_start),
                                byte_at(line.text, piece.new_start + piece.new_width) -
                                    byte_at(line.text, piece.new_start));
    }
    put_escapes_up_to(quote.plain.size());
    out[at] = again;
    if (at + 1 >= out.size()) {
      continue;
    }
    const Coloured under = uncoloured(out[at + 1]);
    std::size_t marks_from = 0;
    if (numbered ? !under_prefix(under.plain, marks_from) : !only_marks(under.plain)) {
      continue;
    }
    // The marks at their new columns; a caret wins over a tilde that lands on its column.
    std::string marks;
    const std::string_view old_marks =
        marks_from < under.plain.size() ? std::string_view(under.plain).substr(marks_from) : "";
    for (std::size_t column = 0; column < old_marks.size(); ++column) {
      const char mark = old_marks[column];
      if (mark == ' ') {
        continue;
      }
      const std::size_t to = moved(line.pieces, column);
      if (marks.size() <= to) {
        marks.resize(to + 1, ' ');
      }
      if (marks[to] == ' ' || mark == '^') {
        marks[to] = mark;
      }
    }
    std::string moved_under = under.plain.substr(0, std::min(marks_from, under.plain.size()));
    for (const auto& [place, sequence] : under.escapes) {
      moved_under += sequence;
    }
    out[at + 1] = moved_under + marks;
  }
  for (std::size_t at = 0; at < out.size(); ++at) {
    std::cout << out[at];
    if (at + 1 < out.size() || ends_with_newline) {
      std::cout << '\n';
    }
  }
  return std::cout ? 0 : 1;
}
