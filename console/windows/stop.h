// How a program of one's own is ended where Windows would end it (a buffer too small for a
// checked function, a fault): what it wrote is shown, the console is put back, and a line says
// why, on standard error.
#pragma once

#include <string_view>

namespace windows_stop {

// The status of such an end: 3, as Windows' abort gives, and as a run out of memory ends.
inline constexpr int status = 3;

// Writes out what the program wrote, puts the console back and writes "The program stopped: "
// and `reason` on standard error. The caller then ends the run.
void tell(std::string_view reason);

// The same, then the end of the run with `status`.
[[noreturn]] void stop(std::string_view reason);

}  // namespace windows_stop
