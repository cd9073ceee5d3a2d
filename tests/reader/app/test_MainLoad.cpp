// The reading view's loading side: naming a book and its cache, the line axis and the last page,
// snapping, the progress box's cancel and drawing cadence, a key pressed while the frame timing
// settles, the book shown in the frames of that settle, a cancelled PDF conversion, the
// reading position through a re-layout and the exit, and a book with nothing to show.
#include <cairo-pdf.h>
#include <cairo.h>
#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BookCache.h"
#include "BookLineFacts.h"
#include "Common/framework/FrameworkTestUtil.h"
#include "Common/mui/support_MuiKit.h"
#include "reader/book/support_PdfFixtures.h"
#include "ComScreen.h"
#include "BookParagraphs.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "ComMacMessageBox.h"
#include "ComMacWin.h"
#include "DialogDriver.h"
#include "Config.h"
#include "Game.h"
#include "Resolution.h"
#include "Screens.h"
#include "GameFolders.h"
#include "Load.h"
#include "MainCleanup.h"
#include "MainLoad.h"
#include "MainRender.h"
#include "MainTick.h"
#include "Mui.h"
#include "MuiPopup.h"
#include "ComFreeType.h"
#include "ComGlMisc.h"
#include "ComGlMiscModes.h"
#include "LecFont.h"
#include "PrefFolder.h"
#include "Slots.h"

namespace {

void QuietPopup(char*, char*, char) {}

std::string MakeTempDir(const char* tag) {
  std::string t = std::string("/tmp/lectrel-") + tag + "-XXXXXX";
  std::vector<char> buf(t.begin(), t.end());
  buf.push_back(0);
  char* d = mkdtemp(buf.data());
  return d ? std::string(d) : std::string();
}

void WriteFile(const std::string& path, const std::string& text) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// 1 when this process has the file at path open (through any descriptor).
bool OpenHere(const std::string& path) {
  struct stat want;
  if (stat(path.c_str(), &want) != 0) return false;
  for (const std::string& fd : fwtest::ListDir("/proc/self/fd")) {
    struct stat st;
    if (stat(("/proc/self/fd/" + fd).c_str(), &st) == 0 && st.st_dev == want.st_dev && st.st_ino == want.st_ino)
      return true;
  }
  return false;
}

// A fresh preferences folder in a throwaway HOME, the settings at their defaults.
class ReaderHome : public ::testing::Test {
 protected:
  void SetUp() override {
    ComWinSetPopupMessagesCallback(QuietPopup, QuietPopup);
    home_ = MakeTempDir("home");
    ASSERT_FALSE(home_.empty());
    books_ = home_ + "/books";
    mkdir(books_.c_str(), 0755);
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    PrefFolderSetup((char*)"Quorvane Lectrel", 0, (char*)"LogFile.txt");
    char dir[1024];
    ASSERT_TRUE(GameGetDataDir(dir, sizeof(dir)));
    data_ = dir;
    // The log goes to the temporary folder, never to the working folder.
    DebugSetLogFilename((home_ + "/test-log.txt").c_str(), 1);
    pdf_filename[0] = text_filename[0] = book_name[0] = 0;
    use_command_line = 1;
    ConfigLoad();
  }
  void TearDown() override {
    MainExit();
    use_command_line = 1;
  }
  std::string home_, books_, data_;
};

TEST_F(ReaderHome, SetupFilenameTable) {
  WriteFile(books_ + "/Novel.PDF", "%PDF-1.4\n");
  WriteFile(books_ + "/notes.txt", "hello\n");
  WriteFile(books_ + "/page.xhtml", "<html/>");
  struct Case {
    std::string path;
    int result;
    const char* error_start;   // expected start of the error text
    const char* book;          // expected book_name when ready
  } cases[] = {
      {books_ + "/Novel.PDF", 1, "", "Novel"},
      {"\"" + books_ + "/notes.txt\"", 1, "", "notes"},
      {books_ + "/page.xhtml", 0, "File type not supported (", nullptr},
      {".pdf", 0, "File type not supported (", nullptr},
      {books_ + "/Missing.html", 0, "Cannot access file (", nullptr},
      {std::string(1024, 'a'), 0, "File name is too big", nullptr},
      {"/" + std::string(1018, 'b') + ".txt", 0, "Cannot access file (", nullptr},
  };
  for (const Case& c : cases) {
    char error[512] = "stale";
    std::vector<char> path(c.path.begin(), c.path.end());
    path.push_back(0);
    EXPECT_EQ(MainSetupFilename(path.data(), error), c.result) << c.path.substr(0, 60);
    EXPECT_EQ(std::string(error).rfind(c.error_start, 0), 0u) << error;
    if (c.book) {
      EXPECT_STREQ(book_name, c.book);
      EXPECT_EQ(std::string(text_filename), data_ + "/" + c.book + ".txt");
      EXPECT_EQ(pdf_filename[0], '/');  // the quotes are gone
      EXPECT_FALSE(Exists(text_filename)) << "the writability probe must not stay behind";
    }
  }
}

// A path too long for the message is shortened from its front: the message still ends with the
// book's file name, which is what the reader needs to recognise it.
TEST_F(ReaderHome, ALongPathKeepsItsFileNameInTheMessage) {
  const std::string tail = "/Chapter-Notes.pdf";
  const std::string path = "/" + std::string(1023 - 1 - tail.size(), 'd') + tail;
  ASSERT_EQ(1023u, path.size());
  std::vector<char> buf(path.begin(), path.end());
  buf.push_back(0);
  char error[512] = "stale";
  EXPECT_EQ(0, MainSetupFilename(buf.data(), error));
  const std::string e = error;
  EXPECT_EQ(511u, e.size());
  EXPECT_EQ(0u, e.rfind("Cannot access file (...", 0)) << e.substr(0, 40);
  EXPECT_EQ(tail + ")", e.substr(e.size() - tail.size() - 1)) << e.substr(e.size() - 40);

  // The same book gone when the settings are reloaded from the options screen.
  memcpy(pdf_filename, path.c_str(), path.size() + 1);
  lf_err_msg[0] = 0;
  EXPECT_EQ(0, GameLoadConfigAndOpenCurrentBook(1));
  EXPECT_EQ(e, std::string(lf_err_msg));
}

// Books of one file name that no cache was made from yet take that name, as earlier versions named
// every book (one made from another book is told apart: see BooksOfOneFileNameKeep...), and a book
// named like the log never takes the log's name.
TEST_F(ReaderHome, BooksOfTheSameNameTakeItUntilConvertedAndNeverTheLog) {
  mkdir((books_ + "/a").c_str(), 0755);
  mkdir((books_ + "/b").c_str(), 0755);
  WriteFile(books_ + "/a/Same.htm", "<p>x</p>");
  WriteFile(books_ + "/b/Same.htm", "<p>y</p>");
  WriteFile(books_ + "/LogFile.txt", "a book named like the log\n");
  std::string p1 = books_ + "/a/Same.htm", p2 = books_ + "/b/Same.htm";
  ASSERT_EQ(MainSetupFilename(&p1[0], nullptr), 1);
  std::string first = text_filename;
  ASSERT_EQ(MainSetupFilename(&p2[0], nullptr), 1);
  EXPECT_EQ(first, std::string(text_filename));
  std::string p3 = books_ + "/LogFile.txt";
  ASSERT_EQ(MainSetupFilename(&p3[0], nullptr), 1);
  EXPECT_STREQ(book_name, "LogFile");
  EXPECT_NE(std::string(text_filename), data_ + "/LogFile.txt");
}

TEST_F(ReaderHome, PdfFilenameCanBeHandedBackToItself) {
  WriteFile(books_ + "/Self.txt", "text\n");
  snprintf(pdf_filename, sizeof(pdf_filename), "\"%s/Self.txt\"", books_.c_str());
  ASSERT_EQ(MainSetupFilename(pdf_filename, nullptr), 1);
  EXPECT_EQ(std::string(pdf_filename), books_ + "/Self.txt");
}

TEST_F(ReaderHome, RememberedBookIsForgottenWhenGoneAndUsedWithoutCommandLine) {
  std::string gone = books_ + "/Gone.pdf";
  snprintf(config.last_book, sizeof(config.last_book), "%s", gone.c_str());
  pdf_filename[0] = 0;
  ASSERT_TRUE(ConfigSave(0));
  EXPECT_EQ(MainSetupFilename(nullptr, nullptr), 0);
  EXPECT_EQ(config.last_book[0], 0);
  ConfigLoad();
  EXPECT_EQ(config.last_book[0], 0) << "the forgetting is saved";

  // With the command line switched off, a given path is not taken: the remembered book is.
  WriteFile(books_ + "/Kept.txt", "kept\n");
  WriteFile(books_ + "/Other.txt", "other\n");
  snprintf(config.last_book, sizeof(config.last_book), "%s/Kept.txt", books_.c_str());
  ASSERT_TRUE(ConfigSave(0));
  use_command_line = 0;
  std::string other = books_ + "/Other.txt";
  EXPECT_EQ(MainSetupFilename(&other[0], nullptr), 1);
  EXPECT_STREQ(book_name, "Kept");
}

// A FIFO, a folder, a socket or a link to /dev/zero as the last book read, as a slot and as the
// settings file: each is refused as a missing file of its kind is (the Load screen's reason for
// the book, an empty slot, the defaults for the settings), and at once: each case runs in a child
// with a time limit, where a FIFO opened for reading would wait for a writer for good.
TEST_F(ReaderHome, ANonFileAsBookSlotOrSettingsIsTakenForAMissingOneAtOnce) {
  char settings_dir[1024];
  ASSERT_TRUE(GameGetSettingsDir(settings_dir, sizeof(settings_dir)));
  const std::string book = books_ + "/Thing.txt", slot = std::string(settings_dir) + "/Slot01.lcs";
  const std::string settings = config_filename;
  auto remember = [&] {
    snprintf(config.last_book, sizeof(config.last_book), "%s", book.c_str());
    return ConfigSave(0) == 1;
  };
  // What a missing book, slot and settings file give.
  ASSERT_TRUE(remember());
  char missing_reason[512] = "";
  ASSERT_EQ(MainSetupFilename(nullptr, missing_reason), 0);
  ASSERT_STRNE(missing_reason, "");
  unlink(slot.c_str());
  ASSERT_EQ(SlotsDoesSlotExist(0), 0);
  unlink(settings.c_str());
  ConfigLoad();
  const float default_size = config.text_size;

  struct Case {
    const char* what;
    std::string path;
    std::function<void()> check;  // runs in the child
  } cases[] = {
      {"book", book,
       [&] {
         char reason[512] = "stale";
         EXPECT_EQ(MainSetupFilename(nullptr, reason), 0);
         EXPECT_STREQ(reason, missing_reason);
         EXPECT_EQ(config.last_book[0], 0) << "forgotten as a missing book is";
       }},
      {"slot", slot,
       [&] {
         EXPECT_EQ(SlotsDoesSlotExist(0), 0);
         EXPECT_EQ(SlotsReadSlot(0), 0);
         unlink(settings.c_str());  // a fresh start checks the preset slots
         EXPECT_EQ(ConfigLoad(), 1);
       }},
      {"settings", settings,
       [&] {
         config.text_size = default_size + 3;
         EXPECT_EQ(ConfigLoad(), 1);
         EXPECT_EQ(config.text_size, default_size);
         ConfigSave(0);  // over a folder it fails; it never waits
       }},
  };
  for (fwtest::NonFile kind : fwtest::kNonFiles) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " as a " + fwtest::NonFileName(kind));
      ASSERT_TRUE(remember());
      unlink(c.path.c_str());
      ASSERT_TRUE(fwtest::MakeNonFile(kind, c.path));
      const int status = fwtest::RunChecksInChild(c.check, 5);
      EXPECT_EQ(status, 0) << "-1: the child waited past its time limit";
      fwtest::RemoveNonFile(c.path);
    }
  }
}

