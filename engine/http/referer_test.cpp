/*
 * Runs RefererToSend over a table of referers, each with the expected value or null for none, and
 * then tries both sides of the length limit. The table covers an '@' inside and outside the
 * authority, https in both letter cases, and a line break in the value.
 */
#include "engine/http/referer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RefererToSend, TableOfReferers) {
  struct Case {
    const char* referer;
    bool secure_request;
    const char* sent;  // null: none
  } cases[] = {
      {"http://h/p", false, "http://h/p"},
      {"http://user:pw@h/p", false, "http://h/p"},
      {"http://user@h:8080/p?q=a@b", false, "http://h:8080/p?q=a@b"},
      {"http://h/p@x", false, "http://h/p@x"},
      {"http://h/p#frag", false, "http://h/p"},
      {"http://u:p@h#f", false, "http://h"},
      {"https://h/p", false, nullptr},
      {"HTTPS://h/p", false, nullptr},
      {"https://u:p@h/p#f", true, "https://h/p"},
      {"http://h/p", true, "http://h/p"},
      {"http://h/a\r\nX-Evil: 1", false, "http://h/aX-Evil: 1"},
      {"#only", false, nullptr},
      {"", false, nullptr},
      {nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    // Names the failing row in the output; the null referer needs a text of its own.
    SCOPED_TRACE(c.referer != nullptr ? c.referer : "(null)");
    std::optional<std::string> sent = RefererToSend(c.referer, c.secure_request);
    if (c.sent == nullptr) {
      EXPECT_FALSE(sent.has_value());
    } else {
      ASSERT_TRUE(sent.has_value());
      EXPECT_EQ(*sent, c.sent);
    }
  }
  EXPECT_TRUE(RefererToSend(("http://h/" + std::string(990, 'a')).c_str(), false).has_value());
  EXPECT_FALSE(RefererToSend(("http://h/" + std::string(991, 'a')).c_str(), false).has_value());
}

}  // namespace
