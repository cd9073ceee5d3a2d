// The reading view's frame-rate decision, held keys, wheel, margins, battery messages, layout
// geometry and the paper formulas, over synthetic display lines and a settable clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ComBattery.h"
#include "ComGlMiscModes.h"
#include "ComMacMessageBox.h"
#include "ComMacWin.h"
#include "Config.h"
#include "Game.h"
#include "MainGeometry.h"
#include "MainLoad.h"
#include "MainRender.h"
#include "MainTick.h"
#include "Paper.h"

namespace {

// Ignores every argument. SetUp registers it as both popup callbacks, so messages raised by the
// reading code during a test go nowhere.
void QuietPopup(char*, char*, char) {}

// One row for MainChooseFrameRate: the first nine fields in argument order, then the expected
// rate. The char fields are 0/1 flags, last_move is a time with 0 meaning no recent move, and
// blend is a bar fade amount.
struct RateCase {
  char menus, scrolling, reduce, box, progress, cursor;
  int last_move;
  char always_on;
  float blend;
  int rate;
};

class FrameRate : public ::testing::TestWithParam<RateCase> {};

// Passes the row straight through, so the table below is the whole specification of the decision.
TEST_P(FrameRate, Decision) {
  const RateCase& c = GetParam();
  EXPECT_EQ(MainChooseFrameRate(c.menus, c.scrolling, c.reduce, c.box, c.progress, c.cursor,
                                c.last_move, c.always_on, c.blend),
            c.rate);
}

// The rows fix a precedence. Menus give 60 whatever else is set. Scrolling gives 1000, or 60 with
// reduce. At rest the rate is 60, or 1 with reduce. A box, a progress box, a cursor or a nonzero
// last_move each give 1000. Under reduce a blend between 0 and 1 gives 1000 unless always_on is
// set.
INSTANTIATE_TEST_SUITE_P(
    Table, FrameRate,
    ::testing::Values(RateCase{1, 1, 0, 1, 1, 1, 5, 0, 1, 60},      // menus on
                      RateCase{0, 1, 0, 0, 0, 0, 0, 0, 0, 1000},    // scrolling
                      RateCase{0, 1, 1, 0, 0, 0, 0, 0, 0, 60},      // scrolling, less power
                      RateCase{0, 0, 0, 0, 0, 0, 0, 0, 0, 60},      // page mode at rest
                      RateCase{0, 0, 1, 0, 0, 0, 0, 0, 0, 1},       // at rest, less power
                      RateCase{0, 0, 1, 0, 0, 0, 0, 1, 0.5f, 1},    // "Always On" bar ignores fade
                      RateCase{0, 0, 0, 1, 0, 0, 0, 0, 0, 1000},    // message box
                      RateCase{0, 0, 0, 0, 1, 0, 0, 0, 0, 1000},    // progress box
                      RateCase{0, 0, 0, 0, 0, 1, 0, 0, 0, 1000},    // cursor shown
                      RateCase{0, 0, 0, 0, 0, 0, 1234, 0, 0, 1000}, // recent move
                      RateCase{0, 0, 1, 0, 0, 0, 0, 0, 0.3f, 1000}));  // bar fading

// A book of synthetic display lines and a page of 20-unit lines between margins 10 and 470.
class ReadingView : public ::testing::Test {
 protected:
  // The reader keeps all its state in globals shared by every test, so each test starts from the
  // same page. Each line is 20 units, the margins are 10 and 470 (room for 23 lines),
  // lines_per_page is 24, and the clock is fixed.
  void SetUp() override {
    ComWinSetPopupMessagesCallback(QuietPopup, QuietPopup);
    MainExit();
    memset(key_down, 0, sizeof(key_down));
    config.scrolling = 0;
    config.scroll_speed = 0.2f;
    config.paragraph_spacing = 1;
    config.rotation = 0;
    line_ygap = 20;
    line_ygap2 = 10;
    empty_line_ygap = 20;
    top_margin = 10;
    bottom_margin = 470;
    lines_per_page = 24;
    scrolling_center_y_adjust = 0;
    n3d_current_time = 100000;
    main_loading_book = quit_loading_book = 0;
  }
  // Clears the book and any held keys so the next test, in any suite, starts without them.
  void TearDown() override {
    MainExit();
    memset(key_down, 0, sizeof(key_down));
  }
  // calloc leaves every _Line field not set below at zero, and strdup gives each line its own
  // text. MainCalcTotalBookHeight must run after the list is filled because total_book_height
  // comes from it.
  void Lines(const std::vector<std::string>& texts) {
    MainExit();
    num_formatted_lines = (int)texts.size();
    formatted_line_list = static_cast<_Line*>(calloc(texts.size(), sizeof(_Line)));
    // "|" is a page divider: an empty line with mark 1.
    for (size_t i = 0; i < texts.size(); i++) {
      const bool divider = texts[i] == "|";
      formatted_line_list[i].text = strdup(divider ? "" : texts[i].c_str());
      formatted_line_list[i].length = divider ? 0 : (uint32_t)texts[i].size();
      formatted_line_list[i].mark = divider ? 1 : 0;
    }
    MainCalcTotalBookHeight();
  }
  // n identical lines with text, so every line takes a full line_ygap.
  void Book(int n) { Lines(std::vector<std::string>(n, "text")); }
};

TEST_F(ReadingView, PageKeysTurnWholePagesAndAreConsumed) {
  Book(200);
  cur_book_height = 0;
  first_line_rendered = 0;
  last_line_rendered = 22;
  // Index 247 is Down. A value of 2 marks a fresh press, and handling a page key resets it to 0.
  key_down[247] = 2;  // Down
  MainProcessKeys();
  EXPECT_DOUBLE_EQ(cur_book_height, 23);
  EXPECT_EQ(key_down[247], 0);
  // The page turn stamps last_moved_text_time. This is the last_move input that keeps the frame
  // rate at 1000.
  EXPECT_NE(last_moved_text_time, 0);

  first_line_rendered = 23;
  last_line_rendered = 45;
  key_down[244] = 2;  // Left: a page back fills upwards from the bottom margin
  MainProcessKeys();
  EXPECT_DOUBLE_EQ(cur_book_height, 0);

  // With Control a key moves three pages of lines.
  key_down[229] = 2;
  // Right (245) with Control held: 3 × lines_per_page 24 = 72 lines on from 0.
  key_down[245] = 2;
  MainProcessKeys();
  EXPECT_DOUBLE_EQ(cur_book_height, 72);
  EXPECT_EQ(key_down[229], 2) << "Control is held, never consumed";
}

// A double click's second press reaches the reader through the double-click callback alone. On the
// progress bar it seeks like the first press; elsewhere on the page it turns one more page.
TEST_F(ReadingView, ADoubleClickOnTheProgressBarSeeksOnly) {
  Book(400);
  // Saved here and restored at the end, because g_cursor_is_on is global.
  const char cursor = g_cursor_is_on;
  g_cursor_is_on = 1;
  config.bar_mode = 0;  // auto-hide, at the bottom
  bar_height = 10;
  cur_book_height = 0;
  // On a 640-wide window x 160 is a quarter along. With bar_height 10 at the bottom of 480 rows, y
  // 475 lies on the bar.
  MainProcessMouseMove(160, 475);  // a quarter along the bar
  EXPECT_EQ(MainProcessMousePress(0, 1), 0);
  // The release (second argument 0) ends the first click; the seek position is read after it.
  MainProcessMousePress(0, 0);
  const double seek = cur_book_height;
  ASSERT_GT(seek, 50);
  // Stands in for the second press of a double click while the pointer is still on the bar.
  GameMouseDoubleClickMuiOffCB(0);
  EXPECT_DOUBLE_EQ(cur_book_height, seek) << "the second press seeks to the same place";
  MainProcessMousePress(0, 0);
  EXPECT_EQ(mc_clicking_on_progress_bar, 0) << "its release ends the drag";
  // Index 253 is the left button. Neither click on the bar may leave it set as a page-turn key.
  EXPECT_EQ(key_down[253], 0);

  // The middle of the window, away from the bar, so the same callback turns a page instead.
  MainProcessMouseMove(320, 240);  // on the text
  GameMouseDoubleClickMuiOffCB(0);
  EXPECT_GT(cur_book_height, seek) << "a page on";
  EXPECT_EQ(key_down[253], 0);
  // Restores the globals this test changed.
  g_cursor_is_on = cursor;
  bar_height = 0;
}

TEST_F(ReadingView, NextPageStopsAtTheLastLine) {
  Book(30);
  cur_book_height = 7;
  first_line_rendered = 7;
  last_line_rendered = 29;
  MainAdvancePage(1);
  EXPECT_DOUBLE_EQ(cur_book_height, 7);
}

TEST_F(ReadingView, KeysAreIgnoredWhileLoading) {
  Book(100);
  cur_book_height = 0;
  last_line_rendered = 22;
  // While this flag is set, keys, wheel and mouse presses must all leave the position alone.
  main_loading_book = 1;
  key_down[247] = 2;
  key_down[253] = 2;
  MainProcessKeys();
  MainProcessMouseWheelInput(-3);
  EXPECT_EQ(MainProcessMousePress(0, 1), 0);
  EXPECT_DOUBLE_EQ(cur_book_height, 0);
  // Reset by hand because SetUp of the next test clears it anyway, but later lines in this test
  // would not.
  main_loading_book = 0;
}

TEST_F(ReadingView, HoldingDownWhileScrollingBackwardsStopsAtZero) {
  Book(100);
  config.scrolling = 1;
  // Scrolling backwards. Holding Down raises the speed toward zero, a step each time the held-key
  // clock allows.
  config.scroll_speed = -1;
  key_down[247] = 2;
  n3d_current_time = 200000;
  // The first call only records when the hold began, so the speed changes only on later calls.
  MainProcessKeys();  // starts the key clock
  n3d_current_time += 400;
  MainProcessKeys();
  EXPECT_NEAR(config.scroll_speed, -0.2f, 1e-4);
  n3d_current_time += 400;
  MainProcessKeys();
  // The speed stops at 0 instead of crossing into forward scrolling, and the key is released.
  EXPECT_FLOAT_EQ(config.scroll_speed, 0);
  EXPECT_EQ(key_down[247], 0) << "a second press is needed to go on";
  n3d_current_time += 400;
  MainProcessKeys();
  EXPECT_FLOAT_EQ(config.scroll_speed, 0);
}

TEST_F(ReadingView, OneLineMoveRetriesUntilTheSnapLeavesThePage) {
  std::vector<std::string> t = {"start"};
  // Nine empty lines after "start" put the next text line, "after the gap", at index 10.
  t.insert(t.end(), 9, "");
  t.push_back("after the gap");
  t.insert(t.end(), 30, "more");
  Lines(t);
  cur_book_height = 0;
  MoveAdvanceLines(1);
  // A one-line advance from 0 does not stop on an empty line. It lands on index 10, the first line
  // with text.
  EXPECT_DOUBLE_EQ(cur_book_height, 10);
}

// Every way of moving forward stops at the book's last page, whatever empty lines or dividers
// follow its last line with text, and the position there stays within the book.
struct BookEndCase {
  int text_lines;   // after the book's empty first line
  int empty_after;  // empty lines after the last line with text
  int divider;      // a page break after it: an empty line, the divider and an empty line
  float bottom_margin;
  int lines_per_page;
  float paragraph_spacing;
};

class BookEnd : public ReadingView, public ::testing::WithParamInterface<BookEndCase> {
 protected:
  // Control (229) is held only for this one key and cleared afterwards, so it never leaks into the
  // next move.
  void Press(unsigned char key, char ctrl) {
    key_down[229] = ctrl ? 2 : 0;
    key_down[key] = 2;
    MainProcessKeys();
    key_down[229] = 0;
  }
};

TEST_P(BookEnd, NoMoveForwardLeavesTheLastPage) {
  const BookEndCase& c = GetParam();
  bottom_margin = c.bottom_margin;
  lines_per_page = c.lines_per_page;
  config.paragraph_spacing = c.paragraph_spacing;
  // Keeps empty-line height consistent with the paragraph spacing set just above, as the layout
  // would.
  empty_line_ygap = line_ygap * c.paragraph_spacing;
  // The first line is empty and text lines follow, so index text_lines is the last line with text.
  std::vector<std::string> t(1, "");
  for (int i = 1; i <= c.text_lines; i++) t.push_back("line " + std::to_string(i));
  if (c.divider) t.insert(t.end(), {"", "|", ""});
  t.insert(t.end(), c.empty_after, "");
  Lines(t);
  const int n = num_formatted_lines, last_text = c.text_lines;

  cur_book_height = 0;
  double before;
  int turns = 0;
  // Turns pages until the position stops changing. The cap of 100 makes a book that never stops
  // fail rather than hang.
  do {
    before = cur_book_height;
    Press(247, 0);  // Down
  } while (cur_book_height != before && ++turns < 100);
  const double end = cur_book_height;
  ASSERT_LE(end, total_book_height) << "the page turns stop within the book";
  // The stopping place must still show the last line with text.
  _MainVisibleLines v = MainGetVisibleLines(formatted_line_list, n, end, 0);
  ASSERT_TRUE(v.shown);
  EXPECT_GE(v.last, last_text) << "the last page shows the last line with text";

  // A named move, so SCOPED_TRACE can say which way of moving broke a check.
  struct Way {
    const char* name;
    std::function<void()> move;
  } ways[] = {
      {"Down", [&] { Press(247, 0); }},
      {"Right", [&] { Press(245, 0); }},
      {"left button", [&] { Press(253, 0); }},
      {"Control+Down", [&] { Press(247, 1); }},
      {"Control+Right", [&] { Press(245, 1); }},
      {"Control+left button", [&] { Press(253, 1); }},
      {"wheel", [&] { MainProcessMouseWheelInput(-1); }},
      {"wheel with Control", [&] {
         key_down[229] = 2;
         // A large wheel delta with Control, to push as far forward as the wheel can in one call.
         MainProcessMouseWheelInput(-40);
         key_down[229] = 0;
       }},
      {"scrolling to the end and back", [&] {
         // Space starts scrolling at speed 50 for four 500 ms ticks, which is more than enough to
         // reach the end. The second Space returns to page mode, which the check after each move
         // requires.
         Press(32, 0);  // Space
         config.scroll_speed = 50;
         for (int i = 0; i < 4; i++) {
           n3d_current_time += 500;
           MainTick();
         }
         Press(32, 0);
       }},
  };
  // From the page the turns stopped at, moves by lines may still go on to the book's largest
  // position, never past it; once there, nothing moves.
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    cur_book_height = end;
    // Eight repeats from the same start. Each must not go backwards or past total_book_height, and
    // must keep the last text line visible with read percentage at most 1.
    for (int i = 0; i < 8; i++) {
      const double from = cur_book_height;
      // Reset so every way, including the scrolling one, starts in page mode.
      config.scrolling = 0;
      w.move();
      EXPECT_EQ(config.scrolling, 0);
      EXPECT_GE(cur_book_height, from);
      EXPECT_LE(cur_book_height, total_book_height);
      EXPECT_GE(MainGetVisibleLines(formatted_line_list, n, cur_book_height, 0).last, last_text);
      MainUpdateBookReadPerc();
      EXPECT_LE(book_read_perc, 1.0f);
    }
    const double stopped = cur_book_height;
    // After eight moves the position has settled, and one more must change nothing.
    w.move();
    EXPECT_DOUBLE_EQ(cur_book_height, stopped) << "nothing moves at the very end";
  }
}