TEST_F(ReaderHome, ShowResWinSurvivesTheReloadAndOnlyBlocksTheCommandLine) {
  config.show_resolution_window = 0;
  pdf_filename[0] = 0;
  ASSERT_TRUE(ConfigSave(0));
  char a0[] = "lectrel", a1[] = "SHOWRESWIN";
  char* argv[] = {a0, a1, nullptr};
  // The display dialog comes up from the resource folder: the user presses Start.
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  ASSERT_EQ(chdir(LECTREL_RESOURCES), 0);
  bool shown = false;
  dialogtest::Driver start("Startup", [&](GtkWidget* w) {
    shown = true;
    dialogtest::Click(dialogtest::Find(w, "STAR-14"));
    return true;
  });
  EXPECT_EQ(GamePreCreateWindowCB(2, argv), 1);
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(start.TimedOut());
  EXPECT_EQ(config.show_resolution_window, 1);
  EXPECT_EQ(use_command_line, 0);
  ConfigLoad();
  EXPECT_EQ(config.show_resolution_window, 1) << "the settings reloaded at start-up keep it";
  EXPECT_EQ(GamePre3dInitCB(2, argv), 1);
  EXPECT_EQ(use_command_line, 1) << "a book chosen later is taken";
}

TEST_F(ReaderHome, DisplayModeFileOfTheWrongSizeOrVersionGivesDefaults) {
  ResolutionSetDefaultResolution();
  resolution.win_width = 700;
  resolution.win_height = 500;
  ResolutionSaveSettings();
  ASSERT_EQ(ResolutionLoadSettings(), 1);
  EXPECT_EQ(resolution.win_width, 700);
  EXPECT_EQ(WIDTH, 700);
  EXPECT_EQ(run_windowed, 1);
  // 39 bytes, then version 2.0: both refused, the defaults (a window) applied.
  std::string path = res_file_str;
  WriteFile(path, std::string(39, '\0'));
  EXPECT_EQ(ResolutionLoadSettings(), 0);
  EXPECT_EQ(resolution.windowed, 1);
  EXPECT_NE(resolution.win_width, 700);
  _Resolution r = resolution;
  r.version = 2.0f;
  WriteFile(path, std::string(reinterpret_cast<char*>(&r), sizeof(r)));
  EXPECT_EQ(ResolutionLoadSettings(), 0);
}

// ---- The line axis ----

class LineAxis : public ::testing::Test {
 protected:
  void SetUp() override {
    MainExit();
    line_ygap = 20;
    empty_line_ygap = 10;
    top_margin = 10;
    bottom_margin = 470;
    config.paragraph_spacing = 0.5f;
    config.scrolling = 0;
  }
  void TearDown() override { MainExit(); }
  // "" is an empty line, "#" a horizontal rule (mark 2), anything else a line of text.
  void Lines(const std::vector<std::string>& texts) {
    MainExit();
    num_formatted_lines = (int)texts.size();
    formatted_line_list = static_cast<_Line*>(calloc(texts.size() ? texts.size() : 1, sizeof(_Line)));
    for (size_t i = 0; i < texts.size(); i++) {
      _Line& l = formatted_line_list[i];
      l.text = strdup(texts[i] == "#" ? "\x01" : texts[i].c_str());
      l.length = (uint32_t)strlen(l.text);
      l.mark = texts[i] == "#" ? 2 : 0;
    }
  }
};

TEST_F(LineAxis, PositionsEmptinessAndSpacing) {
  Lines({"one", "", "two", " \t\xa0", "#", "three"});
  MainCalcTotalBookHeight();
  const double expect_y[] = {0, 1, 1.5, 2.5, 3, 4};
  const int expect_empty[] = {0, 1, 0, 1, 0, 0};
  for (int i = 0; i < 6; i++) {
    EXPECT_DOUBLE_EQ(formatted_line_list[i].y, expect_y[i]) << i;
    EXPECT_EQ(formatted_line_list[i].empty, expect_empty[i]) << i;
  }
  EXPECT_EQ(formatted_line_list[3].length, 0u) << "blanks only: length 0";

  config.paragraph_spacing = 0;
  MainCalcTotalBookHeight();
  EXPECT_DOUBLE_EQ(formatted_line_list[2].y, formatted_line_list[1].y)
      << "with no paragraph spacing an empty line takes no room";
}

TEST_F(LineAxis, LastPageIsExactlyFull) {
  std::vector<std::string> t(100, "text");
  Lines(t);
  MainCalcTotalBookHeight();
  // 448 units of room above the last line's bottom hold 22 lines of 20 units below the top margin.
  EXPECT_DOUBLE_EQ(total_book_height, 78);
}

TEST_F(LineAxis, ShortAndEmptyBooks) {
  Lines({"a", "b", "c"});
  MainCalcTotalBookHeight();
  EXPECT_DOUBLE_EQ(total_book_height, 1) << "never below 1";
  Lines({"", "", "", "", ""});
  MainCalcTotalBookHeight();
  EXPECT_DOUBLE_EQ(total_book_height, 1) << "a book of empty lines";
  Lines({});
  MainCalcTotalBookHeight();
  EXPECT_DOUBLE_EQ(total_book_height, 1);
}

TEST_F(LineAxis, LastPageNeverStartsPastTheLastLine) {
  std::vector<std::string> t(40, "text");
  t.insert(t.end(), 200, "");  // a long run of empty lines at the end
  Lines(t);
  MainCalcTotalBookHeight();
  EXPECT_LE(total_book_height, formatted_line_list[t.size() - 1].y);
  bool found = false;
  for (size_t i = 0; i < t.size(); i++)
    if (formatted_line_list[i].y == total_book_height && !formatted_line_list[i].empty) found = true;
  EXPECT_TRUE(found) << "the last page starts at a line with text";
}

TEST_F(LineAxis, SnappingLandsOnLinesWithText) {
  config.paragraph_spacing = 1;
  // Longer than a page, so the positions below lie before the book's last page.
  std::vector<std::string> t = {"0", "1", "2", "", "4", "5", "6"};
  t.insert(t.end(), 40, "more");
  Lines(t);
  MainCalcTotalBookHeight();
  cur_book_height = total_book_height + 0.9;
  MainSnapDrawLinePosIfNeeded();
  EXPECT_DOUBLE_EQ(cur_book_height, total_book_height) << "no page starts past the last page";
  cur_book_height = 2.6;
  MainSnapDrawLinePosIfNeeded();
  EXPECT_DOUBLE_EQ(cur_book_height, 2);
  cur_book_height = 3.4;
  MainSnapDrawLinePosIfNeeded();
  EXPECT_DOUBLE_EQ(cur_book_height, 4);
  config.scrolling = 1;
  cur_book_height = 3.4;
  MainSnapDrawLinePosIfNeeded();
  EXPECT_DOUBLE_EQ(cur_book_height, 3.4) << "scrolling never snaps";
}

