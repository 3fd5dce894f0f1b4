// A program driving a dialogue through pipes answers each prompt only once it has seen it:
// every prompt must reach the pipe before the program waits for its answer, even though
// output into a pipe is gathered into large writes. The bytes are the same as with all the
// answers given at once.
#include <gtest/gtest.h>

#include "dialogues.h"
#include "program.h"

namespace {

using testing_support::converse;
using testing_support::dialogues;
using testing_support::run;

TEST(PipeDialogue, EveryPromptArrivesBeforeItsAnswerIsNeeded) {
  for (const auto& dialogue : dialogues) {
    const auto driven = converse(dialogue.program, dialogue.turns);
    EXPECT_FALSE(driven.timed_out) << dialogue.program << " held a prompt back:\n" << driven.out;
    EXPECT_EQ(driven.status, 0) << dialogue.program;
    EXPECT_EQ(driven.err, "") << dialogue.program;
    EXPECT_EQ(driven.out, run(dialogue.program, dialogue.input()).out) << dialogue.program;
  }
}

}  // namespace
