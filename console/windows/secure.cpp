// The checked functions of Microsoft's C runtime (microsoft_crt.h) for a program of one's own.
// The reading ones take their format one conversion at a time, each through the C library's own
// scanf, so that the sizes Microsoft's put after %s, %c and %[ are taken out of the arguments;
// each step ends with %n, which tells how much it took and whether it matched at all.
#include "microsoft_crt.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "stop.h"

namespace {

// Ends the program as Windows' invalid parameter handler does, saying which call and why.
[[noreturn]] void invalid(const char* function, const std::string& why) {
  // The function is noreturn, so stop must not come back: callers go straight on to use the
  // pointers and sizes they have just refused, with no return of their own after this call.
  windows_stop::stop(std::string(function) + " " + why + ".");
}

std::string characters(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " character" : " characters");
}

// The next conversion of a format from `at` (just after its '%'): its text, whether it is
// suppressed (*), its width (0 when none) and its conversion character.
struct Conversion {
  std::string text;
  bool suppressed = false;
  std::size_t width = 0;
  char kind = '\0';
};

// Moves the caller's pointer past the conversion, so that scanning goes on from there. For "%20s"
// it starts at "20s" and gives text "20s", width 20 and kind 's'.
Conversion conversion_at(const char*& at) {
  Conversion c;
  const char* start = at;
  if (*at == '*') {
    c.suppressed = true;
    ++at;
  }
  while (*at >= '0' && *at <= '9') {
    c.width = c.width * 10 + static_cast<std::size_t>(*at - '0');
    // Clipping after each digit keeps a long row of digits from overflowing: 1000000 becomes
    // 100000. Only the width is clipped; the text keeps the digits as written.
    c.width = c.width > 100000 ? 100000 : c.width;
    ++at;
  }
  // The test for the end comes first because strchr also finds the terminating zero of its list,
  // and the loop would then run past the format.
  while (*at != '\0' && std::strchr("hlLjztqI", *at) != nullptr) {
    ++at;
  }
  c.kind = *at;
  if (*at == '[') {
    ++at;
    if (*at == '^') {
      ++at;
    }
    // A "]" right after "[" or "[^" belongs to the set and does not close it: "[^]]" is read
    // whole, up to its second "]".
    if (*at == ']') {
      ++at;
    }
    while (*at != '\0' && *at != ']') {
      ++at;
    }
  }
  // At the end of the format the pointer stays on the terminating zero, where the loop in
  // scan_checked stops.
  if (*at != '\0') {
    ++at;
  }
  c.text.assign(start, at);
  return c;
}

// One step of a scan: the C library's scanf (or sscanf, fscanf) of `format` with `target` (none
// when null) and then `taken`. Its result as scanf's.
class Source {
 public:
  virtual ~Source() = default;
  // The format has at most one conversion that stores, for `target`, and ends with %n for `taken`.
  // The caller sets `taken` to -1 first: scanf leaves it so when it stops before the %n.
  virtual int scan(const std::string& format, void* target, int* taken) = 0;
};

class Input : public Source {
 public:
  explicit Input(FILE* stream) : stream_(stream) {}
  int scan(const std::string& format, void* target, int* taken) override {
    // Without a target, `taken` has to be the first argument, since the %n is then the only
    // conversion that stores anything.
    return target == nullptr ? std::fscanf(stream_, format.c_str(), taken)
                             : std::fscanf(stream_, format.c_str(), target, taken);
  }

 private:
  FILE* stream_;
};

// sscanf starts from the beginning of its string at each call, so the place reached is kept here.
// With "%d%d" on "12 34" the first step takes 2 characters and the second reads from " 34".
class Text : public Source {
 public:
  explicit Text(const char* text) : text_(text) {}
  int scan(const std::string& format, void* target, int* taken) override {
    const int result = target == nullptr ? std::sscanf(text_, format.c_str(), taken)
                                         : std::sscanf(text_, format.c_str(), target, taken);
    if (*taken > 0) {
      text_ += *taken;
    }
    return result;
  }

 private:
  const char* text_;
};

