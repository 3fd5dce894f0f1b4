// The Windows console functions a program written for a Windows console uses, for that program
// to compile unchanged and run as on Windows where there is no Windows: its code pages, colours,
// title and cursor, and Sleep, given their effects by the console layer. Only these names are
// declared; any other Windows name stays an error where the program uses it. As on Windows,
// <cstdlib> comes with it, and with it system(), which the layer carries out ("pause", "cls",
// "chcp 1251", "color 0A", "title ...").
#pragma once

#include <cstdlib>

typedef void* HANDLE;
typedef unsigned long DWORD;
typedef unsigned short WORD;
typedef int BOOL;
typedef unsigned int UINT;
typedef short SHORT;
typedef const char* LPCSTR;

#define TRUE 1
#define FALSE 0
#define WINAPI

#define STD_INPUT_HANDLE ((DWORD)-10)
#define STD_OUTPUT_HANDLE ((DWORD)-11)
#define STD_ERROR_HANDLE ((DWORD)-12)
#define INVALID_HANDLE_VALUE ((HANDLE)(__INTPTR_TYPE__)-1)

#define CP_UTF8 65001

// The colours of SetConsoleTextAttribute: bits 0-3 the text, bits 4-7 the background.
#define FOREGROUND_BLUE 0x0001
#define FOREGROUND_GREEN 0x0002
#define FOREGROUND_RED 0x0004
#define FOREGROUND_INTENSITY 0x0008
#define BACKGROUND_BLUE 0x0010
#define BACKGROUND_GREEN 0x0020
#define BACKGROUND_RED 0x0040
#define BACKGROUND_INTENSITY 0x0080

// A place on the screen: its column and its row, from 0 at the top left.
typedef struct _COORD {
  SHORT X;
  SHORT Y;
} COORD;

extern "C" {

// Shows the later output bytes as characters of the given code page (1251, CP_UTF8, ...).
BOOL WINAPI SetConsoleOutputCP(UINT code_page);
// Hands typed characters over as bytes of the given code page.
BOOL WINAPI SetConsoleCP(UINT code_page);
UINT WINAPI GetConsoleOutputCP(void);
UINT WINAPI GetConsoleCP(void);

// The handle of standard input, output or error (STD_..._HANDLE).
HANDLE WINAPI GetStdHandle(DWORD which);
// Colours the text written after the call (FOREGROUND_... | BACKGROUND_...).
BOOL WINAPI SetConsoleTextAttribute(HANDLE console, WORD attributes);
// Puts the cursor at a column and a row of the screen.
BOOL WINAPI SetConsoleCursorPosition(HANDLE console, COORD position);
// Sets the window's title.
BOOL WINAPI SetConsoleTitleA(LPCSTR title);

// Shows what was written so far, then waits so many milliseconds.
void WINAPI Sleep(DWORD milliseconds);

}  // extern "C"

#define SetConsoleTitle SetConsoleTitleA