// 68 lines with text: at 23 lines a page the last one ends a page, so what follows it does not
// fit there; at 12 lines a page the last page is short. A book of two lines fits on one page.
INSTANTIATE_TEST_SUITE_P(
    Table, BookEnd,
    ::testing::Values(BookEndCase{68, 0, 0, 470, 24, 1}, BookEndCase{68, 1, 0, 470, 24, 1},
                      BookEndCase{68, 2, 0, 470, 24, 1}, BookEndCase{68, 0, 1, 470, 24, 1},
                      BookEndCase{68, 0, 0, 250, 12, 1}, BookEndCase{68, 1, 0, 250, 12, 1},
                      BookEndCase{68, 2, 0, 250, 12, 1}, BookEndCase{68, 0, 1, 250, 12, 1},
                      BookEndCase{2, 1, 0, 470, 24, 0.5f}));

// speed_after is checked only in scrolling rows and pos_after only in page rows, so the unused
// field is 0.
struct WheelCase {
  char scrolling;
  char ctrl;
  float speed_before;
  int delta;
  float speed_after;   // scrolling
  double pos_after;    // page mode, from 48
};

class Wheel : public ReadingView, public ::testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, Table) {
  const WheelCase& c = GetParam();
  Book(300);
  config.scrolling = c.scrolling;
  config.scroll_speed = c.speed_before;
  cur_book_height = 48;
  key_down[229] = c.ctrl ? 2 : 0;
  MainProcessMouseWheelInput(c.delta);
  if (c.scrolling) {
    EXPECT_NEAR(config.scroll_speed, c.speed_after, 1e-4);
  } else {
    EXPECT_DOUBLE_EQ(cur_book_height, c.pos_after);
  }
}

