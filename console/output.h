// Inside the console layer: the buffer behind std::cout and what each platform provides
// for it. The programs never include this header.
#pragma once

#include <cstddef>
#include <string_view>

namespace console::detail {

// Writes everything std::cout holds to standard output, now.
void flush_output();

// Provided by each platform:
// whether standard output is a terminal (a console), where every flush reaches the screen;
bool output_is_terminal();
// writes bytes to standard output as the active code page says; false if the write failed;
bool write_output(const char* data, std::size_t size);
// puts the terminal back as the program found it, at the end of the run.
void restore_terminal();

// Ends the run with a failure status because standard output can no longer be written.
[[noreturn]] void output_failed();

inline void write_text(std::string_view text) {
  if (!write_output(text.data(), text.size())) {
    output_failed();
  }
}

}  // namespace console::detail
