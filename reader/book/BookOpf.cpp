// OPF packages: the spine gives the parts in reading order by id, the manifest maps the ids to
// files, and every HTML or text part goes through the HTML converter in spine order.
#include "BookOpf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <unicode/utf8.h>

#include "BookHtml.h"
#include "ComDebug.h"
#include "ComFile.h"
#include "MainLoad.h"

namespace {

constexpr uint32_t OPF_LINE_MAX = 1024;                 // package lines arrive in pieces of 1023
constexpr size_t OPF_MAX_PACKAGE = 16u * 1024u * 1024u;  // a package description is small
constexpr size_t OPF_LOG_TEXT = 300;                    // element text quoted in a log line
constexpr int OPF_LOG_PARTS = 20;                       // skipped parts logged by name
// The converted text of one book: several times the longest books there are. Parts are only
// added while the text is below it.
constexpr int64_t OPF_MAX_TEXT = 32 * 1024 * 1024;

const char* const OPF_FN = "CreateTextFileFromOpfFile";

struct OpfPart {
  std::string id;    // as in the spine, without quotes
  std::string file;  // from the manifest; empty when the manifest does not name it
  bool unlisted = false;  // the manifest, read to its end, has no item of this id
};

struct OpfItem {
  int href_state = 0;  // 0 none, 1 found, 2 no closing quote
  std::string href;
  std::string element;
};

char OpfLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool OpfIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Position of `pat` (lower case) in `s` from `from`, without regard to case; npos when absent.
size_t OpfFind(const std::string& s, size_t from, const char* pat, size_t end = std::string::npos) {
  size_t n = strlen(pat);
  if (end > s.size()) end = s.size();
  for (size_t i = from; i + n <= end; i++) {
    size_t k = 0;
    while (k < n && OpfLower(s[i + k]) == pat[k]) k++;
    if (k == n) return i;
  }
  return std::string::npos;
}

// The next tag from `from` (before `end`) whose local name is `name` (lower case), with any
// namespace prefix ("<opf:spine" is a spine), opening or, with `closing`, closing; its "<" or npos.
size_t OpfFindTag(const std::string& s, size_t from, const char* name, size_t end = std::string::npos,
                  bool closing = false) {
  if (end > s.size()) end = s.size();
  const size_t n = strlen(name);
  for (size_t at = s.find('<', from); at != std::string::npos && at < end; at = s.find('<', at + 1)) {
    size_t p = at + 1;
    if (closing != (p < end && s[p] == '/')) continue;
    if (closing) p++;
    size_t q = p;  // the qualified name runs to a blank, ">" or "/"
    while (q < end && !OpfIsSpace(s[q]) && s[q] != '>' && s[q] != '/' && s[q] != '<') q++;
    size_t local = p;
    for (size_t k = p; k < q; k++)
      if (s[k] == ':') local = k + 1;
    if (q - local != n) continue;
    size_t k = 0;
    while (k < n && OpfLower(s[local + k]) == name[k]) k++;
    if (k == n) return at;
  }
  return std::string::npos;
}

// The package without its comments: an itemref or item inside one is no part of the book. A
// comment without its end runs to the end of the package.
std::string OpfWithoutComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t at = 0;
  for (size_t open = text.find("<!--"); open != std::string::npos; open = text.find("<!--", at)) {
    out.append(text, at, open - at);
    out.push_back(' ');
    const size_t close = text.find("-->", open + 4);
    if (close == std::string::npos) return out;
    at = close + 3;
  }
  out.append(text, at, std::string::npos);
  return out;
}