// In page mode each notch is 24 / 12 = 2 lines: +1 gives 48 − 2 = 46, and −3 gives 48 + 6 = 54.
// Control triples this, so −1 also gives 54. When scrolling each notch adds 0.06: 0.5 + 2 × 0.06 =
// 0.62. With Control it is 0.18 per notch, giving 0.68.
INSTANTIATE_TEST_SUITE_P(
    Table, Wheel,
    ::testing::Values(WheelCase{0, 0, 0, 1, 0, 46},        // k = 24 / 12 = 2 lines back
                      WheelCase{0, 0, 0, -3, 0, 54},
                      WheelCase{0, 1, 0, -1, 0, 54},       // Control: three times as far
                      WheelCase{1, 0, 0.5f, -2, 0.62f, 0},
                      WheelCase{1, 1, 0.5f, -1, 0.68f, 0},
                      WheelCase{1, 0, 0.3f, 10, 0, 0},     // a change of sign stops
                      WheelCase{1, 0, 99.9f, -100, 100, 0}));  // clamped

// The key pressed, with config.top_margin before and after it.
struct MarginCase {
  char key;
  float before;
  float after;
};

class Margins : public ReadingView, public ::testing::WithParamInterface<MarginCase> {};

TEST_P(Margins, TopBottomRule) {
  const MarginCase& c = GetParam();
  Book(50);
  config.top_margin = c.before;
  MainProcessCharKey(c.key);
  EXPECT_FLOAT_EQ(config.top_margin, c.after);
  if (c.before != c.after) {
    // m_render_box 1 means a message box is shown for the change.
    EXPECT_EQ(m_render_box, 1);
  }
  // Moves the shared clock on, so the next row's key press comes well after this one.
  n3d_current_time += 1000;
}

