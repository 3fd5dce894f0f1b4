// A table of scores kept in files between runs: read back with ifstream and written with
// ofstream, and a log of the runs written and read with C's fopen, fprintf and fscanf.
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
using namespace std;

int main() {
  ifstream in("scores.txt");
  string name;
  int points;
  int n = 0;
  cout << "Scores so far:" << endl;
  while (in >> name >> points) {
    n++;
    cout << setw(2) << n << ". " << left << setw(10) << name << right << setw(4) << points << endl;
  }
  in.close();
  if (n == 0) {
    cout << "(none)" << endl;
  }

  cout << "Your name: ";
  cin >> name;
  cout << "Your points: ";
  cin >> points;

  ofstream out("scores.txt", ios::app);
  out << name << " " << points << endl;
  out.close();

  FILE* log = fopen("runs.log", "a");
  if (log == NULL) {
    cout << "runs.log cannot be written" << endl;
    return 1;
  }
  fprintf(log, "run %d: %s %d\n", n + 1, name.c_str(), points);
  fclose(log);

  FILE* runs = fopen("runs.log", "r");
  int run = 0, total = 0;
  char who[32];
  while (fscanf(runs, "run %d: %31s %d\n", &run, who, &points) == 3) {
    total += points;
  }
  fclose(runs);
  printf("Runs: %d, points in all: %d\n", run, total);
  return 0;
}
