// Prints the suite's dialogue table as JSON, for the tests that play it elsewhere (the page in
// the browser): for each program its turns (the prompt each answer waits for, and the answer)
// and what the program built here writes for the whole dialogue with its input redirected.
//
// The texts are bytes (Windows-1251 where a program writes Cyrillic); each byte stands in the
// JSON as the character of the same number, U+0000 to U+00FF.
#include <cstdio>
#include <string>
#include <string_view>

#include "dialogues.h"
#include "program.h"

namespace {

std::string json_bytes(std::string_view bytes) {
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

}  // namespace

int main() {
  using testing_support::dialogues;
  std::string json = "[\n";
  bool first = true;
  for (const auto& dialogue : dialogues) {
    const auto native = testing_support::run(dialogue.program, dialogue.input());
    if (native.status != 0 || native.timed_out) {
      std::fprintf(stderr, "%.*s did not end its dialogue\n",
                   static_cast<int>(dialogue.program.size()), dialogue.program.data());
      return 1;
    }
    json += first ? "  " : ",\n  ";
    first = false;
    json += "{\"program\": " + json_bytes(dialogue.program) + ", \"turns\": [";
    bool first_turn = true;
    for (const auto& turn : dialogue.turns) {
      json += first_turn ? "" : ", ";
      first_turn = false;
      json += "{\"prompt\": " + json_bytes(turn.prompt) +
              ", \"answer\": " + json_bytes(turn.answer) + "}";
    }
    json += "],\n   \"output\": " + json_bytes(native.out) + "}";
  }
  json += "\n]\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
