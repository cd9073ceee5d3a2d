// The real reader's start without a display and its end on a termination signal: with no display
// it says why and exits at once; SIGTERM, SIGINT and SIGHUP end it through its own exit in its
// dialog, a message box, the menus, a conversion and the reading view, where the position is saved
// first.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Config.h"
#include "ReaderDriver.h"

namespace {

using namespace e2e;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string DataDir(const std::string& home) { return home + "/.config/Quorvane/Quorvane Lectrel"; }
std::string LogOf(const std::string& home) { return ReadFile(DataDir(home) + "/LogFile.txt"); }

// Runs the reader with the environment changed by set (and put back after); its exit status
// (-1 when it had to be killed) and what it wrote on the standard streams.
int RunReader(const std::string& home, const char* display, const char* driver, double timeout,
              std::string* out) {
  std::string old_display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
  if (display) setenv("DISPLAY", display, 1);
  if (driver) setenv("SDL_VIDEODRIVER", driver, 1);
  unsetenv("WAYLAND_DISPLAY");
  int r = RunWithHome({std::string(LECTREL_BINARY_DIR) + "/lectrel"}, home, timeout, out, true);
  setenv("DISPLAY", old_display.c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  return r;
}

// A display number with no X server behind it.
std::string DeadDisplay() {
  for (int n = 97; n > 50; n--) {
    struct stat st;
    if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) != 0 &&
        stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) != 0)
      return ":" + std::to_string(n);
  }
  return ":97";
}

// A text book of about bytes bytes, the sample text over and over; with utf8 every paragraph also
// holds a character of two bytes in UTF-8, so the book is converted.
bool WriteBook(const std::string& path, size_t bytes, bool utf8) {
  std::string sample = ReadFile(std::string(LECTREL_RESOURCES) + "/Samples/Sample.txt");
  if (sample.empty()) return false;
  if (utf8) sample += "Caf\xc3\xa9 au lait.\n\n";
  std::ofstream out(path, std::ios::binary);
  for (size_t n = 0; n < bytes; n += sample.size()) out << sample;
  return (bool)out;
}

// What a load left in the data folder that it must not: a temporary of the file layer, or the
// cache of the book named cache.
std::vector<std::string> LeftBehind(const std::string& home, const std::string& cache) {
  std::vector<std::string> left;
  if (DIR* d = opendir(DataDir(home).c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name.find(".tmp-") != std::string::npos || name == cache || name == cache + ".src") left.push_back(name);
    }
    closedir(d);
  }
  return left;
}

class StartStopEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = MakeTempDir();
    ASSERT_FALSE(home_.empty());
  }
  void Prepare(const std::string& book) { ASSERT_TRUE(PrepareHome(home_, book, 640, 480)); }
  std::string home_;
};

