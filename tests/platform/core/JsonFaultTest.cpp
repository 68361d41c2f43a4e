// The place of a JSON syntax fault, as error lines give it.
#include "platform/core/JsonFault.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonFault, NamesTheLineAndColumnOfTheFirstFault) {
  const struct {
    const char* text;
    const char* starts;
  } cases[] = {
      {"{\n  \"a\": 1,\n  b: 2\n}", "at line 3, column 3: "},
      {"[1, 2,]", "at line 1, column 7: "},
      {"{\"a\": 1", "at line 1, column 8: "},
      {"", "at line 1, column 1: "},
      {"{} x", "at line 1, column 4: "},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::JsonFault(c.text).rfind(c.starts, 0), 0u) << engine::JsonFault(c.text);
  EXPECT_EQ(engine::JsonFault("{\"a\": [1, 2.5, \"x\"]}"), "");
}

// The fuzz target's find: a number past a double's range is a fault with no position, not a throw.
TEST(JsonFault, ANumberTooLargeIsAFaultRatherThanAThrow) {
  EXPECT_NE(engine::JsonFault("45e5554").find("number overflow"), std::string::npos) << engine::JsonFault("45e5554");
}

}  // namespace
