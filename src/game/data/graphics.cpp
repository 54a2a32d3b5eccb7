/*
 * Chooses the render settings from the player's stored choice, or from the display's pixel count
 * when there is none. GraphicsSettings loads and range-checks the presets, the per-display
 * defaults and the dynamic resolution tuning. Current settles on one quality, and Apply passes its
 * preset and the dynamic resolution settings to the RenderSystem. Apply must be called again after
 * a stored setting changes, because nothing here watches the store.
 */
#include "game/data/graphics.h"

#include "engine/platform/platform.h"
#include "game/data/progress.h"

namespace game {

LONGSHOT_ASSET(GraphicsSettings);

namespace {
// The position is the numeric value of the Quality, since names and values are converted by index.
// The same words are the JSON keys of the presets.
constexpr const char* kNames[kQualities] = {"low", "medium", "high"};
}

void GraphicsSettings::Preset::Read(Fields& f) {
  f.Required("shadowMapSize", render.shadowMapSize);
  f.Required("smoothShadows", render.smoothShadows);
  f.Required("renderScale", render.renderScale);
  f.Required("msaaSamples", render.msaaSamples);
  if (render.shadowMapSize < 0 || render.shadowMapSize > 8192)
    f.Context().Error(f.Pointer() + "/shadowMapSize", "must be 0 (no shadows) .. 8192");
  // The negated range test also refuses NaN, which would slip through a pair of "outside"
  // comparisons.
  if (!(render.renderScale >= 0.25f && render.renderScale <= 1))
    f.Context().Error(f.Pointer() + "/renderScale", "must be 0.25 .. 1");
  if (render.msaaSamples < 0 || render.msaaSamples > 16) f.Context().Error(f.Pointer() + "/msaaSamples", "must be 0 .. 16");
}

void GraphicsSettings::DisplayDefault::Read(Fields& f) {
  std::string name;
  f.Required("minPixels", minPixels);
  f.Required("quality", name);
  // On an unknown name the quality member keeps its earlier value, because QualityNamed writes its
  // output only on a match.
  if (!graphics::QualityNamed(name, quality))
    f.Context().Error(f.Pointer() + "/quality", "unknown quality \"" + name + "\" (one of low, medium, high)");
}

void GraphicsSettings::Dynamic::Read(Fields& f) {
  f.Required("minScale", settings.minScale);
  f.Required("step", settings.step);
  f.Required("lateFactor", settings.lateFactor);
  f.Required("lateFrames", settings.lateFrames);
  f.Required("onTimeFrames", settings.onTimeFrames);
  f.Required("maxWait", settings.maxWait);
  if (!(settings.minScale >= 0.25f && settings.minScale <= 1)) f.Context().Error(f.Pointer() + "/minScale", "must be 0.25 .. 1");
  if (!(settings.step > 0 && settings.step <= 0.5f)) f.Context().Error(f.Pointer() + "/step", "must be above 0, at most 0.5");
  if (!(settings.lateFactor >= 1)) f.Context().Error(f.Pointer() + "/lateFactor", "must be 1 or more");
  if (settings.lateFrames < 1) f.Context().Error(f.Pointer() + "/lateFrames", "must be 1 or more");
  if (settings.onTimeFrames < 1) f.Context().Error(f.Pointer() + "/onTimeFrames", "must be 1 or more");
  if (settings.maxWait < settings.onTimeFrames) f.Context().Error(f.Pointer() + "/maxWait", "must be at least onTimeFrames");
}

void GraphicsSettings::Read(Fields& f) {
  for (int q = 0; q < kQualities; ++q) f.Required(kNames[q], presets[q]);
  f.Required("displayDefaults", displayDefaults);
  f.Required("dynamicResolution", dynamicResolution);
  if (displayDefaults.empty()) f.Context().Error(f.Pointer() + "/displayDefaults", "needs at least one entry");
}

const GraphicsSettings* GraphicsSettings::Loaded() {
  const auto all = Assets().All<GraphicsSettings>();
  return all.empty() ? nullptr : all.front();
}

namespace graphics {

bool QualityNamed(const std::string& name, Quality& out) {
  for (int q = 0; q < kQualities; ++q)
    if (name == kNames[q]) {
      out = Quality(q);
      return true;
    }
  return false;
}

// The clamp keeps a value outside the enum from indexing past the names.
const char* QualityName(Quality q) { return kNames[std::clamp(int(q), 0, kQualities - 1)]; }

// Picks the entry with the largest minPixels the display reaches, whatever the list order. With
// low from 0 and medium from 1000000, a 1920 x 1080 display (2073600 pixels) gets medium. Of two
// equal thresholds the first wins, and High remains if none is reached.
Quality DefaultFor(int pixels) {
  const GraphicsSettings* gs = GraphicsSettings::Loaded();
  if (!gs) return Quality::High;
  Quality best = Quality::High;
  // Starting below zero lets an entry with minPixels 0 count as reached.
  int reached = -1;
  for (const auto& d : gs->displayDefaults)
    if (pixels >= d.minPixels && d.minPixels > reached) best = d.quality, reached = d.minPixels;
  return best;
}

Quality Current() {
  const int v = progress::Get(Stored::GraphicsQuality);
  if (v >= 0 && v < kQualities) return Quality(v);
  const Quality fallback = DefaultFor(Screen::drawableWidth() * Screen::drawableHeight());
  // The absent value means the player has not chosen yet, which is normal and gives no warning.
  if (v != progress::Absent(Stored::GraphicsQuality)) {
    static int warned = -1000;  // once per bad value, not every frame the screen asks
    if (warned != v) {
      warned = v;
      LogWarning("settings: ", progress::Key(Stored::GraphicsQuality), " holds ", v,
                 ", not a quality (0 low, 1 medium, 2 high); using ", QualityName(fallback));
    }
  }
  return fallback;
}

bool DynamicOn() { return progress::Get(Stored::DynamicResolution) != 0; }

void Apply() {
  RenderSystem* rs = RenderSystem::Instance();
  const GraphicsSettings* gs = GraphicsSettings::Loaded();
  // Without a render system or a settings asset the call does nothing.
  if (!rs || !gs) return;
  rs->SetQuality(gs->presets[int(Current())].render);
  // Works on a copy because the asset is shared and const. The tuning comes from the asset, while
  // the on/off state comes from the player's setting.
  DynamicResolution d = gs->dynamicResolution.settings;
  d.enabled = DynamicOn();
  rs->SetDynamicResolution(d);
}

}  // namespace graphics
}  // namespace game
