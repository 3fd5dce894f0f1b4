// The Windows console functions a program written for a Windows console uses, for that program
// to compile unchanged and run as on Windows where there is no Windows: its code pages, colours,
// title and cursor, Sleep, Beep and MessageBox, given their effects by the console layer. The
// Windows names such programs use that this console does not have are declared unavailable, so
// that the compiler says so where the program uses one; any other stays an error there. As on
// Windows,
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
typedef void* HWND;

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
// A tone of the frequency (in hertz) for so many milliseconds: the terminal's bell and the wait.
BOOL WINAPI Beep(DWORD frequency, DWORD milliseconds);
// The milliseconds since the computer started, as a game times its turns with.
DWORD WINAPI GetTickCount(void);

// A message box with its text, its caption and the buttons of `type` (MB_OK, MB_YESNO, ...):
// the button chosen (IDOK, IDYES, ...). On a terminal the caption and the text are written and
// the choice is a key.
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The same with wide texts (L"..."), as a Unicode project of Visual Studio calls it.
int WINAPI MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

}  // extern "C"

#define SetConsoleTitle SetConsoleTitleA
#define TEXT(quote) quote

// MessageBox takes the texts of either kind.
inline int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxA(owner, text, caption, type);
}
inline int MessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  return MessageBoxW(owner, text, caption, type);
}

#define MB_OK 0x0
#define MB_OKCANCEL 0x1
#define MB_ABORTRETRYIGNORE 0x2
#define MB_YESNOCANCEL 0x3
#define MB_YESNO 0x4
#define MB_RETRYCANCEL 0x5
#define MB_ICONHAND 0x10
#define MB_ICONQUESTION 0x20
#define MB_ICONEXCLAMATION 0x30
#define MB_ICONASTERISK 0x40
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0
#define MB_DEFBUTTON2 0x100
#define MB_DEFBUTTON3 0x200
#define MB_APPLMODAL 0x0
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_SETFOREGROUND 0x10000
#define MB_TOPMOST 0x40000
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Windows names a console program uses that this console does not have: a use of one is a
// compile error at its line that says so.
#define EXERCISES_NOT_HERE(name) \
  __attribute__((unavailable("this console does not have this Windows name")))
#define EXERCISES_NO_FUNCTION(name) extern "C" int name(...) EXERCISES_NOT_HERE(name)
#define EXERCISES_NO_TYPE(name) \
  struct EXERCISES_NOT_HERE(name) name {}

