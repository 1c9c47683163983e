#include "app/viewer_message.h"

#include <cstring>
#include <limits>

#include "gtest/gtest.h"

namespace {

TEST(ViewerMessageTest, TheStoredIdChoosesTheMessageAndTheNextId) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t stored;
    bool first;
    int32_t next;
  };
  const Case kCases[] = {
      {1, true, 0},  {0, false, 1},    {5, false, 0},     {-2, false, -1},      {-1, false, 0},
      {2, false, 1}, {kMax, false, 0}, {kMin, false, -1}, {kMax - 1, false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.stored);
    ViewerMessageChoice choice = ChooseViewerMessage(c.stored);
    EXPECT_EQ(choice.html, c.first ? kFirstViewerMessage : kSecondViewerMessage);
    EXPECT_EQ(choice.next_id, c.next);
  }
}

TEST(ViewerMessageTest, TheMessagesAreSmallWhiteLinksThatDiffer) {
  for (const char* html : {kFirstViewerMessage, kSecondViewerMessage}) {
    SCOPED_TRACE(html);
    EXPECT_NE(std::strstr(html, "face=\"MS Sans Serif\" size=\"1\""), nullptr);
    EXPECT_NE(std::strstr(html, "<a href=\"http://"), nullptr);
    EXPECT_NE(std::strstr(html, "#ffffff"), nullptr);
  }
  EXPECT_STRNE(kFirstViewerMessage, kSecondViewerMessage);
}

}  // namespace
