#include "game/services/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "flow/flow_fixture.h"
#include "game/services/ad_pages.h"
#include "game/services/ad_service.h"
#include "support/paths.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

using namespace game;

namespace {

std::vector<Json> Events(const std::string& folder, const char* name = EventFile::kFileName) {
  std::vector<Json> events;
  for (const std::string& line : EventFile::Read(eng::JoinPath(folder, name))) events.push_back(Json::parse(line));
  return events;
}

std::vector<Json> OfKind(const std::vector<Json>& events, const std::string& kind) {
  std::vector<Json> out;
  for (const Json& e : events)
    if (e.value("event", "") == kind) out.push_back(e);
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// True when `text` has the shape: '9' stands for a digit, 'f' for a lowercase hexadecimal digit,
// anything else for itself.
bool Shaped(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    if (shape[i] == '9' ? !digit : shape[i] == 'f' ? !(digit || (c >= 'a' && c <= 'f')) : c != shape[i]) return false;
  }
  return true;
}

void WriteRaw(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

/// A profile folder with its preference store open, as the game has one, and a fresh service.
struct Profile : testing::Test {
  void SetUp() override {
    Analytics::Reset();
    OpenPrefs(dir.path());
  }
  void TearDown() override {
    Analytics::Reset();
    ClosePrefs();
  }
  TempDir dir;
};

}  // namespace

TEST(AnalyticsFlow, ALevelWonAfterARestartReadsBackStartFailStartComplete) {
  Analytics::Reset();
  flow::Flow f;
  f.Play();
  f.gm->Restart();  // the retry button: a fail, and the main scene reloads behind the clouds
  auto clouds = FindObjectsOfType<CloudsTransition>();
  ASSERT_EQ(clouds.size(), 1u);
  clouds[0]->CloudsCloseScreen();
  f.Frames(3);
  f.gm = GameManager::Instance();
  ASSERT_NE(f.gm, nullptr);
  f.gm->StartGame();
  f.gm->Win();

  const std::vector<Json> events = OfKind(Events(f.dir.path()), "progression");
  ASSERT_EQ(events.size(), 4u);
  const struct { const char* status; int attempt; } expected[] = {
      {"start", 1}, {"fail", 1}, {"start", 2}, {"complete", 2}};
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(events[i].dump());
    EXPECT_EQ(events[i]["status"], expected[i].status);
    EXPECT_EQ(events[i]["attempt"], expected[i].attempt);
    EXPECT_EQ(events[i]["level"], 1);  // the shown number of the first level
    EXPECT_EQ(events[i]["run"], Analytics::RunId());
    EXPECT_TRUE(Shaped(events[i]["time"], "9999-99-99T99:99:99.999Z"));
    if (i > 0) {
      EXPECT_GT(events[i]["seq"].get<int>(), events[i - 1]["seq"].get<int>());
    }
  }
  Analytics::Reset();
}

TEST_F(Profile, AttemptsCountStartsOfTheSameLevelInARow) {
  Analytics::ProgressionEvent(ProgressionStatus::Fail, "4");  // an end with no start before it
  Analytics::ProgressionEvent(ProgressionStatus::Start, "4");
  Analytics::ProgressionEvent(ProgressionStatus::Start, "4");
  Analytics::ProgressionEvent(ProgressionStatus::Complete, "4");
  Analytics::ProgressionEvent(ProgressionStatus::Start, "5");  // the next level starts over
  Analytics::ProgressionEvent(ProgressionStatus::Fail, "4");   // not the level that started
  const std::vector<Json> events = Events(dir.path());
  std::vector<int> attempts;
  for (const Json& e : events) attempts.push_back(e["attempt"]);
  EXPECT_EQ(attempts, (std::vector<int>{0, 1, 2, 2, 1, 0}));
}