// The rows pin the bounds 0 and 30 and uneven steps. 'h' from 0 goes to 1 but from 1 goes to 3.
// 'n' from 7 goes to 5 but from 2 goes to 1.
INSTANTIATE_TEST_SUITE_P(Table, Margins,
                         ::testing::Values(MarginCase{'h', 0, 1}, MarginCase{'h', 1, 3},
                                           MarginCase{'h', 29, 30}, MarginCase{'h', 30, 30},
                                           MarginCase{'n', 2, 1}, MarginCase{'n', 1, 0},
                                           MarginCase{'n', 0, 0}, MarginCase{'n', 7, 5}));

TEST_F(ReadingView, MarginKeysDoNothingWhileScrolling) {
  Book(50);
  config.scrolling = 1;
  config.top_margin = 4;
  // In scrolling mode the key changes nothing and says why in the message box.
  MainProcessCharKey('h');
  EXPECT_FLOAT_EQ(config.top_margin, 4);
  EXPECT_STREQ(m_render_box_str, "Not applicable when scrolling");
}

TEST_F(ReadingView, BrightnessKeysActAtMostEvery50Ms) {
  n3d_current_time += 5000;  // well after any key of another test
  config.background_brightness = 0.5f;
  // 'p' raises the brightness by 0.01, from 0.5 to 0.51.
  MainProcessCharKey('p');
  float once = config.background_brightness;
  EXPECT_NEAR(once, 0.51f, 1e-5);
  n3d_current_time += 10;
  // Only 10 ms after the last accepted key, so this press is ignored.
  MainProcessCharKey('p');
  EXPECT_FLOAT_EQ(config.background_brightness, once);
  n3d_current_time += 60;
  // 60 ms later, past the 50 ms limit, 'o' lowers it back. The message shows the value as a
  // percentage.
  MainProcessCharKey('o');
  EXPECT_NEAR(config.background_brightness, 0.50f, 1e-5);
  EXPECT_STREQ(m_render_box_str, "Background: 50");
}

