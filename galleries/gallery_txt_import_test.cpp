#include "galleries/gallery_txt_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "galleries/gallery_download.h"
#include "galleries/gallery_format.h"
#include "galleries/picture.h"
#include "galleries/test_gallery_pictures.h"
#include "support/text_buffer.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// The converted file of gallery "g" around `body` (the download block).
std::string Converted(const std::string& body) {
  CTextBuffer head;
  AppendGalleryXmlHead(&head);
  return head.GetText() + "<gallery xmlns=\"" + kGalleryNamespace + "\" name=\"g\">\r\n" + body +
         "</gallery>\r\n";
}

std::string File(const std::string& name, const std::string& address,
                 const std::string& referer = "") {
  return "<file name=\"" + name + "\">\r\n<address>" + address + "</address>\r\n" +
         (referer.empty() ? "" : "<referer>" + referer + "</referer>\r\n") + "</file>\r\n";
}

TEST(GalleryTxtImportTest, Table) {
  const std::string rec_a = File("a.jpg", "http://h/a.jpg", "http://h/");
  struct Case {
    const char* name;
    std::string list;
    bool converted;
    std::string body;  // the download block when converted
  } cases[] = {
      {"start page then records", "head\n4 http://h/start\n1 http://h/a.jpg\n2 http://h/\n3 a.jpg\n",
       true, "<download startpage=\"http://h/start\">\r\n" + rec_a + "</download>\r\n"},
      {"record on line 2", "head\n1 http://h/a.jpg\n2 http://h/\n3 a.jpg\n", true,
       "<download>\r\n" + rec_a + "</download>\r\n"},
      {"lines 1, 3, 2 as 1, 2, 3", "head\n1 http://h/a.jpg\n3 a.jpg\n2 http://h/\n", true,
       "<download>\r\n" + rec_a + "</download>\r\n"},
      {"CR LF lines", "head\r\n1 http://h/a.jpg\r\n2 http://h/\r\n3 a.jpg\r\n", true,
       "<download>\r\n" + rec_a + "</download>\r\n"},
      {"no referer", "head\n1 http://h/a.jpg\n3 a.jpg\n", true,
       "<download>\r\n" + File("a.jpg", "http://h/a.jpg") + "</download>\r\n"},
      {"later line wins, records in order",
       "h\n1 http://h/1\n3 one.jpg\n3 uno.jpg\n1 http://h/2?a=1&b=2\n3 sub\\two's.jpg\n2 r\n",
       true,
       "<download>\r\n" + File("uno.jpg", "http://h/1") +
           File("sub\\two&apos;s.jpg", "http://h/2?a=1&amp;b=2", "r") + "</download>\r\n"},
      {"texts keep their blanks", "h\n1  http://h/a b\n3 a b.jpg \n", true,
       "<download>\r\n" + File("a b.jpg ", " http://h/a b") + "</download>\r\n"},
      {"non-ASCII and control bytes",
       "h\n1 http://h/\xc3\xa9\r\x01.jpg\n3 \xe6\x97\xa5.jpg\n", true,
       "<download>\r\n" + File("&#26085;.jpg", "http://h/&#233;%0D%01.jpg") + "</download>\r\n"},
      {"first line only", "only the first line\n", true, "<download>\r\n</download>\r\n"},
      {"line 2 without blank takes the next line's text",
       "h\n4\n1 http://h/a.jpg\n", true, "<download startpage=\"http://h/a.jpg\">\r\n</download>\r\n"},
      {"hostile names dropped, others kept",
       "h\n1 http://h/1\n3 ../x\n1 http://h/2\n3 /etc/passwd\n1 http://h/3\n3 ..\\..\\x.jpg\n"
       "1 http://h/4\n3 C:\\x.jpg\n1 http://h/5\n3 ok.jpg\n1 http://h/6\n3 a/./b.jpg\n",
       true, "<download>\r\n" + File("ok.jpg", "http://h/5") + "</download>\r\n"},
      {"no LF at all", "1 http://h/a.jpg", false, ""},
      {"empty file", "", false, ""},
      {"code 5", "h\n1 http://h/a.jpg\n3 a.jpg\n5 x\n", false, ""},
      {"empty line", "h\n1 http://h/a.jpg\n\n3 a.jpg\n", false, ""},
      {"empty line at the end", "h\n1 http://h/a.jpg\n3 a.jpg\n\n", false, ""},
      {"missing file name", "h\n1 http://h/a.jpg\n2 http://h/\n", false, ""},
      {"missing address", "h\n1 \n3 a.jpg\n", false, ""},
      {"empty referer", "h\n1 http://h/a.jpg\n2 \n3 a.jpg\n", false, ""},
      {"record not starting with 1", "h\n3 a.jpg\n1 http://h/a.jpg\n", false, ""},
      {"empty start page", "h\n4 \n1 http://h/a.jpg\n3 a.jpg\n", false, ""},
      {"code 4 after line 2", "h\n1 http://h/a.jpg\n3 a.jpg\n4 http://h/\n", false, ""},
      {"last line without LF", "h\n1 http://h/a.jpg\n3 a.jpg", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    ASSERT_TRUE(dir.WriteFile("g/gallery.txt", c.list));
    EXPECT_EQ(ImportGalleryTxt(dir.Path(), "g"), c.converted);
    EXPECT_EQ(dir.Exists("g/g.xml"), c.converted);
    if (c.converted) {
      EXPECT_EQ(dir.ReadFile("g/g.xml"), Converted(c.body));
    }
    EXPECT_EQ(dir.ReadFile("g/gallery.txt"), c.list);  // the list stays
  }
}

TEST(GalleryTxtImportTest, NoListOrNoFolder) {
  TempDir dir;
  EXPECT_FALSE(ImportGalleryTxt(dir.Path(), "g"));
  ASSERT_TRUE(dir.WriteFile("g/other.txt", "x"));
  EXPECT_FALSE(ImportGalleryTxt(dir.Path(), "g"));
  ASSERT_TRUE(dir.WriteFile("g/gallery.txt/inner", "a folder in its place"));
  EXPECT_FALSE(ImportGalleryTxt(dir.Path(), "g"));
  // Names that are not one folder inside the location.
  ASSERT_TRUE(dir.WriteFile("gallery.txt", "h\n"));
  for (const char* name : {"", ".", "..", "g/..", "a/b"}) {
    EXPECT_FALSE(ImportGalleryTxt(dir.Path() + "/g", name)) << name;
  }
  EXPECT_FALSE(dir.Exists(".xml"));
  EXPECT_FALSE(dir.Exists("..xml"));
}

TEST(GalleryTxtImportTest, FailedWriteFails) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("g/gallery.txt", "h\n1 http://h/a.jpg\n3 a.jpg\n"));
  // A folder where the file goes cannot be replaced.
  ASSERT_TRUE(dir.WriteFile("g/g.xml/inner", "x"));
  EXPECT_FALSE(ImportGalleryTxt(dir.Path(), "g"));
  EXPECT_EQ(dir.ReadFile("g/g.xml/inner"), "x");
  ASSERT_EQ(unlink(dir.Join("g/g.xml/inner").c_str()), 0);
  ASSERT_EQ(rmdir(dir.Join("g/g.xml").c_str()), 0);
  if (geteuid() == 0) return;  // root writes into read-only folders
  ASSERT_EQ(chmod(dir.Join("g").c_str(), 0555), 0);
  EXPECT_FALSE(ImportGalleryTxt(dir.Path(), "g"));
  chmod(dir.Join("g").c_str(), 0755);
  EXPECT_FALSE(dir.Exists("g/g.xml"));
}

