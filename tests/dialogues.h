// One ordinary whole dialogue of every program: the prompt each answer waits for, and the
// answer. The suite-wide tests (pipes, hostile input, broken output) run over this table.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console.h"
#include "program.h"

namespace testing_support {

struct Dialogue {
  std::string_view program;
  std::initializer_list<Turn> turns;
  bool coloured = false;  // whether the program sets colours on a terminal

  // All the answers, as one redirected standard input would hold them.
  std::string input() const {
    std::string text;
    for (const Turn& turn : turns) {
      text += turn.answer;
    }
    return text;
  }
};

inline constexpr auto radix_prompt = console::cp1251(u8"до 9 цифри: ");
inline constexpr auto radix_question = console::cp1251(u8"Въведете Y/N: ");

inline const Dialogue dialogues[] = {
    {"numeral-writer", {{"number [1..3099]: ", "1994\n"}}},
    {"numeral-reader", {{" Wywedete rimsko chislo: ", "XXIX\n"}}},
    {"numeral-object-reader", {{"(M, D, C, L, X, V or I): ", "MCMXCIV\n"}}},
    {"base-two-both-ways",
     {{"(with digits 0 or 1): ", "1101\n"}, {" Enter a decimal number: ", "13\n"}}},
    {"radix-trace",
     {{radix_prompt.view(), "13\n"},
      {radix_question.view(), "y\n"},
      {radix_prompt.view(), "255\n"},
      {radix_question.view(), "n\n"}},
     true},
    {"symmetry-loop", {{"[10..30000]: ", "17571\n"}}},
    {"symmetry-recursive",
     {{"[12..1234567]:   ", "12321\n"},
      {"<y/n>: ", "y\n"},
      {"[12..1234567]:   ", "12\n"},
      {"<y/n>: ", "n\n"}}},
    {"symmetry-repeat",
     {{"[111 to 3999999999]: ", "5\n"},
      {"[111 to 3999999999]: ", "12321\n"},
      {"Y/N ", "y\n"},
      {"[111 to 3999999999]: ", "112\n"},
      {"Y/N ", "n\n"}}},
    {"text-symmetry", {{"Wywedete niz: ", "never odd or even\n"}}},
    {"word-backwards", {{" Wywedete niz: ", "kapak\n"}}},
    {"figure-stack",
     {{" Wywedete cifra: ", "1\n"},
      {"<y/n>: ", "y\n"},
      {" Wywedete cifra: ", "0\n"},
      {"<y/n>: ", "n\n"}}},
    {"figure-census",
     {{"nachalno chislo [5..1005]: ", "5\n"},
      {"krajno chislo [5..1005]: ", "11\n"},
      {"drugi chisla : ", "y\n"},
      {"nachalno chislo [5..1005]: ", "99\n"},
      {"krajno chislo [5..1005]: ", "101\n"},
      {"drugi chisla : ", "n\n"}}},
    {"figure-extremes",
     {{"Vyvedete chisloto: ", "12501\n"},
      {"<y/n>: ", "y\n"},
      {"Vyvedete chisloto: ", "007\n"},
      {"<y/n>: ", "n\n"}}},
    {"uneven-reflect",
     {{"chislo a: ", "123456789\n"},
      {"<y/n>: ", "y\n"},
      {"chislo a: ", "-135\n"},
      {"<y/n>: ", "n\n"}}},
};

}  // namespace testing_support
