#include "targets.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/json.h"

namespace fs = std::filesystem;
using namespace eng;

namespace fuzz {

namespace {

// Sound recipes longer than this are not rendered: a recipe may ask for minutes of sound, and
// making it is time, not a fault (the reader's own limits are what is fuzzed).
constexpr size_t kMaxRenderedSamples = 44100 * 30;

// A scratch folder of this process, removed at exit.
struct Scratch {
  fs::path root = fs::temp_directory_path() / ("longshot-fuzz-" + std::to_string(getpid()));
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
const fs::path& ScratchRoot() {
  static Scratch scratch = [] {
    // The fuzzers' child processes end without their destructors: clear what dead ones left.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("longshot-fuzz-", 0) == 0 && !fs::exists("/proc/" + name.substr(14), ec)) fs::remove_all(e.path(), ec);
    }
    return Scratch();
  }();
  return scratch.root;
}

// The checkout's data/ folder (or LONGSHOT_DATA): the shipped templates and assets.
std::string ShippedData() {
  if (const char* env = std::getenv("LONGSHOT_DATA")) return env;
  return LONGSHOT_FUZZ_DATA;
}

// The one world the targets build in; its scene folder is empty, so a scene check builds only
// the scene a target registers.
World& TheWorld() {
  static World* world = [] {
    Log::SetPrint(false);
    auto* w = new World();  // lives as long as the process, as the game's does
    fs::create_directories(ScratchRoot() / "empty" / "scenes");
    w->dataRoot = (ScratchRoot() / "empty").string();
    return w;
  }();
  return *world;
}

// Which data Assets() holds: the asset targets load their own folders into it.
bool gShippedLoaded = false;

void LoadShipped() {
  if (gShippedLoaded) return;
  std::vector<std::string> errors;
  // Templates are built by the scenes that use them; the shipped data is known to pass.
  Assets().LoadFolder(ShippedData(), errors, false);
  gShippedLoaded = true;
}

bool Parse(const uint8_t* data, size_t size, Json& out) {
  out = Json::parse(data, data + size, nullptr, false);
  return !out.is_discarded();
}

bool BuildScene(Json scene) {
  World& world = TheWorld();
  world.RegisterSceneJson("FuzzScene", std::move(scene));
  std::vector<std::string> errors;
  return world.CheckScenes(errors);
}

bool Scene(const uint8_t* data, size_t size) {
  Json j;
  if (!Parse(data, size, j)) return false;
  LoadShipped();
  return BuildScene(std::move(j));
}

bool Template(const uint8_t* data, size_t size) {
  Json j;
  if (!Parse(data, size, j)) return false;
  LoadShipped();
  Assets().AddTemplate("FuzzTemplate", std::move(j), "FuzzTemplate.json");
  return BuildScene(Json::parse(R"({"objects": [{"template": "FuzzTemplate"}]})"));
}

// A data folder holding the shipped assets with one file replaced by the input, and a stub
// for every shipped template (asset fields naming templates are checked against the names).
const fs::path& AssetFolder() {
  static const fs::path root = [] {
    const fs::path dir = ScratchRoot() / "assets";
    const fs::path shipped = ShippedData();
    fs::create_directories(dir / "templates");
    fs::copy(shipped / "assets", dir / "assets", fs::copy_options::recursive);
    for (const auto& e : fs::directory_iterator(shipped / "templates"))
      if (e.path().extension() == ".json") std::ofstream(dir / "templates" / e.path().filename()) << "{\"name\": \"stub\"}";
    return dir;
  }();
  return root;
}

bool AssetFile(const char* relative, const uint8_t* data, size_t size) {
  const fs::path folder = AssetFolder();
  {
    std::ofstream out(folder / relative, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::vector<std::string> errors;
  gShippedLoaded = false;
  TheWorld();
  return Assets().LoadFolder(folder.string(), errors, false);
}

bool GameData(const uint8_t* data, size_t size) { return AssetFile("assets/game_data.json", data, size); }
bool Cards(const uint8_t* data, size_t size) { return AssetFile("assets/unit_cards.json", data, size); }

bool Sound(const uint8_t* data, size_t size) {
  static const fs::path folder = [] {
    const fs::path dir = ScratchRoot() / "sound";
    fs::create_directories(dir / "assets" / "sounds");
    return dir;
  }();
  {
    std::ofstream out(folder / "assets" / "sounds" / "fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::vector<std::string> errors;
  gShippedLoaded = false;
  TheWorld();
  if (!Assets().LoadFolder(folder.string(), errors, false)) return false;
  for (SoundRecipe* r : Assets().All<SoundRecipe>())
    if (r->length() * float(r->frequency()) <= float(kMaxRenderedSamples)) r->Synthesise();
  return true;
}

}  // namespace

const std::vector<Target>& Targets() {
  static const std::vector<Target> targets = {
      {"scene", Scene},
      {"template", Template},
      {"game_data", GameData},
      {"cards", Cards},
      {"sound", Sound},
  };
  return targets;
}

bool ParsesAsJson(const uint8_t* data, size_t size) {
  Json j;
  return Parse(data, size, j);
}

const Target* FindTarget(const std::string& name) {
  for (const Target& t : Targets())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace fuzz
