// How a PDF's text flows into paragraphs where the page does not show it as the text file does:
// over page breaks (running heads, the margin's empty lines, a word hyphenated across the break),
// in a block that keeps to its own right edge, and at a gap the text has no empty line for. The
// PDFs are set by the test in real faces and converted through the cache with their line facts,
// as a book is loaded.
#include "book_layout_fixture.h"

#include "BookCache.h"
#include "support_PdfFixtures.h"

namespace {

class PdfFlowTest : public BookLayoutTest {
 protected:
  // The book's paragraphs (entries that are not empty) and, for each, whether an empty entry
  // stands before it.
  struct Flow {
    std::vector<std::string> paragraphs;
    std::vector<bool> after_empty;
    std::string text;  // the converted text, to show where a check fails
  };
  Flow Convert(const std::vector<std::vector<PdfFixtureSetLine>>& pages, const std::vector<std::string>& heads) {
    Name();
    EXPECT_TRUE(PdfFixtureWriteSetPages(pdf_filename, pages, heads));
    return ConvertWritten();
  }
  Flow Convert(const std::vector<PdfFixturePage>& pages) {
    Name();
    EXPECT_TRUE(PdfFixtureWrite(pdf_filename, pages));
    return ConvertWritten();
  }
  void Name() {
    snprintf(book_name, sizeof(book_name), "flow");
    snprintf(pdf_filename, sizeof(pdf_filename), "%s/flow.pdf", dir_.c_str());
    snprintf(text_filename, sizeof(text_filename), "%s/flow.txt", dir_.c_str());
  }
  Flow ConvertWritten() {
    Flow flow;
    load_control_force_reconvert = 1;
    EXPECT_EQ(1, CreateTextFileIfNeeded()) << Log();
    load_control_force_reconvert = 0;
    EXPECT_TRUE(Assemble());
    flow.text = Read(text_filename);
    bool empty = false;
    for (const LayoutEntry& e : Paragraphs()) {
      if (e.text.find_first_not_of(" \f") == std::string::npos) {
        empty = true;
        continue;
      }
      flow.paragraphs.push_back(e.text.substr(e.text.find_first_not_of(' ')));
      flow.after_empty.push_back(empty);
      empty = false;
    }
    FreeParagraphs();
    BookTextFileRelease();
    return flow;
  }
  // The index of the paragraph that holds `words`, -1 for none.
  static int Holding(const Flow& flow, const std::string& words) {
    for (size_t i = 0; i < flow.paragraphs.size(); i++)
      if (flow.paragraphs[i].find(words) != std::string::npos) return (int)i;
    return -1;
  }
  static std::vector<PdfFixtureSetLine> Justified(const std::vector<std::string>& lines) {
    std::vector<PdfFixtureSetLine> out;
    for (const std::string& l : lines) out.push_back({l, true});
    return out;
  }
};

TEST_F(PdfFlowTest, ParagraphsRunOnOverPageBreaksWhereTheAuthorWroteThemWhole) {
  const std::vector<std::string> filler = {
      "The harbour lay quiet under a pale sky and the small boats",
      "rocked against the old stone quay while the fishermen sat",
      "mending their nets and spoke in low voices of the weather",
      "to come, of the price of fish and of the winter that they",
      "all feared would be hard, as the old men of the town said.",
  };
  std::vector<std::vector<PdfFixtureSetLine>> pages(6);
  // Page 1 ends inside a sentence, which page 2 goes on with.
  pages[0] = Justified(filler);
  for (const char* l : {"In the evening the keeper of the light went round the quay",
                               "and counted every boat that came in on the tide with the"})
    pages[0].push_back({l, true});
  pages[1] = Justified({"evening wind behind it, writing the names in his old book",
                        "as his father had done before him and his father's father,"});
  // Page 2 ends in a word cut by a hyphen, which page 3 completes.
  for (const char* l : {"and every spring he had the same long and heated argu-"}) pages[1].push_back({l, true});
  pages[2] = Justified({"ment with the harbour master about the lamps of the pier,",
                        "an argument that neither of them ever won, and that the",
                        "whole town came to hear on the first warm evening of May."});
  // A section starts page 4 under a heading set larger than the text.
  pages[3] = {{"Harbours of the North", false, 0, 14}};
  for (PdfFixtureSetLine l : Justified(filler)) pages[3].push_back(l);
  // Pages 5 and 6 are the only pages of chapter 2; page 5 holds a poem of two stanzas, parted by
  // a gap that the text shows as no empty line.
  pages[4] = Justified(filler);
  pages[4].push_back({"The tide comes in along the wall,", false, 6});
  pages[4].push_back({"the gulls are calling one and all;"});
  pages[4].push_back({"The keeper lights his lamp at nine,", false, 5});
  pages[4].push_back({"and ships come home along the line."});
  // Page 6 sets its text close under its head: the head's empty lines are not the same on every
  // page, so the analysis keeps the other pages' margins.
  pages[5] = {{"A short page closes the book.", false, -40}};
  const Flow flow = Convert(pages, {"Chapter 1: Introduction", "Chapter 1: Introduction", "Chapter 1: Introduction",
                                    "Chapter 1: Introduction", "Chapter 2: Harbours", "Chapter 2: Harbours"});
  SCOPED_TRACE(flow.text);
  const int sentence = Holding(flow, "came in on the tide with the evening wind behind it");
  EXPECT_GE(sentence, 0) << "a sentence across the break runs on";
  EXPECT_EQ(sentence, Holding(flow, "In the evening the keeper"));
  EXPECT_GE(Holding(flow, "heated argument with the harbour master"), 0) << "the hyphenated word is joined";
  const int heading = Holding(flow, "Harbours of the North");
  ASSERT_GE(heading, 0);
  EXPECT_EQ("Harbours of the North", flow.paragraphs[heading]) << "a section starting a page stays apart";
  ASSERT_LT(heading + 1, (int)flow.paragraphs.size());
  EXPECT_EQ(0u, flow.paragraphs[heading + 1].find("The harbour lay quiet"));
  EXPECT_EQ(-1, Holding(flow, "Chapter 2")) << "a head of two pages, numbered in sequence, goes";
  const int second_stanza = Holding(flow, "The keeper lights his lamp at nine,");
  ASSERT_GT(second_stanza, 0);
  EXPECT_EQ("the gulls are calling one and all;", flow.paragraphs[second_stanza - 1]);
  EXPECT_TRUE(flow.after_empty[second_stanza]) << "the stanza's gap is an empty entry";
  EXPECT_FALSE(flow.after_empty[second_stanza + 1]);
}

// Lines broken greedily at a number of characters, as a plain-text file is wrapped.
std::vector<std::string> WrapByCharacters(const std::string& text, size_t columns) {
  std::vector<std::string> lines(1);
  for (size_t at = 0, end; at < text.size(); at = end + 1) {
    end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(at, end - at);
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > columns) lines.emplace_back();
    lines.back() += (lines.back().empty() ? "" : " ") + word;
  }
  return lines;
}

