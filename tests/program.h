// Runs a built program of the suite as a user with redirected input would: standard input
// from a text, standard output and standard error collected.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace testing_support {

struct Run {
  std::string out;  // everything the program wrote to standard output
  std::string err;  // standard error: empty unless something went wrong (a sanitizer report)
  int status = -1;  // exit status, or 128 + the signal that ended it
  bool timed_out = false;
};

// The path of a built program, from its name ("numeral-writer").
std::string program_path(std::string_view name);

// Starts the program, writes `input` to its standard input and closes it, and waits for the
// program to end; a program still running after `limit` is killed and reported as timed out.
Run run(std::string_view name, std::string_view input,
        std::chrono::milliseconds limit = std::chrono::seconds(20));

}  // namespace testing_support
