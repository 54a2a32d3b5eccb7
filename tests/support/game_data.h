#pragma once
// The tuning record for tests that build their worlds in code: registered as the "GameData"
// asset and initialised (its Default), with the code's defaults for every value.
#include <memory>

#include "engine/core/core.h"
#include "game/data/game_data.h"

inline game::GameData* AddGameData() {
  auto d = std::make_unique<game::GameData>();
  d->name = "GameData";
  auto* data = static_cast<game::GameData*>(eng::Assets().Add(std::move(d)));
  data->Init();
  return data;
}
