// The real reader's start without a display and its end on a termination signal: with no display
// it says why and exits at once; SIGTERM, SIGINT and SIGHUP end it through its own exit in its
// dialog, a message box, the menus, a conversion and the reading view, where the position is saved
// first.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <memory>
#include <functional>
#include <thread>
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

// The files of the data folder that break the rule of the cache: a temporary of the file layer,
// a converted text without its record or a record without its text.
std::vector<std::string> CacheFaults(const std::string& home) {
  std::vector<std::string> names, faults;
  if (DIR* d = opendir(DataDir(home).c_str())) {
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
  }
  auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  auto ends = [](const std::string& n, const std::string& tail) {
    return n.size() > tail.size() && n.compare(n.size() - tail.size(), tail.size(), tail) == 0;
  };
  for (const std::string& n : names) {
    if (n.find(".tmp-") != std::string::npos) faults.push_back(n + " (a temporary)");
    else if (ends(n, ".txt.src") && !has(n.substr(0, n.size() - 4))) faults.push_back(n + " (no text)");
    else if (ends(n, ".txt") && n != "LogFile.txt" && !has(n + ".src")) faults.push_back(n + " (no record)");
  }
  return faults;
}

// The window's picture as a 640 x 480 one (nearest pixels), for the tests of screens in a window
// of another size.
Shot AsVirtualScreen(const Shot& s) {
  Shot v;
  v.w = 640;
  v.h = 480;
  v.lum.resize(640 * 480);
  for (int y = 0; y < 480; y++)
    for (int x = 0; x < 640; x++) v.lum[(size_t)y * 640 + x] = s.At(x * s.w / 640, y * s.h / 480);
  return v;
}

// The stored settings of home changed by change (the reader not running).
void ChangeStoredSettings(const std::string& home, const std::function<void()>& change) {
  LoadStoredSettings(home);
  change();
  ASSERT_EQ(ConfigSave(0), 1);
}

// The list of remembered books as stored in home.
std::string StoredBookList(const std::string& home) {
  LoadStoredSettings(home);
  std::string list;
  for (int i = 0; i < config.num_books; i++) {
    char line[160];
    snprintf(line, sizeof(line), "%.100s %g %d\n", config.books[i].name, (double)config.books[i].read_fraction,
             (int)config.books[i].recency);
    list += line;
  }
  return list;
}

