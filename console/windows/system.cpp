// The C library's system() for a program of one's own: the command processor of a Windows
// console, without a shell. It carries out the commands the console knows ("pause", "cls",
// "chcp N", "title TEXT", "color XY") and says of any other what cmd says of a command it does
// not know. Defined here, it is the one the program's calls reach, in place of the C library's.
#include <cstdlib>
#include <string>
#include <string_view>

#include "descriptors.h"
#include "emulation.h"

extern "C" int system(const char* command) {
  if (command == nullptr) {
    // There is a command processor.
    return 1;
  }
  switch (console::emulation::run_command(command)) {
    case console::emulation::Outcome::done:
      return 0;
    case console::emulation::Outcome::failed:
      return 1;
    case console::emulation::Outcome::unknown:
      break;
  }
  const std::string message =
      "'" + std::string(console::emulation::command_name(command)) +
      "' is not recognized as an internal or external command,\noperable program or batch file.\n";
  console::descriptors::write_error(message);
  return 1;
}
