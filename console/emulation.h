// Inside the console layer: what the layer's own console (emulation.cpp) gives a program of
// one's own beyond console.h, for the Windows names it is written with (windows/): the commands
// with their outcome, the code pages in effect, the cursor, and the keys read one at a time.
// The exercises never include this header.
#pragma once

#include <string_view>

namespace console::emulation {

// What became of a command handed to the command processor.
enum class Outcome {
  done,     // understood and carried out
  failed,   // understood, but it could not be carried out ("color 00", "chcp" of no code page)
  unknown,  // no command the console knows
};

// Carries out a command ("pause", "cls", "chcp N", "title TEXT", "color XY") after writing out
// what std::cout holds.
Outcome run_command(std::string_view command);
// The name of a command as the command processor names it in its messages: its first word.
std::string_view command_name(std::string_view command);

// The code pages in effect: what the program's bytes are shown as, and typed characters handed
// over as. Also with standard output or input redirected: the last one set.
unsigned int output_code_page();
unsigned int input_code_page();
// Sets the output code page, as console::SetConsoleOutputCP.
bool set_output_code_page(unsigned int code_page);
// Sets the input code page; false for one the layer does not know.
bool set_input_code_page(unsigned int code_page);

// Colours the text written after the call, as console::SetConsoleTextAttribute.
void set_text_attribute(unsigned int attributes);
// Puts the cursor at a column and a row of the screen, counted from 0 at the top left.
void move_cursor(unsigned int column, unsigned int row);
// Sets the window's title, given in the output code page.
void set_title(std::string_view title);

// The next code of a key pressed, as Windows' _getch gives it: one byte of the input code page,
// 13 for Enter, 8 for Backspace, and for an arrow or another special key two codes, 224 (0 for
// a function key) and the key's. With `echo`, the key is shown as well. On a terminal it waits
// for a key without Enter; from a file or a pipe it is the next byte of the input. -1 once the
// input has ended.
int read_key_code(bool echo);
// Whether a key is waiting (or input remains, from a file or a pipe), without waiting for one.
bool key_waiting();

}  // namespace console::emulation
