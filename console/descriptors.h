// Inside the console layer: what the platforms with file descriptors share (POSIX systems and
// WASI): standard input and output as descriptors 0 and 1, and the user's settings in the
// environment.
#pragma once

#include <cstddef>
#include <string_view>

namespace console::descriptors {

// Writes bytes to standard output, all of them, again after an interrupted write; false if that
// failed.
bool write_all(const char* data, std::size_t size);
// Reads at most `size` bytes of standard input, again after an interrupted read: the number
// read, or 0 at the end of the input or when it cannot be read.
std::size_t read_some(char* data, std::size_t size);

// Writes bytes to standard error, as much as it takes; nothing is done about a failure (there is
// nowhere left to say it).
void write_error(std::string_view text);

// Sets the terminal's window title with its escape sequence, after everything written before.
void set_title(std::string_view title);

// The code page a console starts with for this user: EXERCISES_CODE_PAGE where it names one,
// else the one of the language of the user's locale (LC_ALL, LC_CTYPE, LANG, the first set).
unsigned int default_code_page();

}  // namespace console::descriptors