TEST(ProgressBox, EscapeCancelsAndIsConsumed) {
  quit_loading_book = 0;
  had_problem_loading_book = 1;
  key_down[27] = 0;
  EXPECT_EQ(MainDisplayProgressMessage((char*)"Converting page 1", 0.25f), 1);
  EXPECT_EQ(quit_loading_book, 0);
  EXPECT_EQ(draw_progress_string, 0);
  EXPECT_STREQ(display_str, "Converting page 1");
  key_down[27] = 2;
  MainDisplayProgressMessage(nullptr, 0.5f);
  EXPECT_EQ(quit_loading_book, 1);
  EXPECT_EQ(had_problem_loading_book, 0);
  EXPECT_EQ(key_down[27], 0);
  EXPECT_STREQ(display_str, "Converting page 1") << "a null text keeps the old one";
  quit_loading_book = 0;

  // Closing the window during a conversion cancels it too.
  cme_quit_main_loop = 1;
  MainDisplayProgressMessage(nullptr, 0.75f);
  cme_quit_main_loop = 0;
  EXPECT_EQ(quit_loading_book, 1);
  quit_loading_book = 0;
}

// ---- Frames counted without a GL context: the shell draws through the reading view's render
// callback, which here only counts; the clock is the test's.

int g_frames;
unsigned g_now;
unsigned g_frame_cost;  // milliseconds the test's clock moves while a frame is drawn
void CountFrame() {
  g_frames++;
  g_now += g_frame_cost;
}
bool g_key_pushed;

void PushKey(SDL_Keycode key) {
  SDL_Event e;
  memset(&e, 0, sizeof(e));
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
}

class CountedFrames : public ReaderHome {
 protected:
  void SetUp() override {
    ReaderHome::SetUp();
    saved_ = cmw_main_cb;
    // The shell reads events only with SDL's video part, which needs the test's X server.
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    video_ = true;
    cmw_main_cb.render_mui_off = CountFrame;
    cmw_gl_setup = 1;
    mouseui_on = 0;
    g_frames = 0;
    g_frame_cost = 0;
    memset(key_down, 0, sizeof(key_down));
  }
  void TearDown() override {
    ComWinSetTickCountSource(nullptr);
    g_frame_cost = 0;
    cmw_gl_setup = 0;
    cmw_main_cb = saved_;
    memset(key_down, 0, sizeof(key_down));
    quit_loading_book = 0;
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ReaderHome::TearDown();
  }
  _ComMacWinMainCallbacks saved_;
  bool video_ = false;
};

unsigned ManualClock() { return g_now; }

TEST_F(CountedFrames, ProgressDrawsAtMostEvery100MsButPumpsEventsOnEveryCall) {
  ComWinSetTickCountSource(ManualClock);
  quit_loading_book = 0;
  g_now = 100000;
  MainDisplayProgressMessage((char*)"Converting", 0.0f);  // a first call always draws
  EXPECT_GT(g_frames, 0);
  // One second of progress calls 10 ms apart: ten drawings of two frames each.
  g_frames = 0;
  for (int i = 1; i <= 100; i++) {
    g_now += 10;
    MainDisplayProgressMessage(nullptr, i / 100.0f);
  }
  EXPECT_EQ(g_frames, 20);
  // An Escape pressed between two drawings is still seen at the next call.
  g_frames = 0;
  g_now += 30;
  PushKey(SDLK_ESCAPE);
  MainDisplayProgressMessage(nullptr, 1.0f);
  EXPECT_EQ(g_frames, 0) << "no drawing 30 ms after the last";
  EXPECT_EQ(quit_loading_book, 1);
}

TEST_F(CountedFrames, SlowProgressDrawingTakesAtMostAFifthOfTheTime) {
  ComWinSetTickCountSource(ManualClock);
  quit_loading_book = 0;
  g_now = 200000;
  g_frame_cost = 40;  // a drawing of two frames takes 80 ms
  const unsigned start = g_now;
  for (int i = 0; i < 400; i++) {
    g_now += 10;
    MainDisplayProgressMessage((char*)"Converting", i / 400.0f);
  }
  const unsigned drawing = (unsigned)g_frames * g_frame_cost;
  EXPECT_GT(g_frames, 4) << "the display still moves";
  EXPECT_LE(drawing * 5, (g_now - start) + 2 * 80) << g_frames << " frames in " << (g_now - start) << " ms";
  // Cheap frames again: back to a drawing every 100 ms.
  g_frame_cost = 0;
  g_now += 1000;
  MainDisplayProgressMessage(nullptr, 1.0f);
  g_frames = 0;
  for (int i = 0; i < 100; i++) {
    g_now += 10;
    MainDisplayProgressMessage(nullptr, 1.0f);
  }
  EXPECT_EQ(g_frames, 20);
}

// The clock moves 5 ms at every read; while the frame timing settles, a page key goes down.
unsigned SettlingClock() {
  if (ComGlMiscIsFrameRateBeingSettled() && !g_key_pushed) {
    PushKey(SDLK_DOWN);
    g_key_pushed = true;
  }
  return g_now += 5;
}

// A book font of fixed advances (no font file, no GL context), for the formatter.
void FakeBookFont(_ComFreeTypeFont* font) {
  memset(font, 0, sizeof(*font));
  font->setup = 1;
  font->letter_count = 256;
  font->scale_x = font->scale_y = 1.0f;
  for (int c = 32; c < 256; c++) font->advance[c] = 10.0f;
}

// A book of the given number of short paragraphs, several pages long.
std::string WritePagesBook(const std::string& folder, int paragraphs) {
  std::string text;
  for (int i = 0; i < paragraphs; i++)
    text += "Paragraph " + std::to_string(i) + " of a book long enough for pages.\n\n";
  std::string book = folder + "/Pages.txt";
  WriteFile(book, text);
  return book;
}

TEST_F(CountedFrames, APageKeyPressedWhileTheFrameTimingSettlesIsAnsweredAfterTheLoad) {
  static _ComFreeTypeFont font;
  FakeBookFont(&font);
  _ComFreeTypeFont* saved_font = book_font;
  book_font = &font;
  std::string book = WritePagesBook(books_, 200);
  ASSERT_EQ(MainSetupFilename(&book[0], nullptr), 1);
  book_read_perc = 0;
  g_key_pushed = false;
  ComWinSetTickCountSource(SettlingClock);
  ASSERT_EQ(MainInit(), 1);
  EXPECT_TRUE(g_key_pushed) << "the load ends with the settle";
  const double start = cur_book_height;
  // The main loop's next frame: events, then the keys.
  ComWinRunMessagesOnlyLoop(4);
  first_line_rendered = 0;
  last_line_rendered = 20;
  MainProcessKeys();
  EXPECT_GT(cur_book_height, start + 5) << "the key pressed during the settle turned the page";
  book_font = saved_font;
}

TEST(CharacterTests, Table) {
  EXPECT_EQ(MainCharIsWhitespace(' ', 0), 1);
  EXPECT_EQ(MainCharIsWhitespace('\t', 0), 1);
  EXPECT_EQ(MainCharIsWhitespace(160, 0), 0);
  EXPECT_EQ(MainCharIsWhitespace(160, 1), 1);
  EXPECT_EQ(MainCharIsAlphaNumeric('z'), 1);
  EXPECT_EQ(MainCharIsAlphaNumeric(0xe9), 0);
  EXPECT_EQ(MainStringIsWhitespace(nullptr), 1);
  EXPECT_EQ(MainStringIsWhitespace((unsigned char*)" \t\xa0"), 1);
  EXPECT_EQ(MainStringIsWhitespace((unsigned char*)" x"), 0);
  EXPECT_EQ(MainStringIsAlphaNumeric((unsigned char*)"--7--"), 1);
  EXPECT_EQ(MainStringIsAlphaNumeric((unsigned char*)"\xe9\xe8"), 0);
  EXPECT_EQ(MainStringIsNumeric((unsigned char*)""), 1);
  EXPECT_EQ(MainStringIsNumeric((unsigned char*)"12a"), 0);
  EXPECT_EQ(MainStringIsNumeric(nullptr), 0);
}

// ---- A PDF conversion cancelled at the k-th page ----

unsigned g_clock_calls, g_escape_after;
unsigned CountingClock() {
  // The progress box reads the clock on every call; Escape goes down after a number of reads.
  if (++g_clock_calls == g_escape_after) key_down[27] = 2;
  return g_clock_calls * 40;
}

