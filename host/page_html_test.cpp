/*
 * Checks page serialization on small documents: the head added for other browsers, the untouched
 * source document, and the saved file. Expected text follows the tree the HTML parser builds, so
 * tags missing from the input, such as html, head and body, appear in the output.
 */
#include "host/page_html.h"

#include "gtest/gtest.h"
#include "platform/html/document.h"
#include "testing/temp_dir.h"

namespace {

std::string ForBrowser(const std::string& url, const std::string& html) {
  html::Document document(url);
  document.Load(html);
  return PageHtmlForBrowser(document);
}

TEST(PageHtmlTest, APageForABrowserSaysItsCharsetAndResolvesAgainstItsAddress) {
  struct Case {
    const char* url;
    const char* html;
    const char* head;
  } cases[] = {
      {"http://a.test/d/p.html", "<title>T</title>",
       "<head><meta charset=\"utf-8\"><base href=\"http://a.test/d/p.html\"><title>T</title>"},
      {"https://a.test/", "<p>x", "<head><meta charset=\"utf-8\"><base href=\"https://a.test/\">"},
      {"file:///tmp/p.html", "",
       "<head><meta charset=\"utf-8\"><base href=\"file:///tmp/p.html\">"},
      // A page's own base stays the one that counts.
      {"http://a.test/p.html", "<base href=\"http://b.test/\">",
       "<head><meta charset=\"utf-8\"><base href=\"http://b.test/\"></head>"},
      // Addresses that no other browser can open get no base.
      {"res:///lib/libband.so/view.htm", "<title>V</title>",
       "<head><meta charset=\"utf-8\"><title>V</title>"},
      {"about:blank", "", "<head><meta charset=\"utf-8\"></head>"},
  };
  for (const Case& c : cases) {
    std::string html = ForBrowser(c.url, c.html);
    // Each fragment starts at the opening head tag, so a match also proves that the charset comes
    // first.
    EXPECT_NE(html.find(c.head), std::string::npos) << c.url << "\n" << html;
    EXPECT_EQ(html.rfind("<!DOCTYPE html>\n<html>", 0), 0u) << html;
  }
}

TEST(PageHtmlTest, ThePageIsPrintedAsItStandsAndTheShownDocumentIsLeftAlone) {
  html::Document document("http://a.test/");
  document.Load("<title>T</title><p id=\"p\">one</p>");
  // Changes the tree after loading, so the expected text can come from the live nodes but not from
  // the loaded source; the raw & must come out escaped.
  document.GetElementById("p")->SetTextContent("two & three");
  std::string before = PageHtml(document);
  EXPECT_EQ(before,
            "<!DOCTYPE html>\n<html><head><title>T</title></head>"
            "<body><p id=\"p\">two &amp; three</p></body></html>\n");
  // The result is dropped: what counts is that building it leaves the document's own output the
  // same.
  PageHtmlForBrowser(document);
  EXPECT_EQ(PageHtml(document), before);
}

TEST(PageHtmlTest, SavingReplacesTheFileWholeOrSaysWhyNot) {
  testing_support::TempDir dir;
  html::Document document("http://a.test/");
  document.Load("<p>saved");
  // Longer than the page, so old bytes left behind the new text would fail the exact comparison
  // below.
  ASSERT_TRUE(dir.WriteFile("page.html", "an older and much longer file than the page"));
  std::string error;
  ASSERT_TRUE(SavePage(document, dir.Join("page.html"), &error)) << error;
  EXPECT_EQ(dir.ReadFile("page.html"), PageHtmlForBrowser(document));
  EXPECT_FALSE(SavePage(document, dir.Join("missing/page.html"), &error));
  EXPECT_NE(error.find("cannot write " + dir.Join("missing/page.html")), std::string::npos);
  EXPECT_FALSE(SavePage(document, "", &error));
}

}  // namespace
