// Inside the console layer: every primitive a platform provides, and nothing else. The layer's
// shared code (console.cpp, and emulation.cpp where there is no Windows console) is built over
// these; a new platform is one file that defines them, chosen by the build.
//
// Bytes here are as they go to and come from standard output and input: on a terminal, in the
// terminal's own characters (see terminal_code_page). The programs never include this header.
#pragma once

#include <cstddef>
#include <string_view>

namespace console::platform {

// Sets the platform up for the run: the first of these calls, once, before main.
void start_run();
// Puts the terminal back as the program found it (its modes): at the end of the run, and before
// a run ends early. Called more than once, it does nothing the second time.
void end_run();

// Says on standard error, in one line, that the program ran out of memory, without allocating
// (memory has run out); where the host tells that end apart (the page), tells it too. The run
// ends right after it.
void report_out_of_memory();
// The line it writes.
inline constexpr std::string_view out_of_memory_line = "The program ran out of memory.\n";

// Whether standard output is a terminal (a console), where every flush reaches the screen.
bool output_is_terminal();
// Writes bytes to standard output, all of them; false if that failed.
bool write_output(const char* data, std::size_t size);
// Reads at most `size` bytes of standard input, waiting until there is at least one: the number
// read, or 0 at the end of the input (or when it can no longer be read).
std::size_t read_input(char* data, std::size_t size);

// The rest only where the layer itself gives the commands and console calls their effects,
// as there is no Windows console (everywhere but Windows).

// Whether standard input is a terminal, where a user presses keys.
bool input_is_terminal();

// The code page of the characters the terminal shows and sends (65001 for UTF-8).
unsigned int terminal_code_page();
// The code page a console starts with for this user (the suite's own Windows-1251 where the
// user's language does not call for another).
unsigned int default_code_page();

// The pause's wait for one key on a terminal, in three steps: from `begin_key_wait` on, keys
// are taken one at a time without echo, and what was typed before and not read is dropped;
// `read_key` waits for one key (a key that sends several bytes is one key); `end_key_wait`
// gives the terminal back its line mode.
void begin_key_wait();
void read_key();
void end_key_wait();

// The keys of a program of one's own that reads them one at a time (conio's _getch): from
// `begin_keys` on, keys are taken one at a time, without echo and without Enter, and keys typed
// ahead are kept; `read_keys` waits for at least one key and gives the bytes of the keys typed
// so far, as the terminal sends them (an escape sequence whole): their number, 0 when no key can
// be read any more; `keys_waiting` tells whether a key is there, without waiting; `end_keys`
// gives the terminal back its line mode.
void begin_keys();
std::size_t read_keys(char* data, std::size_t size);
bool keys_waiting();
void end_keys();

// Sets the window's title, given in the terminal's characters, without control characters.
void set_title(std::string_view title);

}  // namespace console::platform
