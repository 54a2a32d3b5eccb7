// Fonts: DejaVu Sans read with stb_truetype, glyph metrics, and signed-distance glyphs baked
// on demand into one atlas (so text stays sharp at any size and outlines cost nothing).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/ui/ui_internal.h"

namespace eng {
namespace ui_detail {

namespace {

// Finds and loads the regular and bold faces on first demand, decodes UTF-8, and answers with
// cached metrics, kerning and atlas cells. Metrics are kept in fractions of an em, so one entry
// serves every text size. Ensure must have succeeded before a face is asked for glyphs, since
// Glyph, Kern and Baked read the parsed font directly. Baked builds on Glyph: it renders the
// distance field, asks the atlas shared by both faces for a place and widens the range of dirty
// rows. Glyph caches and atlas must be dropped together, as SetFontDirectory does, because glyphs
// hold coordinates into the atlas.
constexpr const char* kRegularFile = "DejaVuSans.ttf";
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

// The first source that is set wins alone: a folder given by the setting or the environment isn't
// backed up by the system folders if it turns out wrong. An empty variable counts as unset.
std::vector<std::string> SearchFolders(const std::string& setting) {
  if (!setting.empty()) return {setting};
  if (const char* env = std::getenv("LONGSHOT_FONT_DIR"); env && *env) return {env};
  return {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"};
}

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !out.empty();
}

}  // namespace

// The lead byte gives the number of bytes to follow, each adding six bits. For C3 A9 the lead
// leaves 3, and (3 << 6) | 0x29 is 0xE9, an e with an acute accent.
std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  auto continuation = [&](size_t k) { return k < s.size() && (static_cast<unsigned char>(s[k]) >> 6) == 0x2; };
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // -1 marks a byte that can't start a character: a continuation byte, or 0xF8 and above.
    const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    uint32_t cp = extra <= 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    int k = 1;
    while (extra > 0 && k <= extra && continuation(i + k)) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      ++k;
    }
    if (extra < 0 || k <= extra) {
      // A stray byte or a cut-short sequence: one replacement mark for all of it.
      out.push_back(0xFFFD);
      // `k` is at least 1, so the loop moves on. For E2 82 followed by 'A' it is 2: one mark is
      // written and the 'A' is read next as itself.
      i += size_t(k);
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

// ---- Font ----

bool Font::Load(const std::string& path, std::string& error) {
  std::vector<unsigned char> bytes;
  if (!ReadFile(path, bytes)) {
    error = "can't read " + path;
    return false;
  }
  auto info = std::make_shared<stbtt_fontinfo>();
  if (!stbtt_InitFont(info.get(), bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
    error = path + " is not a TrueType font";
    return false;
  }
  // Members change only from here on, so a failed load leaves the face as it was. stb keeps a
  // pointer into these bytes instead of a copy, so `data_` must live as long as `info_` and not be
  // resized.
  data_ = std::move(bytes);
  info->data = data_.data();  // the vector's buffer moved with it, but keep the pointer honest
  info_ = info;
  // Font units to ems: with 2048 units per em, an advance of 1024 becomes 0.5, which is 10 at font
  // size 20.
  emScale_ = stbtt_ScaleForMappingEmToPixels(info.get(), 1.0f);
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(info.get(), &a, &d, &g);
  ascent = a * emScale_;
  descent = d * emScale_;
  lineGap = g * emScale_;
  // Cached glyph indices and kerning mean nothing in another face.
  glyphs_.clear();
  kerning_.clear();
  return true;
}

const GlyphInfo& Font::Glyph(uint32_t codepoint) {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  auto* info = static_cast<stbtt_fontinfo*>(info_.get());
  GlyphInfo g;
  g.index = stbtt_FindGlyphIndex(info, int(codepoint));
  // Control characters are left out: they stay at index 0 and are marked empty below.
  if (g.index == 0 && codepoint != '?' && codepoint >= 0x20) {
    // A character the font lacks shows as the replacement mark rather than vanishing.
    const int fallback = stbtt_FindGlyphIndex(info, 0xFFFD);
    g.index = fallback ? fallback : stbtt_FindGlyphIndex(info, '?');
  }
  int adv = 0, lsb = 0;
  stbtt_GetGlyphHMetrics(info, g.index, &adv, &lsb);
  g.advance = adv * emScale_;
  // Empty means nothing to draw; the advance still counts, as for a space.
  g.empty = codepoint < 0x20 || stbtt_IsGlyphEmpty(info, g.index);
  return glyphs_.emplace(codepoint, g).first->second;
}

float Font::Kern(const GlyphInfo& a, const GlyphInfo& b) {
  if (!a.index || !b.index) return 0;
  // The order of the pair matters: 3 then 7 gives 0x300000007, 7 then 3 another key, as the two
  // can kern differently.
  const uint64_t key = (uint64_t(uint32_t(a.index)) << 32) | uint32_t(b.index);
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  const float k = stbtt_GetGlyphKernAdvance(static_cast<stbtt_fontinfo*>(info_.get()), a.index, b.index) * emScale_;
  kerning_.emplace(key, k);
  return k;
}

const GlyphInfo& Font::Baked(uint32_t codepoint) {
  // The entry lives in this font's own cache, so what is written to it here is found by the next
  // call.
  GlyphInfo& g = const_cast<GlyphInfo&>(Glyph(codepoint));
  if (g.baked || g.empty) return g;
  GlyphAtlas& atlas = Fonts::Get().atlas;
  // Glyphs baked earlier have returned above and still draw; new ones come back with `baked`
  // false, which TextQuads skips.
  if (atlas.full) return g;
  auto* info = static_cast<stbtt_fontinfo*>(info_.get());
  int w = 0, h = 0, xoff = 0, yoff = 0;
  const float scale = emScale_ * GlyphAtlas::kEmPixels;
  unsigned char* sdf = stbtt_GetGlyphSDF(info, scale, g.index, GlyphAtlas::kPadding, static_cast<unsigned char>(GlyphAtlas::kOnEdge),
                                         GlyphAtlas::kDistScale, &w, &h, &xoff, &yoff);
  if (!sdf) {
    // Remembered as empty, so the outline isn't tried again on each call.
    g.empty = true;
    return g;
  }
  int x = 0, y = 0;
  if (!atlas.Place(w, h, x, y)) {
    stbtt_FreeSDF(sdf, nullptr);
    // Stops later attempts for both faces, so the warning is logged once until SetFontDirectory
    // empties the atlas.
    atlas.full = true;
    LogWarning("UI: the glyph atlas is full; further characters are not drawn");
    return g;
  }
  for (int row = 0; row < h; ++row)
    std::memcpy(&atlas.pixels[size_t(y + row) * GlyphAtlas::kSize + x], sdf + size_t(row) * w, size_t(w));
  stbtt_FreeSDF(sdf, nullptr);
  // The dirty rows are inclusive, and max below min means none. From 0 and -1, a cell at y = 40 of
  // height 10 gives 40 to 49; one at y = 1 then widens that to 1 to 49.
  atlas.dirtyMinY = atlas.dirtyMaxY < atlas.dirtyMinY ? y : std::min(atlas.dirtyMinY, y);
  atlas.dirtyMaxY = std::max(atlas.dirtyMaxY, y + h - 1);
  // stb gives the cell's top-left in raster pixels with y down; the UI's y is up.
  const float inv = 1.0f / GlyphAtlas::kEmPixels;
  // With yoff = -30 and h = 40 the cell reaches from 10 pixels below the baseline to 30 above it.
  g.quadMin = {xoff * inv, -(yoff + h) * inv};
  g.quadMax = {(xoff + w) * inv, -yoff * inv};
  const float texel = 1.0f / GlyphAtlas::kSize;
  g.uvMin = {x * texel, (y + h) * texel};  // bottom of the cell
  g.uvMax = {(x + w) * texel, y * texel};
  g.baked = true;
  return g;
}

// ---- atlas ----

bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
  // Allocated on first use, and again after SetFontDirectory has cleared it.
  if (pixels.empty()) pixels.assign(size_t(kSize) * kSize, 0);
  // Cells fill shelves from left to right with a texel between them, so filtering doesn't pick up
  // a neighbour. A full shelf starts the next one below its tallest cell: from y = 1 with height
  // 20 that is y = 22.
  if (shelfX + w + 1 > kSize) {
    shelfX = 1;
    shelfY += shelfHeight + 1;
    shelfHeight = 0;
  }
  if (shelfY + h + 1 > kSize || w + 2 > kSize) return false;
  x = shelfX;
  y = shelfY;
  shelfX += w + 1;
  shelfHeight = std::max(shelfHeight, h);
  return true;
}

// ---- the font library ----

Fonts& Fonts::Get() {
  static Fonts fonts;
  return fonts;
}

bool Fonts::Ensure() {
  // One attempt only, whatever its outcome: a failure is neither retried nor logged again until
  // SetFontDirectory resets `tried`.
  if (tried) return regular.loaded();
  tried = true;
  error.clear();
  std::vector<std::string> searched;
  std::string lastProblem;
  for (const std::string& dir : SearchFolders(directory)) {
    const std::string path = (std::filesystem::path(dir) / kRegularFile).string();
    searched.push_back(path);
    if (!std::filesystem::exists(path)) continue;
    // A file that exists but won't load doesn't end the search; its problem is kept for the final
    // message.
    if (!regular.Load(path, lastProblem)) continue;
    const std::string boldPath = (std::filesystem::path(dir) / kBoldFile).string();
    std::string boldProblem;
    if (!bold.Load(boldPath, boldProblem)) LogWarning("UI: no bold font (", boldProblem, "); bold text uses the regular face");
    return true;
  }
  std::string list;
  for (const auto& p : searched) list += (list.empty() ? "" : ", ") + p;
  error = "UI: can't load the font " + std::string(kRegularFile) + "; searched " + list +
          (lastProblem.empty() ? "" : " (" + lastProblem + ")") +
          ". Install fonts-dejavu-core or set LONGSHOT_FONT_DIR; text is not drawn.";
  LogError(error);
  return false;
}

}  // namespace ui_detail

void SetFontDirectory(const std::string& dir) {
  auto& fonts = ui_detail::Fonts::Get();
  fonts.directory = dir;
  // Nothing is loaded here; the next Ensure searches again.
  fonts.tried = false;
  fonts.regular = {};
  fonts.bold = {};
  // Cells in the atlas belong to the faces just dropped.
  fonts.atlas.pixels.clear();
  fonts.atlas.shelfX = fonts.atlas.shelfY = 1;
  fonts.atlas.shelfHeight = 0;
  fonts.atlas.full = false;
  fonts.atlas.dirtyMinY = 0;
  fonts.atlas.dirtyMaxY = -1;
  // Lets whoever remembers the old number see that earlier atlas coordinates are void.
  ++fonts.atlas.generation;
}

bool FontsAvailable() { return ui_detail::Fonts::Get().Ensure(); }

std::string FontError() {
  auto& fonts = ui_detail::Fonts::Get();
  // Forces the attempt, so an empty string means the font loaded rather than that nobody has
  // tried.
  fonts.Ensure();
  return fonts.error;
}

}  // namespace eng
