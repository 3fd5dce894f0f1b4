// C's standard streams for a program of one's own, as on Windows, where they and std::cout and
// std::cin are synchronised: printf, puts, putchar and fputs or fprintf to stdout write into
// std::cout's buffer, so that their text keeps its place among std::cout's and is shown in the
// console's code page; stderr's text follows what std::cout holds, in that code page too; and
// std::cin reads C's stdin a character at a time, so that what scanf leaves of a line (its end)
// std::cin reads next, and fflush(stdin) drops it for both, as MinGW's runtime does. stdin
// itself reads the console's typed input a line at a time. Where each C library gives these
// their place: stdio_glibc.cpp, stdio_wasi.cpp.
#include "stdio.h"

#include <stdio.h>
#include <unistd.h>

#include <iostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "code_pages.h"
#include "descriptors.h"
#include "emulation.h"
#include "layer.h"
#include "platform.h"

namespace console {
namespace {

std::streambuf* console_output = nullptr;
std::streambuf* console_input = nullptr;

// std::cin over C's stdin, without a buffer of its own: every character is stdin's, taken with
// getc and given back with ungetc.
class ThroughStdin : public std::streambuf {
 protected:
  int_type underflow() override {
    const int c = next();
    if (c == EOF) {
      return traits_type::eof();
    }
    ::ungetc(c, stdin);
    return traits_type::to_int_type(static_cast<char>(c));
  }

  int_type uflow() override {
    const int c = next();
    return c == EOF ? traits_type::eof() : traits_type::to_int_type(static_cast<char>(c));
  }

  int_type pbackfail(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof()) ||
        ::ungetc(static_cast<unsigned char>(traits_type::to_char_type(c)), stdin) == EOF) {
      return traits_type::eof();
    }
    return c;
  }

 private:
  // The end of the input is not kept: a later read waits for input again, as std::cin did.
  static int next() {
    const int c = ::getc(stdin);
    if (c == EOF) {
      ::clearerr(stdin);
    }
    return c;
  }
};

ThroughStdin through_stdin;

}  // namespace

namespace detail {

// The layer's call, as it installs its buffers (console.cpp): the one std::cin reads.
std::streambuf* own_program_input(std::streambuf& output, std::streambuf& input) {
  console_output = &output;
  console_input = &input;
  own_stdio::install(output, input);
  return &through_stdin;
}

}  // namespace detail

namespace own_stdio {

void write_output(const char* data, std::size_t size) {
  console_output->sputn(data, static_cast<std::streamsize>(size));
  if (platform::output_is_terminal()) {
    detail::flush_output();
  }
}

void write_error(const char* data, std::size_t size) {
  detail::flush_output();
  if (::isatty(STDERR_FILENO) != 1) {
    descriptors::write_error({data, size});
    return;
  }
  // Converted as the console shows output, with what a character begun in one write keeps.
  static unsigned int code_page = 0;
  static code_pages::Conversion conversion{0, 0};
  if (code_page != emulation::output_code_page()) {
    code_page = emulation::output_code_page();
    conversion = code_pages::Conversion{code_page, platform::terminal_code_page()};
  }
  std::string shown;
  conversion.convert({data, size}, shown);
  descriptors::write_error(shown);
}

std::size_t read_line(char* data, std::size_t size, bool wait) {
  detail::flush_output();
  std::streambuf& input = *console_input;
  std::size_t got = 0;
  // The first character is waited for; the rest of its line is what has come with it.
  while (got < size && ((wait && got == 0) || input.in_avail() > 0)) {
    const auto c = input.sbumpc();
    if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) {
      break;
    }
    data[got] = std::char_traits<char>::to_char_type(c);
    if (data[got++] == '\n') {
      break;
    }
  }
  return got;
}

}  // namespace own_stdio
}  // namespace console