TEST_F(ReadingView, SpaceTogglesScrollingKeepingTheTopLine) {
  Book(100);
  cur_book_height = 30;
  key_down[32] = 2;
  MainProcessKeys();
  EXPECT_EQ(config.scrolling, 1);
  // Turning scrolling on moves back by (top margin 10 + centre adjust 0 + line_ygap2 10) /
  // line_ygap 20 = 1 line, from 30 to 29.
  EXPECT_DOUBLE_EQ(cur_book_height, 30 - (10 + 0 + 10) / 20.0);
  key_down[32] = 2;
  MainProcessKeys();
  EXPECT_EQ(config.scrolling, 0);
  EXPECT_DOUBLE_EQ(cur_book_height, 30);
}

TEST_F(ReadingView, ScrollingClampsAtTheEndsAndStops) {
  Book(100);
  config.scrolling = 1;
  config.scroll_speed = 50;
  cur_book_height = total_book_height - 1;
  n3d_current_time = 300000;
  // The first tick at a new clock value; the motion is measured on the next tick, 500 ms later.
  MainTick();
  n3d_current_time += 500;
  MainTick();
  // At speed 50 the scroll overshoots the end, so it is clamped there and the speed drops to 0.
  EXPECT_DOUBLE_EQ(cur_book_height, total_book_height);
  EXPECT_FLOAT_EQ(config.scroll_speed, 0);
  config.scroll_speed = -50;
  cur_book_height = -1;
  n3d_current_time += 500;
  MainTick();
  // Backwards from −1 the position stops at −2 and the speed is zeroed.
  EXPECT_DOUBLE_EQ(cur_book_height, -2);
  EXPECT_FLOAT_EQ(config.scroll_speed, 0);
}

