// Starts the programs many times, several at a time, the way the tests start them (pipes for
// standard input, output and error), and reports every run that ends otherwise than the same
// program built natively: another status, a time-out, other output, anything on standard
// error. It finds failures too rare for one run of the tests, such as those of the Windows
// programs under Wine, with EXERCISES_RUNNER=wine EXERCISES_RUNNER_KIND=windows
// EXERCISES_DIR=build/windows/bin in the environment:
//
//   build/release/bin/soak 1000 3
//
// Each dialogue of the suite's table (or only the named program's) is run in turn,
// alternately with all its input at once and answered prompt by prompt. Ends with status 1
// if any run was abnormal.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogues.h"
#include "program.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Dialogue;
using testing_support::dialogues;
using testing_support::Run;

constexpr std::size_t dialogue_count = std::size(dialogues);

// A text with its control bytes and high bytes written as escapes, on one line.
std::string visible(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

Run start(const Dialogue& dialogue, bool prompt_by_prompt) {
  if (prompt_by_prompt) {
    return testing_support::converse(dialogue.program, dialogue.turns, 60s);
  }
  return testing_support::run(dialogue.program, dialogue.input(), 60s);
}

// One worker's share of the runs: every jobs-th run from its own first. Returns the number
// of abnormal runs.
int work(int worker, int jobs, int runs, const std::vector<std::size_t>& chosen,
         const std::vector<std::string>& expected) {
  int abnormal = 0;
  double slowest = 0;
  for (int k = worker; k < runs; k += jobs) {
    const auto index = chosen[static_cast<std::size_t>(k) % chosen.size()];
    const bool prompt_by_prompt = (static_cast<std::size_t>(k) / chosen.size()) % 2 == 1;
    const Dialogue& dialogue = dialogues[index];
    const auto begin = std::chrono::steady_clock::now();
    const Run result = start(dialogue, prompt_by_prompt);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    slowest = std::max(slowest, took.count());
    if (result.status == 0 && !result.timed_out && result.err.empty() &&
        result.out == expected[index]) {
      continue;
    }
    ++abnormal;
    const std::string report =
        "run " + std::to_string(k) + " " + std::string(dialogue.program) +
        (prompt_by_prompt ? " (prompt by prompt)" : " (input at once)") + ": status " +
        std::to_string(result.status) + (result.timed_out ? ", timed out" : "") + ", " +
        std::to_string(took.count()) + " s, output " +
        (result.out == expected[index] ? "as expected" : "differs") +
        "\n  stdout: " + visible(result.out) + "\n  stderr: " + visible(result.err) + "\n";
    std::fwrite(report.data(), 1, report.size(), stdout);
    std::fflush(stdout);
  }
  std::printf("worker %d: %d abnormal, slowest run %.2f s\n", worker, abnormal, slowest);
  std::fflush(stdout);
  return abnormal;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int jobs = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::string_view only = argc > 3 ? argv[3] : "";
  std::vector<std::size_t> chosen;
  for (std::size_t k = 0; k < dialogue_count; ++k) {
    if (only.empty() || dialogues[k].program == only) {
      chosen.push_back(k);
    }
  }
  constexpr const char* usage =
      "usage: soak [RUNS [JOBS [PROGRAM]]]\n"
      "  the Windows programs under Wine: EXERCISES_RUNNER=wine EXERCISES_RUNNER_KIND=windows\n"
      "  EXERCISES_DIR=build/windows/bin soak ...\n";
  if (runs <= 0 || jobs <= 0 || chosen.empty()) {
    std::fputs(usage, stderr);
    return 2;
  }
  try {
    testing_support::runner_kind();
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "soak: %s\n%s", error.what(), usage);
    return 2;
  }

  // What every dialogue gives natively: the programs of this build, with no runner.
  std::vector<std::pair<const char*, std::string>> settings;
  for (const char* name : {"EXERCISES_RUNNER", "EXERCISES_RUNNER_KIND", "EXERCISES_DIR",
                           "EXERCISE_RUNNER", "EXERCISE_RUNNER_KIND", "EXERCISE_DIR"}) {
    if (const char* value = std::getenv(name); value != nullptr) {
      settings.emplace_back(name, value);
      ::unsetenv(name);
    }
  }
  std::vector<std::string> expected;
  for (const Dialogue& dialogue : dialogues) {
    expected.push_back(testing_support::run(dialogue.program, dialogue.input()).out);
  }
  for (const auto& [name, value] : settings) {
    ::setenv(name, value.c_str(), 1);
  }

  std::vector<pid_t> workers;
  for (int worker = 0; worker < jobs; ++worker) {
    const pid_t child = ::fork();
    if (child == 0) {
      std::_Exit(work(worker, jobs, runs, chosen, expected) > 0 ? 1 : 0);
    }
    workers.push_back(child);
  }
  bool all_normal = true;
  for (const pid_t child : workers) {
    int status = 0;
    ::waitpid(child, &status, 0);
    all_normal = all_normal && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  std::printf("%d runs, %d at a time: %s\n", runs, jobs,
              all_normal ? "all as the native programs" : "abnormal runs above");
  return all_normal ? 0 : 1;
}
