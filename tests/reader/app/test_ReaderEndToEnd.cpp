// The real reader under the test's X server: a throwaway HOME with a prepared settings file and
// display-mode file, the book shown, moved with the keys and the wheel, turned by 180 degrees,
// closed through the window manager's close message, and opened again at the same place.
// Every wait has a time limit; a blocked reader is killed and the test fails.
// GoogleTest before Xlib: Xlib's macros (None, Bool) would otherwise clash with its names.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ComDebug.h"
#include "Config.h"
#include "MainLoad.h"
#include "PrefFolder.h"
#include "ReaderDriver.h"

namespace {

using namespace e2e;

const int kWidth = 640, kHeight = 480;

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    home_ = MakeTempDir();
    ASSERT_FALSE(home_.empty());
    book_ = home_ + "/Sample.txt";
    std::string src = std::string(LECTREL_RESOURCES) + "/Samples/Sample.txt";
    FILE* in = fopen(src.c_str(), "rb");
    ASSERT_NE(in, nullptr) << src;
    FILE* out = fopen(book_.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), in)) > 0) fwrite(buf, 1, n, out);
    fclose(in);
    fclose(out);
    ASSERT_TRUE(PrepareHome(home_, book_, kWidth, kHeight));
  }

  // The settings as the reader left them.
  float StoredFraction() {
    LoadStoredSettings(home_);
    for (int i = 0; i < config.num_books; i++)
      if (strcmp(config.books[i].name, "Sample") == 0) return config.books[i].read_fraction;
    return -1;
  }

  std::string home_, book_;
};

TEST_F(EndToEnd, ReadsMovesTurnsAndReopensAtThePlace) {
  Shot first, after_down, after_wheel, turned, before_close, reopened;
  {
    Reader r(home_);
    ASSERT_TRUE(r.Start()) << "the reader's window did not appear";
    ASSERT_TRUE(r.Settle(&first, 40)) << "no text appeared in the text area";
    EXPECT_GT(TextPixels(first), 300);

    r.PointAtWindow();
    r.Xdo({"key", "Down"});
    ASSERT_TRUE(r.SettleChanged(first, &after_down, 30));
    EXPECT_LT(Correlation(Blocks(first, false), Blocks(after_down, false)), 0.9)
        << "Down shows the next page";

    r.Xdo({"click", "5"});  // the wheel towards the user: on through the book
    ASSERT_TRUE(r.SettleChanged(after_down, &after_wheel, 30));
    EXPECT_LT(Correlation(Blocks(after_down, false), Blocks(after_wheel, false)), 0.95)
        << "the wheel moves the text";

    r.Xdo({"type", "3"});  // rotation 2: 180 degrees
    ASSERT_TRUE(r.SettleChanged(after_wheel, &turned, 40));
    EXPECT_GT(Correlation(Blocks(after_wheel, false), Blocks(turned, true)), 0.8)
        << "the same page, turned by 180 degrees";
    EXPECT_LT(Correlation(Blocks(after_wheel, false), Blocks(turned, false)), 0.8);

    r.Xdo({"type", "1"});  // back to rotation 0 for the restart
    ASSERT_TRUE(r.SettleChanged(turned, &before_close, 40));
    r.Close();
    EXPECT_EQ(r.WaitExit(30), 0) << "the reader ends in order when its window is closed";
  }
  float fraction = StoredFraction();
  EXPECT_GT(fraction, 0) << "the reading position was saved";
  EXPECT_EQ(std::string(config.last_book), book_);
  {
    Reader r(home_);
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.Settle(&reopened, 40));
    EXPECT_GT(Correlation(Blocks(before_close, false), Blocks(reopened, false)), 0.95)
        << "the book opens where it was left";
    EXPECT_LT(Correlation(Blocks(first, false), Blocks(reopened, false)), 0.9);
    r.Close();
    EXPECT_EQ(r.WaitExit(30), 0);
  }
}

TEST_F(EndToEnd, EscapeCancelsALongPdfAndKeepsTheBook) {
  std::string pdf = home_ + "/Long.pdf";
  ASSERT_TRUE(MakeLongPdf(home_, pdf));
  ASSERT_TRUE(PrepareHome(home_, pdf, kWidth, kHeight));
  std::string data = home_ + "/.config/Quorvane/Quorvane Lectrel";
  Reader r(home_);
  r.OnOneCore();  // a conversion long enough for the Escape to come in its middle
  ASSERT_TRUE(r.Start());
  r.PointAtWindow();
  // The page progress box: "Converting File - Long", the percentage and the Escape hint.
  ASSERT_TRUE(r.WaitForProgressBox(30)) << "no progress box during the conversion";
  r.Xdo({"key", "Escape"});
  // The conversion ends after the page it is on; the partial file goes with it.
  struct stat st;
  auto temporaries = [&data]() {
    int n = 0;
    if (DIR* d = opendir(data.c_str())) {
      while (dirent* e = readdir(d)) n += strstr(e->d_name, ".tmp-") != nullptr;
      closedir(d);
    }
    return n;
  };
  double end = NowSeconds() + 30;
  while (NowSeconds() < end && r.BoxPixels() > 200) SleepMs(50);
  while (NowSeconds() < end && temporaries() > 0) SleepMs(50);
  SleepMs(500);
  EXPECT_TRUE(r.Running()) << "a cancelled load leaves the reader running";
  EXPECT_NE(stat((data + "/Long.txt").c_str(), &st), 0) << "no converted file after the cancel";
  EXPECT_EQ(temporaries(), 0) << "no partial file either";
  EXPECT_EQ(stat(pdf.c_str(), &st), 0) << "the book itself stays";
  r.Close();
  EXPECT_EQ(r.WaitExit(30), 0);
}

