// Starts programs the way the benchmark compares them, round after round, and reports for
// each its peak memory and the wall time of every run:
//   launch ROUNDS PROGRAM INPUT OUTPUT [PROGRAM INPUT OUTPUT ...]
// prints one line per program: "<peak KiB> <seconds of round 1> <seconds of round 2> ...".
// It is linked statically and starts each run with vfork, so that what it holds itself is as
// little as possible of the peak memory the kernel reports for the run.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Measured {
  double seconds = -1;
  long peak_kib = 0;
};

Measured launch(char* program, const char* input, const char* output) {
  const int in = ::open(input, O_RDONLY);
  const int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) {
    std::perror("open");
    std::exit(2);
  }
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t child = ::vfork();
  if (child == 0) {
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    char* arguments[] = {program, nullptr};
    ::execv(program, arguments);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  timespec end{};
  ::clock_gettime(CLOCK_MONOTONIC, &end);
  ::close(in);
  ::close(out);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s ended with status %d\n", program, status);
    std::exit(1);
  }
  return {static_cast<double>(end.tv_sec - start.tv_sec) +
              static_cast<double>(end.tv_nsec - start.tv_nsec) * 1e-9,
          usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: launch ROUNDS PROGRAM INPUT OUTPUT [PROGRAM INPUT OUTPUT ...]\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const int programs = (argc - 2) / 3;
  std::vector<std::vector<Measured>> runs(static_cast<std::size_t>(programs));
  for (int round = 0; round < rounds; ++round) {
    for (int k = 0; k < programs; ++k) {
      runs[static_cast<std::size_t>(k)].push_back(
          launch(argv[2 + 3 * k], argv[3 + 3 * k], argv[4 + 3 * k]));
    }
  }
  for (const auto& measured : runs) {
    long peak = 0;
    for (const Measured& run : measured) {
      peak = run.peak_kib > peak ? run.peak_kib : peak;
    }
    std::printf("%ld", peak);
    for (const Measured& run : measured) {
      std::printf(" %.9f", run.seconds);
    }
    std::printf("\n");
  }
  return 0;
}
