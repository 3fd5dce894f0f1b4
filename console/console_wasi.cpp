// The platform primitives under WASI, as the page runs a program in a worker of its own: standard
// input and output are descriptors 0 and 1, a terminal's when the host says they are character
// devices, in UTF-8 both ways, and the title is set by the terminal's own escape sequence. The
// pause's key wait is the one thing WASI has no call for: the host gives it (the "terminal"
// imports), as the page does, which then takes the next key alone, without echo; and so are the
// keys of a program that reads them one at a time (conio's _getch). The host is also told, by
// one more of them, when the program has run out of memory. And a program that stops at a trap
// (an integer divided by zero, memory out of its own) has its output shown all the same: the host
// is given, at the start, the function that shows it, to call once the trap has ended the run.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "code_pages.h"
#include "descriptors.h"
#include "layer.h"
#include "platform.h"

namespace {

extern "C" {
__attribute__((import_module("terminal"), import_name("begin_key_wait"))) void
terminal_begin_key_wait();
__attribute__((import_module("terminal"), import_name("read_key"))) void terminal_read_key();
__attribute__((import_module("terminal"), import_name("end_key_wait"))) void
terminal_end_key_wait();
__attribute__((import_module("terminal"), import_name("out_of_memory"))) void
terminal_out_of_memory();
__attribute__((import_module("terminal"), import_name("begin_keys"))) void terminal_begin_keys();
__attribute__((import_module("terminal"), import_name("read_keys"))) int terminal_read_keys(
    char* data, int size);
__attribute__((import_module("terminal"), import_name("keys_waiting"))) int terminal_keys_waiting();
__attribute__((import_module("terminal"), import_name("end_keys"))) void terminal_end_keys();
__attribute__((import_module("terminal"), import_name("after_trap"))) void terminal_after_trap(
    void (*show_output)());
}

// What the program wrote and the console holds still (std::cout's buffer, C's streams), shown as
// it would have been, and the console put back, as a fault is told natively before its line.
// The host calls it through the module's table of functions, as a call of its own: an export
// would start the program again.
void show_output_after_trap() {
  std::fflush(nullptr);
  console::detail::flush_output();
  console::detail::finish_console();
}

}  // namespace

namespace console::platform {

void start_run() {
  // The host has set the descriptors up before starting the program.
  terminal_after_trap(show_output_after_trap);
}

void end_run() {
  // The key wait gives the terminal its line mode back itself; the page does so for the keys
  // when the program ends.
}

// The page tells a program that ran out of memory from one that failed otherwise by this call.
void report_out_of_memory() {
  descriptors::write_error(out_of_memory_line);
  terminal_out_of_memory();
}

bool output_is_terminal() {
  return ::isatty(STDOUT_FILENO) == 1;
}

bool write_output(const char* data, std::size_t size) {
  return descriptors::write_all(data, size);
}

std::size_t read_input(char* data, std::size_t size) {
  return descriptors::read_some(data, size);
}

bool input_is_terminal() {
  return ::isatty(STDIN_FILENO) == 1;
}

unsigned int terminal_code_page() {
  return code_pages::utf8;
}

unsigned int default_code_page() {
  return descriptors::default_code_page();
}

void begin_key_wait() {
  terminal_begin_key_wait();
}

void read_key() {
  terminal_read_key();
}

void end_key_wait() {
  terminal_end_key_wait();
}

void begin_keys() {
  terminal_begin_keys();
}

// The host writes the bytes of the keys typed into the program's memory, at most `size`.
std::size_t read_keys(char* data, std::size_t size) {
  constexpr std::size_t most = 1 << 16;
  const int got = terminal_read_keys(data, static_cast<int>(size < most ? size : most));
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool keys_waiting() {
  return terminal_keys_waiting() != 0;
}

void end_keys() {
  terminal_end_keys();
}

void set_title(std::string_view title) {
  descriptors::set_title(title);
}

}  // namespace console::platform