// Moves the pointer over the window without a pause until the object goes.
class PointerInMotion {
 public:
  PointerInMotion(const std::string& home, unsigned long win)
      : thread_([this, home, win] {
          std::vector<std::string> moves = {"xdotool"};
          for (int i = 0; i < 100; i++) {
            moves.insert(moves.end(), {"mousemove", "--window", std::to_string(win), std::to_string(100 + i * 4),
                                       std::to_string(100 + (i % 2) * 200)});
          }
          while (!stop_) RunWithHome(moves, home, 10);
        }) {}
  ~PointerInMotion() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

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
    bool close = false;  // the window's close in place of the signal
    bool one_core = false;  // the reader runs on one core (Reader::OnOneCore)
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
  // A book font of the system's font folder, chosen in the options.
  auto chosen_font = [](const std::string& home) {
    ChangeStoredSettings(home, [] {
      snprintf(config.font_file, sizeof(config.font_file), "%s", "truetype/dejavu/DejaVuSerif.ttf");
    });
  };
  // The window resized 0.2 s before the end, from the moment reach leaves it in, on a busy machine:
  // six other processes share the reader's core, so the fonts made again for the new size (every
  // letter blurred) take over a second.
  auto resized = [](std::function<bool(Reader&, const std::string&)> reach) {
    return [reach](Reader& r, const std::string& home) {
      if (!reach(r, home)) return false;
      r.LoadItsCore(6);
      r.Xdo({"windowsize", std::to_string(r.win()), "800", "600"});
      SleepMs(200);
      return r.Running();
    };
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
      // The fonts are being made again for the new size: the end comes first, and the book font
      // the user chose, cut short, is still the one chosen.
      {"a resize", SIGTERM, txt, nullptr, chosen_font, resized(reading), true, 0, 1, false, true},
      {"a resize", 0, txt, nullptr, chosen_font, resized(reading), true, 0, 1, true, true},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::string(m.what) + (m.close ? ", window close" : ", signal " + std::to_string(m.sig)));
    const std::string home = MakeTempDir();
    ASSERT_TRUE(PrepareHome(home, m.book, 640, 480));
    if (m.before) m.before(home);
    LoadStoredSettings(home);
    const std::string font = config.font_file;
    Reader r(home);
    if (m.arg) r.AddArg(m.arg);
    if (m.one_core) {
      r.OnOneCore();
      // In a sanitizer build the leak check at the exit takes a quarter of a second of the core,
      // seven times that while it is shared: it is left to the other moments.
      const char* asan = getenv("ASAN_OPTIONS");
      r.SetEnv("ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0");
    }
    r.SetEnv("NO_AT_BRIDGE", "1");
    ASSERT_TRUE(r.Start());
    ASSERT_TRUE(m.reach(r, home)) << "the moment was not reached";
    const double signalled = NowSeconds();
    if (m.close)
      r.Close();
    else
      r.Signal(m.sig);
    const int status = r.WaitExit(10);
    EXPECT_LT(NowSeconds() - signalled, m.limit);
    EXPECT_NE(status, -2) << "still running 10 s after the signal";
    EXPECT_NE(status, -1) << "ended by the signal, not by its own exit";
    EXPECT_EQ(status, m.status);
    if (m.saves_position) {
      LoadStoredSettings(home);
      if (!font.empty()) {
        EXPECT_EQ(font, config.font_file) << "the book font chosen is kept";
      }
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
  enum How { kSignal, kClose, kEscape, kEscapeWhileMoving };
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
      {"text book load on a slow share", text, "Book.txt", kEscapeWhileMoving},
      {"layout of a big book", big, "Big.txt", kSignal},
      {"layout of a big book", big, "Big.txt", kClose},
      {"PDF pages on every core", huge, "Huge.txt", kSignal, true},
      {"PDF pages on every core", huge, "Huge.txt", kEscape, true},
  };
  const char* const kHow[] = {"SIGTERM", "window close", "Escape", "Escape, the pointer moving"};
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
    std::unique_ptr<PointerInMotion> motion;
    if (row.how == kEscapeWhileMoving) {
      motion.reset(new PointerInMotion(home, r.win()));
      SleepMs(1500);  // a backlog of motion builds up
    } else if (row.how == kEscape || row.at_box) {
      // The progress box with its Escape hint, on a text book's load too.
      ASSERT_TRUE(r.WaitForProgressBox(10)) << "no progress box during the load";
    } else {
      SleepMs(1500);  // well into the load
    }
    ASSERT_TRUE(r.Running()) << "the load ended before the moment";
    const double start = NowSeconds();
    if (row.how == kSignal) r.Signal(SIGTERM);
    if (row.how == kClose) r.Close();
    if (row.how == kEscape || row.how == kEscapeWhileMoving) {
      r.Xdo({"key", "Escape"});
      EXPECT_TRUE(r.WaitFor(IsLoadScreen, 10)) << "a cancelled load lands on the Load screen";
      EXPECT_LT(NowSeconds() - start, 1.0) << "Escape seen late";
      motion.reset();
      r.Close();
    }
    const int status = r.WaitExit(30);
    if (row.how == kSignal || row.how == kClose) {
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

// Escape during a PDF's conversion, then a resize of the window on the Load screen it lands on: the
// book the user turned away from is not converted again behind the menus. Six seconds later there is
// no temporary, converted text or record of it, the Load screen is still shown, and at the exit no
// book is remembered.
TEST_F(StartStopEndToEnd, AResizeAfterACancelConvertsNothing) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  const std::string pdf = home_ + "/Long.pdf";
  ASSERT_TRUE(MakeLongPdf(home_, pdf));
  const std::string home = MakeTempDir();
  ASSERT_TRUE(PrepareHome(home, pdf, 640, 480));
  Reader r(home);
  r.OnOneCore();  // a conversion long enough for the Escape to come in its middle
  r.SetEnv("NO_AT_BRIDGE", "1");
  ASSERT_TRUE(r.Start());
  r.PointAtWindow();
  ASSERT_TRUE(r.WaitForProgressBox(30)) << "no progress box during the conversion";
  r.Xdo({"key", "Escape"});
  ASSERT_TRUE(r.WaitFor(IsLoadScreen, 30)) << "a cancelled load lands on the Load screen";
  ASSERT_EQ(LeftBehind(home, "Long.txt"), std::vector<std::string>{});
  r.Xdo({"windowsize", std::to_string(r.win()), "800", "600"});
  SleepMs(6000);
  ASSERT_TRUE(r.Running());
  Shot s;
  ASSERT_TRUE(r.Grab(&s));
  EXPECT_EQ(s.w, 800);
  EXPECT_TRUE(IsLoadScreen(AsVirtualScreen(s))) << "the Load screen is still shown";
  EXPECT_EQ(LeftBehind(home, "Long.txt"), std::vector<std::string>{});
  r.Close();
  EXPECT_EQ(r.WaitExit(30), 0);
  EXPECT_EQ(LeftBehind(home, "Long.txt"), std::vector<std::string>{});
  LoadStoredSettings(home);
  EXPECT_EQ(config.num_books, 0) << "no book was shown";
}

// A load behind the Load screen (the book that was on the page laid out again after a resize, its
// text on a slow share) while the user double-clicks another book in the list: the load inside the
// menus runs no screen's action, the double click cancels it and then opens the chosen book, which
// is shown; a signal then ends the reader within a second, leaving no temporary and every converted
// text with its record.
TEST_F(StartStopEndToEnd, ABookChosenDuringALoadBehindTheMenusCancelsItAndOpens) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  const std::string share = home_ + "/share";
  ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
  // Read as it is at every layout: no conversion makes a local copy of it.
  const std::string text = share + "/Book.txt";
  ASSERT_TRUE(WriteBook(text, 2 << 20, false));
  // First in the list (after the parent folder's row), before the book being loaded.
  const std::string chosen = share + "/A-Other.txt";
  { std::ofstream(chosen, std::ios::binary) << ReadFile(std::string(LECTREL_RESOURCES) + "/Samples/Sample.txt"); }
  const std::string home = MakeTempDir();
  ASSERT_TRUE(PrepareHome(home, text, 640, 480));
  Reader r(home);
  r.SetProgram("lectrel_slow_share");
  r.SetEnv("LECTREL_TEST_SLOW_FOLDER", share + "/");
  r.SetEnv("LECTREL_TEST_SLOW_READ_MS", "100");
  r.SetEnv("NO_AT_BRIDGE", "1");
  ASSERT_TRUE(r.Start());
  r.PointAtWindow();
  // The page's text, dark on the bright paper above where the progress box stands (the window is
  // black before its first frame).
  auto page_shown = [](const Shot& x) {
    int dark = 0, bright = 0, all = 0;
    for (int y = x.h * 40 / 480; y < x.h * 170 / 480; y++)
      for (int c = x.w / 10; c < x.w * 9 / 10; c++, all++) {
        dark += x.At(c, y) < 100;
        bright += x.At(c, y) > 200;
      }
    return dark > 500 && bright > all / 2;
  };
  Shot s;
  ASSERT_TRUE(r.WaitFor(page_shown, 60)) << "the book is shown";  // about 6 s
  ASSERT_TRUE(r.Settle(&s, 10));
  // The menus, their Open, then the resize that lays the book out again behind the Load screen.
  r.Xdo({"key", "Escape"});
  ASSERT_TRUE(r.Settle(&s, 10));
  r.ClickAt(56, 445);
  ASSERT_TRUE(r.WaitFor(IsLoadScreen, 10)) << "Open shows the Load screen";
  r.Xdo({"windowsize", std::to_string(r.win()), "800", "600"});
  SleepMs(800);
  ASSERT_TRUE(r.Running());
  EXPECT_TRUE(r.HasOpen(text)) << "the book is laid out again behind the Load screen";
  r.ClickAt(400, (109 + 20 * 1 + 10) * 600 / 480, 2);  // A-Other.txt, in the larger window
  EXPECT_TRUE(r.WaitFor([](const Shot& x) { return x.w == 800 && !IsLoadScreen(AsVirtualScreen(x)) && TextPixels(x) > 2000; }, 20, &s))
      << "the chosen book is shown";
  EXPECT_TRUE(r.Settle(&s, 20)) << "its load (from the slow share) ends";
  ASSERT_TRUE(r.Running());
  const double signalled = NowSeconds();
  r.Signal(SIGTERM);
  EXPECT_EQ(r.WaitExit(10), 0) << "-2: still running 10 s later; -1: ended by the signal";
  EXPECT_LT(NowSeconds() - signalled, 1.0) << "the reader ended late";
  EXPECT_EQ(CacheFaults(home), std::vector<std::string>{});
  LoadStoredSettings(home);
  EXPECT_STREQ(config.last_book, chosen.c_str()) << "the chosen book is the one open";
  ASSERT_EQ(config.num_books, 2) << "the two books shown are remembered";
}