EXERCISES_NO_FUNCTION(SetConsoleMode);
EXERCISES_NO_FUNCTION(GetConsoleMode);
EXERCISES_NO_FUNCTION(GetConsoleScreenBufferInfo);
EXERCISES_NO_FUNCTION(SetConsoleScreenBufferSize);
EXERCISES_NO_FUNCTION(SetConsoleWindowInfo);
EXERCISES_NO_FUNCTION(SetConsoleCursorInfo);
EXERCISES_NO_FUNCTION(GetConsoleCursorInfo);
EXERCISES_NO_FUNCTION(FillConsoleOutputCharacterA);
EXERCISES_NO_FUNCTION(FillConsoleOutputCharacter);
EXERCISES_NO_FUNCTION(FillConsoleOutputAttribute);
EXERCISES_NO_FUNCTION(ReadConsoleInputA);
EXERCISES_NO_FUNCTION(ReadConsoleInput);
EXERCISES_NO_FUNCTION(WriteConsoleA);
EXERCISES_NO_FUNCTION(WriteConsole);
EXERCISES_NO_FUNCTION(WriteConsoleOutputCharacterA);
EXERCISES_NO_FUNCTION(WriteConsoleOutputCharacter);
EXERCISES_NO_FUNCTION(FlushConsoleInputBuffer);
EXERCISES_NO_FUNCTION(SetConsoleCtrlHandler);
EXERCISES_NO_FUNCTION(SetCurrentConsoleFontEx);
EXERCISES_NO_FUNCTION(GetCurrentConsoleFontEx);
EXERCISES_NO_FUNCTION(GetConsoleWindow);
EXERCISES_NO_FUNCTION(ShowWindow);
EXERCISES_NO_FUNCTION(MoveWindow);
EXERCISES_NO_FUNCTION(SetWindowPos);
EXERCISES_NO_FUNCTION(GetSystemMetrics);
EXERCISES_NO_FUNCTION(GetAsyncKeyState);
EXERCISES_NO_FUNCTION(GetKeyState);
EXERCISES_NO_FUNCTION(QueryPerformanceCounter);
EXERCISES_NO_FUNCTION(QueryPerformanceFrequency);
EXERCISES_NO_FUNCTION(GetLocalTime);
EXERCISES_NO_FUNCTION(GetSystemTime);
EXERCISES_NO_FUNCTION(CreateThread);
EXERCISES_NO_FUNCTION(WaitForSingleObject);
EXERCISES_NO_FUNCTION(CloseHandle);
EXERCISES_NO_FUNCTION(CreateFileA);
EXERCISES_NO_FUNCTION(CreateFile);
EXERCISES_NO_FUNCTION(ReadFile);
EXERCISES_NO_FUNCTION(WriteFile);
EXERCISES_NO_FUNCTION(GetLastError);
EXERCISES_NO_FUNCTION(ExitProcess);
EXERCISES_NO_FUNCTION(GetModuleHandleA);
EXERCISES_NO_FUNCTION(GetModuleHandle);
EXERCISES_NO_FUNCTION(PlaySoundA);
EXERCISES_NO_FUNCTION(PlaySound);
EXERCISES_NO_FUNCTION(GetConsoleTitleA);
EXERCISES_NO_FUNCTION(GetConsoleTitle);
EXERCISES_NO_FUNCTION(SetConsoleDisplayMode);
EXERCISES_NO_FUNCTION(AllocConsole);
EXERCISES_NO_FUNCTION(FreeConsole);
EXERCISES_NO_FUNCTION(SetConsoleActiveScreenBuffer);
EXERCISES_NO_FUNCTION(CreateConsoleScreenBuffer);
EXERCISES_NO_FUNCTION(ReadConsoleOutputA);
EXERCISES_NO_FUNCTION(ReadConsoleOutput);
EXERCISES_NO_FUNCTION(WriteConsoleOutputA);
EXERCISES_NO_FUNCTION(WriteConsoleOutput);
EXERCISES_NO_FUNCTION(ScrollConsoleScreenBufferA);
EXERCISES_NO_FUNCTION(ScrollConsoleScreenBuffer);
EXERCISES_NO_FUNCTION(ReadConsoleA);
EXERCISES_NO_FUNCTION(ReadConsole);
EXERCISES_NO_FUNCTION(GetNumberOfConsoleInputEvents);
EXERCISES_NO_FUNCTION(PeekConsoleInputA);
EXERCISES_NO_FUNCTION(PeekConsoleInput);
EXERCISES_NO_FUNCTION(GetLargestConsoleWindowSize);
EXERCISES_NO_FUNCTION(timeGetTime);
EXERCISES_NO_FUNCTION(GetCurrentProcess);
EXERCISES_NO_FUNCTION(SetPriorityClass);
EXERCISES_NO_FUNCTION(GetUserNameA);
EXERCISES_NO_FUNCTION(GetUserName);
EXERCISES_NO_FUNCTION(GetComputerNameA);
EXERCISES_NO_FUNCTION(GetComputerName);
EXERCISES_NO_FUNCTION(CreateProcessA);
EXERCISES_NO_FUNCTION(CreateProcess);
EXERCISES_NO_FUNCTION(WinExec);
EXERCISES_NO_FUNCTION(ShellExecuteA);
EXERCISES_NO_FUNCTION(ShellExecute);
EXERCISES_NO_FUNCTION(FindWindowA);
EXERCISES_NO_FUNCTION(FindWindow);
EXERCISES_NO_FUNCTION(SendMessageA);
EXERCISES_NO_FUNCTION(SendMessage);
EXERCISES_NO_FUNCTION(PostMessageA);
EXERCISES_NO_FUNCTION(PostMessage);
EXERCISES_NO_FUNCTION(keybd_event);
EXERCISES_NO_FUNCTION(mouse_event);
EXERCISES_NO_FUNCTION(SetCursorPos);
EXERCISES_NO_FUNCTION(GetCursorPos);
EXERCISES_NO_FUNCTION(GetDC);
EXERCISES_NO_FUNCTION(ReleaseDC);
EXERCISES_NO_FUNCTION(GetPixel);
EXERCISES_NO_FUNCTION(SetPixel);
EXERCISES_NO_FUNCTION(RGB);
EXERCISES_NO_FUNCTION(SetConsoleCursor);
EXERCISES_NO_FUNCTION(GetForegroundWindow);
EXERCISES_NO_FUNCTION(SetForegroundWindow);
EXERCISES_NO_FUNCTION(GetWindowRect);
EXERCISES_NO_FUNCTION(SetWindowTextA);
EXERCISES_NO_FUNCTION(SetWindowText);
EXERCISES_NO_FUNCTION(GetModuleFileNameA);
EXERCISES_NO_FUNCTION(GetModuleFileName);
EXERCISES_NO_FUNCTION(GetTempPathA);
EXERCISES_NO_FUNCTION(GetTempPath);
EXERCISES_NO_FUNCTION(DeleteFileA);
EXERCISES_NO_FUNCTION(DeleteFile);
EXERCISES_NO_FUNCTION(CopyFileA);
EXERCISES_NO_FUNCTION(CopyFile);
EXERCISES_NO_FUNCTION(MoveFileA);
EXERCISES_NO_FUNCTION(MoveFile);
EXERCISES_NO_FUNCTION(CreateDirectoryA);
EXERCISES_NO_FUNCTION(CreateDirectory);
EXERCISES_NO_FUNCTION(FindFirstFileA);
EXERCISES_NO_FUNCTION(FindFirstFile);
EXERCISES_NO_FUNCTION(FindNextFileA);
EXERCISES_NO_FUNCTION(FindNextFile);
EXERCISES_NO_FUNCTION(FindClose);
EXERCISES_NO_FUNCTION(GetFileAttributesA);
EXERCISES_NO_FUNCTION(GetFileAttributes);
EXERCISES_NO_TYPE(CONSOLE_SCREEN_BUFFER_INFO);
EXERCISES_NO_TYPE(CONSOLE_CURSOR_INFO);
EXERCISES_NO_TYPE(CONSOLE_FONT_INFOEX);
EXERCISES_NO_TYPE(INPUT_RECORD);
EXERCISES_NO_TYPE(SMALL_RECT);
EXERCISES_NO_TYPE(SYSTEMTIME);
EXERCISES_NO_TYPE(LARGE_INTEGER);
EXERCISES_NO_TYPE(RECT);
EXERCISES_NO_TYPE(CHAR_INFO);
EXERCISES_NO_TYPE(KEY_EVENT_RECORD);
EXERCISES_NO_TYPE(MOUSE_EVENT_RECORD);
EXERCISES_NO_TYPE(POINT);
EXERCISES_NO_TYPE(HDC);
EXERCISES_NO_TYPE(HINSTANCE);
EXERCISES_NO_TYPE(WIN32_FIND_DATAA);
EXERCISES_NO_TYPE(WIN32_FIND_DATA);
EXERCISES_NO_TYPE(PROCESS_INFORMATION);
EXERCISES_NO_TYPE(STARTUPINFOA);
EXERCISES_NO_TYPE(STARTUPINFO);
EXERCISES_NO_TYPE(COLORREF);
enum {
  VK_BACK EXERCISES_NOT_HERE(VK_BACK) = 0x08,
  VK_TAB EXERCISES_NOT_HERE(VK_TAB) = 0x09,
  VK_RETURN EXERCISES_NOT_HERE(VK_RETURN) = 0x0D,
  VK_ESCAPE EXERCISES_NOT_HERE(VK_ESCAPE) = 0x1B,
  VK_SPACE EXERCISES_NOT_HERE(VK_SPACE) = 0x20,
  VK_LEFT EXERCISES_NOT_HERE(VK_LEFT) = 0x25,
  VK_UP EXERCISES_NOT_HERE(VK_UP) = 0x26,
  VK_RIGHT EXERCISES_NOT_HERE(VK_RIGHT) = 0x27,
  VK_DOWN EXERCISES_NOT_HERE(VK_DOWN) = 0x28,
  ENABLE_ECHO_INPUT EXERCISES_NOT_HERE(ENABLE_ECHO_INPUT) = 0x4,
  ENABLE_LINE_INPUT EXERCISES_NOT_HERE(ENABLE_LINE_INPUT) = 0x2,
  ENABLE_VIRTUAL_TERMINAL_PROCESSING EXERCISES_NOT_HERE(ENABLE_VIRTUAL_TERMINAL_PROCESSING) = 0x4,
  SW_HIDE EXERCISES_NOT_HERE(SW_HIDE) = 0,
  SW_MAXIMIZE EXERCISES_NOT_HERE(SW_MAXIMIZE) = 3,
  SW_SHOW EXERCISES_NOT_HERE(SW_SHOW) = 5,
  KEY_EVENT EXERCISES_NOT_HERE(KEY_EVENT) = 0x1,
  MOUSE_EVENT EXERCISES_NOT_HERE(MOUSE_EVENT) = 0x2,
  MAX_PATH EXERCISES_NOT_HERE(MAX_PATH) = 260,
  VK_SHIFT EXERCISES_NOT_HERE(VK_SHIFT) = 0x10,
  VK_CONTROL EXERCISES_NOT_HERE(VK_CONTROL) = 0x11,
  VK_F1 EXERCISES_NOT_HERE(VK_F1) = 0x70,
};

#undef EXERCISES_NO_TYPE
#undef EXERCISES_NO_FUNCTION
#undef EXERCISES_NOT_HERE