// A display that is not there, and SDL's drivers that show no window: a clear line on the standard
// error stream and in the log, and a failed exit within seconds, never a process without a window.
TEST_F(StartStopEndToEnd, WithoutADisplayItSaysWhyAndExits) {
  Prepare("");
  struct Case {
    std::string display;
    const char* driver;
  } cases[] = {{DeadDisplay(), nullptr}, {DeadDisplay(), "offscreen"}, {"", "dummy"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("DISPLAY=" + c.display + " SDL_VIDEODRIVER=" + (c.driver ? c.driver : ""));
    std::string out;
    const double start = NowSeconds();
    int status = RunReader(home_, c.display.c_str(), c.driver, 10, &out);
    EXPECT_LT(NowSeconds() - start, 5.0);
    EXPECT_NE(status, 0);
    EXPECT_NE(status, -1) << "had to be killed";
    EXPECT_NE(out.find("SDL_Init failed: x11 not available"), std::string::npos) << out;
    EXPECT_NE(LogOf(home_).find("SDL_Init failed <x11 not available"), std::string::npos) << LogOf(home_);
  }
}

// A fresh start (no settings file) checks the preset slots: a FIFO as Slot01.lcs is taken for a
// missing slot, so the preset takes its place and the reader comes up with its window, where an
// open of the FIFO would wait for a writer for good.
TEST_F(StartStopEndToEnd, AFifoAsASlotOnAFreshStartIsReplacedByThePreset) {
  Prepare("");
  const std::string settings = DataDir(home_) + "/Settings";
  ASSERT_EQ(unlink((settings + "/" CONFIG_FILE_NAME).c_str()), 0);
  const std::string slot = settings + "/Slot01.lcs";
  unlink(slot.c_str());
  ASSERT_EQ(mkfifo(slot.c_str(), 0644), 0);
  Reader r(home_);
  ASSERT_TRUE(r.Start()) << "a window (the first start's dialog) comes up";
  struct stat st;
  ASSERT_EQ(lstat(slot.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the preset slot replaced the FIFO";
  EXPECT_EQ((size_t)st.st_size, sizeof(_Config));
  r.Signal(SIGTERM);
  EXPECT_GE(r.WaitExit(30), 0);
}

// A FIFO as the log file: the reader never waits for a reader of it. It comes up, draws the book
// and ends on the first signal through its own exit, its messages on the standard error stream;
// the FIFO stays as it was.
TEST_F(StartStopEndToEnd, AFifoAsTheLogNeitherHoldsTheStartNorOutlivesTheFirstSignal) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  Prepare(std::string(LECTREL_RESOURCES) + "/Samples/Sample.txt");
  const std::string log = DataDir(home_) + "/LogFile.txt";
  unlink(log.c_str());
  ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
  Reader r(home_);
  r.SetEnv("NO_AT_BRIDGE", "1");
  ASSERT_TRUE(r.Start()) << "the window comes up";
  Shot s;
  EXPECT_TRUE(r.Settle(&s, 30)) << "the book is drawn";
  r.Signal(SIGTERM);
  EXPECT_EQ(r.WaitExit(10), 0) << "-2: still running after the first signal; -1: ended by the signal";
  struct stat st;
  ASSERT_EQ(lstat(log.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Each moment as a person reaches it, then a signal: the reader ends through its own exit, with
// the status of that path (the start-up's failure before the window exists, 0 once it is up), and
// never by the signal itself, which would lose the reading position. The limit mostly only catches
// a reader that does not end; how fast it ends is the benchmark's to measure. With layout keys
// queued it is tighter: a reader that lays the book out for each of them first takes 5 to 9 s,
// one that stops at the signal well under a second, with room left for a loaded sanitizer run.
TEST_F(StartStopEndToEnd, ASignalEndsTheReaderAtAnyMoment) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  const std::string txt = std::string(LECTREL_RESOURCES) + "/Samples/Sample.txt";
  const std::string pdf = home_ + "/Long.pdf";
  ASSERT_TRUE(MakeLongPdf(home_, pdf));
  struct Moment {
    const char* what;
    int sig;
    std::string book;
    const char* arg;
    std::function<void(const std::string& home)> before;  // on the prepared home
    std::function<bool(Reader& r, const std::string& home)> reach;
    bool saves_position;
    int status;  // main's answer on that path, as the exit status
    double limit = 10;  // seconds from the signal to the exit
  };
  const int kStartUp = 255;  // main answers -1 when the start-up is given up
  auto dialog = [](Reader&, const std::string&) { return true; };
  auto reading = [](Reader& r, const std::string&) {
    Shot s;
    if (!r.Settle(&s, 30)) return false;
    r.PointAtWindow();
    for (int i = 0; i < 4; i++) r.Xdo({"key", "Next"});
    return r.Settle(&s, 10);
  };
  const Moment moments[] = {
      {"the start-up dialog", SIGTERM, txt, "SHOWRESWIN", nullptr, dialog, false, kStartUp},
      {"the start-up dialog", SIGINT, txt, "SHOWRESWIN", nullptr, dialog, false, kStartUp},
      {"the start-up dialog", SIGHUP, txt, "SHOWRESWIN", nullptr, dialog, false, kStartUp},
      // The display-mode file cannot be replaced (a folder holds its name): the dialog comes, and
      // after its Start the box that says so.
      {"a message box", SIGTERM, txt, nullptr,
       [](const std::string& home) {
         const std::string res = DataDir(home) + "/Resolution.dat";
         unlink(res.c_str());
         mkdir(res.c_str(), 0755);
         mkdir((res + "/keep").c_str(), 0755);
       },
       [](Reader& r, const std::string& home) {
         r.PointAtWindow();
         r.Xdo({"key", "Return"});
         for (double end = NowSeconds() + 15; NowSeconds() < end; SleepMs(100))
           if (LogOf(home).find("Could not rename file to") != std::string::npos) break;
         SleepMs(500);  // the box maps
         return r.Running();
       },
       false, kStartUp},
      {"the reading view", SIGTERM, txt, nullptr, nullptr, reading, true, 0},
      {"the reading view", SIGHUP, txt, nullptr, nullptr, reading, true, 0},
      {"the menus", SIGHUP, txt, nullptr, nullptr,
       [&](Reader& r, const std::string& home) {
         if (!reading(r, home)) return false;
         r.Xdo({"key", "Escape"});
         Shot s;
         return r.Settle(&s, 10);
       },
       true, 0},
      // Twenty text-size keys typed faster than the book is laid out: the ones still queued when
      // the signal comes are not laid out first.
      {"layout keys queued", SIGTERM, txt, nullptr, nullptr,
       [&](Reader& r, const std::string& home) {
         if (!reading(r, home)) return false;
         std::vector<std::string> keys = {"key", "--delay", "0"};
         keys.insert(keys.end(), 20, "plus");
         r.Xdo(keys);
         SleepMs(200);  // the first layouts are under way
         return r.Running();
       },
       true, 0, 3},
      {"a conversion", SIGINT, pdf, nullptr, nullptr,
       [](Reader& r, const std::string&) { return r.WaitForProgressBox(30); }, false, 0},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string(m.what) + ", signal " + std::to_string(m.sig));
    const std::string home = MakeTempDir();
    ASSERT_TRUE(PrepareHome(home, m.book, 640, 480));
    if (m.before) m.before(home);
    Reader r(home);
    if (m.arg) r.AddArg(m.arg);
    r.SetEnv("NO_AT_BRIDGE", "1");
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(m.reach(r, home)) << "the moment was not reached";
    const double signalled = NowSeconds();
    r.Signal(m.sig);
    const int status = r.WaitExit(10);
    EXPECT_LT(NowSeconds() - signalled, m.limit);
    EXPECT_NE(status, -2) << "still running 10 s after the signal";
    EXPECT_NE(status, -1) << "ended by the signal, not by its own exit";
    EXPECT_EQ(status, m.status);
    if (m.saves_position) {
      LoadStoredSettings(home);
      ASSERT_EQ(config.num_books, 1);
      EXPECT_GT(config.books[0].read_fraction, 0.0f) << "the pages turned are kept";
    }
  }
}

// A load's long steps as a person meets them with the book on a slow share (every read of its
// folder answered after 200 ms, where a PDF page takes dozens) or with a big book on the local
// disk, or a PDF of many pages whose pages are being converted on every core (the moment: its
// progress box shown): a signal or the window's close in the middle of the load ends the reader
// within a second, through its own exit; Escape comes back to the Load screen within a second.
// Nothing of the cut load stays: no temporary, no cache, no reading position for the book never
// shown.
TEST_F(StartStopEndToEnd, ALongLoadAnswersASignalACloseAndEscapeWithinASecond) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  const std::string share = home_ + "/share/";
  ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
  const std::string pdf = share + "Long.pdf", text = share + "Book.txt", big = home_ + "/Big.txt";
  const std::string huge = home_ + "/Huge.pdf";
  struct Books {  // the big ones go with the test, whatever its outcome
    std::vector<std::string> paths;
    ~Books() {
      for (const std::string& p : paths) unlink(p.c_str());
    }
  } books{{pdf, text, big, huge}};
  ASSERT_TRUE(MakeLongPdf(home_, pdf));
  ASSERT_TRUE(MakeLongPdf(home_, huge, 20000));
  ASSERT_TRUE(WriteBook(text, 8 << 20, true));
  ASSERT_TRUE(WriteBook(big, 200 << 20, false));
  enum How { kSignal, kClose, kEscape };
  const struct Row {
    const char* what;
    std::string book;
    const char* cache;  // the name its converted text would have
    How how;
    bool at_box = false;  // the moment is when the progress box shows, not 1.5 s in
  } rows[] = {
      {"PDF conversion on a slow share", pdf, "Long.txt", kSignal},
      {"PDF conversion on a slow share", pdf, "Long.txt", kClose},
      {"PDF conversion on a slow share", pdf, "Long.txt", kEscape},
      {"text book load on a slow share", text, "Book.txt", kSignal},
      {"text book load on a slow share", text, "Book.txt", kClose},
      {"text book load on a slow share", text, "Book.txt", kEscape},
      {"layout of a big book", big, "Big.txt", kSignal},
      {"layout of a big book", big, "Big.txt", kClose},
      {"PDF pages on every core", huge, "Huge.txt", kSignal, true},
      {"PDF pages on every core", huge, "Huge.txt", kEscape, true},
  };
  const char* const kHow[] = {"SIGTERM", "window close", "Escape"};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.what) + ", " + kHow[row.how]);
    const std::string home = MakeTempDir();
    ASSERT_TRUE(PrepareHome(home, row.book, 640, 480));
    Reader r(home);
    r.SetProgram("lectrel_slow_share");
    r.SetEnv("LECTREL_TEST_SLOW_FOLDER", share);
    r.SetEnv("LECTREL_TEST_SLOW_READ_MS", "200");
    r.SetEnv("NO_AT_BRIDGE", "1");
    ASSERT_TRUE(r.Start());
    r.PointAtWindow();
    if (row.how == kEscape || row.at_box) {
      // The progress box with its Escape hint, on a text book's load too.
      ASSERT_TRUE(r.WaitForProgressBox(10)) << "no progress box during the load";
    } else {
      SleepMs(1500);  // well into the load
    }
    ASSERT_TRUE(r.Running()) << "the load ended before the moment";
    const double start = NowSeconds();
    if (row.how == kSignal) r.Signal(SIGTERM);
    if (row.how == kClose) r.Close();
    if (row.how == kEscape) {
      r.Xdo({"key", "Escape"});
      EXPECT_TRUE(r.WaitFor(IsLoadScreen, 10)) << "a cancelled load lands on the Load screen";
      EXPECT_LT(NowSeconds() - start, 1.0) << "Escape seen late";
      r.Close();
    }
    const int status = r.WaitExit(30);
    if (row.how != kEscape) {
      EXPECT_LT(NowSeconds() - start, 1.0) << "the reader ended late";
    }
    EXPECT_EQ(status, 0) << "-2: still running 30 s later; -1: ended by the signal";
    EXPECT_EQ(LeftBehind(home, row.cache), std::vector<std::string>{});
    LoadStoredSettings(home);
    for (int i = 0; i < config.num_books; i++) {
      EXPECT_EQ(config.books[i].read_fraction, 0.0f) << config.books[i].name;
    }
  }
}

}  // namespace