// Cuts the format into steps, each the plain text before a conversion and the conversion: "%d,
// %20s" is scanned as "%d%n" and then ", %20ms%n". The arguments are taken in the format's order,
// one va_arg after another. Returns the number of conversions stored, or EOF when input ends
// before the first.
int scan_checked(Source& source, const char* format, std::va_list arguments) {
  int assigned = 0;
  std::string step;  // the text of the format before the next conversion, and the conversion
  for (const char* at = format; *at != '\0';) {
    if (*at != '%' || at[1] == '%') {
      step += *at == '%' ? "%%" : std::string(1, *at);
      at += *at == '%' ? 2 : 1;
      if (*at != '\0') {
        continue;
      }
      // The format ends with text: it is matched as scanf matches it.
      int taken = -1;
      // The result is not needed: text at the end of the format stores nothing, but matching it
      // still moves the source on.
      source.scan(step + "%n", nullptr, &taken);
      return assigned;
    }
    ++at;
    const Conversion c = conversion_at(at);
    int taken = -1;
    int result = 0;
    if (c.suppressed || c.kind == 'n') {
      // A suppressed conversion has no argument in the call; taking one here would shift all the
      // later ones.
      void* target = c.suppressed ? nullptr : va_arg(arguments, void*);
      result = source.scan(step + "%" + c.text + "%n", target, &taken);
    } else if (c.kind == 's' || c.kind == 'c' || c.kind == '[') {
      char* buffer = va_arg(arguments, char*);
      // The size follows its buffer in the arguments, so the two are taken in separate statements,
      // in that order.
      const std::size_t size = va_arg(arguments, unsigned int);
      // Into a buffer of the C library's own first (%m), then into the program's if it fits.
      const std::string with_room = "%" + (c.width > 0 ? std::to_string(c.width) : std::string()) +
                                    "m" + c.text.substr(c.text.find_first_not_of("0123456789"));
      char* read = nullptr;
      result = source.scan(step + with_room + "%n", &read, &taken);
      if (read != nullptr) {
        // %s and %[ need room for the terminating zero, %c does not: "abc" needs a size of 4,
        // while a plain %c needs 1.
        const std::size_t length =
            c.kind == 'c' ? (c.width > 0 ? c.width : 1) : std::strlen(read) + 1;
        const bool fits = buffer != nullptr && length <= size;
        if (fits) {
          std::memcpy(buffer, read, length);
        } else if (buffer != nullptr && size > 0) {
          // What does not fit is not cut short: the buffer is left an empty string, and the scan
          // ends below without counting this conversion.
          buffer[0] = '\0';
        }
        // The C library allocated this for %m; it is freed before the return below, so that both
        // outcomes release it.
        std::free(read);
        if (!fits) {
          return assigned;
        }
      }
    } else {
      result = source.scan(step + "%" + c.text + "%n", va_arg(arguments, void*), &taken);
    }
    // This text has been matched already; left in place, it would be asked of the input again in
    // the next step.
    step.clear();
    if (result == EOF) {
      return assigned == 0 ? EOF : assigned;
    }
    // The result alone cannot tell a mismatch, as a suppressed conversion gives 0 even when it
    // matches. For "%d,%d" on "7;8" the second step stops at ";", `taken` stays -1, and 1 is
    // returned.
    if (taken < 0) {
      return assigned;
    }
    assigned += c.suppressed || c.kind == 'n' ? 0 : 1;
  }
  return assigned;
}

// The digits of `value` in `radix`: negative only in base 10, else as the unsigned number.
std::string digits_of(int value, int radix) {
  std::string text;
  const bool negative = radix == 10 && value < 0;
  // Negating as unsigned also holds for the least int, whose positive value no int has. In base
  // 16, -255 is not negated and gives "ffffff01".
  unsigned int left =
      negative ? 0U - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
  // The body runs once even for zero, which gives "0" and not an empty text.
  do {
    text.insert(text.begin(),
                "0123456789abcdefghijklmnopqrstuvwxyz"[left % static_cast<unsigned int>(radix)]);
    left /= static_cast<unsigned int>(radix);
  } while (left != 0);
  return negative ? "-" + text : text;
}

}  // namespace

