// The Windows console functions of <windows.h> for a program of one's own, over the layer's
// console (emulation.h): what each writes goes after everything the program wrote
// before the call.
#include "windows.h"

#include <time.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "code_pages.h"
#include "emulation.h"
#include "host.h"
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

void wait(DWORD milliseconds) {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// A button of a message box: its word, what it gives, and the key that chooses it.
struct Button {
  std::string_view word;
  int id;
  int key;
};

// The buttons of a message box of `type`, as Windows orders them; `count` of them.
const Button* buttons_of(UINT type, int& count) {
  static const Button ok[] = {{"OK", IDOK, 'o'}};
  static const Button ok_cancel[] = {{"OK", IDOK, 'o'}, {"Cancel", IDCANCEL, 'c'}};
  static const Button abort_retry_ignore[] = {
      {"Abort", IDABORT, 'a'}, {"Retry", IDRETRY, 'r'}, {"Ignore", IDIGNORE, 'i'}};
  static const Button yes_no_cancel[] = {
      {"Yes", IDYES, 'y'}, {"No", IDNO, 'n'}, {"Cancel", IDCANCEL, 'c'}};
  static const Button yes_no[] = {{"Yes", IDYES, 'y'}, {"No", IDNO, 'n'}};
  static const Button retry_cancel[] = {{"Retry", IDRETRY, 'r'}, {"Cancel", IDCANCEL, 'c'}};
  switch (type & 0xF) {
    case MB_OKCANCEL:
      count = 2;
      return ok_cancel;
    case MB_ABORTRETRYIGNORE:
      count = 3;
      return abort_retry_ignore;
    case MB_YESNOCANCEL:
      count = 3;
      return yes_no_cancel;
    case MB_YESNO:
      count = 2;
      return yes_no;
    case MB_RETRYCANCEL:
      count = 2;
      return retry_cancel;
    default:
      count = 1;
      return ok;
  }
}

// A message box on the terminal: its caption and text, then its buttons, each with its key; the
// button chosen is written after them. Enter chooses the default button, Escape Cancel (OK in a
// box of OK alone); at the end of the input, the box ends as Escape ends it, or with its default
// button where Escape does nothing.
int message_box_on_terminal(LPCSTR text, LPCSTR caption, UINT type) {
  int count = 0;
  const Button* buttons = buttons_of(type, count);
  const int chosen = static_cast<int>((type >> 8) & 0xF);
  const Button& default_button = buttons[chosen < count ? chosen : 0];
  const Button* escape = nullptr;
  for (int k = 0; k < count; ++k) {
    if (buttons[k].id == IDCANCEL || count == 1) {
      escape = &buttons[k];
    }
  }
  std::string shown = "\n";
  shown += caption == nullptr ? "Error" : caption;
  shown += "\n";
  shown += text == nullptr ? "" : text;
  shown += "\n";
  for (int k = 0; k < count; ++k) {
    shown += k == 0 ? "" : "  ";
    shown += "[";
    shown += buttons[k].word;
    shown += "]";
  }
  shown += ": ";
  console::detail::write_text(shown);
  const Button* answer = nullptr;
  while (answer == nullptr) {
    const int key = console::emulation::read_key_code(false);
    if (key == 224 || key == 0) {
      console::emulation::read_key_code(false);  // the second code of a special key
    } else if (key == '\n') {
      // The end of a line read before, which Windows' box never sees (Enter gives 13).
    } else if (key == 13) {
      answer = &default_button;
    } else if (key == 27 || key < 0) {
      answer = escape != nullptr ? escape : &default_button;
    } else {
      for (int k = 0; k < count; ++k) {
        if (key == buttons[k].key || key == buttons[k].key - 'a' + 'A') {
          answer = &buttons[k];
        }
      }
    }
  }
  console::detail::write_text(std::string(answer->word) + "\n");
  return answer->id;
}

// A text of the program, in the console's output code page, in UTF-8.
std::string utf8_of(LPCSTR text) {
  std::string converted;
  console::code_pages::Conversion conversion(console::emulation::output_code_page(),
                                             console::code_pages::utf8);
  conversion.convert(text == nullptr ? "" : text, converted);
  conversion.finish(converted);
  return converted;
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
  wait(milliseconds);
}

BOOL WINAPI Beep(DWORD frequency, DWORD milliseconds) {
  console::detail::flush_output();
  // As on Windows, a frequency out of 37 to 32767 hertz sounds nothing and fails.
  if (frequency < 37 || frequency > 32767) {
    return FALSE;
  }
  windows_host::tone(static_cast<unsigned int>(frequency), static_cast<unsigned int>(milliseconds));
  wait(milliseconds);
  return TRUE;
}

DWORD WINAPI GetTickCount(void) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // It wraps around after 49.7 days, as Windows' does.
  return static_cast<DWORD>(static_cast<unsigned long long>(now.tv_sec) * 1000ULL +
                            static_cast<unsigned long long>(now.tv_nsec) / 1000000ULL) &
         0xFFFFFFFFUL;
}

int WINAPI MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  // Each character in UTF-8, then in the console's output code page, as MessageBoxA takes it.
  const auto narrow = [](const wchar_t* wide, std::string_view otherwise) {
    if (wide == nullptr) {
      return std::string(otherwise);
    }
    std::string utf8;
    for (; *wide != L'\0'; ++wide) {
      console::code_pages::put_utf8(static_cast<char32_t>(*wide), utf8);
    }
    std::string converted;
    console::code_pages::Conversion conversion(console::code_pages::utf8,
                                               console::emulation::output_code_page());
    conversion.convert(utf8, converted);
    conversion.finish(converted);
    return converted;
  };
  const std::string narrow_text = narrow(text, "");
  const std::string narrow_caption = narrow(caption, "Error");
  return MessageBoxA(owner, narrow_text.c_str(), narrow_caption.c_str(), type);
}

int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  console::detail::flush_output();
  const int chosen = windows_host::message_box(
      utf8_of(text), utf8_of(caption == nullptr ? "Error" : caption), type);
  return chosen != 0 ? chosen : message_box_on_terminal(text, caption, type);
}

}  // extern "C"
