#include "engine/common/crawl_options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(CrawlOptions, Defaults) {
  CCrawlOptions options;
  EXPECT_EQ(options.MaxDepth, 1000);
  EXPECT_FALSE(options.SameServer);
  EXPECT_EQ(options.ReceiveTimeoutMs, 10000);
  EXPECT_EQ(options.BufferSize, 1000);
  EXPECT_EQ(options.FileTypes.Join(), "");
  EXPECT_EQ(options.DisabledFileTypes.Join(), "");
  EXPECT_EQ(options.MinFileSize, 0);
  EXPECT_EQ(options.MaxFileSize, 0);
  EXPECT_EQ(options.MinPictureWidth, 0);
  EXPECT_EQ(options.MinPictureHeight, 0);
  EXPECT_TRUE(options.RequiredPatterns.empty());
  EXPECT_TRUE(options.IgnorePatterns.empty());
  EXPECT_TRUE(options.PriorityPatterns.empty());
  EXPECT_EQ(options.ConnectionsTotal, 8);
  EXPECT_EQ(options.ConnectionsPerServer, 2);
}

struct ChangeCase {
  const char* name;
  std::function<void(CCrawlOptions*)> change;
  bool still_equal;
};

class CrawlOptionsEquality : public testing::TestWithParam<ChangeCase> {};

TEST_P(CrawlOptionsEquality, ComparesOnlyTheRecordedFields) {
  const ChangeCase& c = GetParam();
  CCrawlOptions base;
  base.FileTypes.Parse("gif jpg");
  base.RequiredPatterns = {"a", "b"};
  CCrawlOptions changed = base;
  c.change(&changed);
  EXPECT_EQ(base == changed, c.still_equal) << c.name;
  EXPECT_EQ(changed == base, c.still_equal) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrawlOptionsEquality,
    testing::Values(
        ChangeCase{"nothing", [](CCrawlOptions*) {}, true},
        ChangeCase{"ReceiveTimeoutMs", [](CCrawlOptions* o) { o->ReceiveTimeoutMs = 1; }, true},
        ChangeCase{"BufferSize", [](CCrawlOptions* o) { o->BufferSize = 5; }, true},
        ChangeCase{"DisabledFileTypes", [](CCrawlOptions* o) { o->DisabledFileTypes.Parse("exe"); },
                   true},
        ChangeCase{"ConnectionsTotal", [](CCrawlOptions* o) { o->ConnectionsTotal = 1; }, true},
        ChangeCase{"ConnectionsPerServer", [](CCrawlOptions* o) { o->ConnectionsPerServer = 9; },
                   true},
        ChangeCase{"FileTypes reordered", [](CCrawlOptions* o) { o->FileTypes.Parse("jpeg gif"); },
                   true},
        ChangeCase{"RequiredPatterns reordered",
                   [](CCrawlOptions* o) { o->RequiredPatterns = {"b", "a"}; }, true},
        ChangeCase{"MaxDepth", [](CCrawlOptions* o) { o->MaxDepth = 2; }, false},
        ChangeCase{"SameServer", [](CCrawlOptions* o) { o->SameServer = true; }, false},
        ChangeCase{"MinFileSize", [](CCrawlOptions* o) { o->MinFileSize = 1; }, false},
        ChangeCase{"MaxFileSize", [](CCrawlOptions* o) { o->MaxFileSize = 1; }, false},
        ChangeCase{"MinPictureWidth", [](CCrawlOptions* o) { o->MinPictureWidth = 1; }, false},
        ChangeCase{"MinPictureHeight", [](CCrawlOptions* o) { o->MinPictureHeight = 1; }, false},
        ChangeCase{"FileTypes", [](CCrawlOptions* o) { o->FileTypes.Parse("gif"); }, false},
        ChangeCase{"RequiredPatterns", [](CCrawlOptions* o) { o->RequiredPatterns = {"a", "c"}; },
                   false},
        ChangeCase{"IgnorePatterns", [](CCrawlOptions* o) { o->IgnorePatterns = {"x"}; }, false},
        ChangeCase{"PriorityPatterns", [](CCrawlOptions* o) { o->PriorityPatterns = {"x"}; },
                   false}));

TEST(CrawlOptions, CopyIsDeep) {
  CCrawlOptions original;
  original.FileTypes.Parse("gif");
  original.IgnorePatterns = {"ads"};
  CCrawlOptions copy = original;
  original.FileTypes.Parse("png");
  original.IgnorePatterns[0] = "other";
  EXPECT_EQ(copy.FileTypes.Join(), "gif");
  EXPECT_EQ(copy.IgnorePatterns, PatternList{"ads"});
}

}  // namespace