extern "C" {

int scanf_s(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  Input input(stdin);
  const int result = scan_checked(input, format, arguments);
  va_end(arguments);
  return result;
}

int fscanf_s(FILE* stream, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  Input input(stream);
  const int result = scan_checked(input, format, arguments);
  va_end(arguments);
  return result;
}

int sscanf_s(const char* text, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  Text source(text);
  const int result = scan_checked(source, format, arguments);
  va_end(arguments);
  return result;
}

char* gets_s(char* buffer, rsize_t size) {
  if (buffer == nullptr || size == 0) {
    invalid("gets_s", "was given no buffer");
  }
  std::size_t length = 0;
  int c = std::getchar();
  // Only an end of input before any character gives null; an empty line gives an empty string, and
  // a last line without a newline is returned as usual.
  if (c == EOF) {
    buffer[0] = '\0';
    return nullptr;
  }
  for (; c != EOF && c != '\n'; c = std::getchar()) {
    // One place is kept for the terminating zero: a buffer of 4 takes "abc", and a fourth
    // character ends the program.
    if (length + 1 >= size) {
      buffer[0] = '\0';
      invalid("gets_s", "read a line longer than its buffer of " + characters(size));
    }
    buffer[length++] = static_cast<char>(c);
  }
  buffer[length] = '\0';
  return buffer;
}

errno_t strcpy_s(char* destination, rsize_t size, const char* source) {
  if (destination == nullptr || size == 0 || source == nullptr) {
    invalid("strcpy_s", "was given no buffer or no text");
  }
  const std::size_t length = std::strlen(source);
  if (length >= size) {
    destination[0] = '\0';
    invalid("strcpy_s", "was given a buffer of " + characters(size) + " for a text of " +
                            std::to_string(length));
  }
  std::memcpy(destination, source, length + 1);
  return 0;
}

errno_t strncpy_s(char* destination, rsize_t size, const char* source, rsize_t count) {
  if (destination == nullptr || size == 0 || source == nullptr) {
    invalid("strncpy_s", "was given no buffer or no text");
  }
  std::size_t length = 0;
  // The count is tested first, so a source without a terminating zero is not read past `count`
  // characters.
  while (length < count && source[length] != '\0') {
    ++length;
  }
  errno_t result = 0;
  if (length >= size) {
    if (count != _TRUNCATE) {
      destination[0] = '\0';
      invalid("strncpy_s", "was given a buffer of " + characters(size) + " for a text of " +
                               std::to_string(length));
    }
    // With _TRUNCATE, "hello" into a buffer of 4 becomes "hel" and the result is STRUNCATE; with a
    // count of 5 the program would have ended above.
    length = size - 1;
    result = STRUNCATE;
  }
  std::memcpy(destination, source, length);
  destination[length] = '\0';
  return result;
}

errno_t strcat_s(char* destination, rsize_t size, const char* source) {
  if (destination == nullptr || size == 0 || source == nullptr) {
    invalid("strcat_s", "was given no buffer or no text");
  }
  const std::size_t start = strnlen(destination, size);
  // strnlen gives `size` itself when it finds no terminating zero within the buffer.
  if (start == size) {
    destination[0] = '\0';
    invalid("strcat_s", "was given a buffer of " + characters(size) + " with no end of text in it");
  }
  const std::size_t length = std::strlen(source);
  if (start + length >= size) {
    destination[0] = '\0';
    invalid("strcat_s", "was given a buffer of " + characters(size) + " for a text of " +
                            std::to_string(start + length));
  }
  std::memcpy(destination + start, source, length + 1);
  return 0;
}

int vsprintf_s(char* buffer, size_t size, const char* format, va_list arguments) {
  if (buffer == nullptr || size == 0 || format == nullptr) {
    invalid("sprintf_s", "was given no buffer or no format");
  }
  // vsnprintf returns the length the whole text needs, even when it writes less, so a result of
  // `size` or more means the text was cut.
  const int written = std::vsnprintf(buffer, size, format, arguments);
  if (written < 0 || static_cast<std::size_t>(written) >= size) {
    buffer[0] = '\0';
    invalid("sprintf_s", "was given a buffer of " + characters(size) + " for a text of " +
                             std::to_string(written));
  }
  return written;
}

int sprintf_s(char* buffer, size_t size, const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int written = vsprintf_s(buffer, size, format, arguments);
  va_end(arguments);
  return written;
}

int printf_s(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  const int written = std::vprintf(format, arguments);
  va_end(arguments);
  return written;
}

errno_t _itoa_s(int value, char* buffer, size_t size, int radix) {
  if (buffer == nullptr || size == 0 || radix < 2 || radix > 36) {
    invalid("_itoa_s", "was given no buffer or a base out of 2 to 36");
  }
  const std::string text = digits_of(value, radix);
  if (text.size() >= size) {
    buffer[0] = '\0';
    invalid("_itoa_s", "was given a buffer of " + characters(size) + " for a number of " +
                           std::to_string(text.size()));
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return 0;
}

// No size is given, so the buffer must hold the longest result: 33 bytes in base 2, 12 in base 10.
// A base out of range gives an empty string here, where _itoa_s ends the program.
char* _itoa(int value, char* buffer, int radix) {
  if (radix < 2 || radix > 36) {
    buffer[0] = '\0';
    return buffer;
  }
  const std::string text = digits_of(value, radix);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

errno_t fopen_s(FILE** file, const char* name, const char* mode) {
  if (file == nullptr || name == nullptr || mode == nullptr) {
    invalid("fopen_s", "was given no place for the file, or no name or mode");
  }
  *file = std::fopen(name, mode);
  // On failure the caller's pointer has already been set to null, and errno is read before another
  // call can change it.
  return *file != nullptr ? 0 : errno;
}

}  // extern "C"
