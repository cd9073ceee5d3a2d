// SDL events turned into the program's key codes and dispatched to the input callbacks.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ComDebug.h"
#include "ComMacWin.h"
#include "Mui.h"
#include "ShellTestApp.h"

using namespace shelltest;

namespace {

// InputTest gives each test a fresh temporary home with its own debug log, and clears the recorded
// callbacks and key state with Reset both before and after the test. TearDown also clears SDL's
// modifier state because several tests set it with SDL_SetModState, and the control-click case
// shows that the mouse handler reads it.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = MakeTempHome();
    Reset();
    DebugSetLogFilename((home_ + "/log.txt").c_str(), 1);
    ASSERT_EQ(1, ComMacEventsSetupHandlerForTest());
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    Reset();
    RemoveTree(home_);
  }
  // Video is started only if it is not running yet, and 0 comes back when SDL fails, so the ASSERT
  // in SetUp stops the test before any event reaches a handler that is not set up.
  static char ComMacEventsSetupHandlerForTest() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    return ComMacEventsSetupHandler();
  }
  std::string home_;
};

// The scancode is derived from the keycode, so the handler sees a matching pair just as it would
// from a real keyboard.
void Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  e.key.keysym.mod = mod;
  ComMacEventsHandler(&e);
}

void Text(const char* utf8) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_TEXTINPUT;
  // snprintf truncates to SDL's fixed text buffer and always ends it with a terminator.
  snprintf(e.text.text, sizeof(e.text.text), "%s", utf8);
  ComMacEventsHandler(&e);
}

void Button(Uint32 type, Uint8 button, Uint8 clicks = 1) {
  SDL_Event e;
  SDL_zero(e);
  e.type = type;
  e.button.button = button;
  e.button.clicks = clicks;
  ComMacEventsHandler(&e);
}

void Wheel(int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEWHEEL;
  e.wheel.x = x;
  e.wheel.y = y;
  e.wheel.direction = direction;
  ComMacEventsHandler(&e);
}