int OpfHexDigit(char c) {
  c = OpfLower(c);
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The character a reference between "&" and ";" names (the five of XML, or a number); 0 when none.
unsigned long OpfReference(const std::string& ref) {
  static const struct {
    const char* name;
    char c;
  } kNames[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& n : kNames)
    if (ref == n.name) return static_cast<unsigned char>(n.c);
  if (ref.size() < 2 || ref[0] != '#' || ref.size() > 10) return 0;
  const bool hex = ref[1] == 'x' || ref[1] == 'X';
  unsigned long cp = 0;
  size_t i = hex ? 2 : 1;
  if (i >= ref.size()) return 0;
  for (; i < ref.size(); i++) {
    const int digit = OpfHexDigit(ref[i]);
    if (digit < 0 || (!hex && digit > 9)) return 0;
    cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
  }
  const bool valid = cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return valid ? cp : 0;
}

// An attribute value as XML reads it: its entity and character references decoded (in UTF-8). A
// reference that names nothing stays as it is written.
std::string OpfUnescape(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); i++) {
    if (value[i] == '&') {
      const size_t semi = value.find(';', i + 1);
      if (semi != std::string::npos && semi - i <= 11) {
        if (const unsigned long cp = OpfReference(value.substr(i + 1, semi - i - 1))) {
          char bytes[U8_MAX_LENGTH];
          int32_t n = 0;
          U8_APPEND_UNSAFE(bytes, n, static_cast<UChar32>(cp));
          out.append(bytes, static_cast<size_t>(n));
          i = semi;
          continue;
        }
      }
    }
    out.push_back(value[i]);
  }
  return out;
}

// The file a manifest href names, relative to the package's folder: the href is a URL, so its
// "#fragment" goes and its percent escapes ("%20", the UTF-8 bytes of a name) become the bytes
// they stand for. A "%" not followed by two hex digits stays as it is.
std::string OpfHrefFile(const std::string& href) {
  const std::string url = href.substr(0, href.find('#'));
  std::string file;
  for (size_t i = 0; i < url.size(); i++) {
    if (url[i] == '%' && i + 2 < url.size() && OpfHexDigit(url[i + 1]) >= 0 && OpfHexDigit(url[i + 2]) >= 0) {
      file.push_back(static_cast<char>(OpfHexDigit(url[i + 1]) * 16 + OpfHexDigit(url[i + 2])));
      i += 2;
      continue;
    }
    file.push_back(url[i]);
  }
  return file;
}

// The value of attribute `name` in one element's text: 1 found, 2 value without its closing quote,
// 0 absent. The name must follow a blank, so "id" is never found inside "idref".
int OpfAttribute(const std::string& elem, const char* name, std::string* value) {
  size_t n = strlen(name);
  for (size_t at = OpfFind(elem, 0, name); at != std::string::npos; at = OpfFind(elem, at + 1, name)) {
    if (at == 0 || !OpfIsSpace(elem[at - 1])) continue;
    size_t p = at + n;
    while (p < elem.size() && OpfIsSpace(elem[p])) p++;
    if (p >= elem.size() || elem[p] != '=') continue;
    p++;
    while (p < elem.size() && OpfIsSpace(elem[p])) p++;
    if (p >= elem.size() || (elem[p] != '"' && elem[p] != '\'')) continue;
    char quote = elem[p];
    size_t close = elem.find(quote, p + 1);
    if (close == std::string::npos) return 2;
    *value = OpfUnescape(elem.substr(p + 1, close - p - 1));
    return 1;
  }
  return 0;
}

// The element that starts at `at`: up to its ">" (or `end`).
std::string OpfElement(const std::string& s, size_t at, size_t end) {
  size_t close = s.find('>', at);
  if (close == std::string::npos || close >= end) close = end;
  return s.substr(at, close - at);
}

std::string OpfShown(const std::string& text) {
  return text.size() > OPF_LOG_TEXT ? text.substr(0, OPF_LOG_TEXT) : text;
}

bool OpfEndsWithNoCase(const std::string& s, const char* ext) {
  size_t n = strlen(ext);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; i++)
    if (OpfLower(s[s.size() - n + i]) != ext[i]) return false;
  return true;
}

bool OpfIsTextPart(const std::string& name) {
  if (name.size() < 5) return false;
  return (OpfEndsWithNoCase(name, ".html") && name.size() > 5) || OpfEndsWithNoCase(name, ".htm") ||
         OpfEndsWithNoCase(name, ".txt") || OpfEndsWithNoCase(name, ".xhtml");
}

