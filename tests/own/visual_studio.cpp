// As a Visual Studio project starts a console program: its precompiled header, void main, and
// the checked functions with the sizes of their buffers, mode's size and its status; the last
// copy does not fit.
#include "stdafx.h"
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <windows.h>

void main()
{
	system("mode con cols=100 lines=30");
	char name[8];
	int age;
	printf_s("Name and age: ");
	int got = scanf_s("%s %d", name, (unsigned)sizeof(name), &age);
	char line[40];
	sprintf_s(line, "%s is %d", name, age);
	printf("%d: %s\n", got, line);
	char copy[20];
	strcpy_s(copy, sizeof(copy), name);
	strcat_s(copy, " ok");
	char hex[10];
	_itoa_s(255, hex, 16);
	printf("%s %s\n", copy, hex);
	int x = 3, y = 4;
	COORD c = { x, y };
	printf("%d %d %d\n", c.X, c.Y, system("mode 80,25"));
	system("mode");
	strcpy_s(copy, "a text longer than twenty");
	printf("not here\n");
}