// A held key shows 2 in key_down and 0 once released. Backspace and Delete give 127 and 8, the
// reverse of ASCII, and Return and keypad Enter both give 13.
TEST_F(InputTest, SpecialKeysGiveTheProgramCodesDownAndUp) {
  struct Case {
    SDL_Keycode sym;
    int code;
  } cases[] = {{SDLK_BACKSPACE, 127}, {SDLK_DELETE, 8},   {SDLK_END, 251},     {SDLK_HOME, 250},
               {SDLK_F1, 232},        {SDLK_F12, 243},    {SDLK_LEFT, 244},    {SDLK_RIGHT, 245},
               {SDLK_UP, 246},        {SDLK_DOWN, 247},   {SDLK_PAGEUP, 248},  {SDLK_PAGEDOWN, 249},
               {SDLK_INSERT, 252},    {SDLK_RETURN, 13},  {SDLK_KP_ENTER, 13}, {SDLK_TAB, 9},
               {SDLK_ESCAPE, 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    Keys().clear();
    Key(SDL_KEYDOWN, c.sym);
    EXPECT_EQ(2, key_down[c.code]);
    Key(SDL_KEYUP, c.sym);
    EXPECT_EQ(0, key_down[c.code]);
    EXPECT_EQ((std::vector<std::string>{"down " + std::to_string(c.code), "up " + std::to_string(c.code)}), Keys());
  }
}

// The letter code 65 comes from the key event alone, with no text event, while key_down[229]
// records that control is held.
TEST_F(InputTest, ControlLetterComesFromTheKeyEvent) {
  SDL_SetModState(KMOD_LCTRL);
  Key(SDL_KEYDOWN, SDLK_a, KMOD_LCTRL);
  EXPECT_EQ(2, key_down[65]);
  EXPECT_EQ(2, key_down[229]);
  Key(SDL_KEYUP, SDLK_a, KMOD_LCTRL);
  EXPECT_EQ(0, key_down[65]);
  EXPECT_EQ((std::vector<std::string>{"down 65", "up 65"}), Keys());
}

// SDL's key-up carries no character: it must release what its key-down sent.
TEST_F(InputTest, TypedCharacterIsReleasedByItsKey) {
  // Shifted 1 sends nothing on its own; the '!' arrives with the text, and the key-up must still
  // release 33 even though it carries no character.
  SDL_SetModState(KMOD_LSHIFT);
  Key(SDL_KEYDOWN, SDLK_1, KMOD_LSHIFT);
  EXPECT_TRUE(Keys().empty());  // the character comes with the text
  Text("!");
  EXPECT_EQ(2, key_down['!']);
  EXPECT_EQ(2, key_down[228]);
  Key(SDL_KEYUP, SDLK_1, KMOD_LSHIFT);
  EXPECT_EQ(0, key_down['!']);
  EXPECT_EQ((std::vector<std::string>{"down 33", "up 33"}), Keys());
  // A letter is stored upper-case and handed on upper-case.
  SDL_SetModState(KMOD_NONE);
  Keys().clear();
  Key(SDL_KEYDOWN, SDLK_q);
  Text("q");
  EXPECT_EQ(2, key_down['Q']);
  Key(SDL_KEYUP, SDLK_q);
  EXPECT_EQ(0, key_down['Q']);
  EXPECT_EQ((std::vector<std::string>{"down 81", "up 81"}), Keys());
}

// é decodes to Latin-1 233, which equals F2's code, so passing it on would mark F2 as pressed; the
// whole table is compared byte for byte.
TEST_F(InputTest, HighCharactersNeverReachTheKeyTable) {
  unsigned char before[256];
  memcpy(before, key_down, sizeof(before));
  Key(SDL_KEYDOWN, SDLK_e);
  Text("\xC3\xA9");  // e acute, Latin-1 0xE9 = 233, the code of F2
  Key(SDL_KEYUP, SDLK_e);
  EXPECT_EQ(0, memcmp(before, key_down, sizeof(before)));
  EXPECT_TRUE(Keys().empty());
}

TEST_F(InputTest, MenuLayerOnRoutesKeysThroughItsCallback) {
  // With the menu layer on, the same key reaches the down_on and up_on callbacks instead of the
  // plain ones.
  mouseui_on = 1;
  Key(SDL_KEYDOWN, SDLK_a);
  Text("a");
  EXPECT_EQ(2, key_down['A']);
  Key(SDL_KEYUP, SDLK_a);
  EXPECT_EQ((std::vector<std::string>{"down_on 65", "up_on 65"}), Keys());
  mouseui_on = 0;
}

TEST_F(InputTest, MouseButtonsAndDoubleClicks) {
  struct Case {
    Uint8 sdl;
    int button;
  } cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
  for (const Case& c : cases) {
    Keys().clear();
    Button(SDL_MOUSEBUTTONDOWN, c.sdl);
    // Buttons use key_down[253 + button]: left is 253, right is 254 and middle is 255.
    EXPECT_EQ(2, key_down[253 + c.button]);
    Button(SDL_MOUSEBUTTONUP, c.sdl);
    EXPECT_EQ(0, key_down[253 + c.button]);
    std::string b = std::to_string(c.button);
    EXPECT_EQ((std::vector<std::string>{"press " + b + " 1", "press " + b + " 0"}), Keys());
  }
  // Control with the left button is the right button.
  Keys().clear();
  SDL_SetModState(KMOD_LCTRL);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ((std::vector<std::string>{"press 1 1"}), Keys());
  // The control-click pressed 254 and no release followed, so it is cleared by hand before the
  // next case.
  key_down[254] = 0;
  // The second press of a double click goes only to the double-click callback.
  Keys().clear();
  // With double clicks processed, a press with two clicks gives only "dbl 0" and leaves 253
  // unpressed.
  ComWinProcessDoubleClicks(1);
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2);
  EXPECT_EQ((std::vector<std::string>{"dbl 0"}), Keys());
  EXPECT_EQ(0, key_down[253]);
  // SDL keeps counting the clicks of a quick series; they are taken in pairs, so a double click
  // right after a double click (into a folder, then on a file listed where the folder was) is a
  // press and a double click again, not two more second presses.
  Keys().clear();
  // Click counts 1 to 5 give, in order: 1 a press, 2 a double click, 3 a press again, 4 a double
  // click and 5 a press. Every release is still passed on as "press 0 0".
  for (Uint8 clicks = 1; clicks <= 5; clicks++) {
    Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, clicks);
    Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, clicks);
  }
  EXPECT_EQ((std::vector<std::string>{"press 0 1", "press 0 0", "dbl 0", "press 0 0", "press 0 1",
                                      "press 0 0", "dbl 0", "press 0 0", "press 0 1", "press 0 0"}),
            Keys());
  // A fourth button is logged and changes nothing.
  Keys().clear();
  Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1);
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(1, CountOf(ReadFile(home_ + "/log.txt"), "( ComMacWinMousePress )  2  Unknown button 3"));
}