TEST(GalleryTxtImportTest, ConvertedFileReadsBack) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("g/gallery.txt",
                            "h\n4 http://h/start?a&b\n1 http://h/a.jpg\n2 http://h/p\n3 a.jpg\n"
                            "1 http://h/b.jpg\n3 sub\\b.jpg\n1 http://h/gone.jpg\n3 gone.jpg\n"));
  ASSERT_TRUE(dir.WriteFile("g/a.jpg", "x"));
  ASSERT_TRUE(dir.WriteFile("g/sub/b.jpg", "x"));
  ASSERT_TRUE(ImportGalleryTxt(dir.Path(), "g"));

  auto document = CreateXmlDocument(false, kGallerySelectionNamespaces);
  ASSERT_TRUE(LoadXmlFile(document.get(), dir.Join("g/g.xml")));
  auto root = SelectXmlNode(document.get(), "//child::gdf:gallery[position()=1]");
  ASSERT_NE(root, nullptr);
  int32_t count = 0;
  auto downloads = SelectXmlNodes(root.get(), "child::gdf:download", &count);
  ASSERT_EQ(count, 1);
  TestGalleryPictures gallery(dir.Join("g"));
  CGalleryDownload record(&gallery);
  ASSERT_TRUE(record.ReadXml(downloads->GetItem(0).get()));
  EXPECT_STREQ(record.GetStartPage(), "http://h/start?a&b");
  EXPECT_TRUE(*record.GetOptions() == CCrawlOptions());  // no options element
  ASSERT_EQ(gallery.Size(), 2u);  // gone.jpg has no file
  CPicture* a = gallery.FindPictureByName("a.jpg");
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->GetReferer(), "http://h/p");
  CPicture* b = gallery.FindPictureByName("sub\\b.jpg");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::string(b->GetPath()), dir.Join("g/sub/b.jpg"));
}

}  // namespace
