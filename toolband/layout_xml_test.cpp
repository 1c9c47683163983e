#include "toolband/layout_xml.h"

#include <cstddef>
#include <string>

#include "gtest/gtest.h"
#include "platform/files/module_path.h"
#include "testing/temp_dir.h"

extern "C" const unsigned char* SnapvineFindResource(const char* resource, size_t* size);

namespace {

using testing_support::SourceDir;
using testing_support::TempDir;

// The fixture layout's records, as the layout string writes them.
const char kFixtureLayoutString[] =
    "7;"
    "ToolBand.Nop;6;2;(default);0;1073741828;202;"
    "Fixture.Home;2;0;Home Page;0;0;0;"
    "ToolBand.ToolbarLayout;2;0;Customize...;0;0;0;"
    "(separator);0;0;(default);0;1073741824;0;"
    "Fixture.About;2;0;About...;0;0;0;"
    "(end-menu);-1;-1;(default);0;0;0;"
    "Fixture.Previous;2;2;Previous Picture;0;0;203;"
    "Fixture.Next;2;3;Next Picture;0;0;204;"
    "(separator);0;0;(default);0;1073741824;0;"
    "Fixture.Zoom;2;2;Fit Picture To Window;0;8;205;"
    "ToolBand.Nop;1;1;Info:;0;1073741824;0;"
    "Fixture.Info;5;0;Info;50;3;0;"
    "Fixture.Find;3;0;Find;80;0;0;"
    "Fixture.Status;4;0;Status;100;0;0;"
    "Fixture.Play;6;2;Download;0;0;206;"
    "Fixture.Stop;2;0;Stop;0;0;0;"
    "(end-menu);-1;-1;(default);0;0;0;"
    "(end-bar);-1;-1;(default);0;0;0;";

std::string FixturePath() { return SourceDir() + "/toolband/testdata/resources/FixtureLayout.xml"; }

std::string ResourceUrl(const std::string& name) {
  return "res://" + ModulePathOf(reinterpret_cast<const void*>(&SnapvineFindResource)) + "/" + name;
}

// A layout document with `body` inside its root.
std::string Document(const std::string& body) {
  return std::string("<?xml version=\"1.0\"?><toolband xmlns=\"") + kToolBandLayoutNamespace +
         "\">" + body + "</toolband>";
}

// The layout string of a document given as text, or "error N".
std::string Read(const std::string& xml) {
  int error = -1;
  std::optional<ToolBandLayout> layout = ReadLayoutXmlText(xml, &error);
  if (!layout) return "error " + std::to_string(error);
  EXPECT_EQ(error, 0);
  return FormatLayoutString(*layout);
}

// The records of a document without the header and the closing record.
std::string Records(const std::string& body) {
  std::string text = Read(Document(body));
  const std::string header = "7;";
  const std::string end = "(end-bar);-1;-1;(default);0;0;0;";
  if (text.rfind(header, 0) != 0 || text.size() < header.size() + end.size()) return text;
  return text.substr(header.size(), text.size() - header.size() - end.size());
}

TEST(LayoutXmlTest, TheFixtureReadsFromTheResourcesAndFromAFile) {
  for (const std::string& url :
       {ResourceUrl("FixtureLayout.xml"), ResourceUrl("fixturelayout.XML"), FixturePath()}) {
    int error = -1;
    std::optional<ToolBandLayout> layout = ReadLayoutXml(url, &error);
    ASSERT_TRUE(layout) << url << " error " << error;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(FormatLayoutString(*layout), kFixtureLayoutString) << url;
  }
}

TEST(LayoutXmlTest, DocumentsThatCannotBeReadGiveTheirErrorCode) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("broken.xml", "<toolband xmlns='urn:snapvine:toolband-layout'>"));
  ASSERT_TRUE(dir.WriteFile("other.xml", "<toolband xmlns='urn:other'><button/></toolband>"));
  ASSERT_TRUE(dir.WriteFile("plain.xml", "<toolband><button/></toolband>"));
  ASSERT_TRUE(dir.WriteFile("layout.xml", Document("<button command='A'/>")));
  struct Case {
    std::string url;
    int error;
  } cases[] = {
      {dir.Join("broken.xml"), kLayoutErrorUnreadable},
      {dir.Join("missing.xml"), kLayoutErrorUnreadable},
      {dir.Path(), kLayoutErrorUnreadable},
      {ResourceUrl("Missing.xml"), kLayoutErrorUnreadable},
      {"", kLayoutErrorUnreadable},
      // Only the band's resources and local files by absolute path.
      {"layout.xml", kLayoutErrorUnreadable},
      {"http://127.0.0.1:1/layout.xml", kLayoutErrorUnreadable},
      {"file://" + dir.Join("layout.xml"), kLayoutErrorUnreadable},
      {dir.Join("other.xml"), kLayoutErrorNoRoot},
      {dir.Join("plain.xml"), kLayoutErrorNoRoot},
  };
  for (const Case& c : cases) {
    int error = 0;
    EXPECT_FALSE(ReadLayoutXml(c.url, &error)) << c.url;
    EXPECT_EQ(error, c.error) << c.url;
  }
  EXPECT_TRUE(ReadLayoutXml(dir.Join("layout.xml"), nullptr));
}

