// The file selector over the directory listing and a panel. One selector at a time: its state is
// module state, its list one vector per listing.
#include "GetFile.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "ComDebug.h"
#include "ComDirList.h"
#include "ComFile.h"
#include "ComMacCollate.h"
#include "ComMacText.h"
#include "ComMisc.h"
#include "MuiBox.h"
#include "MuiPanel.h"

namespace {

char gf_title[257] = "Select A File";
char gf_start_dir[513] = "";  // the current folder
char gf_ext_strs[GET_FILE_MAX_EXTS][10];
int gf_num_exts = 0;
int gf_title_button_id = -1, gf_dir_button_id = -1, gf_drives_button_id = -1, gf_files_button_id = -1;
int* gf_title_id_p = nullptr;
int* gf_dir_id_p = nullptr;
int* gf_drives_id_p = nullptr;
int* gf_files_id_p = nullptr;
std::vector<_GetFileEntry> gf_files;  // the listed folder
std::vector<std::string> gf_shown;    // each entry's name as its row shows it
int gf_num_files = 0;
int gf_cur_file = -1;                 // the chosen file's index, -1 while none is chosen
int gf_files_y1 = 0, gf_files_y2 = 0, gf_files_lh = 1;
void (*gf_ret_func)(char) = nullptr;
void (*gf_new_dir_or_drive_sel_func)(char) = nullptr;
char gf_use_double_click = 0;
char gf_save_cd[516] = "";       // non-empty: started and not finished
char gf_fill_str[513];           // a row's text, rebuilt for every row drawn
char gf_chosen_path[GET_FILE_MAX_PATH + 1] = "";
void (*gf_refused_func)(char, const char*) = nullptr;
void (*gf_name_shown_func)(const char*, char*, size_t) = nullptr;

// Room for a shown name or folder: a character may be shown as three bytes.
constexpr size_t kShownSize = 3 * (GET_FILE_MAX_PATH + 1);

// A name or path as the menu font shows it: the application's conversion, or else UTF-8
// sequences as their Windows Latin-1 byte ('?' for a character it lacks), other bytes of 128 and
// above taken as Latin-1 already, and control bytes and the bytes the font has no glyph for
// (Windows' 0x80 to 0x9F) as '?'.
void ToDisplay(const char* raw, char* out, size_t size) {
  if (gf_name_shown_func) {
    out[0] = 0;
    gf_name_shown_func(raw, out, size);
    out[size - 1] = 0;
    return;
  }
  ComMacTextUtf8ToLatin1(raw, out, (int)size, COM_MAC_TEXT_KEEP_LATIN1);
  for (char* p = out; *p; p++) {
    const unsigned char c = (unsigned char)*p;
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F)) *p = '?';
  }
}

// The mark that tells apart a name shown like another: a hash of its bytes in `digits` (4 or 8)
// hexadecimal digits, the same at every listing.
std::string AlikeMark(const char* name, int digits) {
  uint32_t hash = 2166136261u;  // FNV-1a
  for (const char* p = name; *p; p++) hash = (hash ^ (unsigned char)*p) * 16777619u;
  if (digits == 4) hash = (hash ^ (hash >> 16)) & 0xFFFF;
  char mark[16];
  snprintf(mark, sizeof(mark), " ~%0*x", digits, (unsigned)hash);
  return mark;
}

// Each entry's shown name. Names that would show alike in rows of one kind (two Greek names the
// font shows as question marks, "Don’t" beside "Don't") are told apart: each one not shown as its
// own bytes gets the mark of its bytes.
void ShowNames() {
  gf_shown.assign(gf_files.size(), std::string());
  std::map<std::pair<int, std::string>, std::vector<size_t>> alike;
  std::vector<char> buf(kShownSize);
  for (size_t i = 0; i < gf_files.size(); i++) {
    if (gf_files[i].kind == GET_FILE_KIND_PARENT) continue;
    ToDisplay(gf_files[i].name, buf.data(), buf.size());
    gf_shown[i] = buf.data();
    alike[{gf_files[i].kind, gf_shown[i]}].push_back(i);
  }
  for (const auto& group : alike) {
    if (group.second.size() < 2) continue;
    std::vector<size_t> marked;
    for (size_t i : group.second)
      if (gf_shown[i] != gf_files[i].name) marked.push_back(i);
    for (int digits : {4, 8}) {
      std::map<std::string, int> marks;
      for (size_t i : marked) marks[AlikeMark(gf_files[i].name, digits)]++;
      if (marks.size() < marked.size() && digits == 4) continue;
      for (size_t i : marked) gf_shown[i] += AlikeMark(gf_files[i].name, digits);
      break;
    }
  }
}