void WritePdf(const std::string& path, int pages, int lines = 30) {
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 420, 595);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  for (int p = 0; p < pages; p++) {
    for (int l = 0; l < lines; l++) {
      char line[96];
      snprintf(line, sizeof(line), "Page %d line %d of the cancelled book's text.", p + 1, l + 1);
      cairo_move_to(cr, 50, 60 + l * 16);
      cairo_show_text(cr, line);
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

TEST_F(ReaderHome, EscapeDuringConversionDeletesThePartialCacheButNeverTheBook) {
  std::string pdf = books_ + "/Long.pdf";
  WritePdf(pdf, 40);
  ASSERT_EQ(MainSetupFilename(&pdf[0], nullptr), 1);
  std::string cache = text_filename;
  g_clock_calls = 0;
  g_escape_after = 12;
  key_down[27] = 0;
  ComWinSetTickCountSource(CountingClock);
  char r = MainInit();
  ComWinSetTickCountSource(nullptr);
  EXPECT_EQ(r, 0);
  EXPECT_GT(g_clock_calls, g_escape_after - 1) << "the conversion reported its pages";
  EXPECT_LT(g_clock_calls, 80u) << "the conversion stopped early";
  EXPECT_EQ(main_loading_book, 0);
  EXPECT_EQ(draw_progress_string, 0);
  EXPECT_FALSE(Exists(cache)) << "partial cache deleted";
  EXPECT_TRUE(Exists(pdf)) << "the book itself stays";
  EXPECT_EQ(buffer, nullptr);
}

// A pass that fails after the conversion ends the load with 0 and keeps what was built until the
// next MainExit; the book itself is never touched.
TEST_F(ReaderHome, FailedPassEndsTheLoadAndKeepsItsStateUntilExit) {
  struct Case {
    const char* name;
    std::string text;
    const char* logged;  // the failing pass's report
    char problem;        // 0: refused with its reason for the Load screen instead
    int count_start;     // where the paragraph count starts (0: as usual)
  } cases[] = {
      {"Blank.txt", "\n\n\n", "No text to show", 0, 0},
      // Enough text for every paragraph pass; the book font is not set up, so the formatter fails.
      {"NoFont.txt", "First paragraph.\n\nSecond paragraph.\n", "No book font", 1, 0},
      // More paragraphs than the list holds: the count starts at the last that an int holds.
      {"Huge.txt", "First paragraph.\n\nSecond paragraph.\n", "Book too large: more than", 1, INT32_MAX},
  };
  for (const Case& c : cases) {
    std::string book = books_ + "/" + c.name;
    WriteFile(book, c.text);
    std::string log = home_ + "/" + c.name + ".log";
    DebugSetLogFilename(log.c_str(), 1);
    ASSERT_EQ(MainSetupFilename(&book[0], nullptr), 1) << c.name;
    ParseLinesInjectCountStart(c.count_start);
    EXPECT_EQ(MainInit(), 0) << c.name;
    ParseLinesInjectCountStart(1);
    EXPECT_EQ(main_loading_book, 0) << c.name;
    EXPECT_EQ(had_problem_loading_book, c.problem) << c.name;
    EXPECT_EQ(num_formatted_lines, 0) << c.name;
    EXPECT_NE(buffer, nullptr) << c.name << ": the partial state stays until MainExit";
    EXPECT_TRUE(Exists(book)) << c.name;
    EXPECT_FALSE(OpenHere(book)) << c.name << ": the load let its text file go";
    FILE* f = fopen(log.c_str(), "rb");
    std::string logged;
    if (f) {
      char chunk[4096];
      size_t n;
      while ((n = fread(chunk, 1, sizeof(chunk), f)) > 0) logged.append(chunk, n);
      fclose(f);
    }
    EXPECT_NE(logged.find(c.logged), std::string::npos) << c.name << ":\n" << logged;
    if (std::string(c.name) == "NoFont.txt") {
      EXPECT_NE(line_list, nullptr) << "the paragraphs read stay until MainExit";
      EXPECT_GT(num_lines, 1);
    }
    MainExit();
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(line_list, nullptr);
  }
}

// A read of the book that fails anywhere in its load (a disk failing for a moment) fails the load
// as a book that cannot be opened: it is never told as a book with no text to show, which would
// forget it as the last book read.
TEST_F(ReaderHome, AFailedReadIsNeverToldAsABookWithoutText) {
  std::string book = books_ + "/Plain.txt";
  WriteFile(book, "A first paragraph of plain text.\n\nA second one.\n");
  int fired = 0;
  for (int n = 1;; n++) {
    SCOPED_TRACE("read " + std::to_string(n));
    const std::string log = home_ + "/read-" + std::to_string(n) + ".log";
    DebugSetLogFilename(log.c_str(), 1);
    ASSERT_EQ(MainSetupFilename(&book[0], nullptr), 1);
    ComFileInjectReadFault(n);
    EXPECT_EQ(MainInit(), 0);  // with a fault, or at the formatter (no book font here)
    const bool fault = ComFileFaultFired();
    ComFileInjectReadFault(0);
    MainExit();
    if (!fault) break;
    fired++;
    EXPECT_EQ(had_problem_loading_book, 1);
    EXPECT_STRNE(book_name, "") << "the book is still the one to open";
    EXPECT_EQ(fwtest::ReadAll(log).find("No text to show"), std::string::npos) << fwtest::ReadAll(log);
  }
  EXPECT_GE(fired, 3) << "the reads of the encoding check, the analysis and the check for text";
}

// The clean-up of a failed or cancelled load deletes only what that load made: a cache it found
// (another reader's, or an earlier run's) stays.
TEST_F(ReaderHome, FailedLoadNeverDeletesACacheItFound) {
  std::string pdf = books_ + "/Found.pdf";
  WritePdf(pdf, 2);
  ASSERT_EQ(MainSetupFilename(&pdf[0], nullptr), 1);
  std::string cache = text_filename;
  ASSERT_EQ(1, CreateTextFileIfNeeded());  // an earlier load's conversion
  ASSERT_EQ(1, CreateTextFileIfNeeded());
  ASSERT_EQ(0, CreateTextFileMadeByLastLoad());
  MainQuitLoadingBook();
  EXPECT_TRUE(Exists(cache));
}

TEST_F(ReaderHome, CancelledTextBookIsNeverDeleted) {
  std::string txt = books_ + "/Plain.txt";
  WriteFile(txt, "a book that is its own text file\n");
  ASSERT_EQ(MainSetupFilename(&txt[0], nullptr), 1);
  snprintf(text_filename, sizeof(text_filename), "%s", pdf_filename);
  MainQuitLoadingBook();
  EXPECT_TRUE(Exists(txt));
}

// ---- The reading position kept through a re-layout and at exit. The frame that would have drawn
// a move has not run yet: the position is the one the reader is at, not the last frame's.

unsigned SteppingClock() { return g_now += 5; }

// A reader home with a book font of fixed advances; the load's frame-timing settle runs on the
// test's clock, so it passes at once.
class FontHome : public ReaderHome {
 protected:
  void SetUp() override {
    ReaderHome::SetUp();
    FakeBookFont(&font_);
    saved_font_ = book_font;
    book_font = &font_;
    ComWinSetTickCountSource(SteppingClock);
  }
  void TearDown() override {
    ComWinSetTickCountSource(nullptr);
    book_font = saved_font_;
    ReaderHome::TearDown();
  }
  _ComFreeTypeFont font_;
  _ComFreeTypeFont* saved_font_ = nullptr;
};

class OpenBook : public FontHome {
 protected:
  void SetUp() override {
    FontHome::SetUp();
    config.paper = 0;
    config.rotation = 0;
    ASSERT_EQ(ConfigSave(0), 1);
    std::string book = WritePagesBook(books_, 300);
    ASSERT_EQ(MainSetupFilename(&book[0], nullptr), 1);
    ASSERT_EQ(GameLoadConfigAndOpenCurrentBook(0), 1);
    MainUpdateBookReadPerc();  // as the first frame leaves it
    memset(key_down, 0, sizeof(key_down));
  }
  void TearDown() override {
    config.rotation = 0;
    FontHome::TearDown();
  }
  // The book's fraction in the settings file as written.
  float StoredFraction() {
    _Config c;
    FILE* f = fopen(config_filename, "rb");
    if (!f) return -1;
    size_t n = fread(&c, sizeof(c), 1, f);
    fclose(f);
    if (n != 1) return -1;
    for (int i = 0; i < c.num_books && i < CONFIG_MAX_BOOKS; i++)
      if (strcmp(c.books[i].name, "Pages") == 0) return c.books[i].read_fraction;
    return -1;
  }
};

TEST_F(OpenBook, AMoveNotYetDrawnSurvivesATurnOfThePage) {
  const double start = cur_book_height;
  MoveAdvanceLines(lines_per_page);  // a wheel turn and the turn to 180 degrees in one batch
  const double moved = cur_book_height;
  ASSERT_GT(moved, start + 5);
  const double total = total_book_height;
  MainProcessCharKey('3');
  ASSERT_EQ(config.rotation, 2);
  ASSERT_GT(num_formatted_lines, 0) << "the book is open again";
  EXPECT_DOUBLE_EQ(total_book_height, total) << "the same layout upside down";
  EXPECT_DOUBLE_EQ(cur_book_height, moved) << "the book reopens where it was moved to";
  EXPECT_FLOAT_EQ(StoredFraction(), (float)(moved / total)) << "and the file says the same";
}

TEST_F(OpenBook, APageTurnedJustBeforeTheExitIsTheSavedPosition) {
  MoveAdvanceLines(2 * lines_per_page);
  const float expected = (float)(cur_book_height / total_book_height);
  ASSERT_GT(expected, 0);
  GamePre3dExitCB();
  EXPECT_EQ(num_formatted_lines, 0) << "the book is closed";
  EXPECT_FLOAT_EQ(StoredFraction(), expected);
}

// ---- A book with nothing to show ----

// A scanned book: every page a picture (a filled rectangle), not one character of text.
void WritePicturePdf(const std::string& path, int pages) {
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 420, 595);
  cairo_t* cr = cairo_create(s);
  for (int p = 0; p < pages; p++) {
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.5);
    cairo_rectangle(cr, 40, 40, 340, 500);
    cairo_fill(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// The popup that the Load screen starts with, "title|text"; "" when none.
std::string LoadScreenPopup() {
  MuiKitStart();
  ScreensSetupMainScreens();
  ComScreenSetCurrent(screen_load_file);
  ComScreenTurnOn(0);
  std::string shown;
  if (MuiPopupIsOn()) shown = std::string(MuiGetText(muiMuiPopupTitle)) + "|" + MuiGetText(muiMuiPopupText);
  if (MuiPopupIsOn()) MuiPopupClose(0);
  ComScreenTurnOff(0);
  ComScreenRemoveAll();
  MuiKitStop();
  return shown;
}

// A book without a character to show (pictures for pages, an empty or blank text, an HTML page
// without words) is not shown as an empty page: the Load screen tells why, the book is not kept
// as the last one read and no reading position is stored for it (it once got 2.0, past the end of
// the 0..1 range). Its text file stays, so the second open does not convert it again.
TEST_F(FontHome, ABookWithNothingToShowIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    std::string text;  // of the text books; the PDF is drawn
    char converted;    // the first open converts it into a cache file
    const char* reason;
  } cases[] = {
      {"Scanned.pdf", "", 1, "No text to show in this eBook; its pages may be pictures ("},
      {"Empty.txt", "", 0, "No text to show in this eBook ("},
      {"Blanks.txt", " \t\n\n\f\f\r\n \xa0\n\f", 0, "No text to show in this eBook ("},
      {"Pictures.html", "<html><body><img src=\"p.png\"><p>&nbsp;</p><hr><p> </p></body></html>", 1,
       "No text to show in this eBook ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string book = books_ + "/" + c.name;
    if (strstr(c.name, ".pdf"))
      WritePicturePdf(book, 3);
    else
      WriteFile(book, c.text);
    for (int open = 0; open < 2; open++) {
      SCOPED_TRACE(open ? "second open" : "first open");
      snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
      EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 0);
      EXPECT_EQ(CreateTextFileMadeByLastLoad(), open ? 0 : c.converted);
      EXPECT_EQ(num_formatted_lines, 0);
      EXPECT_EQ(LoadScreenPopup(), "Error Loading File|" + std::string(c.reason) + book + ")");

      GamePre3dExitCB();  // the exit's save
      _Config stored;
      FILE* f = fopen(config_filename, "rb");
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(fread(&stored, sizeof(stored), 1, f), 1u);
      fclose(f);
      EXPECT_NE(std::string(stored.last_book), book);
      for (int i = 0; i < stored.num_books && i < CONFIG_MAX_BOOKS; i++) {
        EXPECT_NE(std::string(stored.books[i].name), c.name) << "a position kept for it";
        EXPECT_GE(stored.books[i].read_fraction, 0.0f);
        EXPECT_LE(stored.books[i].read_fraction, 1.0f);
      }
    }
  }
}

// A book most of whose letters are of a script the book font has no glyphs for is refused with
// that reason at every open (it keeps no cache that would show blanks the next time), logged;
// a book in a Latin script opens, whatever its accents.
TEST_F(FontHome, ABookTheFontCannotDrawIsRefusedAndALatinOneOpens) {
  const std::string japanese =
      "\xE3\x81\x93\xE3\x82\x8C\xE3\x81\xAF\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE"
      "\xE6\x9C\xAC\xE3\x81\xA7\xE3\x81\x99\xE3\x80\x82\n";  // a sentence of kana and kanji
  const std::string russian =
      "<html><body><p>\xD0\xAD\xD1\x82\xD0\xBE \xD1\x80\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB0\xD1\x8F "
      "\xD0\xBA\xD0\xBD\xD0\xB8\xD0\xB3\xD0\xB0 \xD0\xBE bash \xD0\xB8 GNU.</p></body></html>\n";
  const struct {
    const char* name;
    std::string text;
    bool opens;
  } cases[] = {
      {"Japanese.txt", japanese + japanese, false},
      {"Russian.html", russian, false},
      {"French.txt", "Le c\xC5\x93ur a ses raisons que la raison ne conna\xC3\xAEt point. \xC3\x80 bient\xC3\xB4t !\n", true},
      {"German.html", "<html><body><p>Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln, sagte die \xC3\x84rztin.</p></body></html>\n", true},
      {"Polish.txt", "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84.\n", true},
      // A PDF's letters go through the same table: a Russian page is refused as the HTML book is.
      {"Russian.pdf", russian.substr(15, russian.find('<', 15) - 15), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string book = books_ + "/" + c.name;
    if (strstr(c.name, ".pdf")) {
      cairo_surface_t* s = cairo_pdf_surface_create(book.c_str(), 420, 595);
      cairo_t* cr = cairo_create(s);
      cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, 11);
      for (int l = 0; l < 20; l++) {
        cairo_move_to(cr, 50, 60 + l * 16);
        cairo_show_text(cr, c.text.c_str());
      }
      cairo_show_page(cr);
      cairo_destroy(cr);
      cairo_surface_destroy(s);
    } else {
      WriteFile(book, c.text);
    }
    for (int open = 0; open < 2; open++) {
      SCOPED_TRACE(open ? "second open" : "first open");
      const std::string log = home_ + "/font-" + std::to_string(open) + c.name + ".log";
      DebugSetLogFilename(log.c_str(), 1);
      snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
      if (c.opens) {
        EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 1);
        EXPECT_GT(num_formatted_lines, 0);
        EXPECT_EQ(LoadScreenPopup(), "");
        MainExit();
        continue;
      }
      EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 0);
      EXPECT_EQ(num_formatted_lines, 0);
      EXPECT_EQ(LoadScreenPopup(),
                "Error Loading File|The letters of this eBook cannot be shown in the book font (" + book + ")");
      EXPECT_NE(fwtest::ReadAll(log).find("cannot be shown in the book font"), std::string::npos)
          << fwtest::ReadAll(log);
      EXPECT_STRNE(config.last_book, book.c_str()) << "not kept as the last book read";
    }
  }
}

