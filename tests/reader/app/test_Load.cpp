// The Reviews search words of a book's file name and the search address built from them; the
// Load screen's list of a real folder: its names as the menu font draws them, and its refusals of
// a path too long and of a folder the user may not read, with their reasons.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <ftw.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "Common/framework/FolderTreeTestUtil.h"
#include "Common/mui/support_MuiKit.h"
#include "Config.h"
#include "GetFile.h"
#include "Load.h"
#include "MainControl.h"
#include "MainLoad.h"
#include "MuiBox.h"
#include "MuiPanel.h"
#include "MuiPopup.h"
#include "Various.h"

namespace {

std::vector<std::string> Words(const std::string& path) {
  int n = LoadFindReviewWords(path.c_str());
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) out.push_back(lc_review_words[i]);
  return out;
}

using Strs = std::vector<std::string>;

TEST(LoadReviewWords, FileNameRule) {
  const std::string long_word(63, 'w'), too_long(64, 'w');
  std::string many;
  for (int i = 0; i < 25; i++) many += "w" + std::to_string(i) + "_";
  Strs first20;
  for (int i = 0; i < 20; i++) first20.push_back("w" + std::to_string(i));
  struct Case {
    std::string path;
    Strs words;
  } cases[] = {
      {"/home/u/Books/War_and_Peace.pdf", {"War", "and", "Peace"}},
      {"1984.pdf", {}},                                   // all digits
      {"A.pdf", {}},                                      // one character
      {"War and Peace.html", {"War", "and", "Peace"}},    // ".html" is still the extension
      {"Dr. Who.pdf", {"Dr.", "Who"}},                    // an earlier '.' belongs to the word
      {"Book.tar.gz", {"Book.tar"}},
      {"Smith, John - Tale.txt", {"Smith", "John", "Tale"}},  // comma dropped, "-" too short
      {"a,_bc.pdf", {"bc"}},                              // "a," is one character without its comma
      {"--_..._Tale.pdf", {"Tale"}},                      // no letter or digit
      {"C:\\Books\\Name_Two.pdf", {"Name", "Two"}},
      {"/x/NoExtension", {}},                             // the text after the last separator
      {"My Book", {"My"}},
      {"\xC3\x89t\xC3\xA9_\xC3\xA9\xC3\xA9.pdf", {"\xC3\x89t\xC3\xA9"}},
      {long_word + "_" + too_long + "_End.pdf", {long_word, "End"}},
      {many + "x.pdf", first20},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.path), c.words) << c.path;
  EXPECT_EQ(LoadFindReviewWords(nullptr), 0);
}

TEST(LoadReviewWords, SearchAddressEncodesEveryWord) {
  char url[4096];
  LoadFindReviewWords("/b/War_and_Peace.pdf");
  ASSERT_TRUE(LoadBuildReviewsUrl(url, sizeof(url)));
  EXPECT_STREQ(url, "https://www.quorvane.com/bookstore/search?keyword=War%20and%20Peace&mode=books");

  LoadFindReviewWords("/b/$(touch PWNED)_\"it's\" `x`;&y=1 #2.pdf");
  ASSERT_TRUE(LoadBuildReviewsUrl(url, sizeof(url)));
  EXPECT_STREQ(url,
               "https://www.quorvane.com/bookstore/search?keyword=%24%28touch%20PWNED%29%20"
               "%22it%27s%22%20%60x%60%3B%26y%3D1%20%232&mode=books");

  // The store lies on the maker's site, wherever that is set: the web pages' site is searched.
  VariousSetWebSite("http://127.0.0.1:9");
  LoadFindReviewWords("/b/War_and_Peace.pdf");
  ASSERT_TRUE(LoadBuildReviewsUrl(url, sizeof(url)));
  EXPECT_STREQ(url, "http://127.0.0.1:9/bookstore/search?keyword=War%20and%20Peace&mode=books");
  VariousSetWebSite(nullptr);

  // No word, nothing to search; an address that would not fit is refused whole.
  LoadFindReviewWords("1984.pdf");
  EXPECT_FALSE(LoadBuildReviewsUrl(url, sizeof(url)));
  LoadFindReviewWords("War_and_Peace.pdf");
  EXPECT_FALSE(LoadBuildReviewsUrl(url, 60));
  EXPECT_STREQ(url, "");

  // The longest search (20 words of 63 bytes, each byte encoded) fits the reader's buffer.
  std::string name;
  for (int i = 0; i < 20; i++) name += "a" + std::string(62, '%') + "_";
  LoadFindReviewWords((name + "x.pdf").c_str());
  ASSERT_EQ(lc_num_review_words, 20);
  EXPECT_TRUE(LoadBuildReviewsUrl(url, sizeof(url)));
}

