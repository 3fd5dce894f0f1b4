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

// The console's output code page has changed to `code_page`: later output bytes are shown as
// its characters. False where the platform cannot show that code page.
bool set_output_code_page(unsigned int code_page);

}  // namespace console::platform

namespace console::detail {

// The escape sequences of today's terminals for the effects above, for the platforms that show
// them on such a terminal.
std::string clear_screen_sequence();
std::string title_sequence(std::string_view title);
std::string colour_sequence(platform::Colour text, const platform::Colour* background);

}  // namespace console::detail
