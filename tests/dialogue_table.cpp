// Prints the suite's dialogue table as JSON, for the tests that play it elsewhere (the page in
// the browser): for each program its turns (the prompt each answer waits for, and the answer)
// and what the program built here writes for the whole dialogue with its input redirected.
//
// The texts are bytes (Windows-1251 where a program writes Cyrillic); each byte stands in the
// JSON as the character of the same number, U+0000 to U+00FF.
#include <cstdio>
#include <string>
#include <string_view>

#include "dialogue_json.h"
#include "dialogues.h"
#include "program.h"

int main() {
  using testing_support::dialogues;
  using testing_support::json_bytes;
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
    json += "{\"program\": " + json_bytes(dialogue.program) +
            ", \"turns\": " + testing_support::json_turns(dialogue.turns);
    json += ",\n   \"output\": " + json_bytes(native.out) + "}";
  }
  json += "\n]\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
