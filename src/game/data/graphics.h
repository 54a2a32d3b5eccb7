#pragma once
// The graphics quality: three designer presets (data/assets/graphics.json) of what a frame
// spends (shadow map, render scale, multisampling), the quality a screen gets when the player has
// chosen none (a large screen, more pixels to fill, gets a lower one), and the bounds of dynamic
// resolution. Only the pixels depend on it: the game's simulation never reads any of it.
#include <string>
#include <vector>

#include "engine/render/render.h"
#include "game/common.h"

namespace game {

enum class Quality { Low = 0, Medium = 1, High = 2 };
inline constexpr int kQualities = 3;

/// JSON: {"type": "GraphicsSettings", "name": "Graphics",
///   "low": {"shadowMapSize": 512, "smoothShadows": false, "renderScale": 0.5, "msaaSamples": 0},
///   "medium": {...}, "high": {...},
///   "displayDefaults": [{"minPixels": 0, "quality": "high"}, {"minPixels": 2500000, "quality": "medium"}],
///   "dynamicResolution": {"minScale": 0.5, "step": 0.1, "lateFactor": 1.2, "lateFrames": 8,
///                         "onTimeFrames": 90, "maxWait": 1440}}
class GraphicsSettings : public Asset {
 public:
  struct Preset {
    RenderQuality render;
    void Read(Fields& f);
  };
  /// Screens of at least minPixels (width × height) default to this quality; the entry with the
  /// largest minPixels a screen reaches wins.
  struct DisplayDefault {
    int minPixels = 0;
    Quality quality = Quality::High;
    void Read(Fields& f);
  };
  struct Dynamic {
    DynamicResolution settings;
    void Read(Fields& f);
  };

  Preset presets[kQualities];  // by Quality
  std::vector<DisplayDefault> displayDefaults;
  Dynamic dynamicResolution;

  void Read(Fields& f) override;
  /// The record loaded with the assets; nullptr when the data has none.
  static const GraphicsSettings* Loaded();
};

namespace graphics {
/// "low", "medium", "high"; false for anything else.
bool QualityNamed(const std::string& name, Quality& out);
const char* QualityName(Quality q);
/// The quality a screen of `pixels` (width × height) gets by default.
Quality DefaultFor(int pixels);
/// The stored quality; the default for the current screen when none is stored, or when the
/// stored value is not a quality (then with a warning naming the key).
Quality Current();
/// Whether dynamic resolution is on (stored; on unless switched off).
bool DynamicOn();
/// Hands the current quality and dynamic resolution to the running render system (nothing
/// without one, or without the designer record).
void Apply();
}  // namespace graphics

}  // namespace game