// The Load screen over a folder made by the test, with a throwaway HOME.
class LoadScreen : public MuiKitTest {
 protected:
  void SetUp() override {
    MuiKitTest::SetUp();
    char tmpl[] = "/tmp/lectrel-load-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ASSERT_TRUE(fwtest::MakeFolder(root_ + "/home"));
    setenv("HOME", (root_ + "/home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    if (MuiPopupIsOn()) MuiPopupClose(0);
    GetFileExit();
    chmod(locked_.c_str(), 0755);
    nftw(
        root_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
    MuiKitTest::TearDown();
  }

  void Start(const std::string& folder) {
    snprintf(config.last_folder, sizeof(config.last_folder), "%s", folder.c_str());
    from_main_screen = 0;
    had_problem_loading_book = 0;
    lf_err_msg[0] = 0;
    CreateLoadMuiBoxes();
    LoadControlStartingCB();
  }

  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < mui_panel[muiLoadFiles].num; i++) rows.push_back(GetFileFilesFillCB(i));
    return rows;
  }

  // Presses row text's row (the rows are 20 high from y 109); false when no row shows text.
  bool Press(const std::string& text) {
    const std::vector<std::string> rows = Rows();
    for (size_t i = 0; i < rows.size() && i < 15; i++) {
      if (rows[i] != text) continue;
      y_ = 109 + 20 * (int)i + 10;
      MuiPanelHandleMousePress(muiLoadFiles, 300, y_);
      return true;
    }
    return false;
  }
  bool DoubleClick(const std::string& text) {
    if (!Press(text)) return false;
    MuiKitMoveTo(300, y_);
    MuiPanelHandleDoubleClick(muiLoadFiles);
    return true;
  }

  std::string root_, locked_;
  int y_ = 0;
};

// What the menu font would draw for each name: every byte of a row must be one it has a glyph for
// (the font takes byte c as the Latin-1 character c).
std::vector<std::string> BytesWithoutGlyph(const std::vector<std::string>& rows) {
  std::vector<std::string> missing;
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib)) return {"no FreeType"};
  if (FT_New_Face(lib, (std::string(LECTREL_RESOURCES) + "/default.ttf").c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    return {"no menu font"};
  }
  for (const std::string& row : rows)
    for (unsigned char c : row)
      if (FT_Get_Char_Index(face, c) == 0) missing.push_back(row);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return missing;
}

TEST_F(LoadScreen, EveryNameReachesTheMenuFontThroughTheCharacterTable) {
  const std::string books = root_ + "/Books \xe2\x80\x93 2026";
  ASSERT_TRUE(fwtest::MakeFolder(books));
  struct {
    std::string name;   // on disk
    std::string shown;  // the row
  } cases[] = {
      {"Don\xe2\x80\x99t Panic.txt", "Don't Panic.txt"},
      {"Wait\xe2\x80\xa6 what.txt", "Wait... what.txt"},
      {"\xe2\x80\x9cQuoted\xe2\x80\x9d title.txt", "\"Quoted\" title.txt"},
      {"\xc3\x89mile Zola \xe2\x80\x93 Nana.txt", "\xc9mile Zola - Nana.txt"},
      {"\xc5\x81\xc3\xb3" "d\xc5\xba guide.txt", "L\xf3" "dz guide.txt"},
      {"\xce\x92\xce\xb9\xce\xb2\xce\xbb\xce\xaf\xce\xbf.txt", "??????.txt"},  // Greek: nothing stands in
      {"\xe6\x9c\xac.pdf", "?.pdf"},
      {"E\xcc\x81tude.txt", "\xc9tude.txt"},  // a mark after its letter, as some systems write names
      {"Trade\xe2\x84\xa2 mark.txt", "Trade? mark.txt"},
      {"Bell\x07.txt", "Bell?.txt"},
      {"Caf\xe9 Latin-1.txt", "Caf\xe9 Latin-1.txt"},  // a byte that begins no UTF-8 sequence
      {"Plain ASCII.txt", "Plain ASCII.txt"},
  };
  for (const auto& c : cases) ASSERT_TRUE(fwtest::MakeFile(books + "/" + c.name)) << c.shown;
  ASSERT_TRUE(fwtest::MakeFolder(books + "/\xc5\x81\xc3\xb3" "d\xc5\xba"));
  Start(books);

  const std::vector<std::string> rows = Rows();
  for (const auto& c : cases) EXPECT_EQ(std::count(rows.begin(), rows.end(), c.shown), 1) << c.shown;
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "[ L\xf3" "dz ]"), 1);
  EXPECT_EQ(std::string(MuiGetText(muiLoadDir)), root_ + "/Books - 2026") << "the folder line too";
  EXPECT_EQ(BytesWithoutGlyph(rows), std::vector<std::string>{});
  EXPECT_EQ(BytesWithoutGlyph({MuiGetText(muiLoadDir)}), std::vector<std::string>{});

  // The file chosen is the one on disk, by its own bytes.
  EXPECT_EQ(MuiGetActiveState(muiLoadOpen), 0);
  ASSERT_TRUE(Press("Don't Panic.txt"));
  EXPECT_EQ(MuiGetActiveState(muiLoadOpen), 1);
  EXPECT_EQ(std::string(GetFileGetFilename()), books + "/Don\xe2\x80\x99t Panic.txt");
}