TEST_F(ReadingView, BatteryMessagesAndGauge) {
  config.battery_mode = 0;
  _ComBatteryInfo info;
  memset(&info, 0, sizeof(info));
  info.has_battery = 1;
  info.on_battery_power = 1;
  info.percent = 50;
  // Draining at 50% in battery_mode 0 shows the gauge at 0.5.
  MainTickBattery(1, &info);
  EXPECT_EQ(show_battery, 1);
  EXPECT_FLOAT_EQ(battery_perc, 0.5f);
  m_render_box = 0;
  info.percent = 9;
  // Dropping to 9% crosses the first threshold: message type 5, "LOW BATTERY".
  MainTickBattery(1, &info);
  EXPECT_EQ(m_render_box, 5);
  EXPECT_STREQ(m_render_box_str, "LOW BATTERY");
  m_render_box = 0;
  info.percent = 8;
  // Still below it, but no new crossing, so there is no message.
  MainTickBattery(1, &info);
  EXPECT_EQ(m_render_box, 0) << "only the crossing shows the message";
  info.percent = 5;
  // 5% crosses the second, lower threshold.
  MainTickBattery(1, &info);
  EXPECT_STREQ(m_render_box_str, "VERY LOW BATTERY");
  m_render_box = 0;
  // No maximum capacity: no reading, not an empty battery.
  info.percent = -1;
  MainTickBattery(1, &info);
  EXPECT_EQ(show_battery, 0);
  EXPECT_EQ(m_render_box, 0);
  // The gauge keeps the last good reading of 5%.
  EXPECT_FLOAT_EQ(battery_perc, 0.05f);
  // Gauge modes: 1 shows at or below half while draining, 4 always, 5 never.
  info.percent = 40;
  info.on_battery_power = 0;
  config.battery_mode = 1;
  MainTickBattery(1, &info);
  EXPECT_EQ(show_battery, 0);
  config.battery_mode = 4;
  MainTickBattery(1, &info);
  EXPECT_EQ(show_battery, 1);
  config.battery_mode = 5;
  info.on_battery_power = 1;
  MainTickBattery(1, &info);
  EXPECT_EQ(show_battery, 0);
  m_render_box = 0;
}

