// A program of one's own that faults (an integer divided by zero, memory that is not its own,
// an exception nobody catches) is told as such on a terminal, not only by a signal's status: what
// it wrote is shown, the console put back, and a line on standard error says what happened and
// where, in its own code: the function, and the file and line where the program has them (its
// debugging information, which ./run builds it with), as addr2line reads them from the program.
// The run then ends with the signal's status (128 and its number), as a shell gives it; an
// uncaught exception ends it with Windows' abort's, 3.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <cxxabi.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "stop.h"

namespace {

// What `command` (a program and its arguments) writes on standard output; empty when it cannot
// be run.
std::string output_of(const std::vector<std::string>& command) {
  int pipe_ends[2];
  if (::pipe(pipe_ends) != 0) {
    return "";
  }
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    return "";
  }
  if (child == 0) {
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    const int nothing = ::open("/dev/null", O_WRONLY);
    if (nothing >= 0) {
      ::dup2(nothing, STDERR_FILENO);
    }
    ::close(pipe_ends[0]);
    std::vector<char*> arguments;
    for (const std::string& argument : command) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    ::execvp(arguments[0], arguments.data());
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_ends[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

bool starts_with(const std::string& text, const char* start) {
  return text.compare(0, std::strlen(start), start) == 0;
}

// Whether a function is the program's own rather than the C++ library's or the console's.
bool own_function(const std::string& name) {
  return name != "??" && !starts_with(name, "std::") && !starts_with(name, "__gnu_cxx::") &&
         !starts_with(name, "console::") && !starts_with(name, "windows_") &&
         !starts_with(name, "(anonymous namespace)::") && !starts_with(name, "__") &&
         !starts_with(name, "_start");
}

// Whether a source file is the program's own rather than a header of the system's.
bool own_file(const std::string& place) {
  return !starts_with(place, "??") && !starts_with(place, "/usr/") &&
         place.find("/console/") == std::string::npos;
}

// ", in FUNCTION at FILE:LINE" for the innermost of `frames` (return addresses, innermost first)
// that is the program's own, or ", in FUNCTION" without its debugging information; empty when
// nothing is known.
std::string place_of(void* const* frames, int count, const void* exact = nullptr) {
  Dl_info self{};
  if (::dladdr(reinterpret_cast<void*>(&place_of), &self) == 0 || self.dli_fname == nullptr) {
    return "";
  }
  // A position-independent program is named by offsets from where it is loaded.
  // (The ELF header's type, at byte 16: 3 for such a program.)
  std::uint16_t type = 0;
  std::memcpy(&type, static_cast<const char*>(self.dli_fbase) + 16, sizeof type);
  const std::uintptr_t base = type == 3 ? reinterpret_cast<std::uintptr_t>(self.dli_fbase) : 0;
  std::vector<std::string> command = {"addr2line", "-a", "-C", "-f", "-i", "-e", self.dli_fname};
  for (int k = 0; k < count; ++k) {
    Dl_info info{};
    if (::dladdr(frames[k], &info) != 0 && info.dli_fbase == self.dli_fbase) {
      char address[32];
      // A return address is just past its call: the call is the byte before it. The faulting
      // instruction's own address is `exact`.
      const std::uintptr_t before = frames[k] == exact ? 0 : 1;
      std::snprintf(
          address, sizeof address, "0x%jx",
          static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(frames[k]) - base - before));
      command.emplace_back(address);
    }
  }
  if (command.size() == 7) {
    return "";
  }
  // Groups of lines: the address, then for each function inlined there, innermost first, its
  // name and its place.
  const std::string text = output_of(command);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  std::string function_only;
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (starts_with(lines[k], "0x")) {
      continue;
    }
    const std::string& name = lines[k];
    std::string place = lines[k + 1];
    ++k;
    // "FILE:LINE (discriminator N)"
    place = place.substr(0, place.find(' '));
    if (own_file(place) && own_function(name) && place.find(":0") == std::string::npos &&
        place.find(":?") == std::string::npos) {
      // The file by its name, as the compiler's messages name it.
      return ", in " + name + " at " + place.substr(place.rfind('/') + 1);
    }
    if (function_only.empty() && own_function(name)) {
      function_only = ", in " + name;
    }
  }
  return function_only;
}

// The address of the instruction that faulted, from the signal's context.
const void* faulting_instruction(void* context) {
  const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
  return reinterpret_cast<const void*>(machine->gregs[REG_RIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<const void*>(machine->pc);
#else
  static_cast<void>(machine);
  return nullptr;
#endif
}

void on_fault(int signal_number, siginfo_t* info, void* context) {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  std::string reason;
  if (signal_number == SIGFPE) {
    reason = info->si_code == FPE_INTOVF ? "an integer division overflowed"
                                         : "an integer was divided by zero";
  } else if (signal_number == SIGSEGV || signal_number == SIGBUS) {
    reason =
        "it reached memory that is not its own (an index far out of an array's bounds, or a bad "
        "pointer)";
  } else {
    reason = "it ran an instruction that is no instruction";
  }
  windows_stop::tell(reason + place_of(frames, count, faulting_instruction(context)) + ".");
  std::_Exit(128 + signal_number);
}

// The name of a type as the program writes it (std::invalid_argument).
std::string type_name(const std::type_info& type) {
  int status = 0;
  char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable != nullptr ? readable : type.name();
  std::free(readable);
  return name;
}

void on_terminate() {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  std::string reason = "std::terminate was called";
  if (const std::exception_ptr thrown = std::current_exception()) {
    const std::type_info* type = abi::__cxa_current_exception_type();
    reason = "an exception";
    if (type != nullptr) {
      reason += " " + type_name(*type);
    }
    try {
      std::rethrow_exception(thrown);
    } catch (const std::exception& exception) {
      reason += std::string(" (\"") + exception.what() + "\")";
    } catch (...) {
    }
    reason += " was thrown and not caught";
  }
  windows_stop::stop(reason + place_of(frames, count) + ".");
}

struct Handlers {
  Handlers() {
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = static_cast<int>(SA_SIGINFO | SA_RESETHAND);
    ::sigemptyset(&action.sa_mask);
    for (const int signal_number : {SIGFPE, SIGSEGV, SIGBUS, SIGILL}) {
      ::sigaction(signal_number, &action, nullptr);
    }
    std::set_terminate(on_terminate);
  }
};

const Handlers handlers;

}  // namespace