bool EndsWithNoCase(const char* name, const char* tail) {
  size_t n = strlen(name), t = strlen(tail);
  return n >= t && strcasecmp(name + n - t, tail) == 0;
}

// Folder + "/" + name into out; a folder of "/" gives "/name". false when the path would be
// longer than the selector keeps (the caller refuses it rather than cut it).
bool JoinPath(const char* folder, const char* name, char* out, size_t size) {
  const char* sep = strcmp(folder, "/") == 0 ? "" : "/";
  int n = snprintf(out, size, "%s%s%s", folder, sep, name);
  return n >= 0 && n <= GET_FILE_MAX_PATH && (size_t)n < size;
}

bool FileMatchesFilters(const char* name, bool package) {
  size_t len = strlen(name);
  if (gf_num_exts == 0) return len >= 4 && len <= 255 && name[len - 4] == '.';
  for (int i = 0; i < gf_num_exts; i++) {
    if (strcasecmp(gf_ext_strs[i], "exe") == 0) {
      if (package) return true;
      continue;
    }
    const size_t ext = strlen(gf_ext_strs[i]);
    if (len > ext && name[len - ext - 1] == '.' && EndsWithNoCase(name, gf_ext_strs[i])) return true;
  }
  return false;
}

// The folder to list when the current one cannot be: the Desktop, the home folder, the root.
void FallBackToAListableFolder() {
  char buf[1100];
  if (ComMiscGetDesktopDirectory(buf, (int)sizeof(buf)) && strlen(buf) <= GET_FILE_MAX_PATH &&
      ComFileDirectoryExists(buf)) {
    snprintf(gf_start_dir, sizeof(gf_start_dir), "%s", buf);
    return;
  }
  const char* home = getenv("HOME");
  if (home && home[0] == '/' && strlen(home) <= GET_FILE_MAX_PATH && ComFileDirectoryExists(home)) {
    snprintf(gf_start_dir, sizeof(gf_start_dir), "%s", home);
    return;
  }
  snprintf(gf_start_dir, sizeof(gf_start_dir), "/");
}

void ReadIdVariables() {
  if (gf_title_id_p) gf_title_button_id = *gf_title_id_p;
  if (gf_dir_id_p) gf_dir_button_id = *gf_dir_id_p;
  if (gf_drives_id_p) gf_drives_button_id = *gf_drives_id_p;
  if (gf_files_id_p) gf_files_button_id = *gf_files_id_p;
}

void FreeList() {
  std::vector<_GetFileEntry>().swap(gf_files);
  std::vector<std::string>().swap(gf_shown);
  gf_num_files = 0;
  gf_cur_file = -1;
  gf_chosen_path[0] = 0;
}

// Makes entry index the chosen file; false when its path would not fit (then no path is kept,
// and opening it is refused).
bool ChooseFile(int index) {
  gf_cur_file = index;
  if (JoinPath(gf_start_dir, gf_files[index].name, gf_chosen_path, sizeof(gf_chosen_path))) return true;
  gf_chosen_path[0] = 0;
  return false;
}

// Tells the application that the entry at path cannot be opened, and why.
void Refuse(char why, const char* path) {
  if (why == GET_FILE_REFUSED_PATH_TOO_LONG) DebugError("GetFileDoDirOrFileSelect", "Path too long <%s>", path);
  else DebugError("GetFileDoDirOrFileSelect", "Cannot open folder <%s>", path);
  if (gf_refused_func) gf_refused_func(why, path);
}

// An entry of the current folder whose path is too long for the selector, refused with the path.
void RefuseTooLong(const _GetFileEntry& e) {
  std::string path = gf_start_dir;
  if (path != "/") path += "/";
  Refuse(GET_FILE_REFUSED_PATH_TOO_LONG, (path + e.name).c_str());
}

