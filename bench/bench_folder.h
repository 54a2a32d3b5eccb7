#pragma once
// A scratch folder for one benchmark run: under $LONGSHOT_BENCH_DIR (to measure a given disk),
// else /tmp; removed with everything in it at the end.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/storage.h"

class BenchFolder {
 public:
  BenchFolder() {
    const char* root = std::getenv("LONGSHOT_BENCH_DIR");
    std::string pattern = eng::JoinPath(root && *root ? root : "/tmp", "longshot-bench-XXXXXX");
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};
