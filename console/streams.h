// Inside the console layer: the buffers behind std::cout and std::cin, and what every platform
// provides for them. The programs never include this header.
#pragma once

#include <cstddef>
#include <string_view>

namespace console::detail {

// Writes everything std::cout holds to standard output, now.
void flush_output();

// Ends the run with a failure status because standard output can no longer be written.
[[noreturn]] void output_failed();

// Writes a text the layer shows itself (an invitation, an escape sequence) after everything the
// program wrote before it.
void write_text(std::string_view text);

}  // namespace console::detail

// Provided by each platform.
namespace console::platform {

// Sets the platform up for the run; called once, before main and before any other call here.
void start_run();
// Whether standard output is a terminal (a console), where every flush reaches the screen.
bool output_is_terminal();
// Writes bytes to standard output; false if the write failed. On a terminal they are shown as
// characters of the console's output code page.
bool write_output(const char* data, std::size_t size);
// Reads at most `size` bytes of standard input, waiting until there is at least one: the
// number read, or 0 at the end of the input (or when it can no longer be read).
std::size_t read_input(char* data, std::size_t size);
// Puts the terminal back as the program found it; called once, at the end of the run.
void restore_terminal();

}  // namespace console::platform
