// The Windows console functions of <windows.h> for a program of one's own, over the layer's
// console (emulation.h): what each writes goes after everything the program wrote
// before the call.
#include "windows.h"

#include <time.h>

#include <cerrno>

#include "emulation.h"
#include "layer.h"

namespace {

// The three standard handles.
int input_handle = 0;
int output_handle = 0;
int error_handle = 0;

// Output and error are the same screen, as in a Windows console.
bool is_screen(HANDLE handle) {
  return handle == &output_handle || handle == &error_handle;
}

}  // namespace

extern "C" {

BOOL WINAPI SetConsoleOutputCP(UINT code_page) {
  return console::emulation::set_output_code_page(code_page) ? TRUE : FALSE;
}

BOOL WINAPI SetConsoleCP(UINT code_page) {
  return console::emulation::set_input_code_page(code_page) ? TRUE : FALSE;
}

UINT WINAPI GetConsoleOutputCP(void) {
  console::detail::flush_output();
  return console::emulation::output_code_page();
}

UINT WINAPI GetConsoleCP(void) {
  console::detail::flush_output();
  return console::emulation::input_code_page();
}

HANDLE WINAPI GetStdHandle(DWORD which) {
  if (which == STD_INPUT_HANDLE) {
    return &input_handle;
  }
  if (which == STD_OUTPUT_HANDLE) {
    return &output_handle;
  }
  if (which == STD_ERROR_HANDLE) {
    return &error_handle;
  }
  return INVALID_HANDLE_VALUE;
}

BOOL WINAPI SetConsoleTextAttribute(HANDLE console, WORD attributes) {
  console::detail::flush_output();
  if (!is_screen(console)) {
    return FALSE;
  }
  console::emulation::set_text_attribute(attributes);
  return TRUE;
}

BOOL WINAPI SetConsoleCursorPosition(HANDLE console, COORD position) {
  console::detail::flush_output();
  if (!is_screen(console) || position.X < 0 || position.Y < 0) {
    return FALSE;
  }
  console::emulation::move_cursor(static_cast<unsigned int>(position.X),
                                  static_cast<unsigned int>(position.Y));
  return TRUE;
}

BOOL WINAPI SetConsoleTitleA(LPCSTR title) {
  console::emulation::set_title(title == nullptr ? "" : title);
  return TRUE;
}

void WINAPI Sleep(DWORD milliseconds) {
  console::detail::flush_output();
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // extern "C"
