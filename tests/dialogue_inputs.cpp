// Prints each program's dialogue in the suite's table as JSON, for the checks of a learner's
// program against an exercise (./run --check, the page's Check): [{"program": NAME, "turns":
// [{"prompt": BYTES, "answer": BYTES}]}], the bytes as dialogue-table writes them. What the
// dialogue expects is what the suite's own program writes for that input, as dialogue-table has it.
// Built with the programs, without the tests' libraries.
#include <cstdio>
#include <string>

#include "dialogue_json.h"
#include "dialogues.h"

int main() {
  using testing_support::json_bytes;
  std::string json = "[\n";
  bool first = true;
  for (const auto& dialogue : testing_support::dialogues) {
    json += first ? "  " : ",\n  ";
    first = false;
    json += "{\"program\": " + json_bytes(dialogue.program) +
            ", \"turns\": " + testing_support::json_turns(dialogue.turns);
    json += "}";
  }
  json += "\n]\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
