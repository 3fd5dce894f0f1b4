// dialogue-inputs DIR: writes the answers of each program's ordinary dialogue, as one redirected
// standard input holds them, to DIR/<program>. The benchmark runs these dialogues.
#include <cstdio>
#include <fstream>
#include <string>

#include "dialogues.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dialogue-inputs DIR\n");
    return 2;
  }
  for (const auto& dialogue : testing_support::dialogues) {
    const std::string input = dialogue.input();
    std::ofstream file(std::string(argv[1]) + "/" + std::string(dialogue.program),
                       std::ios::binary);
    if (!file.write(input.data(), static_cast<std::streamsize>(input.size()))) {
      std::fprintf(stderr, "dialogue-inputs: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
