#include "app/picture_info.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/common/file_type_set.h"
#include "galleries/gallery.h"
#include "galleries/gallery_collection.h"
#include "galleries/gallery_format.h"
#include "galleries/picture.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;

struct FileRecord {
  std::string name;
  std::string address;
  std::string referer;
};

// Gallery "g" of the folder, read from its description file: one download
// from `start_page` holding `files`, each of which is written as a file.
class PictureInfoTest : public ::testing::Test {
 protected:
  CGallery* ReadGallery(const std::string& start_page, const std::vector<FileRecord>& files) {
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n") +
                      "<gallery xmlns=\"" + kGalleryNamespace +
                      "\" name=\"g\" type=\"gallery\">\r\n<description>\r\n</description>\r\n" +
                      "<download startpage=\"" + start_page + "\">\r\n";
    for (const FileRecord& file : files) {
      if (!location_.Exists("g/" + file.name))
        EXPECT_TRUE(location_.WriteFile("g/" + file.name, "x"));
      xml += "<file name=\"" + file.name + "\">\r\n<address>" + file.address + "</address>\r\n";
      if (!file.referer.empty()) xml += "<referer>" + file.referer + "</referer>\r\n";
      xml += "</file>\r\n";
    }
    xml += "</download>\r\n</gallery>\r\n";
    EXPECT_TRUE(location_.WriteFile("g/g.xml", xml));
    CFileTypeSet types;
    types.Parse("jpg gif png bmp");
    collection_.SetFileTypes(types);
    EXPECT_TRUE(collection_.SetLocation(location_.Path()));
    collection_.Refresh(false);
    return collection_.FindGallery("g");
  }
  IPicture* Picture(const std::string& start_page, const FileRecord& file) {
    CGallery* gallery = ReadGallery(start_page, {file});
    return gallery != nullptr ? gallery->FindNextPicture(nullptr) : nullptr;
  }

  TempDir location_;
  CGalleryCollection collection_;
};

TEST_F(PictureInfoTest, TheFourEntriesTellWhereThePictureCameFrom) {
  IPicture* picture =
      Picture("http://site/start.html", {"a.jpg", "http://site/a.jpg", "http://site/page.html"});
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(InfoEntries(picture),
            (std::vector<std::string>{"Start page: http://site/start.html",
                                      "Referer: http://site/page.html",
                                      "Address: http://site/a.jpg", "Filename: a.jpg"}));
}

TEST_F(PictureInfoTest, AnEmptyValueLeavesTheLabelAloneAndGoOpensNothing) {
  IPicture* picture = Picture("http://site/", {"a.jpg", "http://site/a.jpg", ""});
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(InfoEntries(picture)[1], "Referer: ");
  EXPECT_EQ(GoTarget(picture, 1), "");
}

TEST_F(PictureInfoTest, EachEntryStandsForItsInfoType) {
  struct Case {
    const char* text;
    int info_type;
  } cases[] = {{"Start page: http://x/", 0},
               {"Referer: ", 1},
               {"Address: http://x/a.jpg", 2},
               {"Filename: a.jpg", 3},
               {"Sunset.jpg", 0},
               {"", -1},
               {nullptr, -1},
               {"s", -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(InfoTypeOfEntry(c.text), c.info_type) << (c.text != nullptr ? c.text : "null");
  }
}

TEST_F(PictureInfoTest, GoOpensWebAddressesAndThePicturesOwnFile) {
  IPicture* picture = Picture("https://site/start.html",
                              {"my pic#1.jpg", "HTTP://site/a.jpg", "http://site/page.html"});
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(GoTarget(picture, 0), "https://site/start.html");
  EXPECT_EQ(GoTarget(picture, 1), "http://site/page.html");
  EXPECT_EQ(GoTarget(picture, 2), "HTTP://site/a.jpg");
  char* folder = realpath(location_.Join("g").c_str(), nullptr);
  EXPECT_EQ(GoTarget(picture, 3), "file://" + std::string(folder) + "/my%20pic%231.jpg");
  free(folder);
  EXPECT_EQ(GoTarget(picture, 4), "");
  EXPECT_EQ(GoTarget(picture, -1), "");
}

TEST_F(PictureInfoTest, GoRefusesAddressesThatAreNotWebAddresses) {
  const char* refused[] = {"javascript:alert(document.cookie)",
                           "JavaScript:void(0)",
                           "vbscript:msgbox(1)",
                           "res:///opt/snapvine/libsnapvine.so/options.htm/OnOk",
                           "file:///etc/passwd",
                           "ftp://site/a.jpg",
                           "site/a.jpg"};
  for (const char* url : refused) {
    IPicture* picture = Picture(url, {"a.jpg", url, url});
    ASSERT_NE(picture, nullptr) << url;
    for (int info_type = 0; info_type < 3; ++info_type) {
      EXPECT_EQ(GoTarget(picture, info_type), "") << url << " " << info_type;
    }
  }
}

TEST_F(PictureInfoTest, GoNeverOpensAFileOutsideTheGallery) {
  // A picture name that leads out of the folder: the description file's
  // reader drops it, and no entry is left to open.
  ASSERT_TRUE(location_.WriteFile("secret.jpg", "x"));
  CGallery* gallery = ReadGallery("http://site/", {{"../secret.jpg", "http://site/a.jpg", ""}});
  ASSERT_NE(gallery, nullptr);
  EXPECT_EQ(gallery->FindNextPicture(nullptr), nullptr);

  // A link inside the folder to a picture elsewhere.
  ASSERT_EQ(symlink(location_.Join("secret.jpg").c_str(), location_.Join("g/link.jpg").c_str()),
            0);
  IPicture* linked = Picture("http://site/", {"link.jpg", "http://site/a.jpg", ""});
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(GoTarget(linked, 3), "");
}

TEST_F(PictureInfoTest, GoOpensOnlyPictureFiles) {
  IPicture* picture = Picture("http://site/", {"notes.html", "http://site/notes.html", ""});
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(GoTarget(picture, 3), "");
}

}  // namespace
