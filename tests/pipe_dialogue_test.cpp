// A program driving a dialogue through pipes answers each prompt only once it has seen it:
// every prompt must reach the pipe before the program waits for its answer, even though
// output into a pipe is gathered into large writes.
#include <gtest/gtest.h>

#include "program.h"

namespace {

using testing_support::converse;

TEST(PipeDialogue, EveryPromptArrivesBeforeItsAnswerIsNeeded) {
  const auto result = converse("numeral-writer", {{"number [1..3099]: ", "1994\n"}});
  EXPECT_FALSE(result.timed_out) << result.out;
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("result is MCMXCIV\n\n"), std::string::npos) << result.out;
}

}  // namespace
