#include "platform/xml/xml_document.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/files/module_path.h"
#include "testing/temp_dir.h"

extern "C" const unsigned char* SnapvineFindResource(const char* resource, size_t* size);

namespace {

using testing_support::TempDir;

// A document in two namespaces: the root's default namespace (elements
// unprefixed in the file) and a second one used with a prefix.
constexpr char kNamespaced[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
    "<gallery xmlns=\"urn:test:gallery\" xmlns:x=\"urn:test:extra\" name=\"g\" x:note=\"n1\">\r\n"
    "<download startpage=\"http://h/p?a=1&amp;b=2\">\r\n"
    "<file name=\"a.jpg\"><address>  http://h/a.jpg \r\n</address></file>\r\n"
    "<file name=\"b.jpg\"><address>http://h/b.jpg</address><x:tag>t</x:tag></file>\r\n"
    "</download>\r\n"
    "<download><file name=\"c.jpg\"/></download>\r\n"
    "</gallery>\r\n";

class XmlDocumentTest : public ::testing::Test {
 protected:
  std::unique_ptr<XmlDocument> Load(const std::string& text, const std::string& namespaces) {
    auto document = std::make_unique<XmlDocument>();
    EXPECT_TRUE(document->SetProperty("SelectionNamespaces", namespaces));
    EXPECT_TRUE(dir_.WriteFile("doc.xml", text));
    if (!document->Load(dir_.Join("doc.xml"))) return nullptr;
    return document;
  }

  TempDir dir_;
};

std::string Text(const XmlNode* node) {
  std::string text;
  EXPECT_NE(node, nullptr);
  if (node != nullptr) node->GetText(&text);
  return text;
}

TEST_F(XmlDocumentTest, SelectionTable) {
  auto document = Load(kNamespaced, "xmlns:g='urn:test:gallery'  xmlns:e=\"urn:test:extra\"");
  ASSERT_NE(document, nullptr);
  struct Case {
    const char* xpath;
    int matches;         // node count from the document node
    const char* first;   // text of the first match, when any
  } cases[] = {
      {"//child::g:gallery[position()=1]", 1, nullptr},
      {"/g:gallery/g:download", 2, nullptr},
      {"//g:file/g:address", 2, "http://h/a.jpg"},
      {"//g:file[@name='b.jpg']/e:tag", 1, "t"},
      {"/g:gallery/@e:note", 1, "n1"},
      {"/g:gallery/g:download/@startpage", 1, "http://h/p?a=1&b=2"},
      // The file's default namespace is not XPath's: unprefixed names match
      // only elements in no namespace.
      {"/gallery", 0, nullptr},
      {"//file", 0, nullptr},
      // The prefix of the file itself is not bound for selection.
      {"//x:tag", -1, nullptr},
      {"//g:nothing", 0, nullptr},
      {"count(//g:file)", -1, nullptr},  // not a node-set
      {"//g:file[", -1, nullptr},        // not an expression
      {"//namespace::*", 0, nullptr},    // namespace nodes are never handed out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xpath);
    std::unique_ptr<XmlNodeList> list = document->SelectNodes(c.xpath);
    std::unique_ptr<XmlNode> single = document->SelectSingleNode(c.xpath);
    if (c.matches < 0) {
      EXPECT_EQ(list, nullptr);
      EXPECT_EQ(single, nullptr);
      continue;
    }
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetLength(), c.matches);
    EXPECT_EQ(single != nullptr, c.matches > 0);
    if (c.first != nullptr) {
      EXPECT_EQ(Text(single.get()), c.first);
    }
  }
}

TEST_F(XmlDocumentTest, RelativeSelectionAndAttributes) {
  auto document = Load(kNamespaced, "xmlns:g='urn:test:gallery' xmlns:e='urn:test:extra'");
  ASSERT_NE(document, nullptr);
  auto root = document->SelectSingleNode("//child::g:gallery[position()=1]");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsElement());
  EXPECT_EQ(document->GetType(), XmlNodeType::kDocument);