// Names the font shows alike (two Greek names of one length; a typographic apostrophe beside a
// plain one) are told apart in the list, and each still opens its own file.
TEST_F(LoadScreen, NamesThatWouldLookAlikeAreToldApart) {
  const std::string alpha = "\xce\x86\xce\xbb\xcf\x86\xce\xb1.txt";   // Άλφα
  const std::string beta = "\xce\x92\xce\xae\xcf\x84\xce\xb1.txt";    // Βήτα
  const std::string curly = "Don\xe2\x80\x99t.txt";
  for (const std::string& f : {alpha, beta, curly, std::string("Don't.txt")})
    ASSERT_TRUE(fwtest::MakeFile(root_ + "/" + f));
  Start(root_);
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 6u) << ::testing::PrintToString(rows);  // the parent, home and four files
  EXPECT_EQ(std::set<std::string>(rows.begin(), rows.end()).size(), rows.size()) << ::testing::PrintToString(rows);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "Don't.txt"), 1) << "the plain name keeps its look";
  std::set<std::string> opened;
  for (const std::string& row : rows) {
    if (row.rfind("????.txt", 0) != 0 && row.rfind("Don't.txt ", 0) != 0) continue;
    EXPECT_LE(row.size(), std::string("Don't.txt ~1234").size()) << "a short mark: " << row;
    ASSERT_TRUE(Press(row));
    opened.insert(GetFileGetFilename());
  }
  EXPECT_EQ(opened, (std::set<std::string>{root_ + "/" + alpha, root_ + "/" + beta, root_ + "/" + curly}));
}

// A book whose path is longer than the selector keeps (a 247-byte name in a folder of 300 bytes)
// is listed and selected, and Open (or a double click) says why it cannot be opened.
TEST_F(LoadScreen, APathTooLongIsRefusedWithItsReason) {
  std::string folder = root_;
  while (folder.size() < 300) {
    folder += "/" + std::string(std::min<size_t>(100, 299 - folder.size()), 'd');
    ASSERT_TRUE(fwtest::MakeFolder(folder));
  }
  ASSERT_EQ(folder.size(), 300u);
  const std::string name = std::string(243, 'n') + ".txt";
  ASSERT_TRUE(fwtest::MakeFile(folder + "/" + name));
  Start(folder);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"[ ^ ]", name}));

  ASSERT_TRUE(Press(name));
  EXPECT_EQ(MuiGetActiveState(muiLoadOpen), 1) << "selected like any book";
  LoadOpenCB(0);
  ASSERT_TRUE(MuiPopupIsOn());
  EXPECT_STREQ(MuiGetText(muiMuiPopupTitle), "Error Loading File");
  const std::string text = MuiGetText(muiMuiPopupText);
  EXPECT_EQ(text.rfind("File name is too big (", 0), 0u) << text;
  EXPECT_NE(text.find(name + ")"), std::string::npos) << "the path's end, the book's name, is told: " << text;
  MuiPopupClose(0);

  DoubleClick(name);
  ASSERT_TRUE(MuiPopupIsOn()) << "a double click says so too";
  EXPECT_STREQ(MuiGetText(muiMuiPopupText), text.c_str());
  EXPECT_EQ(GetFileGetLastDir(), folder) << "the screen stays";
}

// A folder the user may not read, double-clicked, is not entered and the screen says so, its path
// in letters the menu font has.
TEST_F(LoadScreen, AFolderThatCannotBeReadIsRefusedWithItsReason) {
  locked_ = root_ + "/Locked \xe2\x80\x93 old";
  ASSERT_TRUE(fwtest::MakeFolder(locked_));
  ASSERT_TRUE(fwtest::MakeFile(locked_ + "/inside.txt"));
  ASSERT_EQ(chmod(locked_.c_str(), 0), 0);
  fwtest::HonourPermissions honour;
  if (!honour.Works(locked_))
    GTEST_SKIP() << "this process reads a folder of mode 000 (root without a way to drop its capabilities)";
  Start(root_);
  ASSERT_TRUE(DoubleClick("[ Locked - old ]"));
  EXPECT_EQ(GetFileGetLastDir(), root_);
  ASSERT_TRUE(MuiPopupIsOn());
  EXPECT_STREQ(MuiGetText(muiMuiPopupTitle), "Error");
  EXPECT_EQ(std::string(MuiGetText(muiMuiPopupText)), "Could not open folder (" + root_ + "/Locked - old)")
      << "the path as the list shows it";
}

}  // namespace
