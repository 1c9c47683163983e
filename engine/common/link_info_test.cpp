#include "engine/common/link_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Text = std::optional<std::string>;

struct SplitCase {
  const char* url;
  bool split;
  Text host;
  Text path;        // query asked for
  Text query;
  Text plain_path;  // query not asked for
};

class SplitUrlCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitUrlCases, WithAndWithoutQuery) {
  const SplitCase& c = GetParam();
  Text host = "stale";
  Text path = "stale";
  Text query = "stale";
  EXPECT_EQ(SplitUrl(c.url, &host, &path, &query), c.split);
  EXPECT_EQ(host, c.host);
  EXPECT_EQ(path, c.path);
  EXPECT_EQ(query, c.query);

  host = path = "stale";
  EXPECT_EQ(SplitUrl(c.url, &host, &path, nullptr), c.split);
  EXPECT_EQ(host, c.host);
  EXPECT_EQ(path, c.plain_path);
}

const Text kNone = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitUrlCases,
    testing::Values(
        SplitCase{"HTTP://Host.Example/a/b?c=d", true, "Host.Example", "a/b", "c=d", "a/b?c=d"},
        SplitCase{"hTtPs://h/p", true, "h", "p", kNone, "p"},
        SplitCase{"http://host", true, "host", "", kNone, ""},
        SplitCase{"http://host/", true, "host", "", kNone, ""},
        SplitCase{"http://host:8080/x", true, "host:8080", "x", kNone, "x"},
        // A "?" before the first "/" stays in the host.
        SplitCase{"http://host?q=1/x", true, "host?q=1", "x", kNone, "x"},
        SplitCase{"http://host?q=1", true, "host?q=1", "", kNone, ""},
        // Only the first "?" after the "/" splits.
        SplitCase{"http://h/a?b?c", true, "h", "a", "b?c", "a?b?c"},
        SplitCase{"http://h/?", true, "h", "", "", "?"},
        SplitCase{"http://", true, "", "", kNone, ""},
        SplitCase{"ftp://host/a", false, kNone, kNone, kNone, kNone},
        SplitCase{"mailto:a@b.c", false, kNone, kNone, kNone, kNone},
        SplitCase{"/relative/a.jpg", false, kNone, kNone, kNone, kNone},
        SplitCase{"http:/host", false, kNone, kNone, kNone, kNone},
        SplitCase{"", false, kNone, kNone, kNone, kNone}));

TEST(LinkInfo, KeepsTheUrlOfEveryScheme) {
  CLinkInfo web("http://h/a/b.jpg?x=1");
  EXPECT_STREQ(web.GetUrl(), "http://h/a/b.jpg?x=1");
  EXPECT_STREQ(web.GetHost(), "h");
  EXPECT_STREQ(web.GetPath(), "a/b.jpg");
  EXPECT_STREQ(web.GetQuery(), "x=1");

  CLinkInfo bare("http://h");
  EXPECT_STREQ(bare.GetPath(), "");
  EXPECT_EQ(bare.GetQuery(), nullptr);

  CLinkInfo mail("mailto:me@example.com");
  EXPECT_STREQ(mail.GetUrl(), "mailto:me@example.com");
  EXPECT_EQ(mail.GetHost(), nullptr);
  EXPECT_EQ(mail.GetPath(), nullptr);
  EXPECT_EQ(mail.GetQuery(), nullptr);
}

TEST(LinkInfo, CopyOwnsItsTexts) {
  auto original = std::make_unique<CLinkInfo>("http://h/p?q");
  CLinkInfo copy = *original;
  original.reset();
  EXPECT_STREQ(copy.GetHost(), "h");
  EXPECT_STREQ(copy.GetPath(), "p");
  EXPECT_STREQ(copy.GetQuery(), "q");
}

}  // namespace