// A PDF locked by a password and a damaged one (cut short: no cross-reference table, no catalog)
// are refused with the reason, which the Load screen names, where both once gave only "Could not
// open eBook"; neither is kept as the last book read.
TEST_F(FontHome, APdfLockedOrDamagedIsRefusedWithItsReason) {
  const std::string locked = PdfFixtureHandWrittenPage(
      "BT /F1 14 Tf 72 760 Td (A secret) Tj ET", {"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      "/Encrypt << /Filter /Standard /V 1 /R 2 /P -44 /O <" + std::string(64, '7') + "> /U <" +
          std::string(64, 'a') + "> >> /ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]");
  const std::string whole_book = books_ + "/Whole.pdf";
  WritePicturePdf(whole_book, 40);
  const std::string whole = fwtest::ReadAll(whole_book);
  ASSERT_GT(whole.size(), 1000u);
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"Locked.pdf", locked, "This eBook is protected by a password ("},
      {"Cut.pdf", whole.substr(0, whole.size() / 2), "This eBook is damaged and cannot be read ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string book = books_ + "/" + c.name;
    WriteFile(book, c.bytes);
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
    EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 0);
    EXPECT_EQ(LoadScreenPopup(), "Error Loading File|" + std::string(c.reason) + book + ")");
    EXPECT_STRNE(config.last_book, book.c_str()) << "not kept as the last book read";
  }
}

// A text book saved as UTF-16 with its byte-order mark (Windows' "Unicode" text) opens as its
// letters, where it was shown as the bytes of its mark; one whose bytes cannot be decoded as the
// mark says (cut inside a character) is refused at every open with that reason, which the Load
// screen names, never shown as an empty book, and is not kept as the last book read.
TEST_F(FontHome, AUnicodeTextBookOpensAndOneThatCannotBeDecodedIsRefusedWithItsReason) {
  std::string wide = "\xFF\xFE";
  for (const char* c = "Le c\x53ur a ses raisons.\n"; *c; c++) {
    wide += *c;
    wide += *c == '\x53' ? '\x01' : '\0';  // U+0153, the ligature oe
  }
  const std::string book = books_ + "/Wide.txt", cut = books_ + "/Cut.txt";
  WriteFile(book, wide);
  WriteFile(cut, wide + "x");
  snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
  ASSERT_EQ(GameLoadConfigAndOpenCurrentBook(0), 1);
  ASSERT_GT(num_formatted_lines, 1);
  EXPECT_STREQ(formatted_line_list[1].text, "Le coeur a ses raisons.");
  EXPECT_EQ(LoadScreenPopup(), "");
  MainExit();
  for (int open = 0; open < 2; open++) {
    SCOPED_TRACE(open ? "second open" : "first open");
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", cut.c_str());
    EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 0);
    EXPECT_EQ(num_formatted_lines, 0);
    EXPECT_EQ(LoadScreenPopup(), "Error Loading File|The Unicode text of this eBook is damaged and cannot be read (" + cut + ")");
    EXPECT_STRNE(config.last_book, cut.c_str()) << "not kept as the last book read";
  }
}

// ---- Refused for want of room ----

// Puts a file system of `bytes` bytes (tmpfs) over folder, seen by this process alone: in a mount
// namespace of its own (as root), or of a user namespace of its own where it is not root. False
// where neither may be had. Only for a child process: the namespace cannot be left again.
bool MountSmallDisk(const std::string& folder, size_t bytes) {
  if (unshare(CLONE_NEWNS) != 0) {
    const std::string uid = "0 " + std::to_string(getuid()) + " 1", gid = "0 " + std::to_string(getgid()) + " 1";
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    for (const auto& map : {std::make_pair("/proc/self/setgroups", std::string("deny")),
                            std::make_pair("/proc/self/uid_map", uid), std::make_pair("/proc/self/gid_map", gid)}) {
      const int fd = open(map.first, O_WRONLY);
      const bool written = fd >= 0 && write(fd, map.second.data(), map.second.size()) == (ssize_t)map.second.size();
      if (fd >= 0) close(fd);
      if (!written && std::string(map.first) != "/proc/self/setgroups") return false;
    }
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) == 0;
}

// What a load in a child process left for the Load screen, written by the child (LeaveLoadOutcome)
// and shown here as the Load screen starts with it.
void LeaveLoadOutcome(const std::string& file) {
  WriteFile(file, std::string(1, (char)('0' + had_problem_loading_book)) + lf_err_msg);
}
std::string LoadScreenPopupAfter(const std::string& file) {
  const std::string left = fwtest::ReadAll(file);
  if (left.empty()) return "<no outcome>";
  had_problem_loading_book = (char)(left[0] - '0');
  snprintf(lf_err_msg, sizeof(lf_err_msg), "%s", left.c_str() + 1);
  snprintf(pdf_filename, sizeof(pdf_filename), "%s", "book");
  return LoadScreenPopup();
}

