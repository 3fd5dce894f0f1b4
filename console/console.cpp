// The buffers behind std::cout and std::cin, shared by every platform.
//
// On a terminal every flush (std::endl) reaches the screen at once. Into a file or a pipe the
// flushes are gathered into large writes; before every read from std::cin, every command and
// console call, and at the end of the run, everything is written out, so the bytes and their
// order are the same as with a flush per line.
//
// Standard input is read through a buffer the console half fills, so that the programs get what
// a console would give them.
#include <cstdlib>
#include <iostream>
#include <new>
#include <streambuf>

#include "console.h"
#include "layer.h"
#include "platform.h"

namespace console::detail {
namespace {

class OutputBuffer : public std::streambuf {
 public:
  OutputBuffer() : write_through_(platform::output_is_terminal()) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  void write_out() {
    if (!try_write_out()) {
      output_failed();
    }
  }

  // Writes out what the buffer holds; false if standard output failed.
  bool try_write_out() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    return size == 0 || show(buffer_, size);
  }

  // After the end of the run, whatever is still written goes out at each flush.
  void write_through() {
    write_through_ = true;
  }

 protected:
  int_type overflow(int_type ch) override {
    write_out();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }

  int sync() override {
    if (write_through_) {
      write_out();
    }
    return 0;
  }

 private:
  bool write_through_;
  char buffer_[1 << 16];
};

class InputBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (gptr() == egptr()) {
      const std::size_t got = take(buffer_, sizeof buffer_);
      if (got == 0) {
        return traits_type::eof();
      }
      setg(buffer_, buffer_, buffer_ + got);
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  char buffer_[4096];
};

// Tied to std::cin, so that every read first writes out what is waiting to be shown.
class FlushBeforeRead : public std::streambuf {
 protected:
  int sync() override {
    flush_output();
    return 0;
  }
};

// The platform and the console are set up first: the buffers ask what standard output is.
struct Start {
  Start() {
    platform::start_run();
    start_console();
  }
};

void run_out_of_memory();

struct Installation {
  Installation() {
    const std::ios_base::Init streams_ready;
    std::cout.rdbuf(&output);
    std::cin.rdbuf(own_program_input != nullptr ? own_program_input(output, input) : &input);
    std::cin.tie(&flusher);
    // Last, once everything the handler uses is there.
    std::set_new_handler(run_out_of_memory);
  }

  Start start;
  OutputBuffer output;
  InputBuffer input;
  FlushBeforeRead flush_before_read;
  std::ostream flusher{&flush_before_read};
};

void finish_run();

// Set up before main and never torn down: the streams use it until the very end, after the
// last output has been written out at exit.
union Lasting {
  Lasting() : installation() {
    std::atexit(finish_run);
  }
  ~Lasting() {}
  Installation installation;
};
Lasting lasting;
Installation& installation = lasting.installation;

// When main returns or exit is called.
void finish_run() {
  installation.output.write_out();
  installation.output.write_through();
  finish_console();
}

// The status of a run that ran out of memory: not 1, which a run ends with when standard output
// fails (and Wine when it cannot start a program), nor 128 and above, which shells give a
// signal; 3 is what Windows' abort gives, the end a failed allocation had there before.
constexpr int out_of_memory_status = 3;

// Called by operator new when an allocation fails, with C++ exceptions on or off: the program
// ends at once, having shown what it wrote and said why. Nothing here allocates.
void run_out_of_memory() {
  // Should something below allocate after all, the second failure only ends the run.
  static bool ending = false;
  if (!ending) {
    ending = true;
    static_cast<void>(installation.output.try_write_out());
    finish_console();
    platform::report_out_of_memory();
  }
  std::_Exit(out_of_memory_status);
}

}  // namespace

void flush_output() {
  installation.output.write_out();
}

void write_text(std::string_view text) {
  flush_output();
  if (!show(text.data(), text.size())) {
    output_failed();
  }
}

void output_failed() {
  finish_console();
  std::_Exit(EXIT_FAILURE);
}

}  // namespace console::detail