// A book written on Windows shows its quotes, dashes and ellipses as the same book written in
// UTF-8 does: the same pixels, not an empty box for every apostrophe.
TEST_F(EndToEnd, AWindows1252BookIsDrawnAsItsUtf8Twin) {
  const std::string lines[2] = {
      "\x93I have kept the lamp,\x94 the Keeper\x92s letter said \x96 twice \x97 once quickly\x85 "
      "Caf\xE9 \x80" "5 \x95 Fran\xE7ois.\n",
      "\xE2\x80\x9CI have kept the lamp,\xE2\x80\x9D the Keeper\xE2\x80\x99s letter said \xE2\x80\x93 twice "
      "\xE2\x80\x94 once quickly\xE2\x80\xA6 Caf\xC3\xA9 \xE2\x82\xAC" "5 \xE2\x80\xA2 Fran\xC3\xA7ois.\n"};
  Shot shots[2];
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i ? "UTF-8" : "Windows-1252");
    const std::string home = i ? MakeTempDir() : home_, book = home + "/Letter.txt";
    ASSERT_FALSE(home.empty());
    FILE* f = fopen(book.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int n = 0; n < 40; n++) fputs(lines[i].c_str(), f);
    fclose(f);
    ASSERT_TRUE(PrepareHome(home, book, kWidth, kHeight));
    Reader r(home);
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(r.Settle(&shots[i], 40)) << "no text appeared in the text area";
    r.Close();
    EXPECT_EQ(r.WaitExit(30), 0);
  }
  ASSERT_EQ(shots[0].lum.size(), shots[1].lum.size());
  int differing = 0;
  for (size_t p = 0; p < shots[0].lum.size(); p++) differing += std::fabs(shots[0].lum[p] - shots[1].lum[p]) > 40;
  EXPECT_EQ(0, differing) << "pixels that differ between the two books";
}

// Temporaries that a crashed run left in the preferences folder and its Settings folder are gone
// after a start; a user's file of a similar name stays.
TEST_F(EndToEnd, StartRemovesLeftoverTemporaries) {
  const std::string data = home_ + "/.config/Quorvane/Quorvane Lectrel";
  const std::vector<std::string> gone = {data + "/Sample.txt.tmp-Xy12Ab", data + "/Settings/Lectrel.cfg.tmp-9Qw3eR"};
  const std::string kept = data + "/holiday.tmp-1";
  for (const std::string& path : gone) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fclose(f);
  }
  FILE* f = fopen(kept.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fclose(f);
  Reader r(home_);
  ASSERT_TRUE(r.Start());
  Shot shot;
  ASSERT_TRUE(r.Settle(&shot, 40));
  struct stat st;
  for (const std::string& path : gone) EXPECT_NE(stat(path.c_str(), &st), 0) << path;
  EXPECT_EQ(stat(kept.c_str(), &st), 0);
  r.Close();
  EXPECT_EQ(r.WaitExit(30), 0);
}

// Escape opens the menus (the options screen) and Escape there leads back to the book: the reader
// is never left on a screen it cannot leave.
TEST_F(EndToEnd, EscapeOpensTheMenusAndEscapeLeavesThem) {
  Reader r(home_);
  ASSERT_TRUE(r.Start());
  Shot reading, back;
  ASSERT_TRUE(r.Settle(&reading, 40));
  r.PointAtWindow();
  r.Xdo({"key", "Escape"});
  // The options screen: the first title picture at the top left, darker than the page's paper.
  bool shown = false;
  double end = NowSeconds() + 30;
  while (NowSeconds() < end && r.Running() && !shown) {
    Shot s;
    shown = r.Grab(&s) && s.w == kWidth && s.h == kHeight && s.At(40, 50) < 200;
    if (!shown) SleepMs(100);
  }
  ASSERT_TRUE(shown) << "Escape opens the menus";
  SleepMs(1500);  // the menus settle, and Escape's guard after a screen change passes
  Shot menus;
  ASSERT_TRUE(r.Grab(&menus));
  r.Xdo({"key", "Escape"});
  ASSERT_TRUE(r.SettleChanged(menus, &back, 30)) << "Escape in the menus goes back to the book";
  EXPECT_GT(Correlation(Blocks(reading, false), Blocks(back, false)), 0.95);
  EXPECT_TRUE(r.Running());
  r.Close();
  EXPECT_EQ(r.WaitExit(30), 0);
  // The menus found every button picture, mask and their font.
  StoredFraction();
  std::string log;
  if (FILE* f = fopen((std::string(PrefFolderGetMainFolder()) + "/LogFile.txt").c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) log.append(buf, n);
    fclose(f);
  }
  ASSERT_NE(std::string::npos, log.find("Program Exit")) << "the reader's log";
  for (const char* bad : {"Could not load", "Unknown bitmap", "Texture sizes not the same", "Could not create font"})
    EXPECT_EQ(std::string::npos, log.find(bad)) << bad << "\n" << log;
}

}  // namespace
