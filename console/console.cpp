// The buffer behind std::cout, shared by every platform.
//
// On a terminal every flush (std::endl) reaches the screen at once. Into a file or a pipe the
// flushes are gathered into large writes; before every read from std::cin, every command and
// console call, and at the end of the run, everything is written out, so the bytes and their
// order are the same as with a flush per line.
#include <cstdlib>
#include <iostream>
#include <streambuf>

#include "console.h"
#include "output.h"

namespace console::detail {
namespace {

class OutputBuffer : public std::streambuf {
 public:
  OutputBuffer() : to_terminal_(output_is_terminal()) {
    setp(buffer_, buffer_ + sizeof buffer_);
  }

  void write_out() {
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    setp(buffer_, buffer_ + sizeof buffer_);
    if (size > 0 && !write_output(buffer_, size)) {
      output_failed();
    }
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
    if (to_terminal_) {
      write_out();
    }
    return 0;
  }

 private:
  bool to_terminal_;
  char buffer_[1 << 16];
};

// Tied to std::cin, so that every read first writes out what is waiting to be shown.
class FlushBeforeRead : public std::streambuf {
 protected:
  int sync() override {
    flush_output();
    return 0;
  }
};

struct Installation {
  Installation() {
    const std::ios_base::Init streams_ready;
    previous = std::cout.rdbuf(&buffer);
    std::cin.tie(&flusher);
  }
  ~Installation() {
    buffer.write_out();
    std::cin.tie(&std::cout);
    std::cout.rdbuf(previous);
    restore_terminal();
  }
  Installation(const Installation&) = delete;
  Installation& operator=(const Installation&) = delete;

  OutputBuffer buffer;
  FlushBeforeRead flush_before_read;
  std::ostream flusher{&flush_before_read};
  std::streambuf* previous = nullptr;
};

Installation installation;

}  // namespace

void flush_output() {
  installation.buffer.write_out();
}

void output_failed() {
  restore_terminal();
  std::_Exit(EXIT_FAILURE);
}

}  // namespace console::detail
