// SDL's events turned into the shell's input calls, the pumps, and the resize that is applied
// from the top-level loop only.
#include "ComMacEvents.h"

#include <SDL.h>

#include <cstring>
#include <deque>

#include "ComDebug.h"
#include "ComMacSignals.h"
#include "ComMacText.h"
#include "ComMacWin.h"

char cme_quit_main_loop = 0;

static char cme_handler_installed = 0;
static char cme_resize_pending = 0;
static int cme_resize_width = 0, cme_resize_height = 0;
// The scancode of a printable key whose character is still to come as text input.
static int cme_awaiting_text_scancode = -1;
// The program code each scancode sent down, so its key-up releases the same code.
static unsigned char cme_scancode_code[SDL_NUM_SCANCODES];
// The input held while the application works inside a callback (ComMacEventsHoldInput), in order;
// a run of pointer motion is one entry, the latest position, a run of wheel turns one entry of
// their sum, and a run of one key's repeats one repeat.
static char cme_holding = 0;
static std::deque<SDL_Event> cme_held;
// More presses, moves and turns than this are dropped: a person cannot mean that many actions
// while one step runs. A release is kept all the same (see HoldEvent).
static const size_t kMaxHeldEvents = 1024;
// The text that a folded key repeat would type next: it goes with its repeat.
static char cme_fold_repeat_text = 0;

void ComMacEventsStopLoop() { cme_quit_main_loop = 1; }

// The longest wait for events: a termination signal is noticed within it.
static const unsigned kSignalCheckMs = 100;

// The platform's quit command, from SDL or from a termination signal; the application may take it.
static void QuitCommand() {
  if (cmw_misc_cb.menu_command && cmw_misc_cb.menu_command(0x71756974ul /* 'quit' */)) {
    ComMacWinGotEvent(0);
    return;
  }
  ComMacEventsStopLoop();
  ComMacWinGotEvent(0);
}

// A termination signal that came stops the loop, once.
static void QuitOnSignal() {
  static char noticed = 0;
  const int sig = ComMacSignalsReceived();
  if (!sig || noticed) return;
  noticed = 1;
  DebugError("ComMacEventsRunLoop", "Signal %d - quitting", sig);
  // Unlike the window's close, the application cannot refuse it.
  ComMacEventsStopLoop();
  ComMacWinGotEvent(0);
}

char ComMacEventsSetupHandler() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    DebugError("ComMacEventsSetupHandler", "InstallApplicationEventHandler failed [%d]", -1);
    return 0;
  }
  SDL_StartTextInput();
  SDL_memset(cme_scancode_code, 0, sizeof(cme_scancode_code));
  cme_awaiting_text_scancode = -1;
  cme_handler_installed = 1;
  return 1;
}

static bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT: case SDLK_RSHIFT: case SDLK_LCTRL: case SDLK_RCTRL: case SDLK_LALT:
    case SDLK_RALT: case SDLK_LGUI: case SDLK_RGUI: case SDLK_CAPSLOCK: case SDLK_NUMLOCKCLEAR:
    case SDLK_MODE:
      return true;
    default:
      return false;
  }
}

// The keys whose code comes from the key event itself (all others type a character).
static bool IsSpecialKey(SDL_Keycode sym) {
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return true;
  switch (sym) {
    case SDLK_BACKSPACE: case SDLK_DELETE: case SDLK_HELP: case SDLK_INSERT: case SDLK_PAGEUP:
    case SDLK_PAGEDOWN: case SDLK_LEFT: case SDLK_RIGHT: case SDLK_UP: case SDLK_DOWN:
    case SDLK_HOME: case SDLK_END: case SDLK_RETURN: case SDLK_RETURN2: case SDLK_KP_ENTER:
    case SDLK_TAB: case SDLK_ESCAPE:
      return true;
    default:
      return false;
  }
}

static void HandleText(const char* text) {
  const unsigned char* p = (const unsigned char*)text;
  size_t left = strlen(text);
  char first = 1;
  while (left > 0) {
    unsigned int cp;
    int n = ComMacTextUtf8Decode(p, left, &cp);
    if (n == 0) n = 1, cp = 0;  // a byte that is not UTF-8 types nothing
    p += n;
    left -= (size_t)n;
    int c = ComMacTextLatin1Byte(cp);
    if (c <= 0) continue;
    if (c >= 128) {
      ComMacWinHighCharTyped((unsigned char)c);
    } else {
      unsigned char code = ComMacWinConvertKey(0, (char)c, SDL_GetModState());
      if (!code) continue;
      if (first && cme_awaiting_text_scancode >= 0) {
        if (cme_scancode_code[cme_awaiting_text_scancode] && cme_scancode_code[cme_awaiting_text_scancode] != code)
          ComMacWinKeyUp(cme_scancode_code[cme_awaiting_text_scancode]);
        cme_scancode_code[cme_awaiting_text_scancode] = code;
        ComMacWinKeyDown(code);
      } else {
        // Text without a key of its own (an input method): a press and a release.
        ComMacWinKeyDown(code);
        ComMacWinKeyUp(code);
      }
    }
    first = 0;
  }
  cme_awaiting_text_scancode = -1;
}

