/*
 * Keeps the game's save record as JSON on disk and shares it with the components that implement
 * ISaveData. Init leads through StartGame to LoadGame: the file handler is made, the participants
 * are gathered, and the record is then read and handed to each of them. When nothing can be
 * loaded, a default record takes its place and is written at once. Saving runs the other way: the
 * participants write into the shared saveGameData, which then goes to disk whole.
 */
#include "game/services/save_data.h"

#include <filesystem>

#include "engine/core/json.h"
#include "engine/storage/storage.h"
#include "game/services/storage_notice.h"

namespace game {

LONGSHOT_COMPONENT(SaveDataManager);

namespace {
using Ordered = nlohmann::ordered_json;

// A missing member is a success that leaves the default in place. A present one replaces the
// default whole, whatever its length: a "carWheelsLvl" of [2] leaves one element, not four.
bool ReadIntArray(const Json& j, const char* name, std::vector<int>& out, std::string& error) {
  if (!j.contains(name)) return true;
  const Json& a = j[name];
  if (!a.is_array()) {
    error = std::string("member \"") + name + "\" is not an array";
    return false;
  }
  out.clear();
  for (const Json& v : a) {
    // A number written as 2.0 is parsed as a float, so it is refused as well.
    if (!v.is_number_integer()) {
      error = std::string("member \"") + name + "\" holds a value that is not an integer";
      return false;
    }
    out.push_back(v.get<int>());
  }
  return true;
}

bool ReadInt(const Json& j, const char* name, int& out, std::string& error) {
  if (!j.contains(name)) return true;
  if (!j[name].is_number_integer()) {
    error = std::string("member \"") + name + "\" is not an integer";
    return false;
  }
  out = j[name].get<int>();
  return true;
}
}  // namespace

std::string SaveGameData::ToJson() const {
  // The ordered type keeps members as inserted; nlohmann's default object type sorts keys by name
  // and would put carBumperLvl first.
  Ordered j;
  Ordered list = Ordered::array();
  for (const Storages& s : storages) {
    Ordered entry;
    entry["objects"] = s.objects;
    list.push_back(entry);
  }
  j["storages"] = list;
  j["carWheelsLvl"] = carWheelsLvl;
  j["carGunLvl"] = carGunLvl;
  j["carBumperLvl"] = carBumperLvl;
  j["carTeslaLvl"] = carTeslaLvl;
  return j.dump(4);
}

bool SaveGameData::FromJson(const std::string& text, SaveGameData& out, std::string& error) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = e.what();
    return false;
  }
  if (!j.is_object()) {
    error = "the file does not hold a JSON object";
    return false;
  }
  // Everything is read into this local record, so a failure halfway leaves the caller's record
  // untouched.
  SaveGameData data;
  if (j.contains("storages")) {
    if (!j["storages"].is_array()) {
      error = "member \"storages\" is not an array";
      return false;
    }
    // The default record already holds four entries; without the clear, a file with four would
    // load as eight.
    data.storages.clear();
    for (const Json& s : j["storages"]) {
      if (!s.is_object()) {
        error = "member \"storages\" holds an entry that is not an object";
        return false;
      }
      // An object without "objects" still becomes an entry, with an empty list, so the entries
      // after it keep their index.
      Storages entry;
      if (!ReadIntArray(s, "objects", entry.objects, error)) return false;
      data.storages.push_back(entry);
    }
  }
  if (!ReadIntArray(j, "carWheelsLvl", data.carWheelsLvl, error) || !ReadInt(j, "carGunLvl", data.carGunLvl, error) ||
      !ReadInt(j, "carBumperLvl", data.carBumperLvl, error) || !ReadInt(j, "carTeslaLvl", data.carTeslaLvl, error))
    return false;
  out = std::move(data);
  return true;
}

std::string DataHandler::FullPath() const { return JoinPath(path, fileName); }

std::optional<SaveGameData> DataHandler::Load() const {
  const std::string full = FullPath();
  std::error_code ec;
  // The error_code form doesn't throw; a check that fails counts as a missing file.
  if (!std::filesystem::exists(full, ec)) return std::nullopt;
  std::string text, error;
  if (!ReadTextFile(full, text, error)) {
    // Unreadable is not damaged (permissions, a folder in its place): leave it as it is.
    LogError("Can't load the save file ", full, ": ", error);
    return std::nullopt;
  }
  SaveGameData data;
  if (!SaveGameData::FromJson(text, data, error)) {
    // Written over, the file would be gone; kept aside, someone can still look into it.
    const std::string aside = MoveAsideCorrupt(full);
    LogError("Can't load the save file ", full, ": ", error, "; ",
             aside.empty() ? "it is left where it is" : "it is kept as " + aside, " and a new one is started");
    return std::nullopt;
  }
  return data;
}

bool DataHandler::Save(const SaveGameData& saveGameData) const {
  const std::string full = FullPath();
  std::string error;
  if (!EnsureFolder(path)) {
    LogError("Can't save ", full, ": cannot create the folder ", path);
    return false;
  }
  if (!ReplaceTextFile(full, saveGameData.ToJson(), error)) {
    LogError(error);
    return false;
  }
  return true;
}

SaveDataManager::~SaveDataManager() = default;

void SaveDataManager::Init() {
  Claim(this);
  // Whoever loads the game's files shows when they can't be written.
  StorageNotice::Ensure();
  StartGame();
}

void SaveDataManager::StartGame() {
  // The handler must exist before LoadGame, NewGame or SaveGame runs, as each dereferences it
  // without a check.
  dataHandler.emplace(DataFolder(), "GameData.json");
  saveDataObjects = FindAllSaveDataObjects();
  LoadGame();
}

void SaveDataManager::LoadGame() {
  std::optional<SaveGameData> loaded = dataHandler->Load();
  if (loaded) saveGameData = *loaded;
  else NewGame();
  for (ISaveData* o : saveDataObjects) o->LoadData(saveGameData);
}

void SaveDataManager::NewGame() {
  saveGameData = SaveGameData();
  dataHandler->Save(saveGameData);
}

void SaveDataManager::SaveGame() {
  // All participants write into one record in list order, so the last one to set a member wins,
  // and members nobody sets keep their value.
  for (ISaveData* o : saveDataObjects) o->SaveData(saveGameData);
  dataHandler->Save(saveGameData);
}

// ISaveData is not derived from Component, so only a dynamic_cast on the whole object can find it.
// The pointers returned are not owned.
std::vector<ISaveData*> SaveDataManager::FindAllSaveDataObjects() const {
  std::vector<ISaveData*> out;
  for (Component* c : FindObjectsOfType<Component>())
    if (auto* s = dynamic_cast<ISaveData*>(c)) out.push_back(s);
  return out;
}

}  // namespace game
