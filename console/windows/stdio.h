// Inside the Windows names: C's standard streams of a program of one's own as a Windows console
// has them, shared by the C libraries that give them their place (stdio_glibc.cpp for GNU's,
// stdio_wasi.cpp for the page's): standard output after what std::cout holds, standard error
// after it too and in the console's code page, and standard input one typed line at a time.
#pragma once

#include <cstddef>
#include <streambuf>

namespace console::own_stdio {

// Gives C's stdio its place in front of the console's buffers behind std::cout (`output`) and
// std::cin (`input`), for the C library at hand: called once, as the layer installs them.
void install(std::streambuf& output, std::streambuf& input);

// Writes a program's bytes to standard output through the console: after what std::cout holds,
// shown at once on a terminal.
void write_output(const char* data, std::size_t size);
// Writes a program's bytes to standard error through the console: after everything std::cout
// holds, in the console's code page on a terminal.
void write_error(const char* data, std::size_t size);
// What the console has typed, at most `size` bytes and no further than the end of one line,
// after everything written so far is shown: as a Windows console hands a line over, so that
// what C's stdin holds is the rest of that line (which fflush(stdin) drops). 0 at the end of the
// input. Without `wait`, only what has come already (nothing, when nothing has).
std::size_t read_line(char* data, std::size_t size, bool wait = true);

}  // namespace console::own_stdio