// The files in folder and the folders under it (their paths from folder), in order.
std::vector<std::string> FilesUnder(const std::string& folder, const std::string& prefix = "") {
  std::vector<std::string> files;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d)) {
      if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
      struct stat st;
      const std::string path = folder + "/" + e->d_name;
      if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        for (const std::string& f : FilesUnder(path, prefix + e->d_name + "/")) files.push_back(f);
      } else {
        files.push_back(prefix + e->d_name);
      }
    }
    closedir(d);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A book converted while the disk of the converted texts fills up (here a file system of 64 KB,
// smaller than any of the texts) is refused with that reason, where the Load screen once said
// only "Could not open eBook": nothing cut is left on the disk and the settings are not written
// (the book is not forgotten). Once there is room the same book opens.
TEST_F(FontHome, ABookConvertedOntoAFullDiskIsRefusedWithItsReason) {
  if (fwtest::RunInChild([&] { return MountSmallDisk(data_, 64 << 10) ? 0 : 1; }) != 0)
    GTEST_SKIP() << "no file system may be mounted here";
  std::string html = "<html><body>";
  for (int i = 0; i < 2000; i++) html += "<p>Paragraph " + std::to_string(i) + " of a book bigger than the disk.</p>";
  html += "</body></html>\n";
  const std::string html_book = books_ + "/Large.html";
  WriteFile(html_book, html);
  const std::string pdf_book = books_ + "/Large.pdf";
  WritePdf(pdf_book, 100);
  for (const std::string& book : {html_book, pdf_book}) {
    SCOPED_TRACE(book);
    const std::string outcome = home_ + "/outcome", log = home_ + "/full.log";
    unlink(outcome.c_str());
    EXPECT_EQ(0, fwtest::RunChecksInChild(
                     [&] {
                       ASSERT_TRUE(MountSmallDisk(data_, 64 << 10));
                       DebugSetLogFilename(log.c_str(), 1);
                       snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
                       EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 0);
                       LeaveLoadOutcome(outcome);
                       EXPECT_EQ(FilesUnder(data_), std::vector<std::string>{}) << "nothing is kept on the disk";
                       EXPECT_NE(fwtest::ReadAll(log).find("No space left on device"), std::string::npos)
                           << fwtest::ReadAll(log);
                     },
                     60));
    EXPECT_EQ(LoadScreenPopupAfter(outcome),
              "Error Loading File|The disk is full; this eBook could not be converted (" + book + ")");
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
    EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 1) << "with room the book opens";
    MainExit();
  }
}

// A PDF of 20,000 pages (the PDF library keeps each page it has gone through) that the memory the
// process may map (an address-space limit, a user's `ulimit -v`, here 16 MB beyond what it maps
// already) cannot hold is refused with that reason, where the reader once said "Could not open
// eBook" or was aborted by the PDF library; with the memory the same book opens.
TEST_F(FontHome, APdfTooBigForTheMemoryIsRefusedWithItsReason) {
  const std::string book = books_ + "/Big.pdf";
  WritePdf(book, 20000, 1);
  const std::string outcome = home_ + "/outcome", log = home_ + "/memory.log";
  EXPECT_EQ(0, fwtest::RunChecksInChild(
                   [&] {
                     DebugSetLogFilename(log.c_str(), 1);
                     unsigned long long pages = 0;
                     FILE* statm = fopen("/proc/self/statm", "r");
                     ASSERT_TRUE(statm && fscanf(statm, "%llu", &pages) == 1);
                     fclose(statm);
                     struct rlimit lim;
                     ASSERT_EQ(0, getrlimit(RLIMIT_AS, &lim));
                     lim.rlim_cur = (rlim_t)(pages * (unsigned long long)sysconf(_SC_PAGESIZE)) + (16u << 20);
                     ASSERT_EQ(0, setrlimit(RLIMIT_AS, &lim));
                     snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
                     EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 0);
                     LeaveLoadOutcome(outcome);
                     EXPECT_NE(fwtest::ReadAll(log).find("Not enough memory to convert"), std::string::npos)
                         << fwtest::ReadAll(log);
                   },
                   60))
      << "the reader was not aborted";
  EXPECT_EQ(LoadScreenPopupAfter(outcome), "Error Loading File|Not enough memory to convert this eBook (" + book + ")");
  snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
  EXPECT_EQ(GameLoadConfigAndOpenCurrentBook(0), 1) << "with the memory the book opens";
  MainExit();
}

// A folder standing where a PDF's line facts go (made by hand, or left by another program) does not
// keep the book shut: it opens, read by its characters alone, and its text is kept, so the next
// open converts nothing, where the whole book was once converted and refused at every open. Once
// the folder is gone the book is converted again, with its facts.
TEST_F(FontHome, AFolderAtThePlaceOfAPdfsLineFactsDoesNotKeepTheBookShut) {
  const std::string book = books_ + "/Small.pdf";
  WritePdf(book, 3);
  std::string chosen = book;
  ASSERT_EQ(MainSetupFilename(&chosen[0], lf_err_msg), 1);
  char facts[sizeof(text_filename) + 32];
  ASSERT_TRUE(BookLineFactsName(text_filename, facts, sizeof(facts)));
  ASSERT_EQ(0, mkdir(facts, 0755));
  for (int open = 0; open < 2; open++) {
    SCOPED_TRACE(open ? "second open" : "first open");
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
    ASSERT_EQ(GameLoadConfigAndOpenCurrentBook(0), 1);
    EXPECT_GT(num_formatted_lines, 0);
    EXPECT_EQ(CreateTextFileMadeByLastLoad(), open == 0 ? 1 : 0) << "converted once";
    EXPECT_EQ(LoadScreenPopup(), "");
    MainExit();
  }
  ASSERT_EQ(0, rmdir(facts));
  snprintf(pdf_filename, sizeof(pdf_filename), "%s", book.c_str());
  ASSERT_EQ(GameLoadConfigAndOpenCurrentBook(0), 1);
  EXPECT_EQ(CreateTextFileMadeByLastLoad(), 1);
  EXPECT_TRUE(fwtest::ReadAll(facts).size() > 0) << "the facts take their place";
  MainExit();
}

// ---- Books of one file name ----

// A book of several pages of text: an OPF package (content.opf and its part), an HTML page, a PDF.
void WriteLongBook(const std::string& path, const std::string& word) {
  std::string html = "<html><body>";
  for (int i = 0; i < 200; i++) html += "<p>" + word + " paragraph " + std::to_string(i) + " of a long book.</p>";
  html += "</body></html>\n";
  const std::string folder = path.substr(0, path.rfind('/'));
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".opf") == 0) {
    WriteFile(folder + "/part.html", html);
    WriteFile(path, "<package>\n<manifest>\n<item id=\"a\" href=\"part.html\" media-type=\"application/xhtml+xml\"/>\n"
                    "</manifest>\n<spine>\n<itemref idref=\"a\"/>\n</spine>\n</package>\n");
  } else if (path.size() > 4 && path.compare(path.size() - 4, 4, ".pdf") == 0) {
    cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 420, 595);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, "serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    for (int page = 0; page < 8; page++) {
      for (int l = 0; l < 30; l++) {
        cairo_move_to(cr, 50, 60 + l * 16);
        cairo_show_text(cr, (word + " line " + std::to_string(page * 30 + l) + " of a long book.").c_str());
      }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  } else {
    WriteFile(path, html);
  }
}

// Opens the book at path as the Load screen does (1 when it opened).
int OpenAt(const std::string& path) {
  std::string chosen = path;
  if (MainSetupFilename(&chosen[0], lf_err_msg) != 1) return 0;
  return GameLoadConfigAndOpenCurrentBook(0);
}

// Moves the open book to fraction of the way through, saves its place and closes it; answers the
// fraction saved (the page snaps to a line).
float ReadToAndClose(float fraction) {
  book_read_perc = fraction;
  MainUpdateDrawLinePosFromBookReadPerc();
  GameSaveCurrentBookConfigAndCloseBook(0);
  return book_read_perc;
}

// Two books of one file name in two folders (every unpacked EPUB package is content.opf), and a PDF
// and an HTML edition of one manual: each opens at its own place, from a cache of its own that
// switching between them never converts again (the second once opened at the first's place and
// each was converted again at every switch).
TEST_F(FontHome, BooksOfOneFileNameKeepTheirOwnPlacesAndCaches) {
  mkdir((books_ + "/a").c_str(), 0755);
  mkdir((books_ + "/b").c_str(), 0755);
  const struct {
    std::string first, second;
  } cases[] = {{books_ + "/a/content.opf", books_ + "/b/content.opf"},
               {books_ + "/a/bashref.pdf", books_ + "/a/bashref.html"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " and " + c.second);
    WriteLongBook(c.first, "First");
    WriteLongBook(c.second, "Second");
    ASSERT_EQ(1, OpenAt(c.first));
    const std::string first_cache = text_filename;
    const float first_place = ReadToAndClose(0.5f);
    ASSERT_GT(first_place, 0.3f);

    ASSERT_EQ(1, OpenAt(c.second));
    EXPECT_NE(first_cache, std::string(text_filename));
    EXPECT_EQ(0.0f, book_read_perc) << "the second book opened at the first's place";
    const std::string second_cache = text_filename;
    const float second_place = ReadToAndClose(0.25f);
    ASSERT_NE(first_place, second_place);

    for (int round = 0; round < 2; round++) {
      ASSERT_EQ(1, OpenAt(c.first));
      EXPECT_EQ(first_cache, std::string(text_filename));
      EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "converted again";
      EXPECT_FLOAT_EQ(first_place, book_read_perc);
      ReadToAndClose(first_place);
      ASSERT_EQ(1, OpenAt(c.second));
      EXPECT_EQ(second_cache, std::string(text_filename));
      EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "converted again";
      EXPECT_FLOAT_EQ(second_place, book_read_perc);
      ReadToAndClose(second_place);
    }
    // The converted files cleaned up (their records with them): the second book opened first
    // still opens at its own place.
    for (const std::string& name : fwtest::ListDir(data_)) {
      const size_t len = name.size();
      if (name != "LogFile.txt" && len > 4 && (name.compare(len - 4, 4, ".txt") == 0 || name.compare(len - 4, 4, ".src") == 0))
        unlink((data_ + "/" + name).c_str());
    }
    ASSERT_EQ(1, OpenAt(c.second));
    EXPECT_FLOAT_EQ(second_place, book_read_perc);
    GameSaveCurrentBookConfigAndCloseBook(0);
    ASSERT_EQ(1, OpenAt(c.first));
    EXPECT_FLOAT_EQ(first_place, book_read_perc);
    GameSaveCurrentBookConfigAndCloseBook(0);
  }
}

