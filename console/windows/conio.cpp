// The keys of <conio.h> for a program of one's own, over the layer's console: from the first
// of these calls the terminal gives keys one at a time, without echo, until the program next
// reads a line from std::cin, pauses or ends.
#include "conio.h"

#include "emulation.h"

extern "C" {

int _getch(void) {
  return console::emulation::read_key_code(false);
}

int _getche(void) {
  return console::emulation::read_key_code(true);
}

int _kbhit(void) {
  return console::emulation::key_waiting() ? 1 : 0;
}

int getch(void) {
  return _getch();
}

int getche(void) {
  return _getche();
}

int kbhit(void) {
  return _kbhit();
}

}  // extern "C"