// A horizontal-only scroll gives nothing, and a flipped direction negates y, so 1 becomes -1.
TEST_F(InputTest, OnlyTheVerticalWheelIsPassedOn) {
  Wheel(1, 0);
  EXPECT_TRUE(Keys().empty());
  Wheel(0, 2);
  Wheel(0, 1, SDL_MOUSEWHEEL_FLIPPED);
  EXPECT_EQ((std::vector<std::string>{"wheel 2", "wheel -1"}), Keys());
}

// The window corner is set far from the origin, yet the position stays at 7,9, so motion
// coordinates are used as they come without adding the corner. Null out-pointers must also be
// accepted.
TEST_F(InputTest, MovesAreWindowRelative) {
  cmw_corner_x = 100;
  cmw_corner_y = 50;
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 7;
  e.motion.y = 9;
  ComMacEventsHandler(&e);
  int x = -1, y = -1;
  ComWinGetCursorPos2(&x, &y);
  EXPECT_EQ(7, x);
  EXPECT_EQ(9, y);
  ComWinGetCursorPos2(nullptr, nullptr);
  EXPECT_EQ((std::vector<std::string>{"move 7 9"}), Keys());
}

// Once a keyboard callback is set, it takes the key instead of the recording callbacks and the key
// table. The statics let a captureless lambda serve as a function pointer.
TEST_F(InputTest, KeyboardCallbackTakesEveryKey) {
  static std::vector<std::string> got;
  got.clear();
  ComWinSetComInputKeyboardCallback([](int key, char down) { got.push_back(std::to_string(key) + (down ? "d" : "u")); });
  Key(SDL_KEYDOWN, SDLK_ESCAPE);
  Key(SDL_KEYUP, SDLK_ESCAPE);
  EXPECT_EQ((std::vector<std::string>{"27d", "27u"}), got);
  EXPECT_TRUE(Keys().empty());
  EXPECT_EQ(0, key_down[27]);
}

// Of these five changes, only the first activation and the first deactivation reach the callback.
TEST_F(InputTest, FirstActivationAndDeactivationAreOnlyRecorded) {
  static std::vector<int> got;
  got.clear();
  ComMacWinSetMiscCallbacks([](char a) { got.push_back(a); }, nullptr, nullptr);
  ComMacWinActiveStateChanged(1);
  ComMacWinActiveStateChanged(1);
  ComMacWinActiveStateChanged(0);
  ComMacWinActiveStateChanged(1);
  ComMacWinActiveStateChanged(0);
  EXPECT_EQ((std::vector<int>{1, 0}), got);
}