  auto downloads = root->SelectNodes("child::g:download");
  ASSERT_NE(downloads, nullptr);
  ASSERT_EQ(downloads->GetLength(), 2);
  EXPECT_EQ(downloads->GetItem(2), nullptr);
  EXPECT_EQ(downloads->GetItem(-1), nullptr);
  auto files = downloads->GetItem(0)->SelectNodes("child::g:file");
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->GetLength(), 2);  // c.jpg is in the other download
  std::string value;
  EXPECT_TRUE(files->GetItem(1)->GetAttribute("name", &value));
  EXPECT_EQ(value, "b.jpg");

  EXPECT_TRUE(root->GetAttribute("x:note", &value));  // by the file's own prefix
  EXPECT_EQ(value, "n1");
  EXPECT_FALSE(root->GetAttribute("note", &value));
  EXPECT_FALSE(root->GetAttribute("missing", &value));
  EXPECT_EQ(value, "");
  EXPECT_FALSE(document->GetAttribute("name", &value));  // not an element
  auto attribute = root->SelectSingleNode("@name");
  ASSERT_NE(attribute, nullptr);
  EXPECT_EQ(attribute->GetType(), XmlNodeType::kAttribute);
  EXPECT_FALSE(attribute->GetAttribute("name", &value));

  // Nodes keep their tree after the document is gone.
  document.reset();
  EXPECT_EQ(Text(files->GetItem(0)->SelectSingleNode("child::g:address").get()), "http://h/a.jpg");
}

TEST_F(XmlDocumentTest, TextIsTrimmedOnlyAtTheEnds) {
  auto document = Load("<r>\r\n\t a \r\n b\t<i> c </i>\n </r>", "");
  ASSERT_NE(document, nullptr);
  // The parser turns CR LF into LF, as XML wants.
  EXPECT_EQ(Text(document->SelectSingleNode("/r").get()), "a \n b\t c");
  EXPECT_EQ(Text(document.get()), "a \n b\t c");
  document = Load("<r>   </r>", "");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(Text(document->SelectSingleNode("/r").get()), "");
}

TEST_F(XmlDocumentTest, Latin1BytesAndReferencesReadAsUtf8) {
  // \xe9 is é in ISO-8859-1; the references are é, ü and a CJK character.
  auto document = Load("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r n=\"caf\xe9\">"
                       "&#233;&#252;&#26085;</r>",
                       "");
  ASSERT_NE(document, nullptr);
  auto root = document->SelectSingleNode("/r");
  EXPECT_EQ(Text(root.get()), "\xc3\xa9\xc3\xbc\xe6\x97\xa5");
  std::string value;
  EXPECT_TRUE(root->GetAttribute("n", &value));
  EXPECT_EQ(value, "caf\xc3\xa9");
}

// A document of few bytes may decode to more UTF-8: every byte of 128 and
// above is two bytes of UTF-8 from ISO-8859-1 and three from TIS-620. Its
// text and attributes still read whole.
TEST_F(XmlDocumentTest, TextLongerInUtf8ThanTheDocumentReadsWhole) {
  const struct {
    const char* encoding;
    char byte;
    const char* utf8;
  } cases[] = {{"ISO-8859-1", '\xe9', "\xc3\xa9"}, {"TIS-620", '\xa1', "\xe0\xb8\x81"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encoding);
    const std::string run(200, c.byte);
    auto document = Load(std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding +
                             "\"?><r n=\"" + run + "\">" + run + "</r>",
                         "");
    ASSERT_NE(document, nullptr);
    std::string expected;
    for (int i = 0; i < 200; ++i) expected += c.utf8;
    auto root = document->SelectSingleNode("/r");
    std::string text;
    EXPECT_TRUE(root->GetText(&text));
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(document->GetText(&text));
    EXPECT_EQ(text, expected);
    std::string value;
    EXPECT_TRUE(root->GetAttribute("n", &value));
    EXPECT_EQ(value, expected);
  }
}

TEST_F(XmlDocumentTest, LoadFailures) {
  XmlDocument document;
  EXPECT_FALSE(document.Load(dir_.Join("missing.xml")));
  EXPECT_FALSE(document.Load(dir_.Path()));  // a folder
  const char* bad[] = {"", "<r>", "<r></s>", "text", "<r a='1' a='2'/>", "<r>\x01</r>",
                       "<r/><r/>", "<r>&undefined;</r>"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(dir_.WriteFile("bad.xml", text));
    EXPECT_FALSE(document.Load(dir_.Join("bad.xml")));
    EXPECT_EQ(document.SelectSingleNode("/*"), nullptr);
  }
  ASSERT_TRUE(dir_.WriteFile("good.xml", "<r/>"));
  EXPECT_TRUE(document.Load(dir_.Join("good.xml")));
  EXPECT_NE(document.SelectSingleNode("/r"), nullptr);
}

