#include "check_levels.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/bot/level_check.h"
#include "game/data/lvl_data.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/names.h"
#include "game/services/ad_service.h"
#include "data_check.h"
#include "options.h"
#include "runtime.h"

extern char** environ;

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr double kWinRateNeeded = 0.6;
// The curve a player climbs: no level much harder than the ones around it, and a first level
// that is over quickly.
constexpr double kNeighbourFallAllowed = 0.3;  // of the win rate, from either neighbour
constexpr double kFirstLevelSeconds = 60;      // game seconds the first level's wins may take
constexpr int kMaxChildren = 4;       // bot runs at a time, at most
constexpr int kMenuFrames = 600;      // frames the level's main menu may take to come up
constexpr int kSettleFrames = 10;     // the menu holds this long before the level is looked at
constexpr int kAttemptsPerLevel = 6;  // progression attempts in a row at one level before it counts as stuck

// One playable entry of the level list.
struct LevelEntry {
  int index = 0;      // in the list
  std::string scene;  // "Level3": also the name problems are reported under
};

struct Problems {
  std::vector<std::string> lines;
  void Add(const std::string& level, const std::string& what) {
    lines.push_back(level + ": " + what);
    std::printf("%s\n", lines.back().c_str());
    std::fflush(stdout);
  }
};