TEST_F(PdfFlowTest, ARaggedBlockInsideAWiderJustifiedBodyIsMeasuredByItsOwnEdge) {
  // A plain-text file quoted in a proportional font: wrapped at 46 characters, its lines end
  // anywhere in a band well inside the body's justified edge.
  const std::string body =
      "The licence below is quoted as its authors wrote it, in the plain text file that comes with "
      "the program, and the manual sets it in the same face as its own text.";
  const std::string first =
      "The licenses for most software are designed to take away your freedom to share and change "
      "it. By contrast, the General Public License is intended to guarantee your freedom to share "
      "and change free software, to make sure the software is free for all its users.";
  const std::string second =
      "When we speak of free software, we are referring to freedom, not price. Our licenses are "
      "designed to make sure that you have the freedom to distribute copies of free software.";
  std::vector<PdfFixtureSetLine> page;
  for (const std::string& l : WrapByCharacters(body, 58)) page.push_back({l, true});
  page.back().justified = false;
  double gap = 6;
  for (const std::string* text : {&first, &second}) {
    for (const std::string& l : WrapByCharacters(*text, 46)) {
      page.push_back({l, false, gap});
      gap = 0;
    }
    gap = 12;  // an empty line of the quoted file
  }
  const Flow flow = Convert({page}, {});
  SCOPED_TRACE(flow.text);
  std::vector<std::string> words;
  for (const std::string* text : {&body, &first, &second}) words.push_back(*text);
  EXPECT_EQ(words, flow.paragraphs);
}

