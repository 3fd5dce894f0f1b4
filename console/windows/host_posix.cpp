// The host of a program of one's own on a terminal: the bell for a tone, and no dialogs (the
// message box is then written on the terminal). Into a file or a pipe the bell is not written,
// as it is no part of the program's dialogue.
#include "host.h"

#include "layer.h"
#include "platform.h"

namespace windows_host {

void tone(unsigned int, unsigned int) {
  if (console::platform::output_is_terminal()) {
    console::detail::write_text("\a");
  }
}

int message_box(std::string_view, std::string_view, unsigned int) {
  return 0;
}

}  // namespace windows_host