// The whole package as text, lines joined by line feeds (pieces of a long line joined as they were).
bool OpfReadPackage(void* f, const std::string& path, std::string* text) {
  char mc_buffer[OPF_LINE_MAX];
  while (ComFileReadLine(f, mc_buffer, OPF_LINE_MAX)) {
    size_t len = strlen(mc_buffer);
    text->append(mc_buffer, len);
    if (len != OPF_LINE_MAX - 1) text->push_back('\n');
    if (text->size() > OPF_MAX_PACKAGE) {
      DebugError(OPF_FN, "Package file too large <%s>", path.c_str());
      return false;
    }
  }
  if (ComFileReadFailed(f)) {
    // A read that the load's cancel stopped is no fault of the disk.
    if (!quit_loading_book) DebugError(OPF_FN, "Could not read opf file <%s>", path.c_str());
    return false;
  }
  return true;
}

// The spine's items in order; false (logged) when the spine is missing, empty or broken.
bool OpfParseSpine(const std::string& text, std::vector<OpfPart>* parts) {
  int state = 0;  // 0 before the spine, 1 in it, 2 after it
  size_t open = OpfFindTag(text, 0, "spine");
  size_t body = std::string::npos, end = std::string::npos;
  if (open != std::string::npos) {
    state = 1;
    size_t gt = text.find('>', open);
    if (gt != std::string::npos && gt > open && text[gt - 1] != '/') {
      body = gt + 1;
      end = OpfFindTag(text, body, "spine", std::string::npos, true);
      if (end != std::string::npos) state = 2;
    }
  }
  if (body != std::string::npos) {
    size_t stop = state == 2 ? end : text.size();  // without its end the spine is still counted
    for (size_t at = OpfFindTag(text, body, "itemref", stop); at != std::string::npos;
         at = OpfFindTag(text, at + 1, "itemref", stop)) {
      std::string elem = OpfElement(text, at, stop);
      std::string id;
      if (OpfAttribute(elem, "idref", &id) != 1 || id.empty()) {
        DebugError(OPF_FN, "Could not find idref in <%s>", OpfShown(elem).c_str());
        return false;
      }
      parts->push_back(OpfPart{id, std::string()});
    }
  }
  if (parts->empty() || state != 2) {
    DebugError(OPF_FN, "Could not get spines [%d, %d]", static_cast<int>(parts->size()), state);
    return false;
  }
  return true;
}

// Fills in every part's file name from the manifest; false (logged) on a broken item.
bool OpfParseManifest(const std::string& text, std::vector<OpfPart>* parts) {
  size_t open = OpfFindTag(text, 0, "manifest");
  if (open == std::string::npos) return true;  // nothing names the parts: none is converted
  size_t gt = text.find('>', open);
  if (gt == std::string::npos) return true;
  size_t body = gt + 1;
  size_t end = OpfFindTag(text, body, "manifest", std::string::npos, true);
  bool closed = end != std::string::npos;
  if (!closed) end = text.size();

  std::map<std::string, OpfItem> items;  // the first item of an id counts
  for (size_t at = OpfFindTag(text, body, "item", end); at != std::string::npos;
       at = OpfFindTag(text, at + 1, "item", end)) {
    std::string elem = OpfElement(text, at, end);
    std::string id;
    if (OpfAttribute(elem, "id", &id) != 1 || items.count(id)) continue;
    OpfItem item;
    item.href_state = OpfAttribute(elem, "href", &item.href);
    item.element = elem;
    items.emplace(id, std::move(item));
  }

  for (OpfPart& part : *parts) {
    auto it = items.find(part.id);
    if (it == items.end()) {
      // An id the manifest lacks (as some generators write) is one part that is not there: it is
      // skipped and the rest of the book is read; one that the file ended first stays unnamed.
      part.unlisted = closed;
      continue;
    }
    if (it->second.href_state == 0) {
      DebugError(OPF_FN, "could not find href in <%s>", OpfShown(it->second.element).c_str());
      return false;
    }
    if (it->second.href_state == 2) {
      DebugError(OPF_FN, "could not find end of href in <%s>", OpfShown(it->second.element).c_str());
      return false;
    }
    part.file = OpfHrefFile(it->second.href);
  }
  return true;
}

}  // namespace