// The folder that opening entry e leads to, into out; false when it would be longer than a path
// the selector keeps.
bool FolderAfterOpening(const _GetFileEntry& e, char* out, size_t size) {
  if (e.kind == GET_FILE_KIND_FOLDER) {
    if (!JoinPath(gf_start_dir, e.name, out, size)) return false;
  } else {
    // Up: a folder right below the root (or the root itself) goes to the root, any other loses
    // its last part.
    snprintf(out, size, "%s", gf_start_dir);
    const char* first = strchr(out, '/');
    if (strlen(out) < 3 || !first || strchr(first + 1, '/') == nullptr) {
      snprintf(out, size, "/");
    } else {
      *strrchr(out, '/') = 0;
    }
  }
  if (out[0] == '/' && out[1] == '/') memmove(out, out + 1, strlen(out));
  return true;
}

}  // namespace

// ---- Set-up ----

void GetFileSetButtonIds(int title, int dir, int drives, int files) {
  gf_title_button_id = title;
  gf_dir_button_id = dir;
  gf_drives_button_id = drives;
  gf_files_button_id = files;
}

void GetFileSetButtonIdVars(int** title, int** dir, int** drives, int** files) {
  gf_title_id_p = title ? *title : nullptr;
  gf_dir_id_p = dir ? *dir : nullptr;
  gf_drives_id_p = drives ? *drives : nullptr;
  gf_files_id_p = files ? *files : nullptr;
}

void GetFileSetFileExtensionsToSearchFor(const char* e1, const char* e2, const char* e3, const char* e4,
                                         const char* e5, const char* e6, const char* e7, const char* e8,
                                         const char* e9, const char* e10) {
  const char* all[GET_FILE_MAX_EXTS] = {e1, e2, e3, e4, e5, e6, e7, e8, e9, e10};
  gf_num_exts = 0;
  for (const char* e : all) {
    if (!e || strlen(e) > 9) break;
    snprintf(gf_ext_strs[gf_num_exts++], sizeof(gf_ext_strs[0]), "%s", e);
  }
}

void GetFileSetTitle(const char* title) {
  if (!title) {
    snprintf(gf_title, sizeof(gf_title), "Select A File");
    return;
  }
  if (strlen(title) > 254) return;
  snprintf(gf_title, sizeof(gf_title), "%s", title);
}

void GetFileSetStartDir(const char* dir) {
  if (!dir) {
    char buf[1100];
    gf_start_dir[0] = 0;
    if (ComMiscGetDesktopDirectory(buf, (int)sizeof(buf)) && strlen(buf) <= GET_FILE_MAX_PATH)
      snprintf(gf_start_dir, sizeof(gf_start_dir), "%s", buf);
    return;
  }
  if (strlen(dir) > GET_FILE_MAX_PATH) {
    DebugError("GetFileSetStartDir", "dir too long");
    gf_start_dir[0] = 0;
    return;
  }
  snprintf(gf_start_dir, sizeof(gf_start_dir), "%s", dir);
  // One trailing '/' goes, but the root stays the root.
  size_t n = strlen(gf_start_dir);
  if (n > 1 && gf_start_dir[n - 1] == '/') gf_start_dir[n - 1] = 0;
}

void GetFileSetFinishCB(void (*finish)(char)) { gf_ret_func = finish; }

void GetFileSetNewDirOrDriveSelectedCB(void (*changed)(char)) { gf_new_dir_or_drive_sel_func = changed; }

void GetFileUseDoubleClick(char on) { gf_use_double_click = on; }

void GetFileSetRefusedCB(void (*refused)(char, const char*)) { gf_refused_func = refused; }

void GetFileSetNameShownCB(void (*shown)(const char*, char*, size_t)) { gf_name_shown_func = shown; }

// ---- Running ----