static void HandleKey(const SDL_KeyboardEvent& k, char down) {
  SDL_Keycode sym = k.keysym.sym;
  int sc = k.keysym.scancode;
  if (sc < 0 || sc >= SDL_NUM_SCANCODES) return;
  if (IsModifierKey(sym)) {
    ComMacWinKeyModifiersChanged(SDL_GetModState());
    ComMacWinGotEvent(2);
    return;
  }
  if (!down) {
    unsigned char code = cme_scancode_code[sc];
    if (cme_awaiting_text_scancode == sc) cme_awaiting_text_scancode = -1;
    if (!code) return;
    cme_scancode_code[sc] = 0;
    ComMacWinKeyUp(code);
    ComMacWinGotEvent(0);
    return;
  }
  char character = 0;
  if ((k.keysym.mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z) character = (char)(sym - SDLK_a + 1);
  if (IsSpecialKey(sym) || character) {
    unsigned char code = ComMacWinConvertKey((unsigned long)sym, character, k.keysym.mod);
    if (!code) return;
    cme_scancode_code[sc] = code;
    ComMacWinKeyDown(code);
    ComMacWinGotEvent(0);
    return;
  }
  // A printable key: its character arrives as text input right after this event.
  cme_awaiting_text_scancode = sc;
}

char ComMacEventsHandler(SDL_Event* e) {
  if (!e) return 0;
  switch (e->type) {
    case SDL_QUIT:
      QuitCommand();
      return 1;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(e->key, e->type == SDL_KEYDOWN);
      return 1;
    case SDL_TEXTINPUT:
      HandleText(e->text.text);
      ComMacWinGotEvent(0);
      return 1;
    case SDL_TEXTEDITING:
    case SDL_KEYMAPCHANGED:
      return 1;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e->button.which == SDL_TOUCH_MOUSEID) return 1;
      int button = (int)e->button.button;
      // SDL numbers left, middle, right 1, 2, 3; the program's are left 0, right 1, middle 2.
      if (button == SDL_BUTTON_LEFT) button = (SDL_GetModState() & KMOD_CTRL) ? 1 : 0;
      else if (button == SDL_BUTTON_RIGHT) button = 1;
      else if (button == SDL_BUTTON_MIDDLE) button = 2;
      else button = button - 1;
      // SDL counts on through a quick series of clicks at one place (3, 4, ...); the clicks are
      // taken in pairs, so a double click right after one, on what the first listed, is again a
      // press and a double click. Counted on, both would be second presses of the first pair.
      const int clicks = e->button.clicks > 0 ? (e->button.clicks - 1) % 2 + 1 : 1;
      ComMacWinMousePress((char)button, e->type == SDL_MOUSEBUTTONDOWN, clicks);
      ComMacWinGotEvent(0);
      return 1;
    }
    case SDL_MOUSEMOTION:
      // SDL gives window positions; the shell's move takes screen positions in a window.
      if (run_windowed)
        ComMacWinMouseMove(e->motion.x + cmw_corner_x, e->motion.y + cmw_corner_y);
      else
        ComMacWinMouseMove(e->motion.x, e->motion.y);
      ComMacWinGotEvent(1);
      return 1;
    case SDL_MOUSEWHEEL: {
      int delta = e->wheel.y;
      if (e->wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      if (delta) ComMacWinMouseWheelInput(delta);
      ComMacWinGotEvent(0);
      return 1;
    }
    case SDL_WINDOWEVENT:
      switch (e->window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (main_window) ComMacWinActiveStateChanged(1);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (main_window) ComMacWinActiveStateChanged(0);
          break;
        case SDL_WINDOWEVENT_MOVED:
          ComMacWinUpdateWindowCorner();
          break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          if (main_window && run_windowed) {
            // A resize inside a nested pump (a book being loaded) would free the book's lists
            // while they are filled: only the latest size is kept here.
            int w = e->window.data1, h = e->window.data2;
            if (w == WIDTH && h == HEIGHT && !cme_resize_pending) break;
            cme_resize_pending = 1;
            cme_resize_width = w;
            cme_resize_height = h;
          }
          break;
        case SDL_WINDOWEVENT_CLOSE:
          ComMacEventsStopLoop();
          ComMacWinGotEvent(0);
          break;
        default:
          break;
      }
      return 1;
    case SDL_DISPLAYEVENT:
      return 1;
    default:
      return 0;
  }
}

