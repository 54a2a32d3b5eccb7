#pragma once
// A real small disk for the storage tests: a tmpfs of a given size mounted over a fresh folder
// in a mount namespace of this test process alone (entered once; as a non-root user through a
// user namespace). It can be filled to the last byte, emptied again, and remounted read-only,
// which stops root too (a chmod does not). Where namespaces are not allowed, Usable() is false
// with the reason in Why(), and the tests skip with it.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "storage/temp_folder.h"

namespace storage_test {

class SmallDisk {
 public:
  explicit SmallDisk(size_t bytes) {
    if (!EnterNamespace(why_)) return;
    if (::mount("longshot-test", folder_.Path().c_str(), "tmpfs", 0, Str("size=", bytes).c_str()) != 0) {
      why_ = Str("can't mount a tmpfs: ", std::strerror(errno));
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.Path().c_str(), MNT_DETACH);
  }
  bool Usable() const { return mounted_; }
  const std::string& Why() const { return why_; }
  const std::string& Path() const { return folder_.Path(); }
  std::string operator/(std::string_view name) const { return folder_ / name; }

  /// Writes a filler file until the disk refuses another byte.
  void Fill() {
    const int fd = ::open((folder_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    static const char block[4096] = {};
    for (size_t size = sizeof block; size > 0; size /= 2)
      while (::write(fd, block, size) == ssize_t(size)) {
      }
    ::close(fd);
  }
  /// Gives the filler's room back.
  void Empty() { ::unlink((folder_ / kFiller).c_str()); }
  void SetReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    ASSERT_EQ(::mount("longshot-test", folder_.Path().c_str(), "tmpfs", flags, nullptr), 0) << std::strerror(errno);
  }

 private:
  static constexpr const char* kFiller = "filler";

  template <typename... Parts>
  static std::string Str(const Parts&... parts) {
    std::string out;
    ((out += ToText(parts)), ...);
    return out;
  }
  static std::string ToText(const char* s) { return s; }
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(size_t n) { return std::to_string(n); }

  static bool EnterNamespace(std::string& why) {
    static int state = 0;  // 0 not tried, 1 in, -1 refused
    static std::string reason;
    if (state == 0) {
      state = -1;
      const uid_t uid = ::getuid();
      const gid_t gid = ::getgid();
      const int flags = uid == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
      if (::unshare(flags) != 0) {
        reason = Str("no private mount namespace here (", std::strerror(errno), ")");
      } else {
        if (uid != 0) {
          std::ofstream("/proc/self/setgroups") << "deny";
          std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
          std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        }
        // Mounts made here must not leak out to the rest of the machine.
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
          reason = Str("can't make the mounts private (", std::strerror(errno), ")");
        else
          state = 1;
      }
    }
    why = reason;
    return state == 1;
  }

  TempFolder folder_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace storage_test