void GetFileStartingCB(void) {
  ReadIdVariables();
  if (MuiIdValid(gf_files_button_id)) {
    int x1, x2;
    MuiGetDimensions(gf_files_button_id, &x1, &gf_files_y1, &x2, &gf_files_y2);
  }
  gf_files_lh = (gf_files_y2 - gf_files_y1) / GET_FILE_MAX_ROWS;
  if (gf_files_lh < 1) gf_files_lh = 1;

  if (gf_save_cd[0]) {
    DebugError("GetFileStartingCB", "Current directory was not restored");
    gf_save_cd[0] = 0;
  }
  if (!getcwd(gf_save_cd, 513)) gf_save_cd[0] = 0;

  if (MuiIdValid(gf_title_button_id)) MuiSetText(gf_title_button_id, gf_title);

  if (!gf_start_dir[0]) {
    snprintf(gf_start_dir, sizeof(gf_start_dir), "%s", gf_save_cd);
  } else if (gf_start_dir[0] != '/' && gf_save_cd[0]) {
    // A folder given relative to the working folder is kept absolute, so it still names the
    // same folder when the working folder changes.
    char abs[GET_FILE_MAX_PATH + 1];
    if (JoinPath(gf_save_cd, gf_start_dir, abs, sizeof(abs))) {
      snprintf(gf_start_dir, sizeof(gf_start_dir), "%s", abs);
    } else {
      DebugError("GetFileStartingCB", "dir too long");
      gf_start_dir[0] = 0;
    }
  }

  if (MuiIdValid(gf_drives_button_id)) {
    int left;
    MuiGetDimensions(gf_drives_button_id, &left, nullptr, nullptr, nullptr);
    MuiShowButton(gf_drives_button_id, 0);
    if (MuiIdValid(gf_dir_button_id)) MuiSetDimensions(gf_dir_button_id, left, -1, -1, -1);
    if (MuiIdValid(gf_files_button_id)) MuiSetDimensions(gf_files_button_id, left, -1, -1, -1);
  }
  GetFileUpdateFiles();
}

void GetFileUpdateFiles(void) {
  if (!gf_start_dir[0] || !ComFileDirectoryExists(gf_start_dir)) {
    DebugError("GetFileUpdateFiles", "Cannot access start dir <%s>", gf_start_dir);
    FallBackToAListableFolder();
  }
  if (MuiIdValid(gf_dir_button_id)) {
    std::vector<char> shown(kShownSize);
    ToDisplay(gf_start_dir, shown.data(), shown.size());
    MuiSetText(gf_dir_button_id, shown.data());
  }
  FreeList();

  if (DirListOpenDir(gf_start_dir, nullptr) && DirListPrepareToGetFilenamesInDir()) {
    _GetFileEntry parent = {};
    snprintf(parent.name, sizeof(parent.name), "..");
    parent.kind = GET_FILE_KIND_PARENT;
    gf_files.push_back(parent);
    for (;;) {
      const char* name = DirListGetNextFilenameInDir();
      if (!name[0]) break;
      _GetFileEntry e = {};
      snprintf(e.name, sizeof(e.name), "%s", name);
      bool folder = DirListIsCurrentADirectory() != 0;
      e.package = folder && EndsWithNoCase(name, ".app");
      e.kind = folder && !e.package ? GET_FILE_KIND_FOLDER : GET_FILE_KIND_FILE;
      if (e.kind == GET_FILE_KIND_FILE && !FileMatchesFilters(name, e.package)) continue;
      gf_files.push_back(e);
    }
    DirListCloseDir();
    qsort(gf_files.data(), gf_files.size(), sizeof(_GetFileEntry), GetFileSortCB);
    ShowNames();
  } else {
    DirListCloseDir();
    DebugError("GetFileUpdateFiles", "Could not open directory");
  }
  gf_num_files = (int)gf_files.size();
  gf_cur_file = -1;

  int rows = gf_num_files;
  if (rows > GET_FILE_MAX_ROWS) rows = GET_FILE_MAX_ROWS;
  if (rows < 1) rows = 1;
  if (MuiIdValid(gf_files_button_id)) {
    MuiSetDimensions(gf_files_button_id, -1, -1, -1, gf_files_y1 + rows * gf_files_lh);
    MuiPanelSetValues(gf_files_button_id, gf_num_files, rows, GetFileFilesFillCB);
    MuiPanelSetPos(gf_files_button_id, 0, 0);
  }
}