// Escape or a signal while a book converted a moment ago is laid out (its text file on a slow
// disk): the finished conversion stays with its record, and no temporary is left.
TEST_F(StartStopEndToEnd, ACutLayoutKeepsTheConversionJustWrittenWithItsRecord) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  for (const bool escape : {true, false}) {
    SCOPED_TRACE(escape ? "Escape" : "SIGTERM");
    const std::string home = MakeTempDir();
    ASSERT_TRUE(PrepareHome(home, "", 640, 480));
    // The book in the data folder, so the conversion's reads and the layout's are slow alike.
    const std::string data = DataDir(home);
    ASSERT_EQ(mkdir((data + "/books").c_str(), 0755), 0);
    const std::string book = data + "/books/Converted.txt";
    ASSERT_TRUE(WriteBook(book, 2 << 20, true));
    ChangeStoredSettings(home, [&] { snprintf(config.last_book, sizeof(config.last_book), "%s", book.c_str()); });
    Reader r(home);
    r.SetProgram("lectrel_slow_share");
    r.SetEnv("LECTREL_TEST_SLOW_FOLDER", data + "/");
    r.SetEnv("LECTREL_TEST_SLOW_READ_MS", "100");
    r.SetEnv("NO_AT_BRIDGE", "1");
    ASSERT_TRUE(r.Start());
    r.PointAtWindow();
    const std::string record = data + "/Converted.txt.src";
    struct stat st;
    for (double end = NowSeconds() + 30; stat(record.c_str(), &st) != 0 && NowSeconds() < end;) SleepMs(20);
    ASSERT_EQ(stat(record.c_str(), &st), 0) << "the conversion was not written";
    SleepMs(300);
    ASSERT_TRUE(r.Running()) << "the layout ended before the moment";
    if (escape) {
      r.Xdo({"key", "Escape"});
      EXPECT_TRUE(r.WaitFor(IsLoadScreen, 10)) << "a cancelled load lands on the Load screen";
      r.Close();
    } else {
      r.Signal(SIGTERM);
    }
    EXPECT_EQ(r.WaitExit(10), 0);
    EXPECT_EQ(stat((data + "/Converted.txt").c_str(), &st), 0) << "the conversion is kept";
    EXPECT_EQ(CacheFaults(home), std::vector<std::string>{});
  }
}

