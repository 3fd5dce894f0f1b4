// The expectation every dialogue test makes of one run: exactly this output, status 0, nothing
// on standard error (no sanitizer report) and an end in time.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "program.h"

namespace testing_support {

inline void expect_dialogue(std::string_view program, std::string_view input,
                            std::string_view expected_out) {
  const auto result = run(program, input);
  EXPECT_EQ(result.out, expected_out) << program << " given: " << input;
  EXPECT_EQ(result.status, 0) << program << " given: " << input;
  EXPECT_EQ(result.err, "") << program << " given: " << input;
  EXPECT_FALSE(result.timed_out) << program << " given: " << input;
}

}  // namespace testing_support