TEST(LayoutXmlTest, TextsTheLayoutStringCannotCarryMakeTheDocumentUnreadable) {
  struct Case {
    std::string xml;
    std::string result;
  } cases[] = {
      {"", "error 2"},
      {"<toolband/>", "error 4"},
      {"<layout xmlns='urn:snapvine:toolband-layout'/>", "error 4"},
      {Document("<button command='A;B'/>"), "error 2"},
      {Document("<menu><label caption='a;b'/></menu>"), "error 2"},
      // Ignored elements carry nothing, so they may hold anything.
      {Document("<toolbar caption='a;b'/>"), "7;(end-bar);-1;-1;(default);0;0;0;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.xml), c.result) << c.xml;
}

TEST(LayoutXmlTest, NoEntityIsExpandedAndNothingIsFetched) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("secret.txt", "secret"));
  const std::string entities[] = {
      "<!ENTITY x SYSTEM 'file://" + dir.Join("secret.txt") + "'>",
      "<!ENTITY x SYSTEM 'http://127.0.0.1:1/x'>",
      "<!ENTITY x 'inner'>",
  };
  for (const std::string& entity : entities) {
    const std::string xml = "<?xml version='1.0'?><!DOCTYPE toolband [" + entity +
                            "]><toolband xmlns='urn:snapvine:toolband-layout'>"
                            "<button command='A' caption='&x;'/></toolband>";
    EXPECT_EQ(Read(xml), "error 2") << entity;
  }
  // An external DTD is never loaded, so naming one does no harm.
  EXPECT_EQ(Read("<?xml version='1.0'?><!DOCTYPE toolband SYSTEM 'http://127.0.0.1:1/x.dtd'>"
                 "<toolband xmlns='urn:snapvine:toolband-layout'><button command='A'/></toolband>"),
            "7;A;2;0;(default);0;0;0;(end-bar);-1;-1;(default);0;0;0;");
}

TEST(LayoutXmlTest, ElementsBecomeRecords) {
  struct Case {
    const char* why;
    std::string body;
    std::string records;
  } cases[] = {
      {"a button with everything", "<button command='A' caption='Go' image='203' width='40'/>",
       "A;2;2;Go;40;0;203;"},
      {"a shown caption", "<button command='A' caption='Go' show-caption='yes'/>",
       "A;2;1;Go;0;0;0;"},
      {"show-caption without a caption", "<button command='A' show-caption='yes'/>",
       "A;2;0;(default);0;0;0;"},
      {"no command", "<button caption='Go'/>", "ToolBand.Nop;2;0;Go;0;1073741824;0;"},
      {"an empty command", "<button command='' caption='Go'/>",
       "ToolBand.Nop;2;0;Go;0;1073741824;0;"},
      {"the three flags",
       "<button command='A' auto-size='yes' toggle-button='yes' fixed-list='yes'/>",
       "A;2;0;(default);0;11;0;"},
      {"'Yes' is no", "<button command='A' toggle-button='Yes' auto-size='YES'/>",
       "A;2;0;(default);0;0;0;"},
      {"a width that is no number", "<edit command='E' width='wide'/>", "E;3;0;(default);0;0;0;"},
      {"a combo box has no style",
       "<combo-box command='C' caption='Info' show-caption='yes' image='9'/>", "C;5;0;Info;0;0;9;"},
      {"nor has a read-only box", "<read-only command='R' caption='S' show-caption='yes'/>",
       "R;4;0;S;0;0;0;"},
      {"a label has", "<label caption='Info:' show-caption='yes' image='7'/>",
       "ToolBand.Nop;1;3;Info:;0;1073741824;7;"},
      {"a separator", "<separator width='9' image='3' caption='x' command='A'/>",
       "(separator);0;0;(default);9;0;3;"},
      {"unknown elements are ignored with their children",
       "<toolbar><button command='A'/></toolbar><Button command='B'/>", ""},
      {"children of other elements are ignored",
       "<button command='A'><button command='B'/></button>", "A;2;0;(default);0;0;0;"},
      {"menus nest",
       "<menu command='M'><menu caption='Sub'><button command='A'/></menu><separator/></menu>",
       "M;6;0;(default);0;0;0;ToolBand.Nop;6;0;Sub;0;1073741824;0;A;2;0;(default);0;0;0;"
       "(end-menu);-1;-1;(default);0;0;0;(separator);0;0;(default);0;1073741824;0;"
       "(end-menu);-1;-1;(default);0;0;0;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Records(c.body), c.records) << c.why;
}

TEST(LayoutXmlTest, OnlyTheFirstElementCanBeAnImageMenu) {
  const std::string image_menu = "ToolBand.Nop;6;2;(default);0;1073741828;202;";
  const std::string plain_menu = "ToolBand.Nop;6;2;(default);0;1073741824;202;";
  const std::string end_menu = "(end-menu);-1;-1;(default);0;0;0;";
  struct Case {
    const char* why;
    std::string body;
    std::string records;
  } cases[] = {
      {"first", "<menu image='202'/>", image_menu + end_menu},
      {"after an ignored element", "<toolbar/><menu image='202'/>", image_menu + end_menu},
      {"second", "<separator/><menu image='202'/>",
       "(separator);0;0;(default);0;1073741824;0;" + plain_menu + end_menu},
      {"with a command", "<menu command='M' image='202'/>", "M;6;2;(default);0;0;202;" + end_menu},
      {"without an image", "<menu/>", "ToolBand.Nop;6;0;(default);0;1073741824;0;" + end_menu},
      {"with a shown caption", "<menu image='202' caption='C' show-caption='yes'/>",
       "ToolBand.Nop;6;3;C;0;1073741824;202;" + end_menu},
      {"with a hidden caption", "<menu image='202' caption='C'/>",
       "ToolBand.Nop;6;2;C;0;1073741828;202;" + end_menu},
      {"with a flag", "<menu image='202' auto-size='yes'/>",
       "ToolBand.Nop;6;2;(default);0;1073741825;202;" + end_menu},
      {"a button", "<button image='202'/>", "ToolBand.Nop;2;2;(default);0;1073741824;202;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Records(c.body), c.records) << c.why;
}

}  // namespace
