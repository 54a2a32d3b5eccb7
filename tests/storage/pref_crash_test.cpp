#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/core/log.h"
#include "engine/storage/storage.h"
#include "storage/temp_folder.h"

using namespace eng;
using storage_test::TempFolder;

namespace {

constexpr int kKeys = 200;

int ValueFor(int i) { return i * 7919 - 500'000; }

// Runs in the forked child and never returns: saves, reports that SetInt has returned, then
// keeps saving so that the kill can land in the middle of a write too.
[[noreturn]] void SaveThenSpin(const std::string& folder, int readyFd) {
  PrefStore store(folder);
  if (!store.IsPersistent()) _exit(2);
  for (int i = 0; i < kKeys; ++i) store.SetInt(Str("Key", i), ValueFor(i));
  store.SetInt("Money", 123'456);
  const char ready = 'R';
  if (write(readyFd, &ready, 1) != 1) _exit(3);
  for (int n = 1;; ++n) store.SetInt("Spin", n);
}

}  // namespace

TEST(PrefStoreCrash, SavedValuesSurviveSigkillWithoutFlushOrClose) {
  TempFolder dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    SaveThenSpin(dir.Path(), fds[1]);
  }
  close(fds[1]);
  char ready = 0;
  const ssize_t got = read(fds[0], &ready, 1);
  close(fds[0]);
  if (got == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(got, 1) << "the child stopped before saving, status " << status;
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
  // A clean close would have folded the WAL away; its presence shows the test killed a live store.
  ASSERT_TRUE(std::filesystem::exists(dir / "prefs.sqlite-wal"));

  Log::Clear();
  PrefStore store(dir.Path());
  ASSERT_TRUE(store.IsPersistent());
  EXPECT_FALSE(Log::Contains("damaged"));
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(store.GetInt(Str("Key", i), -1), ValueFor(i)) << i;
  EXPECT_EQ(store.GetInt("Money"), 123'456);
  EXPECT_GT(store.GetInt("Spin"), 0);
}
