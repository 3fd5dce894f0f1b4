// The dialogue table's parts as JSON, for dialogue-table and dialogue-inputs. Bytes stand as a
// JSON string, each byte as the character of the same number, U+0000 to U+00FF (Windows-1251
// where a program writes Cyrillic), escaped where it is not printable ASCII.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "program.h"

namespace testing_support {

inline std::string json_bytes(std::string_view bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
      text += c;
    } else {
      char escape[7];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      text += escape;
    }
  }
  return text + '"';
}

// A dialogue's turns: [{"prompt": BYTES, "answer": BYTES}, ...].
inline std::string json_turns(std::initializer_list<Turn> turns) {
  std::string json = "[";
  bool first = true;
  for (const auto& turn : turns) {
    json += first ? "" : ", ";
    first = false;
    json += "{\"prompt\": " + json_bytes(turn.prompt) + ", \"answer\": " + json_bytes(turn.answer) +
            "}";
  }
  return json + "]";
}

}  // namespace testing_support
