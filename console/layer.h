// Inside the console layer: what its two halves give each other. console.cpp holds the buffers
// behind std::cout and std::cin; the console half is either the real Windows console
// (console_windows.cpp) or the layer's own, everywhere else (emulation.cpp). The programs
// never include this header.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string_view>

namespace console::detail {

// From console.cpp.

// Writes everything std::cout holds to standard output, now.
void flush_output();
// Ends the run with a failure status because standard output can no longer be written.
[[noreturn]] void output_failed();
// Writes a text the layer shows itself (an invitation, an escape sequence) after everything the
// program wrote before it, as the program's own bytes are shown.
void write_text(std::string_view text);

// From a program of one's own's Windows names (windows/stdio.cpp), where they are linked: given
// the buffers the layer puts behind std::cout and std::cin, gives C's stdio its place in front of
// them and returns the buffer std::cin is to read, C's stdin, as on Windows.
[[gnu::weak]] std::streambuf* own_program_input(std::streambuf& output, std::streambuf& input);

// From the console half.

// Gives the console its state for the run: called once, right after platform::start_run.
void start_console();
// Undoes what the run changed on the console (colours, modes): at the end of the run and before
// a run ends early.
void finish_console();
// Shows the program's bytes on standard output as the console shows them; false if the write
// failed.
bool show(const char* data, std::size_t size);
// Reads standard input as the console hands it over, as platform::read_input does.
std::size_t take(char* data, std::size_t size);

}  // namespace console::detail