void ComMacEventsHandleEvent(SDL_Event* e) {
  if (!e) return;
  if (e->type >= SDL_USEREVENT)
    DebugError("ComMacEventsHandleEvent", "Unknown Event [%d:%d] [0x%x:0x%x]", (int)e->type,
               (int)e->user.code, (unsigned)e->type, (unsigned)e->user.code);
}

static void Dispatch(SDL_Event* e) {
  if (!ComMacEventsHandler(e)) ComMacEventsHandleEvent(e);
}

// Whether the program is to end, looked at before every event is handled: a termination signal,
// or the platform's quit or the window's close anywhere in the queue. Those two are taken ahead
// of the events queued before them: a key may lay the whole book out again, and a person who
// closes the window (or a signal) waits for none of that; what is saved is what was on screen.
char ComMacEventsQuitRequested() {
  QuitOnSignal();
  if (cme_quit_main_loop) return 1;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  SDL_PumpEvents();
  SDL_Event e;
  // The application may refuse the quit: each is handled once, as in its turn.
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1) {
    QuitCommand();
    if (cme_quit_main_loop) return 1;
  }
  SDL_Event w[64];
  const int n = SDL_PeepEvents(w, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < n; i++) {
    if (w[i].window.event != SDL_WINDOWEVENT_CLOSE) continue;
    ComMacEventsStopLoop();
    ComMacWinGotEvent(0);
    return 1;
  }
  return 0;
}