// The books that the list of an earlier version remembers by their file name alone, with their
// caches named so, still open at their places from those caches; a book of the same file name that
// the list never had gets a place and a cache of its own, and a remembered book moved to another
// folder keeps its place.
TEST_F(FontHome, BooksRememberedByAnEarlierVersionOpenAtTheirPlaces) {
  mkdir((books_ + "/other").c_str(), 0755);
  mkdir((books_ + "/moved").c_str(), 0755);
  const std::string novel = books_ + "/Novel.html", manual = books_ + "/Manual.pdf";
  WriteLongBook(novel, "Novel");
  WriteLongBook(manual, "Manual");
  // The caches as the earlier version made them, named by the books' file names.
  for (const std::string& book : {novel, manual}) {
    ASSERT_EQ(1, OpenAt(book));
    ASSERT_EQ(data_ + book.substr(book.rfind('/'), book.rfind('.') - book.rfind('/')) + ".txt",
              std::string(text_filename));
    MainExit();
  }
  // Its list: the two books by name, the novel read last.
  config.num_books = 2;
  snprintf(config.books[0].name, sizeof(config.books[0].name), "Novel");
  config.books[0].read_fraction = 0.5f;
  config.books[0].recency = 2;
  snprintf(config.books[1].name, sizeof(config.books[1].name), "Manual");
  config.books[1].read_fraction = 0.75f;
  config.books[1].recency = 1;
  snprintf(config.last_book, sizeof(config.last_book), "%s", novel.c_str());
  pdf_filename[0] = book_name[0] = 0;
  ASSERT_EQ(1, ConfigSave(0));

  const struct {
    std::string book;
    float place;        // where it opens
    const char* cache;  // its cache's name in the data folder; null: one of its own
  } cases[] = {
      {novel, 0.5f, "Novel.txt"},
      {manual, 0.75f, "Manual.txt"},
      {books_ + "/other/Novel.html", 0.0f, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.book);
    if (!Exists(c.book)) WriteLongBook(c.book, "Other");
    if (c.book == novel) {
      pdf_filename[0] = 0;  // the last book of the list, as at a start
      ASSERT_EQ(1, MainSetupFilename(nullptr, lf_err_msg));
      ASSERT_EQ(1, GameLoadConfigAndOpenCurrentBook(0));
    } else {
      ASSERT_EQ(1, OpenAt(c.book));
    }
    EXPECT_EQ(c.book, std::string(pdf_filename));
    EXPECT_NEAR(c.place, book_read_perc, 0.02f);
    if (c.cache) {
      EXPECT_EQ(data_ + "/" + c.cache, std::string(text_filename));
      EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "its cache was not used";
    } else {
      EXPECT_NE(data_ + "/Novel.txt", std::string(text_filename));
    }
    GameSaveCurrentBookConfigAndCloseBook(0);
  }
  // The novel of the list moved: the book the cache was made from is gone, so the place is its own.
  const std::string moved = books_ + "/moved/Novel.html";
  ASSERT_EQ(0, rename(novel.c_str(), moved.c_str()));
  ASSERT_EQ(1, OpenAt(moved));
  EXPECT_EQ(data_ + "/Novel.txt", std::string(text_filename));
  EXPECT_NEAR(0.5f, book_read_perc, 0.02f);
}

// The names of the entries of the remembered books, as the settings hold them now.
std::vector<std::string> RememberedBooks() {
  std::vector<std::string> names;
  for (int i = 0; i < config.num_books && i < CONFIG_MAX_BOOKS; i++) names.push_back(config.books[i].name);
  return names;
}

// A book reached through a link to its folder or by a relative path is the book reached by its own
// path: one entry, one cache, one place (through the link it once got an entry and a cache of its
// own and started at its beginning, and from then on its own path opened at that new place).
TEST_F(FontHome, ABookReachedThroughALinkOrARelativePathKeepsItsPlace) {
  mkdir((books_ + "/pkgA").c_str(), 0755);
  const std::string book = books_ + "/pkgA/content.opf";
  WriteLongBook(book, "First");
  ASSERT_EQ(0, symlink((books_ + "/pkgA").c_str(), (books_ + "/Linked").c_str()));
  ASSERT_EQ(1, OpenAt(book));
  const std::string cache = text_filename;
  const float place = ReadToAndClose(0.5f);
  ASSERT_GT(place, 0.3f);

  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
  const struct {
    const char* what;
    std::string path;
    const char* folder;  // the working folder for a relative path
  } cases[] = {{"through a link to its folder", books_ + "/Linked/content.opf", nullptr},
               {"by a relative path", "Linked/../pkgA/./content.opf", "books"},
               {"by its own path", book, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.folder) {
      ASSERT_EQ(0, chdir((home_ + "/" + c.folder).c_str()));
    }
    const int opened = OpenAt(c.path);
    ASSERT_EQ(0, chdir(cwd));
    ASSERT_EQ(1, opened);
    EXPECT_EQ(cache, std::string(text_filename));
    EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "converted again";
    EXPECT_FLOAT_EQ(place, book_read_perc);
    ReadToAndClose(place);
    EXPECT_EQ(std::vector<std::string>{"content"}, RememberedBooks());
  }
}

// A book whose folder is away (an unmounted share, a stick pulled out) keeps its place and its
// entry for when it is back, and another book of its file name opened meanwhile starts at its own
// beginning, in an entry of its own (it once took the first one's entry and place, and the first
// book started at its beginning once back). A book moved for good keeps its place.
TEST_F(FontHome, ABookWhoseFolderIsAwayKeepsItsPlaceFromAnotherOfItsName) {
  for (const char* folder : {"/pkgA", "/pkgB"}) mkdir((books_ + folder).c_str(), 0755);
  const std::string a = books_ + "/pkgA/content.opf", b = books_ + "/pkgB/content.opf";
  WriteLongBook(a, "First");
  WriteLongBook(b, "Second");
  // Two packages of one shape: their content.opf differ only by their dates.
  ASSERT_EQ(fwtest::ReadAll(a), fwtest::ReadAll(b));
  struct timespec earlier[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, a.c_str(), earlier, 0));

  ASSERT_EQ(1, OpenAt(a));
  const std::string a_cache = text_filename;
  const float a_place = ReadToAndClose(0.5f);
  ASSERT_GT(a_place, 0.3f);

  ASSERT_EQ(0, rename((books_ + "/pkgA").c_str(), (books_ + "/away").c_str()));
  ASSERT_EQ(1, OpenAt(b));
  EXPECT_EQ(0.0f, book_read_perc) << "the second book opened at the first one's place";
  EXPECT_NE(a_cache, std::string(text_filename));
  const float b_place = ReadToAndClose(0.25f);
  EXPECT_EQ(2u, RememberedBooks().size());

  ASSERT_EQ(0, rename((books_ + "/away").c_str(), (books_ + "/pkgA").c_str()));
  ASSERT_EQ(1, OpenAt(a));
  EXPECT_EQ(a_cache, std::string(text_filename));
  EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "converted again";
  EXPECT_FLOAT_EQ(a_place, book_read_perc);
  ReadToAndClose(a_place);
  ASSERT_EQ(1, OpenAt(b));
  EXPECT_FLOAT_EQ(b_place, book_read_perc);
  GameSaveCurrentBookConfigAndCloseBook(0);

  ASSERT_EQ(0, rename((books_ + "/pkgA").c_str(), (books_ + "/moved").c_str()));
  ASSERT_EQ(1, OpenAt(books_ + "/moved/content.opf"));
  EXPECT_FLOAT_EQ(a_place, book_read_perc);
  GameSaveCurrentBookConfigAndCloseBook(0);
  EXPECT_EQ(2u, RememberedBooks().size());
}