TEST_F(PdfFlowTest, EachColumnOfAPageSetInColumnsReadsAsItsOwnBlock) {
  // Two justified columns under a title and an abstract set across both, as a paper is set: short paragraphs that
  // open set in below a small gap, wrapped sentences (a line of capitals among them, full in points
  // with few letters), a word cut by a hyphen at a line's end, a
  // sentence that the left column's foot wraps into the right column's head, and a paragraph that
  // ends in a short last line only.
  const std::vector<std::vector<std::string>> left = {
      {"The harbour lay quiet under a pale", "sky over the quay."},
      {"Every spring the old keeper of the", "light had the same long and heated argu-", "ment with the harbour master."},
      {"The boats came home on the evening", "tide, one by one."},
      {"The keeper counted every one of them", "as it came in."},
      {"His father had counted them before", "him, every night."},
      {"The town slept while the old keeper", "kept his watch."},
      {"The gulls called over the water all", "day long."},
      {"Nobody in the town had ever seen the", "lamp go out."},
      // A line of capitals holds far fewer letters than its neighbours, yet fills the column.
      {"It was an argument that neither the", "WOMEN AND MEN OF MOWBRAY", "ever won, and the whole town came",
       "down to the quay to hear it on"},
  };
  const std::vector<std::vector<std::string>> right = {
      {"the first warm evening of May, when", "the boats were painted."},
      {"The keeper wrote the names of all", "the boats in his old book, as his", "father had done before him."},
      {"In the winter the harbour slept under", "the snow, and the keeper trimmed his", "lamps alone."},
  };
  PdfFixturePage page;
  page.push_back({297.5, 70, 14, "The Harbour in Two Columns", true});
  PdfFixtureSetLines(&page,
                     {{"This paper tells of a small harbour in the north, of the keeper of its light and of the", true},
                      {"boats that came home on the evening tide, as the old men of the town remember them, and", true},
                      {"of the songs that their children sang on the quay on the first warm evening of the year."}},
                     60, 100, 475, 12);
  // A column's paragraphs, each set in by 25 points and 6 points below the one before, but where it
  // follows a short last line only (first_only); the last line of the last one is full where it
  // runs on into the next column.
  auto column = [&page](double x, const std::vector<std::vector<std::string>>& paragraphs, bool set_in_first,
                        size_t first_only, bool runs_on) {
    double y = 150;
    for (size_t p = 0; p < paragraphs.size(); p++) {
      const bool apart = p != first_only && (p > 0 || set_in_first);
      if (apart && p > 0) y += 6;
      for (size_t l = 0; l < paragraphs[p].size(); l++, y += 12) {
        const bool last = l + 1 == paragraphs[p].size() && !(runs_on && p + 1 == paragraphs.size());
        const double in = l == 0 && apart ? 25 : 0;
        PdfFixtureSetLines(&page, {{paragraphs[p][l], !last}}, x + in, y, 225 - in, 12);
      }
    }
  };
  column(60, left, true, left.size(), true);
  column(310, right, false, 1, false);
  const Flow flow = Convert({page});
  SCOPED_TRACE(flow.text);
  std::vector<std::string> paragraphs;
  for (std::string p : flow.paragraphs) {
    // Justified lines may keep a wider blank between two words.
    for (size_t at; (at = p.find("  ")) != std::string::npos;) p.erase(at, 1);
    paragraphs.push_back(p);
  }
  const std::vector<std::string> expected = {
      "The Harbour in Two Columns",
      "This paper tells of a small harbour in the north, of the keeper of its light and of the boats that came "
      "home on the evening tide, as the old men of the town remember them, and of the songs that their children "
      "sang on the quay on the first warm evening of the year.",
      "The harbour lay quiet under a pale sky over the quay.",
      "Every spring the old keeper of the light had the same long and heated argument with the harbour master.",
      "The boats came home on the evening tide, one by one.",
      "The keeper counted every one of them as it came in.",
      "His father had counted them before him, every night.",
      "The town slept while the old keeper kept his watch.",
      "The gulls called over the water all day long.",
      "Nobody in the town had ever seen the lamp go out.",
      "It was an argument that neither the WOMEN AND MEN OF MOWBRAY ever won, and the whole town came down to the "
      "quay to hear it on the first warm evening of May, when the boats were painted.",
      "The keeper wrote the names of all the boats in his old book, as his father had done before him.",
      "In the winter the harbour slept under the snow, and the keeper trimmed his lamps alone.",
  };
  EXPECT_EQ(expected, paragraphs);
}

}  // namespace
