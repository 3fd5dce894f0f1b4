// The keys of a Windows console, one at a time, for a program written for one (a menu, a game):
// as on Windows, a key is taken as it is pressed, without Enter.
#pragma once

extern "C" {

// Waits for a key and gives its code without showing it: a character as a byte of the
// console's input code page, 13 for Enter, 8 for Backspace; an arrow or another special key
// gives two codes, 224 and then the key's (72 up, 80 down, 75 left, 77 right, 71 Home, 79 End,
// 73 Page Up, 81 Page Down, 82 Insert, 83 Delete), F1 to F10 0 and then 59 to 68. From a file
// or a pipe, the next byte of the input; -1 at its end.
int _getch(void);
// The same, with the key shown.
int _getche(void);
// Nonzero when a key is waiting to be taken, without waiting for one.
int _kbhit(void);

int getch(void);
int getche(void);
int kbhit(void);

}  // extern "C"
