// What a program built for stepping does at a stop (stepping.h): the report, written as JSON, to
// the page, which answers with the next command and the breakpoints.
#include "stepping.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

namespace {

extern "C" {
__attribute__((import_module("terminal"), import_name("step_pause"))) int terminal_step_pause(
    const char* report, std::size_t size, unsigned char* lines, std::size_t count);
__attribute__((import_module("terminal"), import_name("step_begin"))) void terminal_step_begin(
    const int* depth);
}

std::string report;

constexpr std::size_t most_characters = 200;
constexpr int deepest = 8;                  // values inside values, at most
constexpr std::size_t first_budget = 2000;  // the items of one report, at first

// `c` in a C++ literal quoted by `quote`.
void escape(std::string& out, char c, char quote) {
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

// `text` as a string of JSON.
void json(std::string& out, const char* text, std::size_t size) {
  out += '"';
  for (std::size_t k = 0; k < size; ++k) {
    const char c = text[k];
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

template <class T>
void number(std::string& out, T value, int base = 10) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value, base);
  out.append(digits, result.ptr);
}

template <class T>
void shortest(std::string& out, T value) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out += '"';
  out.append(digits, result.ptr);
  out += '"';
}

// The bytes of the program's memory from `address` on (it ends there: reading past it traps).
std::size_t readable(const void* address) {
  const auto end = __builtin_wasm_memory_size(0) * 65536;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  return at < end ? end - at : 0;
}

void write_variables(__stepping::Out& out, const __stepping::Variable* variables, bool& first) {
  for (; variables != nullptr && variables->name != nullptr; ++variables) {
    report += first ? "{\"name\":" : ",{\"name\":";
    first = false;
    out.json_string(variables->name);
    report += ",\"kind\":\"";
    report += variables->kind;
    report += "\",\"value\":";
    if (variables->put == nullptr) {
      report += "null";
    } else {
      out.depth = 0;
      out.first = true;
      variables->put(out, *variables);
    }
    report += '}';
  }
}

}  // namespace

namespace __stepping {

void Out::raw(const char* text) {
  report += text;
}
void Out::raw(const char* text, size_t size) {
  report.append(text, size);
}
void Out::json_string(const char* text) {
  json(report, text, std::char_traits<char>::length(text));
}
void Out::integer(long long value) {
  report += '"';
  number(report, value);
  report += '"';
}
void Out::natural(unsigned long long value) {
  report += '"';
  number(report, value);
  report += '"';
}
void Out::floating(double value) {
  shortest(report, value);
}
void Out::floating(float value) {
  shortest(report, value);
}
void Out::character(char value) {
  std::string shown = "'";
  escape(shown, value, '\'');
  shown += "' ";
  number(shown, static_cast<int>(static_cast<signed char>(value)));
  json(report, shown.data(), shown.size());
}
void Out::pointer(const void* value) {
  if (value == nullptr) {
    report += "\"nullptr\"";
    return;
  }
  std::string shown = "0x";
  number(shown, reinterpret_cast<std::uintptr_t>(value), 16);
  json(report, shown.data(), shown.size());
}
void Out::c_string(const char* value) {
  if (value == nullptr) {
    report += "\"nullptr\"";
    return;
  }
  const std::size_t most = readable(value);
  std::size_t length = 0;
  while (length < most && length <= most_characters && value[length] != '\0') {
    ++length;
  }
  if (most == 0) {
    pointer(value);
  } else {
    text(value, length);
  }
}
void Out::text(const char* characters, size_t size) {
  std::string shown = "\"";
  for (std::size_t k = 0; k < size && k < most_characters; ++k) {
    escape(shown, characters[k], '"');
  }
  shown += size > most_characters ? "\"..." : "\"";
  json(report, shown.data(), shown.size());
}

bool Out::begin(long long size) {
  ++depth;
  report += '{';
  if (size >= 0) {
    report += "\"size\":";
    number(report, size);
    report += ',';
  }
  report += "\"items\":[";
  first = true;
  cut = depth > deepest;
  return !cut;
}

// Whether `out` shows one more item (the element at `index` of a container, or a member with
// `index` -1): it begins it if so, its name or key to come.
bool begin_item(Out& out, long long index, const char* opening) {
  if (out.budget == 0 || (index >= 0 && static_cast<unsigned long long>(index) >= out.limit)) {
    out.cut = true;
    return false;
  }
  --out.budget;
  if (!out.first) {
    report += ',';
  }
  out.first = false;
  report += opening;
  return true;
}

bool Out::item(const char* name) {
  if (!begin_item(*this, -1, "{\"name\":")) {
    return false;
  }
  json_string(name);
  report += ",\"value\":";
  return true;
}

bool Out::item(long long index) {
  if (!begin_item(*this, index, "{\"name\":\"[")) {
    return false;
  }
  number(report, index);
  report += "]\",\"value\":";
  return true;
}

bool Out::key(long long index) {
  return begin_item(*this, index, "{\"key\":");
}

void Out::value() {
  report += ",\"value\":";
}

void Out::close() {
  report += '}';
}

void Out::end() {
  report += cut ? "],\"more\":true}" : "]}";
  cut = false;
  first = false;
  --depth;
}

}  // namespace __stepping

// Where the depth of the calls is: the page reads it there when the calls ran out of stack, to
// say how deep they went.
void __step_begin() {
  terminal_step_begin(&__stepping::depth);
}

void __step_report(int line, const __stepping::Variable* variables) {
  using namespace __stepping;
  out_call = 0;
  // What the program has written so far is on the screen at each stop, as it is written.
  std::cout.flush();
  std::fflush(stdout);
  // `more` asks for ten times as many elements of each value, up to 100,000 of a container.
  std::size_t scale = 1;
  for (;;) {
    Out writer;
    writer.limit = 100 * scale;
    writer.budget = first_budget * scale;
    report.clear();
    report += "{\"line\":";
    number(report, line);
    report += ",\"stack\":[";
    for (const __step_frame* frame = __step_frame::top; frame != nullptr; frame = frame->caller) {
      report += frame == __step_frame::top ? "{\"name\":" : ",{\"name\":";
      writer.json_string(frame->name);
      report += ",\"line\":";
      number(report, frame->line);
      report += '}';
    }
    report += "],\"variables\":[";
    bool first = true;
    write_variables(writer, variables, first);
    write_variables(writer, __step_frame::top->globals, first);
    report += "]}";
    const int command = terminal_step_pause(report.data(), report.size(), breakpoints, line_count);
    switch (command) {
      case into:
        target = INT_MAX;
        target_call = 0;
        return;
      case next:
        target = depth;
        target_call = __step_frame::top->id;
        return;
      case out:
        target = depth - 1;
        target_call = __step_frame::top->caller == nullptr ? 0 : __step_frame::top->caller->id;
        out_call = target_call;
        return;
      case more:
        if (scale < 1000) {
          scale *= 10;
        }
        continue;
      default:
        target = -1;
        target_call = 0;
        return;
    }
  }
}
