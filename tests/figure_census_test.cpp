// figure-census: the digit count of every number in a range, one line each, and their total, for
// as many ranges as the user wants.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "expect.h"
#include "program.h"

namespace {

using testing_support::run;

// Printed once per run: the local expect_dialogue puts it in front of whatever the passes print,
// so pass leaves it out.
constexpr std::string_view statement =
    "\n  Imate wywedeni 2 estestweni chisla M,N \n"
    "ot interwala [5..50005], zadawashi opredelen \n"
    "chislow interwal. Trqbwa da se izwede broq na\n"
    "cifrite na wsichki chisla ot interwala.\n"
    "  Da se systawi programa, chrez koqto se izchislqwa obshiq broj na cifrite na wsichki \n"
    "estestweni chisla ot opredeleniq interwal.\n"
    "\n Primer: 5, 11 Izhod 9\n";
// Opens with the line break that the question before it lacks, so a second pass starts on a new
// line.
constexpr std::string_view start_prompt = "\n Wywedete nachalno chislo [5..1005]: ";
constexpr std::string_view end_prompt = " Wywedete krajno chislo [5..1005]: ";
constexpr std::string_view question = "\n She wywevdate li drugi chisla : ";

// One pass over the range: a line per number, its count being the length of its decimal text
// (none for 0 and the negative numbers), then the total and the repeat question.
std::string pass(std::int64_t first, std::int64_t last, std::string_view total) {
  // Both prompts stand side by side because redirected input is not echoed: no typed number or
  // line break comes between them.
  std::string text = std::string(start_prompt) + std::string(end_prompt);
  // The 64-bit counter lets a range end at 2147483647: k steps on to 2147483648 and the loop
  // stops, where a 32-bit one would overflow. With first above last no line is added.
  for (std::int64_t k = first; k <= last; ++k) {
    const std::string number = std::to_string(k);
    const std::size_t count = k > 0 ? number.size() : 0;
    text += "\n Chisloto " + number + " ima broj cifri " + std::to_string(count) + "\n";
  }
  // The total comes from the caller and is not summed here, so each case states its own expected
  // sum: 99 to 101 gives 2 + 3 + 3 = 8.
  return text + "\n Obsh broj cifri na chislata w redicata: " + std::string(total) + "\n" +
         std::string(question);
}

void expect_dialogue(std::string_view input, const std::string& after_statement) {
  // The namespace must be spelled out, as the plain name would find this two-argument function.
  // The shared helper also requires status 0, an empty standard error and an end in time.
  testing_support::expect_dialogue("figure-census", input,
                                   std::string(statement) + after_statement);
}

TEST(FigureCensus, WholeDialogue) {
  // Spelled out in full without the constants or pass, so a slip in those helpers cannot go
  // unnoticed by every test.
  testing_support::expect_dialogue("figure-census", "5\n11\nn\n",
                                   "\n  Imate wywedeni 2 estestweni chisla M,N \n"
                                   "ot interwala [5..50005], zadawashi opredelen \n"
                                   "chislow interwal. Trqbwa da se izwede broq na\n"
                                   "cifrite na wsichki chisla ot interwala.\n"
                                   "  Da se systawi programa, chrez koqto se izchislqwa "
                                   "obshiq broj na cifrite na wsichki \n"
                                   "estestweni chisla ot opredeleniq interwal.\n"
                                   "\n Primer: 5, 11 Izhod 9\n"
                                   "\n Wywedete nachalno chislo [5..1005]: "
                                   " Wywedete krajno chislo [5..1005]: "
                                   "\n Chisloto 5 ima broj cifri 1\n"
                                   "\n Chisloto 6 ima broj cifri 1\n"
                                   "\n Chisloto 7 ima broj cifri 1\n"
                                   "\n Chisloto 8 ima broj cifri 1\n"
                                   "\n Chisloto 9 ima broj cifri 1\n"
                                   "\n Chisloto 10 ima broj cifri 2\n"
                                   "\n Chisloto 11 ima broj cifri 2\n"
                                   "\n Obsh broj cifri na chislata w redicata: 9\n"
                                   "\n She wywevdate li drugi chisla : ");
}

// The ranges cover a single number, reversed bounds, changes of digit count, and zero and negative
// numbers: -3 to 2 counts only 1 and 2, total 2.
TEST(FigureCensus, Table) {
  const struct {
    std::int64_t first;
    std::int64_t last;
    const char* total;
  } cases[] = {
      {5, 11, "9"},
      {7, 7, "1"},
      {11, 5, "0"},
      {99, 101, "8"},
      {5, 1005, "2909"},
      {0, 0, "0"},
      {-3, 2, "2"},
      {999999998, 1000000001, "38"},
      // At the top of the 32-bit range the last number still ends the range.
      {2147483645, 2147483647, "30"},
      {2147483647, 2147483647, "10"},
      {2147483647, -2147483648, "0"},
      {-2147483648, -2147483646, "0"},
  };
  for (const auto& c : cases) {
    const std::string input = std::to_string(c.first) + "\n" + std::to_string(c.last) + "\nn\n";
    expect_dialogue(input, pass(c.first, c.last, c.total));
  }
}

TEST(FigureCensus, TheStatementsWholeRange) {
  // The total by length: 5 × 1 + 90 × 2 + 900 × 3 + 9000 × 4 + 40006 × 5 = 238915.
  expect_dialogue("5\n50005\nn\n", pass(5, 50005, "238915"));
}

// Only a lower-case y starts another pass. After "Y" or "x" the dialogue ends normally, and the 7
// 7 behind the "Y" brings no output.
TEST(FigureCensus, SeveralPasses) {
  const struct {
    const char* input;
    std::string after_statement;
  } cases[] = {
      {"5\n11\ny\n7\n7\nn\n", pass(5, 11, "9") + pass(7, 7, "1")},
      // Both numbers on one line answer both prompts.
      {"5 11 y 99 101 y 11 5 x", pass(5, 11, "9") + pass(99, 101, "8") + pass(11, 5, "0")},
      {"5 11 Y 7 7 n", pass(5, 11, "9")},
  };
  for (const auto& c : cases) {
    expect_dialogue(c.input, c.after_statement);
  }
}

// A number or an answer that cannot be read ends the dialogue where it was asked for.
TEST(FigureCensus, UnreadableInputEndsTheDialogue) {
  const std::string start = std::string(start_prompt);
  // What is shown when the second number fails; a failed first number leaves only the start
  // prompt, even if a readable number follows, as in "-2147483649 5".
  const std::string both = start + std::string(end_prompt);
  const struct {
    const char* input;
    std::string after_statement;
  } cases[] = {
      {"", start},
      {"five", start},
      {"2147483648", start},
      {"-2147483649 5", start},
      {"5", both},
      {"5\neleven\n", both},
      {"5 99999999999", both},
      {"5 11", pass(5, 11, "9")},
      {"5 11 y", pass(5, 11, "9") + start},
      {"5 11 y 7", pass(5, 11, "9") + both},
  };
  for (const auto& c : cases) {
    // An unreadable answer is still a normal end here: the helper expects status 0 and no error
    // text.
    expect_dialogue(c.input, c.after_statement);
  }
}

}  // namespace
