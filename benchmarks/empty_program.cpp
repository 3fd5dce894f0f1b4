// The floor for a program's start: a C++ program that does nothing, built like the exercises.
int main() {
  return 0;
}
