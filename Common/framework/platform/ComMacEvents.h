// Platform events: the quit request, the event pumps and the one handler that turns SDL's
// events into the shell's input calls.
#ifndef COM_MAC_EVENTS_H
#define COM_MAC_EVENTS_H

union SDL_Event;

extern char cme_quit_main_loop; // the quit request; set once, never cleared

char ComMacEventsSetupHandler();
// Handles one SDL event (keys, text, mouse, wheel, window, quit); answers 1 when it was used.
char ComMacEventsHandler(SDL_Event* event);
// Events taken by the pumps that the handler does not know; only logged.
void ComMacEventsHandleEvent(SDL_Event* event);
void ComMacEventsStopLoop();

// Pump one pending event without waiting; 0 once the quit request is set.
char ComMacEventsRunLoop();
// The same, waiting up to ticks sixtieths of a second for an event.
char ComMacEventsRunLoopWithWait(unsigned ticks);
// Waits up to ms milliseconds for one event, handles it and every further pending one; used by
// the top-level loop only. Answers 0 once the quit request is set.
char ComMacEventsWaitAndDispatch(unsigned ms);

// Whether the program is to end: a termination signal, the quit request, or the platform's quit or
// the window's close waiting in the queue (taken now, ahead of what is queued before them). Long
// work outside the pumps asks it to stop early; it sets the quit request when it answers 1.
char ComMacEventsQuitRequested();

// Pumps at most count pending events (fewer when the queue runs dry); 0 as soon as quit was asked.
char ComWinRunMessagesOnlyLoop(int count);
char ComWinMessagesOnlyLoop();

// Resize and display changes are remembered by the handler and applied here, from the
// top-level loop only (never inside a nested pump). Answers 1 when a rebuild ran.
char ComMacEventsApplyPendingResize();
char ComMacEventsIsResizePending();

// Input held while the application does long work inside a callback (a book being loaded), so that
// no screen, button or key command runs inside that work. While held, the pumps still take a quit,
// a window close and a termination signal, remember a resize and turn an Escape press into
// key_down[27] = 2 (nothing else sees it); every other event is kept in order, a run of pointer
// motion as its last position, a run of wheel turns as their sum and a run of one key's repeats as
// one repeat, and is handled by the pumps first once the hold ends. Past a limit of held events
// only the releases of keys and buttons are kept: a key let go during the work never stays down.
void ComMacEventsHoldInput(char on);
char ComMacEventsIsHoldingInput();
// 1 when the held input holds an action: a key or button press, or typed text.
char ComMacEventsHeldInputActs();
// Forgets the held input that the application drops, all but the releases of keys and buttons
// (one pressed before the hold would otherwise stay down).
void ComMacEventsDropHeldInput();

#endif
