// Removal of the converted text files of the data folder (the cache of converted books).
#include "MainCleanup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "BookCache.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "GameFolders.h"
#include "Mui.h"
#include "MuiPopup.h"

static const char* const kTitle = "Quorvane Lectrel";

static void ShowResult(const char* text) {
  if (MuiIsOn()) MuiPopupMessage(kTitle, text, 0, nullptr);
}

int MainRemoveLeftoverTemporaries() {
  int count = 0;
  char dir[1024];
  if (!GameGetDataDir(dir, sizeof(dir))) return 0;
  count += ComFileRemoveLeftoverTemporaries(dir);
  // The Settings folder as it stands (asking GameGetSettingsDir for it would create it).
  char settings[1100];
  int n = snprintf(settings, sizeof(settings), "%s/%s", dir, "Settings");
  if (n > 0 && (size_t)n < sizeof(settings)) count += ComFileRemoveLeftoverTemporaries(settings);
  if (count > 0) DebugPlainText("Removed %d leftover temporary file%s", count, count == 1 ? "" : "s");
  return count;
}

void MainCleanupCB() {
  MuiPopupOkCancel(kTitle, "Remove all previously converted files created by Lectrel ?", 0,
                   MainDoCleanupCB);
}

void MainDoCleanupCB(char code) {
  if (code != 1 && code != 99) return;
  char dir[1024];
  // Without a preferences folder there is no data folder: the converted books then lie in the
  // working folder, the resource folder, where deleting every ".txt" would take the program's own
  // files too, so the clean-up refuses.
  if (!GameGetDataDir(dir, sizeof(dir))) {
    DebugError("MainDoCleanupCB", "No data folder");
    ShowResult("Error trying to perform cleanup.");
    return;
  }
  DIR* d = opendir(dir);
  if (!d) {
    DebugError("MainDoCleanupCB", "Could not open directory <%s>", dir);
    ShowResult("Error trying to perform cleanup.");
    return;
  }
  int count = 0;
  while (dirent* e = readdir(d)) {
    // A converted book, or what an interrupted conversion left of one, and every file kept beside
    // one (the record of which book it was made from, a PDF's line facts), which go uncounted. The
    // log shares the folder; it is not a converted book.
    const int kind = BookCacheFileKind(e->d_name);
    if (!kind) continue;
    const bool record = kind == 2;
    char path[1400];
    int n = snprintf(path, sizeof(path), "%s/%s", dir, e->d_name);
    if (n < 0 || (size_t)n >= sizeof(path)) continue;
    // Only files are books; the count says what really went.
    struct stat st;
    if (lstat(path, &st) != 0 || S_ISDIR(st.st_mode)) continue;
    if (unlink(path) == 0 && !record) count++;
  }
  closedir(d);
  count += MainRemoveLeftoverTemporaries();
  char msg[64];
  snprintf(msg, sizeof(msg), "Deleted %d Temporary File%s", count, count == 1 ? "" : "s");
  DebugPlainText("%s", msg);
  ShowResult(msg);
}
