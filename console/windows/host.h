// What the host of a program of one's own gives its Windows names beside the console: a tone and
// a message box of its own. A terminal has a bell and no dialogs (host_posix.cpp); the page
// plays the tone and shows the box as a dialog (host_wasi.cpp).
#pragma once

#include <string_view>

namespace windows_host {

// Starts a tone of `frequency` hertz for `milliseconds` (or the terminal's bell); does not wait.
void tone(unsigned int frequency, unsigned int milliseconds);

// Shows a message box of `type` (MB_...) with `text` and `caption` in UTF-8 and waits for its
// button: IDOK, IDYES, ...; 0 where the host has no dialogs.
int message_box(std::string_view text, std::string_view caption, unsigned int type);

}  // namespace windows_host