// A folder of our own under the system's temporary folder, removed with everything in it.
struct ScratchDir {
  fs::path dir;
  ScratchDir() {
    std::string tmpl = (fs::temp_directory_path() / "longshot-levels-XXXXXX").string();
    if (const char* made = mkdtemp(tmpl.data())) dir = made;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// ---- the level list, read from the main scene's file ----

const Json* FindLevelManager(const Json& objects) {
  if (!objects.is_array()) return nullptr;
  for (const Json& o : objects) {
    if (o.contains("components") && o["components"].is_array())
      for (const Json& c : o["components"])
        if (c.value("type", "") == "LevelManager") return &c;
    if (o.contains("children"))
      if (const Json* found = FindLevelManager(o["children"])) return found;
  }
  return nullptr;
}

// The playable entries of the main scene's level list; a scene file that is missing is a
// problem of that level. Read from the file itself, so a missing scene is named even though the
// data check refuses the whole data for it.
std::vector<LevelEntry> ReadLevelList(const fs::path& root, Problems& problems) {
  const fs::path file = root / "scenes" / (std::string(game::scenes::kMain) + ".json");
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Json scene;
  std::string error;
  std::vector<LevelEntry> out;
  // Parsed with the data's own bounds: the walk below never meets a file nested too deep.
  if (!eng::ParseJsonText(text.str(), file.string(), scene, error)) {
    problems.Add(game::scenes::kMain, error);
    return out;
  }
  const Json* lm = scene.is_object() && scene.contains("objects") ? FindLevelManager(scene["objects"]) : nullptr;
  if (!lm || !lm->contains("Levels") || !(*lm)["Levels"].is_array()) {
    problems.Add(game::scenes::kMain, "no level list (a LevelManager with \"Levels\") in " + file.string());
    return out;
  }
  const Json& levels = (*lm)["Levels"];
  for (size_t i = 0; i < levels.size(); ++i) {
    const Json& entry = levels[i];
    if (!entry.is_object() || !entry.contains("LevelScene") || !entry["LevelScene"].is_string()) continue;  // not played
    const std::string name = entry["LevelScene"].get<std::string>();
    if (name.empty()) continue;
    const fs::path sceneFile = root / "scenes" / (name + ".json");
    std::error_code ec;
    if (!fs::is_regular_file(sceneFile, ec)) {
      problems.Add(name, "the scene file " + sceneFile.string() + " does not exist (entry " + std::to_string(i) + " of the level list)");
      continue;
    }
    out.push_back({int(i), name});
  }
  return out;
}

// The whole data check, as at start-up, with each refusal named under the level whose scene it
// is in (or the main scene's, for the rest).
bool CheckData(World& world, const std::vector<LevelEntry>& levels, Problems& problems) {
  std::vector<std::string> errors;
  if (app::CheckDesignerData(world, errors)) return true;
  for (const std::string& e : errors) {
    std::string owner = game::scenes::kMain;
    for (const LevelEntry& l : levels)
      if (e.find("scenes/" + l.scene + ".json") != std::string::npos) owner = l.scene;
    problems.Add(owner, "the data was refused: " + e);
  }
  if (errors.empty()) problems.Add(game::scenes::kMain, "the designer data in " + world.dataRoot + " was refused");
  return false;
}

// ---- the static checks: each level up behind its frozen main menu ----

bool LevelWaiting(const LevelEntry& l) {
  const game::GameManager* gm = game::GameManager::Instance();
  const game::LevelManager* lm = game::LevelManager::Default();
  return gm && game::LvlData::Instance() && !gm->GameStarted() && Time::timeScale() == 0 && lm && lm->currentLevel &&
         lm->currentLevel->LevelScene && *lm->currentLevel->LevelScene == l.scene;
}

void CheckLevel(const Options& opt, const LevelEntry& level, Problems& problems) {
  ScratchDir profile;
  SetDataFolder(profile.dir.string());
  OpenPrefs(profile.dir.string());
  // The level list reads the stored level when the main scene comes up.
  Prefs().SetInt(game::LevelManager::PREFS_KEY_LAST_INDEX, level.index);
  Prefs().SetInt(game::LevelManager::PREFS_KEY_LEVEL_ID, level.index);
  Random::Seed(1);
  game::AdNetwork::Get().Reset();
  game::AdNetwork::Get().config = {.fill = 0, .banner = false};
  {
    World world;
    if (!opt.data.empty()) world.dataRoot = opt.data;
    // The combatants where the level scene puts them, before they step onto the ground.
    game::PlacedCombatants placed;
    world.sceneLoaded.Add([&](Scene* s, LoadSceneMode) {
      if (s->name == level.scene) placed.Record(s);
    });
    Runtime runtime;
    if (!runtime.Start(world, PlatformMode::Headless, opt.width, opt.height)) {
      problems.Add(level.scene, "no headless run could be started");
    } else if (!world.LoadSceneNow(game::scenes::kMain)) {
      problems.Add(level.scene, "the main scene could not be loaded");
    } else {
      int frames = 0;
      for (int settled = 0; settled < kSettleFrames && frames < kMenuFrames; ++frames) {
        world.Step(1.0f / 60.0f);
        settled = LevelWaiting(level) ? settled + 1 : 0;
      }
      if (!LevelWaiting(level))
        problems.Add(level.scene, "the scene " + world.dataRoot + "/scenes/" + level.scene + ".json did not come up behind the main menu in " +
                                      std::to_string(kMenuFrames) + " frames");
      else
        for (const std::string& p : game::CheckLevelScene(game::CurrentScopeReach(), placed)) problems.Add(level.scene, p);
    }
    world.SendApplicationQuit();
    world.Shutdown();
    runtime.Stop();
  }
  ClosePrefs();
}

// ---- the bot's runs: the program itself as a child process ----

struct ChildRun {
  int exitCode = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with `args` (an argument list, no shell); its output goes through files in `dir`.
ChildRun RunChild(const std::vector<std::string>& args, const fs::path& dir) {
  ChildRun r;
  static const std::string self = [] {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("/proc/self/exe") : p.string();
  }();
  const std::string outFile = (dir / "stdout.txt").string(), errFile = (dir / "stderr.txt").string();
  std::vector<char*> argv{const_cast<char*>(self.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    r.err = "could not start " + self;
    return r;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadFile(outFile);
  r.err = ReadFile(errFile);
  return r;
}

std::string LastLine(const std::string& s) {
  std::istringstream in(s);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

// One attempt as the bot reported it.
struct Attempt {
  bool ok = false;   // the run printed its attempt
  std::string why;   // else what went wrong
  int level = -1;
  std::string result;
  int shots = 0, kills = 0, unitsLost = 0, hostagesLost = 0;
  double seconds = 0;
  Json squad, rifle;  // what the attempt was played with
  int Stars() const {
    if (result != "win") return 0;
    if (hostagesLost > 0) return 1;
    return unitsLost > 0 ? 2 : 3;
  }
};

Attempt PlayOnce(const Options& opt, const fs::path& profile, const fs::path& runDir, unsigned seed) {
  std::vector<std::string> args = {"--autoplay", "--headless", "--attempts", "1", "--seed", std::to_string(seed),
                                   "--profile", profile.string(), "--max-seconds", std::to_string(opt.maxSeconds)};
  if (!opt.data.empty()) args.insert(args.end(), {"--data", opt.data});
  const ChildRun run = RunChild(args, runDir);
  Attempt a;
  Json j;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    Json parsed = Json::parse(line, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object() && parsed.contains("attempt")) j = std::move(parsed);
  }
  if (run.exitCode != 0 || !j.is_object()) {
    a.why = "the bot's run (seed " + std::to_string(seed) + ") ended with exit code " + std::to_string(run.exitCode) +
            " and no attempt: " + LastLine(run.err);
    return a;
  }
  a.ok = true;
  a.level = j.value("level", -1);
  a.result = j.value("result", "");
  a.shots = j.value("shots", 0);
  a.kills = j.value("kills", 0);
  a.unitsLost = j.value("units_lost", 0);
  a.hostagesLost = j.value("hostages_lost", 0);
  a.seconds = j.value("seconds", 0.0);
  a.squad = j.value("squad", Json());
  a.rifle = j.value("rifle", Json());
  return a;
}

void CopyProfile(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

// From a fresh profile, one attempt at a time until every level has come up to be played; the
// profile as it was before the first attempt at each level is kept as that level's snapshot.
std::map<int, fs::path> Progression(const Options& opt, const std::vector<LevelEntry>& levels, const fs::path& scratch, int& attempts,
                                    Problems& problems) {
  std::map<int, fs::path> snapshots;
  const fs::path profile = scratch / "progress", pending = scratch / "pending";
  fs::create_directories(profile);
  const int limit = kAttemptsPerLevel * int(levels.size());
  int lastLevel = -1, inRow = 0;
  for (attempts = 0; snapshots.size() < levels.size() && attempts < limit && inRow < kAttemptsPerLevel;) {
    CopyProfile(profile, pending);
    const fs::path runDir = scratch / ("progress-run-" + std::to_string(attempts + 1));
    fs::create_directories(runDir);
    ++attempts;
    const Attempt a = PlayOnce(opt, profile, runDir, unsigned(attempts));
    if (!a.ok) {  // named under the first level still to come, which the run was most likely at
      std::string at = game::scenes::kMain;
      for (auto l = levels.rbegin(); l != levels.rend(); ++l)
        if (!snapshots.count(l->index)) at = l->scene;
      problems.Add(at, "in the progression from a fresh profile, " + a.why);
      break;
    }
    inRow = a.level == lastLevel ? inRow + 1 : 1;
    lastLevel = a.level;
    if (!snapshots.count(a.level)) {
      const fs::path snap = scratch / ("snapshot-" + std::to_string(a.level));
      std::error_code ec;
      fs::rename(pending, snap, ec);
      if (ec) CopyProfile(pending, snap);
      snapshots[a.level] = snap;
    }
  }
  std::string at = "none";
  for (const LevelEntry& l : levels)
    if (l.index == lastLevel) at = l.scene;
  for (const LevelEntry& l : levels)
    if (!snapshots.count(l.index))
      problems.Add(l.scene, "the bot never came to it in " + std::to_string(attempts) + " attempts from a fresh profile (the last " +
                                std::to_string(inRow) + " played " + at + ")");
  return snapshots;
}

// Every level once per seed from a copy of its snapshot, a few runs at a time.
std::map<int, std::vector<Attempt>> PlayLevels(const Options& opt, const std::vector<LevelEntry>& levels,
                                               const std::map<int, fs::path>& snapshots, const fs::path& scratch) {
  struct Job {
    int level;
    unsigned seed;
    Attempt result;
  };
  std::vector<Job> jobs;
  for (const LevelEntry& l : levels)
    if (snapshots.count(l.index))
      for (int s = 1; s <= opt.seeds; ++s) jobs.push_back({l.index, unsigned(s), {}});
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      Job& job = jobs[i];
      const fs::path dir = scratch / ("play-" + std::to_string(job.level) + "-" + std::to_string(job.seed));
      const fs::path profile = dir / "profile";
      CopyProfile(snapshots.at(job.level), profile);
      job.result = PlayOnce(opt, profile, dir, job.seed);
      std::error_code ec;
      fs::remove_all(profile, ec);
    }
  };
  const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
  const size_t count = std::min<size_t>({size_t(hw), size_t(kMaxChildren), jobs.size()});
  std::vector<std::thread> threads;
  for (size_t t = 0; t < count; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  std::map<int, std::vector<Attempt>> out;
  for (Job& job : jobs) out[job.level].push_back(std::move(job.result));
  return out;
}

// ---- the report ----

struct LevelStats {
  std::string scene;
  int index = 0;
  int runs = 0, wins = 0;
  double winRate = 0, unitsLost = 0, hostagesLost = 0, seconds = 0, stars = 0;
  double winSeconds = 0;     // game seconds of the won attempts, on average
  double shotsPerKill = -1;  // -1: nobody down
  Json squad, rifle;         // of its first attempt, after the bot spent what the snapshot holds
};

// To `decimals` places (2: 35.05), as the bot's own lines round.
double Round(double v, int decimals) {
  const double k = std::pow(10.0, decimals);
  return std::round(v * k) / k;
}

LevelStats Summarise(const LevelEntry& l, const std::vector<Attempt>& attempts, int seeds) {
  LevelStats s;
  s.scene = l.scene;
  s.index = l.index;
  s.runs = seeds;  // a run that failed counts as not won
  int shots = 0, kills = 0, played = 0;
  for (const Attempt& a : attempts) {
    if (!a.ok) continue;
    if (++played == 1) s.squad = a.squad, s.rifle = a.rifle;
    s.wins += a.result == "win";
    if (a.result == "win") s.winSeconds += a.seconds;
    shots += a.shots;
    kills += a.kills;
    s.unitsLost += a.unitsLost;
    s.hostagesLost += a.hostagesLost;
    s.seconds += a.seconds;
    s.stars += a.Stars();
  }
  s.winRate = seeds > 0 ? double(s.wins) / seeds : 0;
  if (played > 0) s.unitsLost /= played, s.hostagesLost /= played, s.seconds /= played, s.stars /= played;
  if (kills > 0) s.shotsPerKill = double(shots) / kills;
  if (s.wins > 0) s.winSeconds /= s.wins;
  return s;
}

Json StatsJson(const LevelStats& s) {
  Json j;
  j["level"] = s.scene;
  j["index"] = s.index;
  j["seeds"] = s.runs;
  j["wins"] = s.wins;
  j["win_rate"] = Round(s.winRate, 3);
  j["shots_per_kill"] = s.shotsPerKill < 0 ? Json() : Json(Round(s.shotsPerKill, 2));
  j["units_lost"] = Round(s.unitsLost, 2);
  j["hostages_lost"] = Round(s.hostagesLost, 2);
  j["seconds"] = Round(s.seconds, 2);
  j["stars"] = Round(s.stars, 2);
  j["squad"] = s.squad;
  j["rifle"] = s.rifle;
  return j;
}

std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

bool WriteCsv(const fs::path& file, const std::vector<LevelStats>& stats) {
  std::ofstream out(file);
  out << "level,index,seeds,wins,win_rate,shots_per_kill,units_lost,hostages_lost,seconds,stars\n";
  for (const LevelStats& s : stats)
    out << s.scene << ',' << s.index << ',' << s.runs << ',' << s.wins << ',' << Fixed(s.winRate, 3) << ','
        << (s.shotsPerKill < 0 ? std::string() : Fixed(s.shotsPerKill, 2)) << ',' << Fixed(s.unitsLost, 2) << ','
        << Fixed(s.hostagesLost, 2) << ',' << Fixed(s.seconds, 2) << ',' << Fixed(s.stars, 2) << '\n';
  return bool(out);
}

// A tick step of 1, 2 or 5 times a power of ten that gives about five ticks up to `top`.
double NiceStep(double top) {
  const double raw = std::max(top, 1e-6) / 5;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10 * p;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

// Three panels over the same levels, one per measure, each with its own axis: the win rate (with
// the 60 % line a level must reach), the game time and the squad units lost.
bool WriteSvg(const fs::path& file, const std::vector<LevelStats>& stats, int seeds) {
  struct Series {
    const char* title;
    const char* unit;
    const char* colour;
    double (*value)(const LevelStats&);
    double fixedTop;  // 0: from the data
  };
  const Series series[] = {
      {"Win rate", "% of seeds", "#1f77b4", [](const LevelStats& s) { return s.winRate * 100; }, 100},
      {"Game time", "s per attempt", "#ff7f0e", [](const LevelStats& s) { return s.seconds; }, 0},
      {"Squad units lost", "per attempt", "#d62728", [](const LevelStats& s) { return s.unitsLost; }, 0},
  };
  const size_t n = stats.size();
  // Wider for a long list; labels that would still crowd each other are turned aside.
  const int left = 80, right = 40, panelH = 170, top = 86;
  const int width = std::max(820, left + right + 34 * int(n));
  const int plotW = width - left - right;
  const bool slanted = n > 1 && (plotW - 60) / double(n - 1) < 60;
  const int gap = slanted ? 90 : 64;
  const int height = top + 3 * panelH + 3 * gap;
  const double inset = 30;  // the first and last points clear of the axes
  auto xOf = [&](size_t i) { return left + (n <= 1 ? plotW / 2.0 : inset + (plotW - 2 * inset) * double(i) / double(n - 1)); };
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' '
      << height << "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
  svg << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  svg << "<text x=\"" << width / 2 << "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\">Levels played by the bot ("
      << seeds << (seeds == 1 ? " seed" : " seeds") << " each)</text>\n";
  // The legend: one swatch per line.
  for (size_t k = 0; k < std::size(series); ++k) {
    const int lx = left + int(k) * 220;
    svg << "<line x1=\"" << lx << "\" y1=\"44\" x2=\"" << lx + 24 << "\" y2=\"44\" stroke=\"" << series[k].colour
        << "\" stroke-width=\"3\"/><text x=\"" << lx + 30 << "\" y=\"48\">" << series[k].title << " (" << series[k].unit << ")</text>\n";
  }
  for (size_t k = 0; k < std::size(series); ++k) {
    const Series& sr = series[k];
    const int y0 = top + int(k) * (panelH + gap);  // the panel's top
    double maxV = 0;
    for (const LevelStats& s : stats) maxV = std::max(maxV, sr.value(s));
    const double step = NiceStep(sr.fixedTop > 0 ? sr.fixedTop : std::max(maxV, 1.0));
    const double topV = sr.fixedTop > 0 ? sr.fixedTop : step * std::ceil(std::max(maxV, 1.0) / step);
    auto yOf = [&](double v) { return y0 + panelH - panelH * std::clamp(v / topV, 0.0, 1.0); };
    svg << "<text x=\"" << left << "\" y=\"" << y0 - 8 << "\" font-weight=\"bold\">" << sr.title << "</text>\n";
    // The y axis with its ticks and grid lines, and its label.
    for (double v = 0; v <= topV + step * 1e-6; v += step) {
      const double y = yOf(v);
      svg << "<line x1=\"" << left << "\" y1=\"" << y << "\" x2=\"" << left + plotW << "\" y2=\"" << y << "\" stroke=\"#e0e0e0\"/>"
          << "<text x=\"" << left - 6 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">" << Fixed(v, step < 1 ? 1 : 0) << "</text>\n";
    }
    svg << "<text transform=\"translate(" << 18 << ',' << y0 + panelH / 2 << ") rotate(-90)\" text-anchor=\"middle\">" << sr.title << " ("
        << sr.unit << ")</text>\n";
    svg << "<line x1=\"" << left << "\" y1=\"" << y0 << "\" x2=\"" << left << "\" y2=\"" << y0 + panelH << "\" stroke=\"black\"/>"
        << "<line x1=\"" << left << "\" y1=\"" << y0 + panelH << "\" x2=\"" << left + plotW << "\" y2=\"" << y0 + panelH
        << "\" stroke=\"black\"/>\n";
    if (sr.fixedTop == 100)
      svg << "<line x1=\"" << left << "\" y1=\"" << yOf(kWinRateNeeded * 100) << "\" x2=\"" << left + plotW << "\" y2=\""
          << yOf(kWinRateNeeded * 100) << "\" stroke=\"#888\" stroke-dasharray=\"6 4\"/><text x=\"" << left + plotW << "\" y=\""
          << yOf(kWinRateNeeded * 100) - 4 << "\" text-anchor=\"end\" fill=\"#666\">needed: " << int(kWinRateNeeded * 100) << " %</text>\n";
    // The x axis: one tick per level, labelled with its scene.
    for (size_t i = 0; i < n; ++i)
      svg << "<line x1=\"" << xOf(i) << "\" y1=\"" << y0 + panelH << "\" x2=\"" << xOf(i) << "\" y2=\"" << y0 + panelH + 5
          << "\" stroke=\"black\"/><text x=\"" << xOf(i) << "\" y=\"" << y0 + panelH + 18
          << (slanted ? "\" text-anchor=\"end\" transform=\"rotate(-40 " + Fixed(xOf(i), 1) + " " + std::to_string(y0 + panelH + 18) + ")\">"
                      : std::string("\" text-anchor=\"middle\">"))
          << Escape(stats[i].scene) << "</text>\n";
    svg << "<text x=\"" << left + plotW / 2 << "\" y=\"" << y0 + panelH + (slanted ? 70 : 36)
        << "\" text-anchor=\"middle\" fill=\"#444\">level</text>\n";
    // The line and its points.
    if (n > 0) {
      svg << "<polyline fill=\"none\" stroke=\"" << sr.colour << "\" stroke-width=\"2.5\" points=\"";
      for (size_t i = 0; i < n; ++i) svg << xOf(i) << ',' << yOf(sr.value(stats[i])) << ' ';
      svg << "\"/>\n";
      for (size_t i = 0; i < n; ++i)
        svg << "<circle cx=\"" << xOf(i) << "\" cy=\"" << yOf(sr.value(stats[i])) << "\" r=\"4\" fill=\"" << sr.colour << "\"><title>"
            << Escape(stats[i].scene) << ": " << Fixed(sr.value(stats[i]), 1) << ' ' << sr.unit << "</title></circle>\n";
    }
  }
  svg << "</svg>\n";
  std::ofstream out(file);
  out << svg.str();
  return bool(out);
}

}  // namespace

int RunCheckLevels(const Options& opt) {
  Audio::StaySilent();
  Problems problems;
  std::vector<LevelEntry> levels;
  {
    World probe;  // for the data folder and the data check only
    if (!opt.data.empty()) probe.dataRoot = opt.data;
    levels = ReadLevelList(probe.dataRoot, problems);
    const bool ok = CheckData(probe, levels, problems);
    probe.Shutdown();
    if (!ok) return 1;
  }

  // 1. What can be seen without playing: each level up behind its frozen main menu.
  for (const LevelEntry& l : levels) CheckLevel(opt, l, problems);

  if (opt.seeds == 0) {  // the checks only
    Json summary;
    summary["levels"] = levels.size();
    summary["seeds"] = 0;
    summary["problems"] = problems.lines.size();
    std::printf("%s\n", summary.dump().c_str());
    return problems.lines.empty() ? 0 : 1;
  }

  // 2. The bot plays: the progression pass, then every level from its snapshot.
  ScratchDir scratch;
  if (scratch.dir.empty()) {
    problems.Add(game::scenes::kMain, "no scratch folder for the bot's profiles could be made");
    return 1;
  }
  int progressionAttempts = 0;
  const std::map<int, fs::path> snapshots = Progression(opt, levels, scratch.dir, progressionAttempts, problems);
  std::map<int, std::vector<Attempt>> played = PlayLevels(opt, levels, snapshots, scratch.dir);

  std::vector<LevelStats> stats;
  int wins = 0, runs = 0;
  for (const LevelEntry& l : levels) {
    const std::vector<Attempt>& attempts = played[l.index];
    for (const Attempt& a : attempts) {
      if (!a.ok) problems.Add(l.scene, a.why);
      else if (a.level != l.index) problems.Add(l.scene, "its snapshot played another level (index " + std::to_string(a.level) + ")");
    }
    LevelStats s = Summarise(l, attempts, opt.seeds);
    if (snapshots.count(l.index) && s.winRate < kWinRateNeeded)
      problems.Add(l.scene, "won " + std::to_string(s.wins) + " of " + std::to_string(s.runs) + " seeds (" + Fixed(s.winRate * 100, 0) +
                                " %), fewer than " + Fixed(kWinRateNeeded * 100, 0) + " %");
    wins += s.wins;
    runs += s.runs;
    std::printf("%s\n", StatsJson(s).dump().c_str());
    stats.push_back(std::move(s));
  }

  // The curve: a level the bot wins far less often than a neighbour is a spike, and the first
  // level is a short session.
  for (size_t i = 0; i < stats.size(); ++i) {
    if (!snapshots.count(stats[i].index)) continue;
    for (const size_t n : {i - 1, i + 1}) {
      if (n >= stats.size() || !snapshots.count(stats[n].index)) continue;
      if (stats[n].winRate - stats[i].winRate > kNeighbourFallAllowed + 1e-9)
        problems.Add(stats[i].scene, "won " + Fixed(stats[i].winRate * 100, 0) + " % of seeds, " +
                                         Fixed((stats[n].winRate - stats[i].winRate) * 100, 0) + " points below " +
                                         stats[n].scene + " (at most " + Fixed(kNeighbourFallAllowed * 100, 0) + ")");
    }
  }
  if (!stats.empty() && snapshots.count(stats[0].index) && stats[0].wins > 0 && stats[0].winSeconds > kFirstLevelSeconds)
    problems.Add(stats[0].scene, "the first level's wins take " + Fixed(stats[0].winSeconds, 1) + " s of game time (under " +
                                     Fixed(kFirstLevelSeconds, 0) + " s wanted)");

  // 3. The table and the picture.
  const fs::path outDir = opt.out.empty() ? fs::current_path() : fs::path(opt.out);
  std::error_code ec;
  fs::create_directories(outDir, ec);
  const fs::path csv = outDir / "levels.csv", svg = outDir / "levels.svg";
  if (!WriteCsv(csv, stats)) problems.Add(game::scenes::kMain, "could not write " + csv.string());
  if (!WriteSvg(svg, stats, opt.seeds)) problems.Add(game::scenes::kMain, "could not write " + svg.string());

  Json summary;
  summary["levels"] = levels.size();
  summary["seeds"] = opt.seeds;
  summary["runs"] = runs;
  summary["wins"] = wins;
  summary["win_rate"] = runs > 0 ? Round(double(wins) / runs, 3) : 0.0;
  summary["progression_attempts"] = progressionAttempts;
  summary["problems"] = problems.lines.size();
  summary["csv"] = csv.string();
  summary["plot"] = svg.string();
  std::printf("%s\n", summary.dump().c_str());
  std::fflush(stdout);
  return problems.lines.empty() ? 0 : 1;
}
