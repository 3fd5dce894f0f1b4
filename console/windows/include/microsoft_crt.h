// The names Microsoft's C runtime gives a program beside the standard ones, which Visual Studio
// accepts without a further header: the checked ("_s") forms of scanf, gets, strcpy, strncpy,
// strcat, sprintf, printf, _itoa and fopen, with Microsoft's signatures, and _itoa. Every
// program of one's own is compiled with it (-include), as their names come with <stdio.h>,
// <string.h> and <stdlib.h> on Windows. A buffer's size is honoured as there: what does not fit
// ends the program with a message, as Windows ends it (its invalid parameter handler).
#pragma once

#include <stddef.h>

// A bare "return;" of "void main()", which Visual Studio takes, ends the program with status 0:
// the source is compiled with main returning int, and that "return" as this one, of the same
// length (scripts/own-program's own-source, web/source-text.js).
#define _Ret0_ return 0

typedef int errno_t;
typedef size_t rsize_t;

#define _TRUNCATE ((size_t)-1)
#define STRUNCATE 80

struct _IO_FILE;

#ifdef __cplusplus
extern "C" {
#endif

// As scanf, with the size of the buffer (an unsigned int) after the pointer of each %s, %c and
// %[: a word longer than its buffer leaves it empty and ends the reading there.
int scanf_s(const char* format, ...);
int sscanf_s(const char* text, const char* format, ...);
int fscanf_s(struct _IO_FILE* stream, const char* format, ...);
// A line of standard input without its newline; one that does not fit ends the program.
char* gets_s(char* buffer, rsize_t size);
errno_t strcpy_s(char* destination, rsize_t size, const char* source);
errno_t strncpy_s(char* destination, rsize_t size, const char* source, rsize_t count);
errno_t strcat_s(char* destination, rsize_t size, const char* source);
int sprintf_s(char* buffer, size_t size, const char* format, ...);
int vsprintf_s(char* buffer, size_t size, const char* format, __builtin_va_list list);
int printf_s(const char* format, ...);
errno_t _itoa_s(int value, char* buffer, size_t size, int radix);
char* _itoa(int value, char* buffer, int radix);
errno_t fopen_s(struct _IO_FILE** file, const char* name, const char* mode);

#ifdef __cplusplus
}  // extern "C"

// The forms of C++ that take the size from an array itself, as Visual Studio's do.
template <size_t size>
char* gets_s(char (&buffer)[size]) {
  return gets_s(buffer, size);
}
template <size_t size>
errno_t strcpy_s(char (&destination)[size], const char* source) {
  return strcpy_s(destination, size, source);
}
template <size_t size>
errno_t strncpy_s(char (&destination)[size], const char* source, rsize_t count) {
  return strncpy_s(destination, size, source, count);
}
template <size_t size>
errno_t strcat_s(char (&destination)[size], const char* source) {
  return strcat_s(destination, size, source);
}
template <size_t size>
errno_t _itoa_s(int value, char (&buffer)[size], int radix) {
  return _itoa_s(value, buffer, size, radix);
}
template <size_t size>
int sprintf_s(char (&buffer)[size], const char* format, ...) {
  __builtin_va_list list;
  __builtin_va_start(list, format);
  const int written = vsprintf_s(buffer, size, format, list);
  __builtin_va_end(list);
  return written;
}
#endif
