// The end of a program of one's own where Windows would end it, told plainly.
#include "stop.h"

#include <cstdio>
#include <cstdlib>

#include "descriptors.h"
#include "layer.h"

namespace windows_stop {

void tell(std::string_view reason) {
  std::fflush(nullptr);
  console::detail::flush_output();
  console::detail::finish_console();
  console::descriptors::write_error("\nThe program stopped: ");
  console::descriptors::write_error(reason);
  console::descriptors::write_error("\n");
}

void stop(std::string_view reason) {
  tell(reason);
  std::_Exit(status);
}

}  // namespace windows_stop