char CreateTextFileFromOpfFile(char* path) {
  if (!path) return 0;
  // `path` is often pdf_filename itself, which names each part in turn below.
  std::string package(path);
  std::string mc_buffer2(pdf_filename);

  void* f = ComFileOpenForReadingIfExists(package.c_str());
  if (!f) {
    DebugError(OPF_FN, "Could not find opf file <%s>", package.c_str());
    return 0;
  }
  std::vector<OpfPart> parts;
  bool ok;
  try {
    std::string text;
    ok = OpfReadPackage(f, package, &text);
    if (ok) text = OpfWithoutComments(text);
    ok = ok && OpfParseSpine(text, &parts) && OpfParseManifest(text, &parts);
  } catch (const std::bad_alloc&) {
    DebugError(OPF_FN, "No memory");
    ok = false;
  }
  ComFileClose(f);
  if (!ok) return 0;

  size_t sep = package.find_last_of("/\\");
  // A package without a folder names its parts relative to the working folder.
  std::string folder = sep == std::string::npos ? std::string() : package.substr(0, sep) + "/";
  MainTurnOffBoxMessage();

  int converted = 0;
  std::set<std::string> done_ids;  // a spine naming one item again adds nothing new
  int skipped = 0;
  for (OpfPart& part : parts) {
    if (!done_ids.insert(part.id).second) continue;
    if (!OpfIsTextPart(part.file)) {
      // A picture or a style sheet in the spine has no text for the book.
      if (part.unlisted && skipped++ < OPF_LOG_PARTS)
        DebugError(OPF_FN, "Skipped part <\"%s\">: not in the manifest", OpfShown(part.id).c_str());
      else if (!part.file.empty() && skipped++ < OPF_LOG_PARTS)
        DebugError(OPF_FN, "Skipped part <%s>: not an HTML or text file", OpfShown(part.file).c_str());
      continue;
    }
    if (converted && ComFileGetSizeFilename64(text_filename) > OPF_MAX_TEXT) {
      DebugError(OPF_FN, "Converted text too large <%s>", package.c_str());
      return 0;
    }
    std::string shown = "\"" + part.id + "\"";
    for (char& c : shown)
      if (c == '_') c = ' ';
    int n = snprintf(pdf_filename, sizeof(pdf_filename), "%s%s", folder.c_str(), part.file.c_str());
    if (n < 0 || n >= static_cast<int>(sizeof(pdf_filename))) {
      snprintf(pdf_filename, sizeof(pdf_filename), "%s", mc_buffer2.c_str());
      DebugError(OPF_FN, "Path too long <%s%s>", OpfShown(folder).c_str(), OpfShown(part.file).c_str());
      return 0;
    }
    std::string part_path(pdf_filename);
    void* probe = ComFileOpenForReadingIfExists(part_path.c_str());
    if (!probe) {
      const int err = errno;
      snprintf(pdf_filename, sizeof(pdf_filename), "%s", mc_buffer2.c_str());
      DebugError(OPF_FN, "Could not read part <%s> [%s]", part_path.c_str(), strerror(err));
      return 0;
    }
    ComFileClose(probe);
    char done = CreateTextFileFromHtmlFile(converted ? 1 : 0, &shown[0], nullptr, nullptr);
    snprintf(pdf_filename, sizeof(pdf_filename), "%s", mc_buffer2.c_str());
    if (quit_loading_book) return 1;
    if (!done) {
      DebugError(OPF_FN, "Could not convert html or text file <%s>", part_path.c_str());
      return 0;
    }
    converted++;
  }
  if (!converted) {
    DebugError(OPF_FN, "Could not find and html files to process");
    return 0;
  }
  return 1;
}
