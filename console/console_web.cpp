// The platform primitives in the browser: the program runs as WebAssembly in a page, and its
// console is the page's terminal (web/console.js), which shows UTF-8 and hands over what is typed
// as UTF-8: the layer converts the code pages. Output bytes go to the page at once; a read
// suspends the program (Asyncify) until the page hands over a line, the end of the input or an
// interrupt (Ctrl-C), so the program waits without spinning and the page stays responsive.
#include <emscripten.h>

#include <cstdlib>
#include <string_view>

#include "code_pages.h"
#include "layer.h"
#include "platform.h"

namespace {

// The page's side of each call; `Module.exercise` is the console the page gave the program.
// (The bodies are JavaScript, which clang-format would take apart.)
// clang-format off
EM_JS(void, page_write, (const char* data, unsigned size), {
  Module.exercise.write(HEAPU8.slice(data, data + size));
});

// The number of bytes the page put into `data`, 0 at the end of the input, -1 on an interrupt.
EM_ASYNC_JS(int, page_read, (char* data, unsigned size), {
  const bytes = await Module.exercise.read(size);
  if (bytes === null) {
    return -1;
  }
  HEAPU8.set(bytes, data);
  return bytes.length;
});

EM_JS(void, page_begin_key_wait, (), {
  Module.exercise.beginKeyWait();
});

// 1 when the wait ended with an interrupt rather than a key.
EM_ASYNC_JS(int, page_read_key, (), {
  return (await Module.exercise.readKey()) ? 0 : 1;
});

EM_JS(void, page_end_key_wait, (), {
  Module.exercise.endKeyWait();
});

EM_JS(void, page_set_title, (const char* data, unsigned size), {
  Module.exercise.setTitle(HEAPU8.slice(data, data + size));
});

// The language of the browser's user (navigator.language), as a UTF-8 text into `data`.
EM_JS(void, page_language, (char* data, unsigned size), {
  stringToUTF8(Module.exercise.language(), data, size);
});

// clang-format on

// Ctrl-C ends the program at once, as the interrupt signal ends it on a terminal: no closing
// steps, no final flush, status 128 + SIGINT.
[[noreturn]] void interrupted() {
  console::detail::finish_console();
  std::_Exit(130);
}

}  // namespace

// The page starts main itself and, once main has returned (after waiting for input any number
// of times), ends the run through this, as returning from main does elsewhere: the functions
// registered with atexit, the final flush among them, run, and the page is told the status.
extern "C" EMSCRIPTEN_KEEPALIVE void exercise_exit(int status) {
  std::exit(status);
}

namespace console::platform {

void start_run() {
  // The page has given the program its console before starting it.
}

void end_run() {
  // The page's terminal has no modes to restore.
}

bool output_is_terminal() {
  return true;
}

bool write_output(const char* data, std::size_t size) {
  if (size > 0) {
    page_write(data, static_cast<unsigned>(size));
  }
  return true;
}

std::size_t read_input(char* data, std::size_t size) {
  const int got = page_read(data, static_cast<unsigned>(size));
  if (got < 0) {
    interrupted();
  }
  return static_cast<std::size_t>(got);
}

bool input_is_terminal() {
  return true;
}

unsigned int terminal_code_page() {
  return code_pages::utf8;
}

unsigned int default_code_page() {
  char language[64] = {};
  page_language(language, sizeof language);
  return code_pages::for_language(language);
}

void begin_key_wait() {
  page_begin_key_wait();
}

void read_key() {
  if (page_read_key() != 0) {
    interrupted();
  }
}

void end_key_wait() {
  page_end_key_wait();
}

void set_title(std::string_view title) {
  page_set_title(title.data(), static_cast<unsigned>(title.size()));
}

}  // namespace console::platform
