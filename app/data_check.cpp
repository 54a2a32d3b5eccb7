#include "data_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "engine/core/core.h"
#include "engine/storage/storage.h"

namespace app {

namespace {

constexpr const char* kCacheFile = "checked-data";
constexpr size_t kRemembered = 16;  // folders and builds remembered; the oldest go first

// FNV-1a over 64-bit words (the tail byte by byte): the whole data folder is hashed at every
// start, and a byte at a time that alone took a quarter of the start-up.
struct Fnv {
  uint64_t h = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t word;
      std::memcpy(&word, p + i, 8);
      h ^= word;
      h *= 1099511628211ull;
      h ^= h >> 29;  // folds the high bits back, which a word-wide multiply leaves unmixed
    }
    for (; i < size; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  void Add(const std::string& s) {
    Add(s.data(), s.size());
    Add("", 1);  // so "ab"+"c" and "a"+"bc" differ
  }
};

std::string CachePath() {
  const std::string folder = eng::CacheFolder();
  return folder.empty() ? std::string() : eng::JoinPath(folder, kCacheFile);
}

std::vector<std::string> ReadRemembered() {
  std::vector<std::string> lines;
  const std::string path = CachePath();
  if (path.empty()) return lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string DataFingerprint(const std::string& dataRoot) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (fs::recursive_directory_iterator it(dataRoot, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  if (ec) return {};
  std::sort(files.begin(), files.end());
  Fnv fnv;
  // Two halves with different seeds make an accidental match of 128 bits, not 64.
  Fnv second;
  second.h ^= 0x9e3779b97f4a7c15ull;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(size_t(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) return {};
    const std::string name = fs::relative(file, dataRoot, ec).generic_string();
    for (Fnv* f : {&fnv, &second}) {
      f->Add(name);
      f->Add(bytes);
    }
  }
  // The build: what the check accepts is the program's to say.
  struct stat self {};
  if (stat("/proc/self/exe", &self) != 0) return {};
  std::ostringstream build;
  build << LONGSHOT_VERSION << ' ' << self.st_size << ' ' << self.st_mtim.tv_sec << '.' << self.st_mtim.tv_nsec;
  for (Fnv* f : {&fnv, &second}) f->Add(build.str());
  char text[40];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(fnv.h),
                static_cast<unsigned long long>(second.h));
  return text;
}

bool PassedBefore(const std::string& fingerprint) {
  if (fingerprint.empty()) return false;
  const std::vector<std::string> lines = ReadRemembered();
  return std::find(lines.begin(), lines.end(), fingerprint) != lines.end();
}

void RememberPassed(const std::string& fingerprint) {
  const std::string path = CachePath();
  if (fingerprint.empty() || path.empty() || PassedBefore(fingerprint)) return;
  std::vector<std::string> lines = ReadRemembered();
  lines.push_back(fingerprint);
  if (lines.size() > kRemembered) lines.erase(lines.begin(), lines.end() - kRemembered);
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  // A cache that can't be written is only a slower next start: no message.
  std::error_code ec;
  std::filesystem::create_directories(eng::CacheFolder(), ec);
  const std::string temp = path + ".tmp";
  std::string error;
  if (eng::WriteTextFile(temp, text, error)) std::filesystem::rename(temp, path, ec);
}

bool CheckDesignerData(eng::World& world, std::vector<std::string>& errors) {
  return CheckDesignerData(world, errors, DataFingerprint(world.dataRoot));
}

bool CheckDesignerData(eng::World& world, std::vector<std::string>& errors, const std::string& fingerprint) {
  // The builds of templates and scenes are skipped for data this build has passed before.
  const bool passed = PassedBefore(fingerprint);
  bool ok = eng::Assets().LoadFolder(world.dataRoot, errors, !passed);
  if (ok && !passed) {
    ok = world.CheckScenes(errors);
    if (ok) RememberPassed(fingerprint);
  }
  return ok;
}

}  // namespace app