TEST_F(ReadingView, FrameRateFallsTwoSecondsAfterAPageTurn) {
  Book(100);
  config.reduce_power = 0;
  cur_book_height = 0;
  last_line_rendered = 22;
  MainAdvancePage(1);
  ASSERT_NE(last_moved_text_time, 0);
  n3d_current_time += 2500;
  MainTick();
  // 2500 ms after the turn, MainTick clears the stamp, so the rate table's last_move input is 0
  // again.
  EXPECT_EQ(last_moved_text_time, 0);
}

TEST(Layout, ScalesSurviveAMinimisedWindow) {
  // Saved so the real window size is restored after the minimised case.
  int w = WIDTH, h = HEIGHT;
  WIDTH = 0;
  HEIGHT = 0;
  text_size_mult = 1.5f;
  font_orig_scale_x = 1;
  font_orig_scale_y = 1.2f;
  // A tiny gap scaled by a zero-sized window; line_ygap must still come out at the 0.1 floor.
  line_orig_ygap = 0.00001f;
  config.rotation = 1;
  MainCalcFontScales();
  EXPECT_TRUE(std::isfinite(font_scale_x));
  EXPECT_TRUE(std::isfinite(font_scale_y));
  EXPECT_FLOAT_EQ(line_ygap, 0.1f) << "a line is at least 0.1 high";
  MainCalcBarHeight();
  // The bar height stays non-negative with no window.
  EXPECT_GE(bar_height, 0);
  WIDTH = w;
  HEIGHT = h;
  config.rotation = 0;
}

TEST(Layout, ProgressPercentageRoundsHalvesDown) {
  struct Case {
    float fraction;
    const char* text;
  } cases[] = {
      {0.125f, "(12 %)"}, {0.375f, "(37 %)"}, {0.126f, "(13 %)"}, {0.005f, "(0 %)"},
      {0, "(0 %)"},       {1, "(100 %)"},     {1.5f, "(100 %)"},  {-0.25f, "(0 %)"},
  };
  for (const Case& c : cases) {
    char text[32];
    // Writes into a caller-owned buffer of the given size.
    MainFormatProgressPercent(c.fraction, text, sizeof(text));
    EXPECT_STREQ(text, c.text) << c.fraction;
  }
}

