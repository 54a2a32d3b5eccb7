#pragma once
// The JSON save file "GameData.json" beside the preference store. No component of the game
// contributes to it yet, so it carries its default record.
#include <optional>
#include <string>
#include <vector>

#include "game/common.h"
#include "game/data/data_holder.h"
#include "game/data/singleton.h"

namespace game {

struct SaveGameData {
  struct Storages {
    std::vector<int> objects;
  };
  std::vector<Storages> storages = std::vector<Storages>(4);
  std::vector<int> carWheelsLvl = std::vector<int>(4, -1);
  int carGunLvl = -1;
  int carBumperLvl = -1;
  int carTeslaLvl = -1;

  /// Indented JSON with the members in declaration order.
  std::string ToJson() const;
  /// Parses a save file; members missing from the text keep their defaults. False with a
  /// description on text that is not a save record.
  static bool FromJson(const std::string& text, SaveGameData& out, std::string& error);
};

/// A component taking part in loading and saving.
class ISaveData {
 public:
  virtual ~ISaveData() = default;
  virtual void LoadData(const SaveGameData& /*data*/) {}
  virtual void SaveData(SaveGameData& /*data*/) {}
};

class DataHandler {
 public:
  DataHandler(std::string path, std::string fileName) : path(std::move(path)), fileName(std::move(fileName)) {}
  /// The stored record, or none when the file is missing (silently) or unreadable (logged,
  /// naming the file). A file that is not a save record is moved aside to
  /// "GameData.json.corrupt-<time>" first, so that nothing writes over it.
  std::optional<SaveGameData> Load() const;
  /// Replaces the file in one step (never a torn or empty file, whenever the game dies); a
  /// failure is logged, leaves the old file and changes nothing in memory.
  bool Save(const SaveGameData& saveGameData) const;
  std::string FullPath() const;

  std::string path;
  std::string fileName;
};

class SaveDataManager : public Component, public ISingleton, public Singleton<SaveDataManager> {
 public:
  ~SaveDataManager() override;

  void Init() override;
  void StartGame();
  void LoadGame();
  void NewGame();
  void SaveGame();
  std::vector<ISaveData*> FindAllSaveDataObjects() const;

  SaveGameData saveGameData;
  std::optional<DataHandler> dataHandler;
  std::vector<ISaveData*> saveDataObjects;
};

}  // namespace game