// A PDF of a long file name (251 bytes and ".pdf", the longest a folder holds), then two of that
// name in two folders: each opens from a cache of its own, found again, and Cleanup Files leaves
// nothing of them in the data folder (the line facts of the first stayed behind, and the second
// could not be opened at all: its told-apart cache name was too long for the folder).
TEST_F(FontHome, PdfsOfALongNameOpenAndCleanupFilesLeavesNothingOfThem) {
  auto listing = [this]() {
    std::vector<std::string> names = fwtest::ListDir(data_);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();
  const std::string name = std::string(251, 'L') + ".pdf";
  for (const char* folder : {"/a", "/b"}) {
    mkdir((books_ + folder).c_str(), 0755);
    WriteLongBook(books_ + folder + "/" + name, folder);
  }
  for (size_t books : {1, 2}) {
    SCOPED_TRACE(books == 1 ? "one book" : "two books of one name");
    std::vector<std::string> caches;
    for (size_t i = 0; i < books; i++) {
      ASSERT_EQ(1, OpenAt(books_ + (i ? "/b/" : "/a/") + name)) << lf_err_msg;
      caches.push_back(text_filename);
      ReadToAndClose(0.5f);
    }
    for (size_t i = 0; i < books; i++) {
      ASSERT_EQ(1, OpenAt(books_ + (i ? "/b/" : "/a/") + name)) << lf_err_msg;
      EXPECT_EQ(caches[i], std::string(text_filename));
      EXPECT_EQ(0, CreateTextFileMadeByLastLoad()) << "converted again";
      EXPECT_TRUE(Exists(caches[i] + ".lines"));
      EXPECT_TRUE(Exists(caches[i] + ".src"));
      GameSaveCurrentBookConfigAndCloseBook(0);
    }
    if (books == 2) {
      EXPECT_NE(caches[0], caches[1]);
    }
    MainDoCleanupCB(1);
    if (MuiPopupIsOn()) MuiPopupClose(0);
    EXPECT_EQ(before, listing());
  }
}

// ---- The frames of the settle at the end of a load, drawn for real in a GL window ----

// Pixels of the band above the boxes (rows 5 % to 33 % of the window) that stand out from the
// band's median by more than 60 levels: the book's text, whatever the paper's brightness.
int InkAboveTheBoxes() {
  const int y0 = HEIGHT * 67 / 100, y1 = HEIGHT * 95 / 100;  // GL rows count from the bottom
  std::vector<unsigned char> rgb((size_t)WIDTH * (y1 - y0) * 3);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, y0, WIDTH, y1 - y0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  std::vector<int> lum(rgb.size() / 3);
  for (size_t i = 0; i < lum.size(); i++) lum[i] = (3 * rgb[3 * i] + 6 * rgb[3 * i + 1] + rgb[3 * i + 2]) / 10;
  std::vector<int> sorted = lum;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const int median = sorted[sorted.size() / 2];
  return (int)std::count_if(lum.begin(), lum.end(), [&](int v) { return std::abs(v - median) > 60; });
}

std::vector<int> g_settle_ink;  // ink of each frame drawn while the frame timing settled

// The reader's own frame, then a look at what it drew before the buffers swap.
void DrawAndLook() {
  GameRenderMuiOffCB();
  if (ComGlMiscIsFrameRateBeingSettled()) g_settle_ink.push_back(InkAboveTheBoxes());
}

class SettleFrames : public ReaderHome {
 protected:
  void SetUp() override {
    ReaderHome::SetUp();
    saved_ = cmw_main_cb;
    if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    window_ = SDL_CreateWindow("settle", 0, 0, 640, 480, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr);
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr);
    WIDTH = 640;
    HEIGHT = 480;
    WIDTH2 = 320;
    HEIGHT2 = 240;
    x_ratio = y_ratio = 1;
    ComGlMiscSetDefaultGraphicParamaters();
    ComGlMiscPrepareFor2D(1);
    ASSERT_NE(getcwd(cwd_, sizeof(cwd_)), nullptr);
    ASSERT_EQ(chdir(LECTREL_RESOURCES), 0);  // the fonts and Misc.tga
    ASSERT_TRUE(LecFontMainCreate(mui_font, 1));
    ASSERT_TRUE(LecFontMainCreate(book_font, 0));
    ASSERT_TRUE(MainLoadGraphics());
    cmw_main_cb.render_mui_off = DrawAndLook;
    cmw_gl_setup = 1;
    mouseui_on = 0;
  }
  void TearDown() override {
    cmw_gl_setup = 0;
    cmw_main_cb = saved_;
    if (context_) {
      ComFreeTypeRestoreAfterDrawingIfNeeded();
      if (ComGlMiscIs2DPrepared()) ComGlMiscRestoreAfter2D();
      MainDestroyGraphics();
      LecFontMainDestroy(mui_font, 1);
      LecFontMainDestroy(book_font, 0);
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video part stays up until the process ends, as it does in the reader: quitting it
    // closes the X connection, and the GL driver is unloaded with it. The driver keeps blocks in
    // its globals for its whole life (Mesa's CPU detection, run once, keeps a 128-byte CPU mask
    // per L3 cache there, as on an AMD EPYC machine); with the globals unmapped, the leak checker
    // at exit finds nothing that points to those blocks and reports them as leaks.
    if (cwd_[0] && chdir(cwd_) != 0) ADD_FAILURE() << "could not return to " << cwd_;
    ReaderHome::TearDown();
  }
  _ComMacWinMainCallbacks saved_;
  char cwd_[1024] = "";
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

// The load ends with 400 ms of frames that settle the frame timing: they show the book's page
// (the "Loading eBook" box may stand over it), whether the book was converted under the progress
// box, its converted file reused, or it is a text file of its own.
TEST_F(SettleFrames, EveryFrameOfTheSettleShowsTheBook) {
  std::string pdf = books_ + "/Shown.pdf", txt = books_ + "/Shown.txt";
  WritePdf(pdf, 4);
  std::string text;
  for (int i = 0; i < 60; i++) text += "Paragraph " + std::to_string(i) + " of a book that fills pages.\n\n";
  WriteFile(txt, text);
  struct Case {
    const char* name;
    std::string book;
  } cases[] = {{"PDF converted", pdf}, {"PDF, converted file reused", pdf}, {"text book", txt}};
  for (Case& c : cases) {
    ASSERT_EQ(MainSetupFilename(&c.book[0], nullptr), 1) << c.name;
    MainUpdateAfterConfigChange();
    book_read_perc = 0;
    g_settle_ink.clear();
    ASSERT_EQ(MainInit(), 1) << c.name;
    ASSERT_FALSE(g_settle_ink.empty()) << c.name << ": the settle draws frames";
    const long bare = std::count_if(g_settle_ink.begin(), g_settle_ink.end(), [](int ink) { return ink <= 300; });
    EXPECT_EQ(bare, 0) << c.name << ": frames without the page, of " << g_settle_ink.size();
    EXPECT_FALSE(OpenHere(text_filename)) << c.name << ": the load let its text file go";
    MainExit();
  }
}

}  // namespace

namespace {

// ---- Paging back retraces paging forward, on the reader's own sample books ----

bool CopyBook(const std::string& from, const std::string& to) {
  FILE* in = fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = fopen(to.c_str(), "wb");
  if (!out) {
    fclose(in);
    return false;
  }
  char chunk[4096];
  size_t n;
  while ((n = fread(chunk, 1, sizeof(chunk), in)) > 0) fwrite(chunk, 1, n, out);
  fclose(in);
  return fclose(out) == 0;
}

// The index of the display line at a position.
int LineAt(double y) {
  for (int i = 0; i < num_formatted_lines; i++)
    if (formatted_line_list[i].y == y && !formatted_line_list[i].empty) return i;
  return -1;
}

class SamplePages : public FontHome {
 protected:
  void TearDown() override {
    config.top_margin = 2;
    config.paragraph_spacing = 1;
    FontHome::TearDown();
  }
};

}  // namespace

TEST_F(SamplePages, ADownThenUpShowsTheSameFirstLineOnEveryPage) {
  const std::string samples = std::string(LECTREL_RESOURCES) + "/Samples";
  const std::string kinds[] = {samples + "/Sample.txt", samples + "/Sample.html",
                               samples + "/Sample.pdf"};
  struct Layout {
    float top_margin, paragraph_spacing;
  };
  const Layout layouts[] = {{0, 1}, {7, 1}, {0, 0.55f}, {7, 0.3f}};
  for (const std::string& source : kinds) {
    std::string name = source.substr(source.rfind('/') + 1);
    std::string book = books_ + "/" + name;
    ASSERT_TRUE(CopyBook(source, book)) << source;
    for (const Layout& layout : layouts) {
      SCOPED_TRACE(name + " top margin " + std::to_string(layout.top_margin) + " spacing " +
                   std::to_string(layout.paragraph_spacing));
      MainExit();
      config.rotation = 0;
      config.scrolling = 0;
      config.top_margin = layout.top_margin;
      config.paragraph_spacing = layout.paragraph_spacing;
      ASSERT_EQ(MainSetupFilename(&book[0], nullptr), 1);
      book_read_perc = 0;
      ASSERT_EQ(MainInit(), 1);
      MainUpdateAfterConfigChange();
      cur_book_height = 0;
      MainSnapDrawLinePosIfNeeded();
      int pages = 0;
      for (;;) {
        const double page = cur_book_height;
        MainAdvancePage(1);
        const double next = cur_book_height;
        if (next == page) break;
        pages++;
        MainAdvancePage(-1);
        ASSERT_EQ(cur_book_height, page) << "page " << pages << " at line " << LineAt(page);
        // Without the turn to retrace (the book reopened on the next page), a page back still
        // leaves out no line: it starts no later than the page left and leads on to the same page.
        MainForgetPageTurns();
        cur_book_height = next;
        MainAdvancePage(-1);
        EXPECT_LE(cur_book_height, page) << "page " << pages;
        MainAdvancePage(1);
        EXPECT_EQ(cur_book_height, next) << "page " << pages;
        cur_book_height = page;
        MainForgetPageTurns();
        MainAdvancePage(1);
        ASSERT_EQ(cur_book_height, next);
      }
      EXPECT_GE(pages, 4) << "the sample spans several pages";
    }
  }
}