// When the application callback returns nonzero, it has taken the quit, and cme_quit_main_loop
// stays 0. When it returns 0, the flag is set, and both loops then return 0.
TEST_F(InputTest, QuitCommandSetsTheQuitRequestUnlessTheApplicationTakesIt) {
  static unsigned long seen;
  static char answer;
  seen = 0;
  answer = 1;
  ComMacWinSetMiscCallbacks(nullptr, [](unsigned long c) { seen = c; return answer; }, nullptr);
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_QUIT;
  ComMacEventsHandler(&e);
  EXPECT_EQ(0x71756974ul, seen);
  EXPECT_EQ(0, cme_quit_main_loop);
  answer = 0;
  ComMacEventsHandler(&e);
  EXPECT_EQ(1, cme_quit_main_loop);
  EXPECT_EQ(0, ComMacEventsRunLoop());
  EXPECT_EQ(0, ComWinRunMessagesOnlyLoop(2));
}

TEST_F(InputTest, AfterExitMessageWithNullTextsShowsEmptyTexts) {
  // Null title and message are allowed; the popup record "AE:||0" shows both as empty, and showing
  // it clears the pending flag.
  ComWinSetAfterExitPopupMessage(nullptr, nullptr, 0);
  EXPECT_EQ(1, cmw_after_exit_popup_on);
  ComMacWinDoAfterExit();
  ASSERT_EQ(1u, Popups().size());
  EXPECT_EQ("AE:||0", Popups()[0]);
  EXPECT_EQ(0, cmw_after_exit_popup_on);
}

// Control characters map to navigation codes, for example 1 to 250 and 28 to 244, and 8 and 127
// swap as with keys. 'G' sets shift to 2, while 'g' with the shift modifier leaves it at 0, and 4
// with control gives 'D'.
TEST_F(InputTest, ConvertKeyByCharacter) {
  struct Case {
    char c;
    unsigned long mod;
    int code;
    int shift;  // expected key_down[228] afterwards, -1 untouched
  } cases[] = {{1, 0, 250, -1},  {3, 0, 13, -1},  {10, 0, 13, -1},  {127, 0, 8, -1},  {8, 0, 127, -1},
               {11, 0, 248, -1}, {12, 0, 249, -1}, {28, 0, 244, -1}, {31, 0, 247, -1}, {'G', 0, 'G', 2},
               {'g', KMOD_SHIFT, 'g', 0}, {'%', 0, '%', -1}, {4, KMOD_CTRL, 'D', -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE((int)c.c);
    EXPECT_EQ(c.code, ComMacWinConvertKey(0, c.c, c.mod));
    if (c.shift >= 0) {
      EXPECT_EQ(c.shift, key_down[228]);
    }
  }
  // The last case passed the control modifier, so key_down[229] stays set.
  EXPECT_EQ(2, key_down[229]);  // control held with the last case
}

TEST_F(InputTest, KeyNames) {
  struct Case {
    unsigned char code;
    const char* name;
  } cases[] = {{8, "Delete"}, {9, "Tab"},   {13, "Return"}, {27, "Escape"}, {32, "Space"},  {'7', "7"},
               {'K', "K"},    {127, "Backspace"}, {232, "F1"}, {243, "F12"}, {244, "Left"}, {248, "Prior"},
               {249, "Next"}, {251, "End"}, {252, "Insert"}, {253, "Left Button"}, {255, "Middle Button"},
               {200, "?"},    {'#', "?"}};
  // Each buffer starts as "unchanged" so that a name which is never written would show; codes
  // without a name give "?".
  for (const Case& c : cases) {
    char buf[32] = "unchanged";
    ComMacMiscGetKeyName(c.code, buf, sizeof(buf));
    EXPECT_STREQ(c.name, buf) << (int)c.code;
  }
  // A length of 13 leaves the buffer as it was, and a null buffer must be accepted without
  // writing.
  char small[14] = "unchanged";
  ComMacMiscGetKeyName(8, small, 13);
  EXPECT_STREQ("unchanged", small);
  ComMacMiscGetKeyName(8, nullptr, 40);
}

}  // namespace
