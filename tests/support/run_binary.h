#pragma once
#include "support/paths.h"
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"

struct RunResult {
  // Stays -1 when a pipe can't be made, and is also -1 when a signal ended the child.
  int exitCode = -1;
  std::string out, err;
};

// Runs the longshot program with `args`, capturing stdout and stderr.
inline RunResult RunLongshot(const std::vector<std::string>& args) {
  int outPipe[2], errPipe[2];
  RunResult r;
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return r;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    close(outPipe[0]);
    close(errPipe[0]);
    std::vector<char*> argv{const_cast<char*>(LongshotBinary())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(LongshotBinary(), argv.data());
    // Reached only if execv fails; _exit skips the exit handlers inherited from the test process.
    _exit(127);
  }
  // The parent must drop its write ends, or read would never report end of file and drain would
  // hang.
  close(outPipe[1]);
  close(errPipe[1]);
  auto drain = [](int fd, std::string& into) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) into.append(buf, size_t(n));
    close(fd);
  };
  drain(errPipe[0], r.err);  // small outputs: read stderr first, then stdout
  drain(outPipe[0], r.out);
  int status = 0;
  waitpid(pid, &status, 0);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The program's output line by line, empty lines left out.
inline std::vector<std::string> OutputLines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The last line of the program's output, as JSON (null when it is not JSON).
inline eng::Json LastJsonLine(const std::string& out) {
  std::istringstream in(out);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return eng::Json::parse(last, nullptr, false);
}
