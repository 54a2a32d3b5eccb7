#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/storage/hooks.h"
#include "engine/storage/storage.h"

namespace eng {
namespace {

constexpr const char* kAppFolder = "longshot";

// Set once from the command line; a function-local static so it is usable during start-up.
std::string& DataFolderOverride() {
  static std::string path;
  return path;
}

// XDG says relative values are invalid and must be ignored; HOME gets the same treatment so a
// broken environment can't scatter saves into whatever the current folder happens to be.
const char* AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

std::string ErrnoText(int err) { return std::system_category().message(err); }

// What a failed write means to the player; errno alone reads "No space left on device".
std::string WriteErrorText(int err) {
  if (err == ENOSPC || err == EDQUOT) return Str("the disk is full (", ErrnoText(err), ")");
  if (err == EROFS || err == EACCES || err == EPERM) return Str("the folder is read-only (", ErrnoText(err), ")");
  return ErrnoText(err);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

bool WriteAllTo(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put >= 0) done += static_cast<size_t>(put);
    else if (errno != EINTR) return false;
  }
  return true;
}

bool SyncFolderOf(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

namespace storage_hooks {
void KillIfAsked(const char* variable, int count) {
  const char* value = std::getenv(variable);
  if (value && std::atoi(value) == count) ::raise(SIGKILL);
}
}  // namespace storage_hooks

std::string DataFolder() {
  if (!DataFolderOverride().empty()) return DataFolderOverride();
  if (const char* xdg = AbsoluteEnv("XDG_DATA_HOME")) return JoinPath(xdg, kAppFolder);
  if (const char* home = AbsoluteEnv("HOME")) return JoinPath(JoinPath(home, ".local/share"), kAppFolder);
  LogWarning("Neither XDG_DATA_HOME nor HOME is set; keeping data in ./", kAppFolder);
  return kAppFolder;
}

std::string CacheFolder() {
  if (const char* xdg = AbsoluteEnv("XDG_CACHE_HOME")) return JoinPath(xdg, kAppFolder);
  if (const char* home = AbsoluteEnv("HOME")) return JoinPath(JoinPath(home, ".cache"), kAppFolder);
  return {};
}

void SetDataFolder(const std::string& path) { DataFolderOverride() = path; }

bool EnsureFolder(const std::string& path) {
  if (path.empty()) {
    LogError("Can't create a folder with an empty name");
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // What counts is a folder being there afterwards, whatever create_directories made of it.
  if (!ec && std::filesystem::is_directory(path, ec)) return true;
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  LogError("Can't create folder ", path, ": ", ec.message());
  return false;
}

std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  while (a.size() > 1 && a.back() == '/') a.remove_suffix(1);
  while (!b.empty() && b.front() == '/') b.remove_prefix(1);
  std::string out(a);
  if (out.back() != '/') out += '/';
  out += b;
  return out;
}

bool ReadTextFile(const std::string& path, std::string& out, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Str("Can't open ", path, ": ", ErrnoText(errno));
    return false;
  }
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) text.reserve(static_cast<size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      error = Str("Can't read ", path, ": ", ErrnoText(errno));
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  out = std::move(text);
  return true;
}

bool WriteTextFile(const std::string& path, std::string_view text, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Str("Can't open ", path, " for writing: ", ErrnoText(errno));
    return false;
  }
  if (!WriteAllTo(fd, text)) {
    error = Str("Can't write ", path, ": ", ErrnoText(errno));
    ::close(fd);
    return false;
  }
  // On network and some flash file systems a full disk only shows up at close.
  if (::close(fd) != 0) {
    error = Str("Can't write ", path, ": ", ErrnoText(errno));
    return false;
  }
  return true;
}

bool ReplaceTextFile(const std::string& path, std::string_view text, std::string& error) {
  static int replaces = 0;  // only counted for the test hook
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Str("Can't write ", path, ": can't create ", temp, ": ", WriteErrorText(errno));
    return false;
  }
  // The data must be on disk before the rename makes it the file: otherwise a power cut can
  // leave the new name pointing at an empty file.
  const bool written = WriteAllTo(fd, text) && ::fsync(fd) == 0;
  const int writeErr = errno;
  if (::close(fd) != 0 || !written) {
    error = Str("Can't write ", path, ": ", WriteErrorText(written ? errno : writeErr));
    ::unlink(temp.c_str());
    return false;
  }
  storage_hooks::KillIfAsked("LONGSHOT_TEST_KILL_AT_FILE_REPLACE", ++replaces);
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = Str("Can't write ", path, ": can't rename ", temp, " over it: ", WriteErrorText(errno));
    ::unlink(temp.c_str());
    return false;
  }
  if (!SyncFolderOf(path)) LogWarning("Can't sync the folder of ", path, ": ", ErrnoText(errno));
  return true;
}

bool FolderWritable(const std::string& folder) {
  // access() sees read-only mounts (EROFS) even for root, who passes every mode check.
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK) == 0;
}

std::string MoveAsideCorrupt(const std::string& path, std::initializer_list<std::string_view> companions) {
  const std::string stem = Str(path, ".corrupt-", static_cast<long long>(std::time(nullptr)));
  auto taken = [&](const std::string& name) {
    if (Exists(name)) return true;
    for (std::string_view c : companions)
      if (Exists(Str(name, c))) return true;
    return false;
  };
  std::string aside = stem;
  for (int n = 1; taken(aside); ++n) aside = Str(stem, "-", n);
  auto move = [](const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0 || errno == ENOENT) return true;
    LogError("Can't move ", from, " to ", to, ": ", ErrnoText(errno));
    return false;
  };
  if (!move(path, aside)) return {};
  for (std::string_view c : companions)
    if (!move(Str(path, c), Str(aside, c))) return {};
  return aside;
}

}  // namespace eng