// A load cut short by a signal, the window's close, or Escape and then Exit on the Load screen
// leaves the list of remembered books as it was: a new book is not added (nor the oldest of a full
// list pushed out), a listed one is not made the most recent.
TEST_F(StartStopEndToEnd, ALoadCutShortLeavesTheListOfBooksAsItWas) {
  if (!getenv("DISPLAY")) GTEST_SKIP() << "needs an X server";
  const std::string share = home_ + "/share/";
  ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
  const std::string text = share + "Book.txt";
  struct Books {
    std::vector<std::string> paths;
    ~Books() {
      for (const std::string& p : paths) unlink(p.c_str());
    }
  } made{{text}};
  ASSERT_TRUE(WriteBook(text, 8 << 20, false));
  enum How { kSignal, kClose, kEscapeThenExit };
  const char* const kHow[] = {"SIGTERM", "window close", "Escape, then Exit"};
  for (const How how : {kSignal, kClose, kEscapeThenExit}) {
    for (const bool listed : {false, true}) {
      SCOPED_TRACE(std::string(kHow[how]) + (listed ? ", a book listed" : ", a new book, 100 listed"));
      const std::string home = MakeTempDir();
      ASSERT_TRUE(PrepareHome(home, text, 640, 480));
      ChangeStoredSettings(home, [&] {
        config.num_books = listed ? 10 : CONFIG_MAX_BOOKS;
        for (int i = 0; i < config.num_books; i++) {
          memset(&config.books[i], 0, sizeof(config.books[i]));
          snprintf(config.books[i].name, sizeof(config.books[i].name), "Listed %03d", i);
          config.books[i].read_fraction = (float)i / 200;
          config.books[i].recency = (i * 7) % config.num_books;
        }
        if (listed) snprintf(config.books[3].name, sizeof(config.books[3].name), "Book");
      });
      const std::string before = StoredBookList(home);
      Reader r(home);
      r.SetProgram("lectrel_slow_share");
      r.SetEnv("LECTREL_TEST_SLOW_FOLDER", share);
      r.SetEnv("LECTREL_TEST_SLOW_READ_MS", "200");
      r.SetEnv("NO_AT_BRIDGE", "1");
      ASSERT_TRUE(r.Start());
      r.PointAtWindow();
      SleepMs(1500);  // well into the load
      ASSERT_TRUE(r.Running()) << "the load ended before the moment";
      if (how == kSignal) r.Signal(SIGTERM);
      if (how == kClose) r.Close();
      if (how == kEscapeThenExit) {
        r.Xdo({"key", "Escape"});
        EXPECT_TRUE(r.WaitFor(IsLoadScreen, 10)) << "a cancelled load lands on the Load screen";
        r.ClickAt(585, 444);  // Exit
      }
      EXPECT_EQ(r.WaitExit(30), 0);
      EXPECT_EQ(StoredBookList(home), before);
    }
  }
}

}  // namespace
