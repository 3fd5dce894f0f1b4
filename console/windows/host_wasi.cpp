// The host of a program of one's own on the page: the page plays a tone (Web Audio) and shows a
// message box as a dialog of its own, each by a call of the "terminal" imports.
#include "host.h"

namespace {

extern "C" {
__attribute__((import_module("terminal"), import_name("beep"))) void terminal_beep(
    unsigned int frequency, unsigned int milliseconds);
__attribute__((import_module("terminal"), import_name("message_box"))) int terminal_message_box(
    const char* text, int text_size, const char* caption, int caption_size, unsigned int type);
}

}  // namespace

namespace windows_host {

void tone(unsigned int frequency, unsigned int milliseconds) {
  terminal_beep(frequency, milliseconds);
}

int message_box(std::string_view text, std::string_view caption, unsigned int type) {
  return terminal_message_box(text.data(), static_cast<int>(text.size()), caption.data(),
                              static_cast<int>(caption.size()), type);
}

}  // namespace windows_host
