// Linked only into the reader that the end-to-end tests run as if its books lay on a slow network
// share: before main, the file layer's slow folder is taken from the environment
// (LECTREL_TEST_SLOW_FOLDER, LECTREL_TEST_SLOW_READ_MS). The reader itself reads neither.
#include <cstdlib>

#include "ComFile.h"

namespace {

__attribute__((constructor)) void SlowShareFromEnvironment() {
  const char* folder = getenv("LECTREL_TEST_SLOW_FOLDER");
  const char* ms = getenv("LECTREL_TEST_SLOW_READ_MS");
  if (folder && folder[0] && ms) ComFileInjectSlowFolder(folder, (unsigned)strtoul(ms, nullptr, 10));
}

}  // namespace