TEST_F(XmlDocumentTest, SettingsThatDoNotExistAreRefused) {
  XmlDocument document;
  EXPECT_TRUE(document.SetAsync(false));
  EXPECT_TRUE(document.SetAsync(true));  // loads are complete when Load returns
  EXPECT_TRUE(document.SetValidateOnParse(false));
  EXPECT_FALSE(document.SetValidateOnParse(true));
  EXPECT_TRUE(document.SetResolveExternals(false));
  EXPECT_FALSE(document.SetResolveExternals(true));
  EXPECT_TRUE(document.SetProperty("SelectionLanguage", "XPath"));
  EXPECT_FALSE(document.SetProperty("SelectionLanguage", "XSLPattern"));
  EXPECT_FALSE(document.SetProperty("ProhibitDTD", "true"));
  const char* bad_namespaces[] = {"xmlns:a", "xmlns:a=urn", "xmlns:a='urn", "foo:a='u'",
                                  "xmlns:='u'"};
  for (const char* text : bad_namespaces) {
    EXPECT_FALSE(document.SetProperty("SelectionNamespaces", text)) << text;
  }
  EXPECT_TRUE(document.SetProperty("SelectionNamespaces", "xmlns='urn:d' xmlns:a='urn:a'"));
  EXPECT_TRUE(document.SetProperty("SelectionNamespaces", ""));
}

TEST_F(XmlDocumentTest, LoadsFromMemoryAndFromResources) {
  std::string module = ModulePathOf(reinterpret_cast<const void*>(&SnapvineFindResource));
  ASSERT_FALSE(module.empty());
  XmlDocument document;
  ASSERT_TRUE(document.SetProperty("SelectionNamespaces", "xmlns:t='urn:test:layout'"));
  for (const std::string& url : {"res://" + module + "/Layout.xml",
                                 "RES://" + module + "/LAYOUT.XML"}) {
    ASSERT_TRUE(document.Load(url)) << url;
    auto root = document.SelectSingleNode("/t:toolband");
    ASSERT_NE(root, nullptr) << url;
    auto items = root->SelectNodes("child::*");
    ASSERT_EQ(items->GetLength(), 2);
    EXPECT_EQ(items->GetItem(0)->GetName(), "button");
    EXPECT_EQ(items->GetItem(1)->GetName(), "x:menu");
  }
  EXPECT_FALSE(document.Load("res://" + module + "/Missing.xml"));
  EXPECT_EQ(document.SelectSingleNode("/*"), nullptr);

  ASSERT_TRUE(document.LoadXml("<t:r xmlns:t='urn:test:layout'><a/></t:r>"));
  EXPECT_NE(document.SelectSingleNode("/t:r/a"), nullptr);
  EXPECT_FALSE(document.LoadXml("<r>"));
  EXPECT_EQ(document.SelectSingleNode("/*"), nullptr);
  EXPECT_FALSE(document.LoadXml(""));
}

TEST_F(XmlDocumentTest, NodesAnswerTheirQualifiedName) {
  auto document = Load(kNamespaced, "xmlns:g='urn:test:gallery' xmlns:e='urn:test:extra'");
  ASSERT_NE(document, nullptr);
  struct Case {
    const char* xpath;
    const char* name;
  } cases[] = {
      {"/g:gallery", "gallery"},
      {"/g:gallery/@name", "name"},
      {"/g:gallery/@e:note", "x:note"},  // the document's own prefix
      {"//e:tag", "x:tag"},
      {"//g:address/text()", "#text"},
  };
  for (const Case& c : cases) {
    auto node = document->SelectSingleNode(c.xpath);
    ASSERT_NE(node, nullptr) << c.xpath;
    EXPECT_EQ(node->GetName(), c.name) << c.xpath;
  }
  EXPECT_EQ(document->GetName(), "#document");
  ASSERT_TRUE(document->LoadXml("<?xml version='1.0'?><!--c--><?pi data?><r><![CDATA[x]]></r>"));
  EXPECT_EQ(document->SelectSingleNode("/comment()")->GetName(), "#comment");
  EXPECT_EQ(document->SelectSingleNode("/processing-instruction()")->GetName(), "pi");
  EXPECT_EQ(document->SelectSingleNode("/r/text()")->GetName(), "#cdata-section");
}

