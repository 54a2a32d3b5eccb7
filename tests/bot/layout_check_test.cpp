// longshot --check-layout: every screen at every window shape, on the shipped data and on data
// with a fault laid into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "support/paths.h"
#include "support/run_binary.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using eng::Json;

namespace {

std::vector<std::string> Lines(const std::string& s) { return OutputLines(s); }

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

// Every screen of the shipped data, between levels and in them, holds up on every shape: with
// and without a notch nothing overlaps, every text fits and every control stays in the safe area,
// clear of the banner.
TEST(CheckLayout, TheShippedScreensPassOnEveryShape) {
  const RunResult r = RunLongshot({"--check-layout"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  const Json j = Json::parse(lines[0]);
  EXPECT_EQ(j["screens"], Json({"menu", "board", "squad", "card 0", "level", "pause", "settings", "won", "lost"}));
  EXPECT_EQ(j["sizes"].size(), 8u);
  EXPECT_GT(j["elements"].get<int>(), 0);
}

// A copy of the shipped data whose money counter sits on the level counter, whose retry label
// is too long for its button, and whose sniper HUD is laid out on the whole screen instead of
// above the banner (the stick comes down onto it): the check names each, at each shape, and fails.
TEST(CheckLayout, AFaultInTheHudIsNamedAtEveryShape) {
  TempDir dir;
  const fs::path root = fs::path(dir.path()) / "data";
  fs::copy(DataDir(), root, fs::copy_options::recursive);
  const fs::path mainScene = root / "scenes" / "Main.json";
  Json scene = Json::parse(std::ifstream(mainScene));
  Json* hud = nullptr;
  for (Json& o : scene["objects"]) {
    if (o["name"] == "HUD") hud = &o;
    if (o["name"] == "SniperHUD")
      for (Json& c : o["components"])
        if (c["type"] == "CanvasScaler") c["safeArea"] = false;
  }
  ASSERT_NE(hud, nullptr);
  for (Json& child : (*hud)["children"]) {
    if (child["name"] != "Money" && child["name"] != "Retry Button") continue;
    Json& rect = child["components"][0];
    ASSERT_EQ(rect["type"], "RectTransform");
    if (child["name"] == "Money") rect["anchorMin"] = rect["anchorMax"] = Json({0.5, 1}), rect["anchoredPosition"] = Json({0, -80});
    if (child["name"] == "Retry Button") child["children"][0]["components"][1]["text"] = "RETRY THE WHOLE LEVEL FROM THE START";
  }
  std::ofstream(mainScene) << scene.dump(2);

  const RunResult r = RunLongshot({"--check-layout", "--data", root.string(), "--safe-area", "0,0,0,0"});
  ASSERT_EQ(r.exitCode, 1) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  for (const char* size : {"1280x720", "2400x1080", "1024x768", "720x1280"}) {
    SCOPED_TRACE(size);
    bool overlap = false, tooLong = false, underBanner = false;
    // The level counter shows on the menu (and after a win), the retry button in play.
    for (const std::string& line : lines) {
      if (StartsWith(line, std::string("menu ") + size + ":"))
        overlap = overlap || (line.find("HUD/Level Counter") != std::string::npos && line.find("HUD/Money") != std::string::npos &&
                              line.find(" overlaps ") != std::string::npos);
      if (StartsWith(line, std::string("level ") + size + ":")) {
        tooLong = tooLong || line.find("HUD/Retry Button/Arrow text \"RETRY THE WHOLE LEVEL FROM THE START\" does not fit its box") !=
                               std::string::npos;
        underBanner = underBanner ||
                      (line.find("SniperHUD/Stick") != std::string::npos && line.find(" lies under the banner") != std::string::npos);
      }
    }
    EXPECT_TRUE(overlap) << r.out;
    EXPECT_TRUE(tooLong) << r.out;
    EXPECT_TRUE(underBanner) << r.out;
  }
}

TEST(CheckLayout, BadArgumentsAreRefused) {
  const std::vector<std::vector<std::string>> cases = {
      {"--check-layout", "--autoplay"},
      {"--check-layout", "--headless"},
      {"--check-layout", "--screen", "board"},
      {"--check-layout", "--profile", "/tmp"},
      {"--safe-area", "90,0,90"},
      {"--safe-area", "90,0,90,30,5"},
      {"--safe-area", "-1,0,0,0"},
      {"--safe-area", "a,b,c,d"},
      {"--safe-area"},
  };
  for (const auto& args : cases) {
    const RunResult r = RunLongshot(args);
    EXPECT_EQ(r.exitCode, 2) << args.back();
    EXPECT_NE(r.err.find(args.size() > 1 && args[0] == "--safe-area" ? "--safe-area" : args[0]), std::string::npos) << r.err;
  }
}
