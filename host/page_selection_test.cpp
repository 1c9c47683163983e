/*
 * Runs both ways of selecting, by words and by element ids, against one small page, and checks the
 * returned text as well as the range left in the document. The range checks cover what text cannot
 * show, such as a picture inside the selection. Each test gets a freshly loaded page, so a
 * selection does not carry over into the next test.
 */
#include "host/page_selection.h"

#include "gtest/gtest.h"
#include "platform/html/document.h"

namespace {

// The unseen parts are bait: "words" stands in the title and the script, "color" in the style, and
// neither in the shown text. The three blanks after "Gulls" and the heading next to the paragraph
// exercise blank handling.
constexpr char kPage[] =
    "<html><head><title>Birds words</title><style>p { color: red }</style></head><body>"
    "<h1 id=\"head\">Sea <b>birds</b></h1>"
    "<p id=\"one\">Gulls   fly <a id=\"link\" href=\"gull.html\">far</a>.</p>"
    "<script>var words = 'Terns';</script>"
    "<div id=\"two\">Terns <img id=\"pic\" src=\"t.jpg\">dive.</div>"
    "</body></html>";

class PageSelectionTest : public ::testing::Test {
 protected:
  PageSelectionTest() { document_.Load(kPage); }

  // The selection as the document's positions.
  std::optional<html::TextRange> Selection() const { return document_.SelectionRange(); }
  bool SelectWordsForTest() {
    std::string selected;
    std::string error;
    return SelectWords(&document_, "Sea", &selected, &error);
  }

  html::Document document_{"http://birds.test/page.html"};
};

TEST_F(PageSelectionTest, WordsAreFoundAcrossMarkupBlanksAndBlocksIgnoringCase) {
  struct Case {
    const char* words;
    const char* selected;
  } cases[] = {
      {"birds", "birds"},
      {"sea birds", "Sea birds"},
      {"birds gulls", "birds Gulls"},      // the break between two blocks
      {"gulls fly far", "Gulls fly far"},  // a run of blanks, and into a link
      {"  FAR.  ", "far."},
      {"dive", "dive"},
  };
  for (const Case& c : cases) {
    std::string selected;
    std::string error;
    ASSERT_TRUE(SelectWords(&document_, c.words, &selected, &error)) << c.words << ": " << error;
    EXPECT_EQ(selected, c.selected) << c.words;
    ASSERT_TRUE(Selection().has_value()) << c.words;
    EXPECT_FALSE(Selection()->IsEmpty()) << c.words;
  }
  // The selection of exactly a link's text holds the link.
  std::string selected;
  std::string error;
  ASSERT_TRUE(SelectWords(&document_, "far", &selected, &error));
  std::optional<html::TextRange> link = document_.ElementRange(document_.GetElementById("link"));
  ASSERT_TRUE(link.has_value());
  // 0 means the same point: a range set from text offsets must compare equal to the link element's
  // own range at both ends.
  EXPECT_EQ(Selection()->CompareEndPoints(html::EndPoints::kStartToStart, *link), 0);
  EXPECT_EQ(Selection()->CompareEndPoints(html::EndPoints::kEndToEnd, *link), 0);
}

TEST_F(PageSelectionTest, HiddenTextAndMissingWordsSelectNothing) {
  // Plants a selection on "Sea" first, so the last check can tell that the failures did not clear
  // it.
  ASSERT_TRUE(SelectWordsForTest());
  // "Terns fly" has both words on the page but not side by side; "fly  faraway" matches up to "fly
  // far" and then meets the full stop; the last two collapse to nothing.
  for (const char* words : {"words", "color", "Terns fly", "fly  faraway", "", "   "}) {
    std::string selected = "unchanged";
    std::string error;
    EXPECT_FALSE(SelectWords(&document_, words, &selected, &error)) << words;
    EXPECT_FALSE(error.empty()) << words;
    EXPECT_EQ(selected, "unchanged") << words;
  }
  // A failed search leaves the selection there was.
  EXPECT_TRUE(Selection().has_value());
}

TEST_F(PageSelectionTest, ElementsAreSelectedWholeInEitherOrder) {
  std::string selected;
  std::string error;
  ASSERT_TRUE(SelectBetweenElements(&document_, "one", "two", &selected, &error)) << error;
  EXPECT_EQ(selected, "Gulls fly far. Terns dive.");
  std::optional<html::TextRange> forward = Selection();
  ASSERT_TRUE(SelectBetweenElements(&document_, "two", "one", &selected, &error)) << error;
  EXPECT_EQ(selected, "Gulls fly far. Terns dive.");
  ASSERT_TRUE(forward.has_value());
  EXPECT_EQ(Selection()->begin, forward->begin);
  EXPECT_EQ(Selection()->end, forward->end);
  // The selection holds both elements' whole ranges, the picture included.
  std::optional<html::TextRange> picture = document_.ElementRange(document_.GetElementById("pic"));
  ASSERT_TRUE(picture.has_value());
  EXPECT_LE(Selection()->begin, picture->begin);
  EXPECT_GE(Selection()->end, picture->end);

  // One element may serve as both ends; the full stop after the link lies outside it.
  ASSERT_TRUE(SelectBetweenElements(&document_, "link", "link", &selected, &error));
  EXPECT_EQ(selected, "far");
  EXPECT_FALSE(SelectBetweenElements(&document_, "one", "nine", &selected, &error));
  EXPECT_EQ(error, "the page has no element with the id \"nine\"");
}

}  // namespace