// A listening socket on 127.0.0.1: tells whether anything connected.
class Listener {
 public:
  Listener() {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(listen(fd_, 4), 0);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { close(fd_); }
  int Port() const { return port_; }
  bool Contacted() const {
    int client = accept(fd_, nullptr, nullptr);
    if (client >= 0) close(client);
    return client >= 0;
  }

 private:
  int fd_;
  int port_;
};

TEST_F(XmlDocumentTest, ExternalEntitiesAndDtdsAreNeverLoaded) {
  ASSERT_TRUE(dir_.WriteFile("secret.txt", "SECRET"));
  ASSERT_TRUE(dir_.WriteFile("evil.dtd", "<!ENTITY leak SYSTEM \"secret.txt\">"));
  Listener listener;
  std::string file = "file://" + dir_.Join("secret.txt");
  std::string http = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/x";
  std::string texts[] = {
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + file + "\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY e SYSTEM \"" + http + "\">]><r>&e;</r>",
      "<!DOCTYPE r SYSTEM \"" + http + "\"><r>x</r>",
      "<!DOCTYPE r SYSTEM \"" + dir_.Join("evil.dtd") + "\"><r>&leak;</r>",
      "<!DOCTYPE r [<!ENTITY % p SYSTEM \"" + dir_.Join("evil.dtd") + "\"> %p;]><r>&leak;</r>",
      "<r xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include href=\"" + file +
          "\" parse=\"text\"/></r>",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    auto document = std::make_unique<XmlDocument>();
    ASSERT_TRUE(dir_.WriteFile("xxe.xml", text));
    if (document->Load(dir_.Join("xxe.xml"))) {
      std::string content;
      EXPECT_TRUE(document->GetText(&content));
      EXPECT_EQ(content.find("SECRET"), std::string::npos);
    }
  }
  EXPECT_FALSE(listener.Contacted());
}

TEST_F(XmlDocumentTest, EntityBombIsRefused) {
  std::string text = "<!DOCTYPE r [<!ENTITY a0 \"lollollollollollollollollollol\">";
  for (int i = 1; i < 10; ++i) {
    std::string previous = "&a" + std::to_string(i - 1) + ";";
    text += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) text += previous;
    text += "\">";
  }
  text += "]><r>&a9;</r>";
  ASSERT_TRUE(dir_.WriteFile("bomb.xml", text));
  XmlDocument document;
  EXPECT_FALSE(document.Load(dir_.Join("bomb.xml")));
}

// One wide level of internal entities, used a thousand times, would expand
// to gigabytes of text: a DTD that declares entities is refused, while one
// without declarations is read as before.
TEST_F(XmlDocumentTest, DocumentsDeclaringEntitiesAreRefused) {
  std::string wide = "<!DOCTYPE gallery [<!ENTITY e0 \"" + std::string(1000, 'x') + "\">";
  wide += "<!ENTITY e1 \"";
  for (int i = 0; i < 1000; ++i) wide += "&e0;";
  wide += "\">]><gallery name=\"&e1;\"><comments>";
  for (int i = 0; i < 1000; ++i) wide += "&e1;";
  wide += "</comments></gallery>";
  const std::string texts[] = {
      wide,
      "<!DOCTYPE r [<!ENTITY e \"text\">]><r>&e;</r>",
      "<!DOCTYPE r [<!ENTITY % p \"<!ELEMENT r ANY>\"> %p;]><r>x</r>",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(dir_.WriteFile("entities.xml", text));
    XmlDocument document;
    EXPECT_FALSE(document.Load(dir_.Join("entities.xml"))) << text.substr(0, 60);
  }
  ASSERT_TRUE(dir_.WriteFile("plain.xml", "<!DOCTYPE r [<!ELEMENT r ANY>]><r>a &amp; b</r>"));
  XmlDocument plain;
  ASSERT_TRUE(plain.Load(dir_.Join("plain.xml")));
  std::string text;
  EXPECT_TRUE(plain.GetText(&text));
  EXPECT_EQ(text, "a & b");
}

TEST(XmlDocumentThreaded, DocumentsOnSeveralThreads) {
  TempDir dir;
  ASSERT_TRUE(dir.WriteFile("doc.xml", kNamespaced));
  std::vector<std::thread> threads;
  std::vector<int> counts(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        XmlDocument document;
        document.SetProperty("SelectionNamespaces", "xmlns:g='urn:test:gallery'");
        if (!document.Load(dir.Join("doc.xml"))) continue;
        auto list = document.SelectNodes("//g:file");
        if (list != nullptr && list->GetLength() == 3) ++counts[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : counts) EXPECT_EQ(count, 50);
}

}  // namespace