char* GetFileFilesFillCB(int index) {
  gf_fill_str[0] = 0;
  if (index < 0 || index >= gf_num_files) return gf_fill_str;
  const _GetFileEntry& e = gf_files[index];
  if (e.kind == GET_FILE_KIND_PARENT) {
    snprintf(gf_fill_str, sizeof(gf_fill_str), "[ ^ ]");
    return gf_fill_str;
  }
  // A shown name longer than the row buffer is cut in the row only; the entry keeps its name.
  const char* shown = gf_shown[index].c_str();
  if (e.kind == GET_FILE_KIND_FOLDER) snprintf(gf_fill_str, sizeof(gf_fill_str), "[ %s ]", shown);
  else snprintf(gf_fill_str, sizeof(gf_fill_str), "%s", shown);
  return gf_fill_str;
}

int GetFileSortCB(const void* a, const void* b) {
  const _GetFileEntry* x = (const _GetFileEntry*)a;
  const _GetFileEntry* y = (const _GetFileEntry*)b;
  if (x->kind != y->kind) return x->kind > y->kind ? -1 : 1;
  return ComMacCollateCompare(x->name, y->name);
}

void GetFileFilesCB(char part) { GetFileDoDirOrFileSelect(gf_use_double_click && part != 1 ? 0 : 1); }

void GetFileDriveCB(char part) { (void)part; }

void GetFileCancelCB(char part) {
  (void)part;
  GetFileFinish(0);
}

void GetFileDoDirOrFileSelect(char open) {
  if (gf_num_files < 1 || !MuiIdValid(gf_files_button_id)) return;
  int index = MuiPanelGetPos(gf_files_button_id);
  if (index < 0 || index >= gf_num_files) return;
  const _GetFileEntry& e = gf_files[index];

  if (!open) {
    // A file is selected whatever its path: one that cannot be opened is refused, with its
    // reason, when the user opens it.
    if (e.kind == GET_FILE_KIND_FILE) {
      ChooseFile(index);
      GetFileFinish(2);
    } else if (gf_new_dir_or_drive_sel_func) {
      gf_new_dir_or_drive_sel_func(2);
    }
    return;
  }
  if (e.kind == GET_FILE_KIND_FILE) {
    if (ChooseFile(index)) GetFileFinish(1);
    else RefuseTooLong(e);
    return;
  }
  // A folder that cannot be entered leaves the current folder and list as they are.
  char next[sizeof(gf_start_dir)];
  if (!FolderAfterOpening(e, next, sizeof(next))) {
    RefuseTooLong(e);
    return;
  }
  if (!next[0] || !ComFileDirectoryExists(next)) {
    Refuse(GET_FILE_REFUSED_FOLDER, next);
    return;
  }
  snprintf(gf_start_dir, sizeof(gf_start_dir), "%s", next);
  GetFileUpdateFiles();
  if (gf_new_dir_or_drive_sel_func) gf_new_dir_or_drive_sel_func(0);
}

void GetFileFinish(char result) {
  gf_save_cd[0] = 0;
  if (gf_ret_func) gf_ret_func(result);
}

// ---- Results and reset ----

const char* GetFileGetFilename(void) {
  if (gf_cur_file < 0 || gf_cur_file >= gf_num_files || gf_files[gf_cur_file].kind != GET_FILE_KIND_FILE)
    return "";
  return gf_chosen_path;
}

const char* GetFileGetLastDir(void) { return gf_start_dir; }

void GetFileRestoreCurrentDirectory(void) { gf_save_cd[0] = 0; }

void GetFileExit(void) {
  snprintf(gf_title, sizeof(gf_title), "Select File");
  GetFileSetButtonIds(-1, -1, -1, -1);
  GetFileSetButtonIdVars(nullptr, nullptr, nullptr, nullptr);
  GetFileSetStartDir(nullptr);
  gf_num_exts = 0;
  gf_ret_func = nullptr;
  gf_new_dir_or_drive_sel_func = nullptr;
  gf_refused_func = nullptr;
  gf_name_shown_func = nullptr;
  gf_save_cd[0] = 0;
  FreeList();
}
