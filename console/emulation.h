// Inside the console layer: what a platform without the Windows command processor and console
// provides, so that the layer can give the commands and console calls their effects itself
// (see emulation.cpp). The Windows platform does not use this.
#pragma once

#include <string>
#include <string_view>

#include "streams.h"

namespace console::platform {

// Whether standard input is a terminal, where a user presses keys.
bool input_is_terminal();

// The pause's wait for one key on a terminal, in three steps: from `begin_key_wait` on, keys
// are taken one at a time without echo, and what was typed before and not read is dropped;
// `read_key` waits for one key (a key that sends several bytes is one key); `end_key_wait`
// gives the terminal back its line mode.
void begin_key_wait();
void read_key();
void end_key_wait();

// Clears the screen; later output starts at its top.
void clear_screen();
// Sets the window's title; the text holds no control characters.
void set_title(std::string_view title);

// A colour as terminals number it: one of the eight colours (0 black, 1 red, 2 green,
// 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white), bright or not.
struct Colour {
  unsigned hue = 7;
  bool bright = false;

  friend bool operator==(const Colour&, const Colour&) = default;
};
// Shows the text written from now on in `text` colour, on `background` (none: the terminal's).
void set_colours(Colour text, const Colour* background);

// The code page a console starts with for this user (the suite's own Windows-1251 where the
// user's language does not call for another).
unsigned int default_code_page();
// The console's output code page becomes `code_page`: later output bytes are shown as its
// characters. False, and the code page unchanged, where the platform cannot show it.
bool set_output_code_page(unsigned int code_page);
// The console's input code page becomes `code_page`: what the user types reaches the program
// as its bytes, one byte per character, and a character the code page lacks as "?". False, and
// the code page unchanged, where the platform cannot convert to it.
bool set_input_code_page(unsigned int code_page);

}  // namespace console::platform

namespace console::detail {

// Gives a terminal the console's code pages when the run starts: the platform calls it before
// the first output and the first read.
void start_console();

// The Windows code page a console has for a language ("bg", "de_AT.UTF-8", "fr-CA"), as Windows
// picks it from the system's language; the suite's own 1251 for English and any language
// without a code page of its own.
unsigned int code_page_for_language(std::string_view language);

// The escape sequences of today's terminals for the effects above, for the platforms that show
// them on such a terminal.
std::string clear_screen_sequence();
std::string title_sequence(std::string_view title);
std::string colour_sequence(platform::Colour text, const platform::Colour* background);

}  // namespace console::detail
