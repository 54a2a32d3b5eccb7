#pragma once
// The fuzz targets: each takes one designer file's bytes and reads them the way the game reads
// that file. They are plain functions, so the libFuzzer programs (LONGSHOT_FUZZ) and the replay
// test of the saved inputs under fuzz/regressions/ run the very same code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Target {
  const char* name;  // fuzz_<name> is its program, fuzz/regressions/<name>/ its saved inputs
  /// Reads the input; true when the loader accepted it (a refusal is an answer too: only a
  /// crash, a hang or a sanitizer report is a fault).
  bool (*read)(const uint8_t* data, size_t size);
};

/// scene: a scene file, built by the scene builder against the shipped templates and assets
///   (without waking it, as the start-up check builds every scene).
/// template: a template file, instanced by a one-object scene.
/// game_data, cards: data/assets/game_data.json or unit_cards.json replaced by the input, and
///   the whole asset folder loaded as the start-up does (with the checks across files).
/// sound: a sound file (data/assets/sounds/*.json) read alone, each recipe then rendered.
const std::vector<Target>& Targets();
/// The JSON library parses the bytes without an error. The fuzz programs pass only such
/// inputs to the readers, so their time goes past the parse; a parse that throws where it
/// should refuse is kept under regressions/, whose replay calls the readers with any bytes.
bool ParsesAsJson(const uint8_t* data, size_t size);
const Target* FindTarget(const std::string& name);

}  // namespace fuzz
