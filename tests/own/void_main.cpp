// Visual Studio's void main, left with a bare return: the program ends there, with status 0;
// the return of another void function, and one in a text or a comment, stay as they are.
#include <stdio.h>

void greet(const char* name)
{
	if (name == 0)
		return;
	printf("Hello, %s\n", name);
}

void main()
{
	greet("Ana");
	const char* text = "return;"; // return;
	if (text[0] == 'r') {
		printf("%s\n", text);
		return;
	}
	printf("not here\n");
}
