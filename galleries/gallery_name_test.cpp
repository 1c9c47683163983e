#include "galleries/gallery_name.h"

#include <gtest/gtest.h>

#include <string>

#include "galleries/safe_name.h"

namespace {

struct NameCase {
  const char* host;
  const char* path;
  const char* name;
};

TEST(GalleryName, FromHostAndPath) {
  const NameCase cases[] = {
      {"www.example.com", "dir/sub/picture.jpg", "dir-sub-picture"},
      {"www.example.com", "", "www.example"},            // host only
      {"www.example.com", nullptr, "www.example"},
      {"www.example.com:8080", "", "www.example"},       // port falls with the last label
      {"h", "show.php", "show"},                         // query already split off
      {"h", "a.b/c", "a.b-c"},                           // '.' before the last '/' stays
      {"h", "a b~c%d+e@f.html", "a-b-c-d-e@f"},
      {"h", "dir/", "dir-"},
      {"h", "caf\xc3\xa9/x.jpg", "caf---x"},              // bytes of 128 and above
      {"h", "a:b*c?d\"e<f>g|h\\i.gif", "a-b-c-d-e-f-g-h-i"},
      {"h", "Photos/Cat.JPG", "Photos-Cat"},             // case kept
      {"h", "..x", "h"},                                 // "." would be the location
      {"h", "...", "h"},                                 // ".." would be its parent
      {"...", "", ""},
      {"...", "..x", ""},
      {".x", nullptr, ""},
      {"user:secret@www.example.com", "", "www.example"},
      {"user@www.example.com", "", "www.example"},
      {"example.com?next=me@x.org", "", "example.com-next-me@x"},
      {nullptr, nullptr, ""},
      {nullptr, "only/path.htm", "only-path"},
      {"", "", ""},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.host ? c.host : "(null)") + " | " + (c.path ? c.path : "(null)"));
    EXPECT_EQ(GalleryNameFromParts(c.host, c.path), c.name);
  }
}

TEST(GalleryName, FromUrl) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://www.example.com/dir/sub/picture.jpg", "dir-sub-picture"},
      {"https://www.example.com/", "www.example"},
      {"http://www.example.com", "www.example"},
      {"http://h/gallery/show.php?id=3&x=a.b", "gallery-show"},  // the query is not named
      {"http://h/?q=1", "h"},
      {"HTTP://H/Photos/Cat.JPG", "Photos-Cat"},
      {"http://user:secret@www.example.com/", "www.example"},
      {"http://h/..x", "h"},
      {"http://.../", ""},
      {"ftp://h/a/b.jpg", ""},
      {"file:///home/u/x.jpg", ""},
      {"about:blank", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GalleryNameFromUrl(c.url), c.name) << c.url;
  EXPECT_EQ(GalleryNameFromUrl(nullptr), "");
}

TEST(GalleryName, LongPathKeepsItsLast64CharactersBeforeTheCut) {
  // 100 characters: the last 64 are "...a/b" + 58 'x' + ".jpg".
  const std::string path = std::string(38, 'a') + "/" + std::string(57, 'x') + ".jpg";
  ASSERT_EQ(path.size(), 100u);
  const std::string name = GalleryNameFromParts("h", path.c_str());
  EXPECT_EQ(name, std::string(2, 'a') + "-" + std::string(57, 'x'));
  EXPECT_EQ(name.size(), 60u);
}

TEST(GalleryName, LongNameWithoutExtensionIs64Characters) {
  const std::string path(300, 'z');
  EXPECT_EQ(GalleryNameFromParts("h", path.c_str()), std::string(64, 'z'));
}

TEST(GalleryName, RemoveUrlUserInfo) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"http://user:pw@host/a/b.jpg", "http://host/a/b.jpg"},
      {"HTTPS://u@host", "HTTPS://host"},
      {"http://host/a@b/c.jpg", "http://host/a@b/c.jpg"},
      {"http://host?mail=a@b", "http://host?mail=a@b"},
      {"http://a:b@c@host:81/x", "http://host:81/x"},
      {"ftp://user:pw@host/x", "ftp://user:pw@host/x"},
      {"file:///home/u/p.jpg", "file:///home/u/p.jpg"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RemoveUrlUserInfo(c.in), c.out) << c.in;
  }
}

TEST(GalleryName, RecordableUrlHasNoUserInfoAndNoControlBytes) {
  EXPECT_EQ(RecordableUrl("http://u:p@h/a\tb\x01" "c.jpg"), "http://h/a%09b%01c.jpg");
  EXPECT_EQ(RecordableUrl("http://h/plain.jpg?x=1&y=2"), "http://h/plain.jpg?x=1&y=2");
}

TEST(SafeName, GalleryNames) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"photos", true}, {"a.b-c@d", true}, {".hidden", true}, {"", false},
      {".", false},     {"..", false},     {"....", false},   {"a/b", false},
      {"a\\b", false},  {"a:b", false},    {"a\x01", false},  {"a?*", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeGalleryName(c.name), c.safe) << c.name;
}

TEST(SafeName, RelativeNames) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"cat.jpg", true},
      {"a\\b\\c.gif", true},
      {"a/b.gif", true},
      {"..\\..\\Documents\\thesis.odt", false},
      {"../../x", false},
      {"a/./b", false},
      {"/etc/passwd", false},
      {"C:\\x.jpg", false},
      {"a\\", false},
      {"", false},
      {"?:*\".Deleted.0", false},  // a purged name never names a file
      {"tab\there.jpg", false},
      {"caf\xc3\xa9.jpg", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name;
  EXPECT_EQ(ToFileSystemSeparators("a\\b\\c.gif"), "a/b/c.gif");
}

}  // namespace
