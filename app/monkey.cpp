#include "monkey.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/bot/monkey.h"
#include "options.h"
#include "runtime.h"

using namespace eng;

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kRecoverFrames = 60 * 180;  // three minutes of frames to get back to the menu

// Errors a monkey run may log that are not faults of the game (a line containing one of these
// is expected): none so far. Whatever random input does, the game is not to log an error.
constexpr std::array<std::string_view, 0> kExpectedErrors{};

bool Expected(const std::string& line) {
  for (std::string_view e : kExpectedErrors)
    if (line.find(e) != std::string::npos) return true;
  return false;
}

// Collects the error lines logged since the last look (the log keeps only its last lines, so
// a burst longer than that is counted but not all of it quoted).
class ErrorWatch {
 public:
  ErrorWatch() : seen_(Log::Written(LogLevel::Error)) {}
  void Look() {
    const long now = Log::Written(LogLevel::Error);
    if (now == seen_) return;
    long fresh = now - seen_;
    seen_ = now;
    const std::vector<LogLine> lines = Log::Lines();
    std::vector<std::string> found;
    for (auto it = lines.rbegin(); it != lines.rend() && fresh > 0; ++it)
      if (it->level == LogLevel::Error) {
        found.push_back(it->text);
        --fresh;
      }
    unexpected_ += fresh;  // errors the buffer no longer holds count as unexpected
    for (auto it = found.rbegin(); it != found.rend(); ++it)
      if (!Expected(*it)) {
        ++unexpected_;
        if (first_.empty()) first_ = *it;
      }
  }
  long unexpected() const { return unexpected_; }
  const std::string& first() const { return first_; }

 private:
  long seen_;
  long unexpected_ = 0;
  std::string first_;
};

}  // namespace

int RunMonkey(const Options& opt, World& world, Runtime& runtime) {
  Platform& platform = runtime.platform();
  const bool fixed = opt.headless;
  // Pausing and resuming is most of what a monkey does: keep the log to what matters.
  Log::SetPrintLevel(LogLevel::Warning);
  ErrorWatch errors;
  int frames = 0;
  auto step = [&] {
    if (!fixed && platform.QuitRequested()) return false;
    // A paused game gets no time, as the window loop gives it none.
    world.Step(fixed ? (platform.IsPaused() ? 0.0f : kFrameTime) : platform.WaitForNextFrame());
    platform.Present();
    ++frames;
    errors.Look();
    return true;
  };

  game::Monkey monkey(opt.monkey, opt.seed.value_or(0), &platform);
  // Every event takes a frame at most; gestures and calm stretches take more, but bounded.
  const long frameLimit = opt.monkey * 40 + 600;
  bool open = true;
  while (!monkey.done() && frames < frameLimit) {
    monkey.Tick();
    if (!(open = step())) break;
  }
  const long eventsSent = monkey.eventsSent();
  const auto screens = monkey.screens();
  const int levelsStarted = monkey.levelsStarted();
  const double gameSeconds = world.time();
  const int runFrames = frames;

  // The game still answers: back to the menu by taps, and the start button starts the level.
  std::string stuck;
  bool recovered = false;
  for (int f = 0; open && f < kRecoverFrames && !recovered; ++f) {
    recovered = monkey.Recover(stuck);
    if (!recovered) open = step();
  }
  const std::vector<std::string> problems = game::Monkey::ProgressProblems();

  Json j;
  j["monkey"] = eventsSent;
  j["seed"] = opt.seed.value_or(0);
  Json seen = Json::object();
  for (const auto& [name, count] : screens) seen[name] = count;
  j["screens"] = seen;
  j["levels_started"] = levelsStarted;
  j["frames"] = runFrames;
  j["game_seconds"] = std::round(gameSeconds * 100) / 100;
  j["recovered"] = recovered;
  j["errors"] = errors.unexpected();
  j["progress_problems"] = problems.size();
  std::printf("%s\n", j.dump().c_str());
  std::fflush(stdout);

  int rc = 0;
  if (errors.unexpected() > 0) {
    std::fprintf(stderr, "longshot: the monkey run logged %ld error(s); the first: %s\n", errors.unexpected(), errors.first().c_str());
    rc = 1;
  }
  if (!recovered && open) {
    std::fprintf(stderr, "longshot: after the monkey the game did not get back to a started level: %s\n", stuck.c_str());
    rc = 1;
  }
  for (const std::string& p : problems) std::fprintf(stderr, "longshot: stored progress after the monkey: %s\n", p.c_str());
  if (!problems.empty()) rc = 1;
  return rc;
}