// 1 when e presses or releases the key or button that the release r lets go.
static bool SameKeyOrButton(const SDL_Event& e, const SDL_Event& r) {
  if (r.type == SDL_KEYUP)
    return (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) && e.key.keysym.scancode == r.key.keysym.scancode;
  return (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.button == r.button.button;
}

// The wheel's vertical turn as the handler reads it.
static int WheelDelta(const SDL_MouseWheelEvent& w) {
  return w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
}

// Keeps one held event, folding it into the last one where the two mean one action: a move into
// a move, a wheel turn into a turn (their sum), a key's repeat into its repeat (with the text the
// repeat types). Past the limit only a release is kept, as a key let go during the work would
// otherwise stay down for good; a release whose key was last released, not pressed, in the queue
// says nothing more (its presses since were dropped), so each key and button holds at most one
// release past the limit.
static void HoldEvent(SDL_Event* e) {
  const char fold_text = cme_fold_repeat_text;
  cme_fold_repeat_text = 0;
  SDL_Event* last = cme_held.empty() ? nullptr : &cme_held.back();
  switch (e->type) {
    case SDL_MOUSEMOTION:
      if (last && last->type == SDL_MOUSEMOTION) {
        *last = *e;
        return;
      }
      break;
    case SDL_MOUSEWHEEL:
      if (last && last->type == SDL_MOUSEWHEEL) {
        // Normalised to the unflipped direction, held within what an int carries.
        long long sum = (long long)WheelDelta(last->wheel) + WheelDelta(e->wheel);
        const long long kMaxTurns = 1 << 30;
        if (sum > kMaxTurns) sum = kMaxTurns;
        if (sum < -kMaxTurns) sum = -kMaxTurns;
        last->wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        last->wheel.y = (Sint32)sum;
        return;
      }
      break;
    case SDL_KEYDOWN: {
      if (!e->key.repeat) break;
      // The run's repeat is the last entry, or the last but the text it typed.
      const SDL_Event* repeat = last;
      if (repeat && repeat->type == SDL_TEXTINPUT && cme_held.size() >= 2) repeat = &cme_held[cme_held.size() - 2];
      if (repeat && repeat->type == SDL_KEYDOWN && repeat->key.repeat &&
          repeat->key.keysym.scancode == e->key.keysym.scancode) {
        cme_fold_repeat_text = repeat != last;
        return;
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (fold_text && last && last->type == SDL_TEXTINPUT && strcmp(last->text.text, e->text.text) == 0) return;
      break;
    case SDL_KEYUP:
    case SDL_MOUSEBUTTONUP:
      if (cme_held.size() < kMaxHeldEvents) break;
      for (size_t i = cme_held.size(); i-- > 0;) {
        if (!SameKeyOrButton(cme_held[i], *e)) continue;
        if (cme_held[i].type == e->type) return;
        break;
      }
      cme_held.push_back(*e);
      return;
    default:
      break;
  }
  if (cme_held.size() < kMaxHeldEvents) cme_held.push_back(*e);
}

// While input is held: only what ends the program, the window's own changes (a resize is only
// remembered, as always inside a pump) and an Escape press act; Escape only marks the key down, so
// no screen acts on it either. Every other event waits in order for the hold to end.
static void HoldOrDispatch(SDL_Event* e) {
  switch (e->type) {
    case SDL_QUIT:
    case SDL_DISPLAYEVENT:
      Dispatch(e);
      return;
    case SDL_WINDOWEVENT:
      if (e->window.event != SDL_WINDOWEVENT_FOCUS_GAINED && e->window.event != SDL_WINDOWEVENT_FOCUS_LOST) {
        Dispatch(e);
        return;
      }
      break;
    case SDL_KEYDOWN:
      if (e->key.keysym.sym == SDLK_ESCAPE) {
        key_down[COM_KEY_ESCAPE] = 2;
        return;
      }
      break;
    default:
      if (e->type >= SDL_USEREVENT) {
        Dispatch(e);
        return;
      }
      break;
  }
  HoldEvent(e);
}

// Handles the next pending event unless the program is to end first; 0 when it is. Input held
// during the application's work comes before what was queued since.
static char DispatchNext(char* handled) {
  *handled = 0;
  if (ComMacEventsQuitRequested()) return 0;
  SDL_Event e;
  if (!cme_holding && !cme_held.empty()) {
    e = cme_held.front();
    cme_held.pop_front();
    *handled = 1;
    Dispatch(&e);
  } else if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    *handled = 1;
    if (cme_holding)
      HoldOrDispatch(&e);
    else
      Dispatch(&e);
  }
  return 1;
}

void ComMacEventsHoldInput(char on) { cme_holding = on ? 1 : 0; }

char ComMacEventsIsHoldingInput() { return cme_holding; }

char ComMacEventsHeldInputActs() {
  for (const SDL_Event& e : cme_held) {
    switch (e.type) {
      case SDL_KEYDOWN:
        if (!IsModifierKey(e.key.keysym.sym)) return 1;
        break;
      case SDL_TEXTINPUT:
      case SDL_MOUSEBUTTONDOWN:
        return 1;
      default:
        break;
    }
  }
  return 0;
}

void ComMacEventsDropHeldInput() {
  // The releases stay: a key or button pressed before the hold must not stay down for good.
  std::deque<SDL_Event> releases;
  for (const SDL_Event& e : cme_held)
    if (e.type == SDL_KEYUP || e.type == SDL_MOUSEBUTTONUP) releases.push_back(e);
  cme_held.swap(releases);
}

char ComMacEventsRunLoop() {
  char handled;
  return DispatchNext(&handled);
}

char ComMacEventsRunLoopWithWait(unsigned ticks) {
  if (ComMacEventsQuitRequested()) return 0;
  int ms = (int)((unsigned long long)ticks * 1000ull / 60ull);
  if (ms > (int)kSignalCheckMs) ms = (int)kSignalCheckMs;
  char handled = 0;
  // The wait leaves the event queued, so a quit that came with it is still seen first.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_WaitEventTimeout(nullptr, ms)) DispatchNext(&handled);
  QuitOnSignal();
  return 1;
}

char ComMacEventsWaitAndDispatch(unsigned ms) {
  if (ComMacEventsQuitRequested()) return 0;
  // The caller's loop waits again for what is left of its interval.
  if (ms > kSignalCheckMs) ms = kSignalCheckMs;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    if (ms) SDL_Delay(ms);
    return 1;
  }
  // Input held during the last long work is handled at once.
  if (ms && cme_held.empty()) SDL_WaitEventTimeout(nullptr, (int)ms);
  // Bounded so that a flood of motion events cannot hold the loop.
  char handled = 1;
  for (int n = 0; handled && n < 512; n++)
    if (!DispatchNext(&handled)) return 0;
  return ComMacEventsQuitRequested() ? 0 : 1;
}

char ComWinRunMessagesOnlyLoop(int count) {
  for (int i = 0; i < count; i++) {
    char handled;
    if (!DispatchNext(&handled)) {
      ComMacEventsStopLoop();
      return 0;
    }
    if (!handled) break;  // nothing more pending
  }
  if (cme_quit_main_loop) return 0;
  return 1;
}

char ComWinMessagesOnlyLoop() { return ComMacEventsRunLoop(); }

char ComMacEventsIsResizePending() { return cme_resize_pending; }

char ComMacEventsApplyPendingResize() {
  if (!cme_resize_pending) return 0;
  cme_resize_pending = 0;
  // After a quit request the graphics would only be rebuilt to be deleted.
  if (cme_quit_main_loop) return 0;
  ComMacWinResizeCB(cme_resize_width, cme_resize_height);
  return 1;
}
