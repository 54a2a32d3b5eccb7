/*
 * Turns the build's path macros into functions; each folder string is built once, on first use.
 */
#include "support/paths.h"

const std::string& SourceDir() {
  static const std::string dir = LONGSHOT_SOURCE_DIR;
  return dir;
}

const std::string& DataDir() {
  static const std::string dir = SourceDir() + "/data";
  return dir;
}

const char* LongshotBinary() { return LONGSHOT_BINARY; }