TEST(Layout, TextViewportLeavesOutAnAlwaysOnBar) {
  struct Case {
    char mode;
    int rotation;
    int x, y, w, h;
  } cases[] = {
      {2, 0, 0, 0, 640, 460}, {2, 1, 20, 0, 620, 480}, {2, 2, 0, 20, 640, 460},
      {2, 3, 0, 0, 620, 480}, {3, 0, 0, 20, 640, 460}, {3, 1, 0, 0, 620, 480},
      {3, 2, 0, 0, 640, 460}, {3, 3, 20, 0, 620, 480},
  };
  bar_height = 20;
  for (const Case& c : cases) {
    config.bar_mode = c.mode;
    config.rotation = c.rotation;
    int x, y, w, h;
    ASSERT_TRUE(MainGetTextViewport(&x, &y, &w, &h));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  config.bar_mode = 0;
  // Auto-hide bars overlay the text, so there is no smaller viewport to report.
  EXPECT_FALSE(MainGetTextViewport(nullptr, nullptr, nullptr, nullptr)) << "auto-hide bars overlay";
  config.rotation = 0;
  config.bar_mode = 1;
  // bar_height 20 + 2 = 22 with bar mode 1, but just 2 with bar mode 2.
  EXPECT_FLOAT_EQ(MainGetMenuButtonY(), 22);
  config.bar_mode = 2;
  EXPECT_FLOAT_EQ(MainGetMenuButtonY(), 2);
}

TEST(PaperFormulas, RepeatsPowerOffsetAndNames) {
  float u, v;
  PaperCalcRepeats(0, 0, &u, &v);
  // Size 0 gives 16 × 12 repeats. Size 1 gives 1.28 × 0.96, the same 4 : 3 ratio.
  EXPECT_FLOAT_EQ(u, 16);
  EXPECT_FLOAT_EQ(v, 12);
  PaperCalcRepeats(1, 0, &u, &v);
  EXPECT_NEAR(u, 1.28f, 1e-5);
  EXPECT_NEAR(v, 0.96f, 1e-5);
  PaperCalcRepeats(1, 1, &u, &v);
  EXPECT_NEAR(u, 0.96f, 1e-5) << "turned by 90 degrees the counts swap";
  EXPECT_NEAR(v, 1.28f, 1e-5);
  PaperCalcRepeats(7, 0, &u, &v);
  EXPECT_NEAR(u, 1.28f, 1e-5) << "size clamped to 1";
  // The power runs from 0.2 at 0 to 3.7 at 1, and inputs outside 0 to 1 are clamped.
  EXPECT_FLOAT_EQ(PaperCalcPower(0), 0.2f);
  EXPECT_FLOAT_EQ(PaperCalcPower(1), 3.7f);
  EXPECT_FLOAT_EQ(PaperCalcPower(-4), 0.2f);
  EXPECT_FLOAT_EQ(PaperCalcPower(9), 3.7f);
  // The offset stays within one repeat however far into a book, and keeps its fraction.
  float near_start = PaperCalcOffset(11.25, 24, 0, 4, 480);  // 2.25 repeats
  // 5e6 more is a whole number of repeats, so the fraction 0.25 survives in float only because the
  // offset is reduced within one repeat.
  float far = PaperCalcOffset(11.25 + 5e6, 24, 0, 4, 480);   // a million repeats further
  EXPECT_FLOAT_EQ(near_start, 0.25f);
  EXPECT_FLOAT_EQ(far, 0.25f);
  EXPECT_FLOAT_EQ(PaperCalcOffset(0, 24, 30, 4, 480), 0.75f) << "negative offsets wrap too";
  // A zero last argument yields 0 rather than a division result.
  EXPECT_FLOAT_EQ(PaperCalcOffset(1, 20, 0, 3.6f, 0), 0);
  char name[32];
  EXPECT_TRUE(PaperGetFilename(1, name, sizeof(name)));
  // Numbers 1 to 15 give two-digit names. 0, negatives and 16 return false.
  EXPECT_STREQ(name, "01 copy.jpg");
  EXPECT_TRUE(PaperGetFilename(15, name, sizeof(name)));
  EXPECT_STREQ(name, "15 copy.jpg");
  EXPECT_FALSE(PaperGetFilename(0, name, sizeof(name)));
  EXPECT_FALSE(PaperGetFilename(-2, name, sizeof(name)));
  EXPECT_FALSE(PaperGetFilename(16, name, sizeof(name)));
}

}  // namespace
