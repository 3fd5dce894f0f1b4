// The runtime of a program built for stepping on the page: the stepping copy of its source
// (web/stepping.js) calls __step_stops before each statement and __step_pause where that says
// to stop, and keeps a __step_frame in each function for the call stack. Whether to stop is
// decided here, in the program, from the depth of calls the last command asked for and the
// breakpoints: the page hears of a stop only, so that a run to the next breakpoint runs at the
// program's own speed. At a stop the report (the line, the call stack, the variables' values)
// goes to the page, which answers with the next command and the breakpoints.
#pragma once

#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <string>
#include <type_traits>

namespace stepping {

// What the page answers at a stop.
enum Command : int { into = 0, next = 1, out = 2, run = 3 };

using Put = bool (*)(std::string&, const void*);

struct Variable {
  const char* name;
  char kind;  // 'l' a local, 'p' a parameter, 'm' a member of this
  Put put;    // writes the value, false for a type it cannot show
  const void* address;
};

// Lines (below 65536) with a breakpoint, as the page set them at the last stop.
inline constexpr std::size_t line_count = 65536;
inline unsigned char breakpoints[line_count];
// A statement stops where the depth of calls is at most `target`: none until main begins, each
// one after Into, those of the same call or its callers after Next, of its callers after Out.
inline int target = -1;
inline int depth = 0;

__attribute__((import_module("terminal"), import_name("step_pause"))) int page_pause(
    const char* report, std::size_t size, unsigned char* lines, std::size_t count);

inline void escape(std::string& out, char c, char quote) {
  switch (c) {
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\0':
      out += "\\0";
      return;
    case '\\':
      out += "\\\\";
      return;
    default:
      if (c == quote) {
        out += '\\';
      }
      out += c;
  }
}

inline constexpr std::size_t most_characters = 200;
inline constexpr std::size_t most_elements = 100;

inline void text(std::string& out, const char* characters, std::size_t size) {
  out += '"';
  for (std::size_t k = 0; k < size && k < most_characters; ++k) {
    escape(out, characters[k], '"');
  }
  out += size > most_characters ? "\"..." : "\"";
}

template <class T>
void number(std::string& out, T value) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

template <class T>
bool put(std::string& out, const T& value) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, bool>) {
    out += value ? "true" : "false";
  } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, signed char> ||
                       std::is_same_v<U, unsigned char>) {
    out += '\'';
    escape(out, static_cast<char>(value), '\'');
    out += "' ";
    number(out, static_cast<int>(value));
  } else if constexpr (std::is_integral_v<U> || std::is_floating_point_v<U>) {
    number(out, value);
  } else if constexpr (std::is_enum_v<U>) {
    number(out, static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_array_v<U>) {
    using Element = std::remove_cv_t<std::remove_extent_t<U>>;
    constexpr std::size_t size = std::extent_v<U>;
    if constexpr (std::is_same_v<Element, char>) {
      std::size_t length = 0;
      while (length < size && value[length] != '\0') {
        ++length;
      }
      text(out, value, length);
    } else {
      out += '{';
      for (std::size_t k = 0; k < size && k < most_elements; ++k) {
        if (k > 0) {
          out += ", ";
        }
        if (!put(out, value[k])) {
          return false;
        }
      }
      out += size > most_elements ? ", ...}" : "}";
    }
  } else if constexpr (std::is_same_v<U, std::string>) {
    text(out, value.data(), value.size());
  } else if constexpr (std::is_pointer_v<U> || std::is_null_pointer_v<U>) {
    if (value == nullptr) {
      out += "nullptr";
    } else {
      char digits[16];
      const auto result = std::to_chars(digits, digits + sizeof digits,
                                        reinterpret_cast<std::uintptr_t>(value), 16);
      out += "0x";
      out.append(digits, result.ptr);
    }
  } else {
    return false;
  }
  return true;
}

template <class T>
bool put_at(std::string& out, const void* address) {
  return put(out, *static_cast<const T*>(address));
}

// `text` as a string of JSON.
inline void json(std::string& out, const std::string& text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xf];
      out += hex[c & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace stepping

// The frame of one call, from its start to its end, in the chain of calls from main.
struct __step_frame {
  inline static __step_frame* top = nullptr;
  const char* name;
  int line = 0;  // of the statement it is at, or at which it called the one above it
  __step_frame* caller;

  __step_frame(const char* function, int is_main) : name(function), caller(top) {
    top = this;
    ++stepping::depth;
    if (is_main != 0 && caller == nullptr) {
      stepping::target = INT_MAX;  // a run begins paused at main's first statement
    }
  }
  ~__step_frame() {
    top = caller;
    --stepping::depth;
  }
  __step_frame(const __step_frame&) = delete;
  __step_frame& operator=(const __step_frame&) = delete;
};

template <class T>
stepping::Variable __step_var(const char* name, char kind, const T* address) {
  return {name, kind, &stepping::put_at<T>, address};
}

// Before each statement: whether it stops there.
inline bool __step_stops(int line) {
  __step_frame::top->line = line;
  return stepping::depth <= stepping::target ||
         stepping::breakpoints[static_cast<unsigned>(line) & 0xffff] != 0;
}

// A stop: the report to the page, and the command it answers with.
[[gnu::noinline]] inline void __step_pause(int line,
                                           std::initializer_list<stepping::Variable> variables) {
  static std::string report;
  std::string value;
  report.clear();
  report += "{\"line\":";
  stepping::number(report, line);
  report += ",\"stack\":[";
  for (const __step_frame* frame = __step_frame::top; frame != nullptr; frame = frame->caller) {
    report += frame == __step_frame::top ? "{\"name\":" : ",{\"name\":";
    stepping::json(report, frame->name);
    report += ",\"line\":";
    stepping::number(report, frame->line);
    report += '}';
  }
  report += "],\"variables\":[";
  bool first = true;
  for (const stepping::Variable& variable : variables) {
    report += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    stepping::json(report, variable.name);
    report += ",\"kind\":\"";
    report += variable.kind;
    report += "\",\"value\":";
    value.clear();
    if (variable.put(value, variable.address)) {
      stepping::json(report, value);
    } else {
      report += "null";
    }
    report += '}';
  }
  report += "]}";
  // What the program has written so far is on the screen at each stop, as it is written.
  std::cout.flush();
  std::fflush(stdout);
  switch (stepping::page_pause(report.data(), report.size(), stepping::breakpoints,
                               stepping::line_count)) {
    case stepping::into:
      stepping::target = INT_MAX;
      break;
    case stepping::next:
      stepping::target = stepping::depth;
      break;
    case stepping::out:
      stepping::target = stepping::depth - 1;
      break;
    default:
      stepping::target = -1;
      break;
  }
}