TEST_F(Profile, EveryAdEventLandsOnceWithItsKind) {
  World world;
  AdNetwork::Get().Reset();
  AdNetwork::Get().config = {.fill = 1, .delay = 0, .fail = 0, .banner = true};  // always in stock
  for (const char* name : {"AdInterstitial", "AdRewarded", "AdBanner"}) {
    const std::string file = DataDir() + "/templates/" + name + ".json";
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    Assets().AddTemplate(name, Json::parse(in), file);
  }
  // Runs the game for a while; a player closes an interstitial once its close control shows.
  const auto run = [&](float seconds) {
    for (float t = 0; t < seconds; t += 0.25f) {
      world.Step(0.25f);
      if (AdPage* page = AdPage::Current(); page && page->kind == AdPageKind::Interstitial && page->closeControl()) page->Close();
    }
  };
  world.RegisterSceneJson("Main", Json::parse(R"({"objects": [
      {"name": "AdService", "components": [{"type": "AdService", "appKey": "4f1c2a9e7"}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  run(0.25f);                 // initialised (banner requested), the interstitial ready
  world.LoadScene("Main");    // the next attempt brings a second copy, which stands aside
  run(0.25f);
  AdService::Instance()->ShowInter();
  run(4);                     // shown, closed after its 3 s; the next one preloaded
  AdNetwork::Get().config.fail = 1;
  AdService::Instance()->ShowInter();  // the show fails
  run(0.5f);
  AdNetwork::Get().config.fail = 0;
  AdService::ShowRewardVideo([] {}, [] {});
  run(6);                     // watched to the end: rewarded, then closed
  AdNetwork::Get().rewardedAvailable = false;
  AdService::ShowRewardVideo([] {}, [] {});  // no video: nothing asked, nothing happens
  run(0.5f);
  world.Shutdown();
  AdNetwork::Get().Reset();

  std::vector<std::string> seen;
  for (const Json& e : OfKind(Events(dir.path()), "ad")) seen.push_back(e["ad"].get<std::string>() + " " + e["status"].get<std::string>());
  const std::vector<std::string> expected = {
      "interstitial requested",  // the first copy's preload
      "banner requested",
      "interstitial requested",  // the second copy's, before it goes
      "interstitial shown",
      "interstitial requested",  // the next one is preloaded
      "interstitial closed",
      "interstitial failed",
      "interstitial requested",
      "rewarded requested",
      "rewarded rewarded",
      "rewarded closed",
  };
  EXPECT_EQ(seen, expected);
}

// A process killed while it wrote a line leaves the file without its newline; the next launch's
// lines still come out whole, and the reader skips the torn piece.
TEST_F(Profile, AKilledWriteLeavesTheFileReadableLineByLine) {
  const std::string whole = R"({"time":"2027-01-01T10:00:00.000Z","run":"a","seq":0,"event":"ad"})";
  const struct {
    const char* what;
    std::string before;
    size_t oldLines;  // complete lines of the killed run that read back
  } cases[] = {
      {"a torn last line", whole + "\n" + R"({"time":"2027-01-01T10:00:00.100Z","ru)", 1},
      {"a torn line with nothing before it", R"({"time":)", 0},
      {"a whole line that lost only its newline", whole + "\n" + whole, 2},
      {"whole lines only", whole + "\n", 1},
      {"an empty file", "", 0},
  };
  const std::string path = dir / EventFile::kFileName;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Analytics::Reset();
    WriteRaw(path, c.before);
    Analytics::ProgressionEvent(ProgressionStatus::Start, "3");
    Analytics::AdEvent(AdKind::Banner, AdStatus::Requested);

    const std::vector<Json> events = Events(dir.path());
    ASSERT_EQ(events.size(), c.oldLines + 2);
    EXPECT_EQ(events[c.oldLines]["status"], "start");
    EXPECT_EQ(events[c.oldLines + 1]["ad"], "banner");
    // Line by line, every line but the torn one is a JSON object.
    std::istringstream raw(Slurp(path));
    std::string line;
    int unreadable = 0;
    while (std::getline(raw, line)) unreadable += !Json::parse(line, nullptr, false).is_object();
    EXPECT_LE(unreadable, 1);
    EXPECT_EQ(Slurp(path).back(), '\n');
  }
}

TEST(EventFileRead, SkipsWhatIsNotACompleteObjectLine) {
  TempDir dir;
  const std::string path = dir / "events.jsonl";
  WriteRaw(path, "{\"a\":1}\n\n[1,2]\n{\"b\":\n{\"c\":3}\n{\"d\":4}");
  EXPECT_EQ(EventFile::Read(path), (std::vector<std::string>{"{\"a\":1}", "{\"c\":3}"}));
  EXPECT_TRUE(EventFile::Read(dir / "missing.jsonl").empty());
}

TEST(EventFileRotation, AtOneMegabyteOneOlderFileIsKept) {
  TempDir dir;
  EventFile file;
  ASSERT_TRUE(file.Open(dir.path()));
  const std::string pad(100, 'x');
  auto line = [&](int i) { return "{\"n\":" + std::to_string(i) + ",\"pad\":\"" + pad + "\"}"; };
  // Enough for two rotations: the second replaces the first older file.
  const int total = int(2.5 * EventFile::kRotateBytes / (line(0).size() + 1));
  for (int i = 0; i < total; ++i) ASSERT_TRUE(file.Append(line(i)));
  file.Close();

  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{EventFile::kFileName, EventFile::kOlderFileName}));
  const auto olderSize = std::filesystem::file_size(dir / EventFile::kOlderFileName);
  EXPECT_LE(olderSize, EventFile::kRotateBytes);
  EXPECT_GT(olderSize, EventFile::kRotateBytes - line(0).size() - 1);  // full before it moved
  EXPECT_LE(std::filesystem::file_size(dir / EventFile::kFileName), EventFile::kRotateBytes);

  // The two files hold the newest lines in order, none lost at the seams.
  std::vector<std::string> lines = EventFile::Read(dir / EventFile::kOlderFileName);
  for (const std::string& l : EventFile::Read(dir / EventFile::kFileName)) lines.push_back(l);
  ASSERT_FALSE(lines.empty());
  const int first = Json::parse(lines[0])["n"];
  EXPECT_GT(first, 0);
  for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], line(first + int(i)));
  EXPECT_EQ(first + int(lines.size()), total);
}

TEST(EventFileRotation, AReopenedFileRotatesByItsSizeOnDisk) {
  TempDir dir;
  WriteRaw(dir / EventFile::kFileName, std::string(EventFile::kRotateBytes - 5, ' ') + "\n");
  EventFile file;
  ASSERT_TRUE(file.Open(dir.path()));
  ASSERT_TRUE(file.Append("{\"n\":1}"));
  EXPECT_EQ(std::filesystem::file_size(dir / EventFile::kOlderFileName), EventFile::kRotateBytes - 4);
  EXPECT_EQ(EventFile::Read(dir / EventFile::kFileName), (std::vector<std::string>{"{\"n\":1}"}));
}

TEST(AnalyticsRun, TwoLaunchesWriteTwoRunIds) {
  TempDir profile;
  for (int launch = 0; launch < 2; ++launch) {
    const RunResult r = RunLongshot({"--headless", "--frames", "5", "--profile", profile.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  std::vector<std::string> runs;  // in the order they first appear
  for (const Json& e : Events(profile.path())) {
    const std::string run = e["run"];
    EXPECT_TRUE(Shaped(run, std::string(32, 'f'))) << run;
    if (runs.empty() || runs.back() != run) {
      runs.push_back(run);
      EXPECT_EQ(e["seq"], 0);  // each launch numbers its lines from the start
    }
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NE(runs[0], runs[1]);
}
