#pragma once
// Checks that an action raises a given exception class with exactly the given message.
#include <gtest/gtest.h>

#include <string>

namespace gui::testing {

template <class E, class F>
void ExpectRaises(F action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "no error, expected: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace gui::testing
