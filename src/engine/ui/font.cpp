// Fonts: DejaVu Sans read with stb_truetype, glyph metrics, and signed-distance glyphs baked
// on demand into one atlas (so text stays sharp at any size and outlines cost nothing).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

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

// ---- baked glyphs kept between runs ----
//
// One file per face: a header (the key: a hash of the font's bytes and of everything that shapes
// a bake; the body's length and checksum) and the cells by glyph index. A file that does not
// match in every respect is ignored and rewritten whole; one that cannot be read or written only
// costs the bakes. The cells go into the atlas in the order the text asks for them, as fresh
// bakes would, so the atlas (and every picture of text) is the same with or without the file.

constexpr char kCacheMagic[8] = {'L', 'S', 'G', 'L', 'Y', 'P', '1', '\n'};
// Bump when the baking code changes what it makes for the same font and settings.
constexpr uint32_t kBakeVersion = 1;

struct CacheHeader {
  char magic[8];
  uint64_t key;
  uint64_t length;
  uint64_t checksum;
};

struct CellHeader {
  int32_t index;
  int16_t w, h, xoff, yoff;  // w == 0: the glyph has no outline
};

struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  // Eight bytes a step, for the font file (a byte at a time costs a millisecond of the start);
  // the shift folds the high bits down, which the multiply alone never carries.
  void AddWords(const unsigned char* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w = 0;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 0x100000001b3ull;
      h ^= h >> 32;
    }
    Add(p + i, n - i);
  }
  template <class T>
  void AddValue(const T& v) {
    Add(&v, sizeof v);
  }
};

uint64_t Checksum(const char* data, size_t n) {
  Fnv f;
  f.Add(data, n);
  return f.h;
}

}  // namespace

struct Font::SdfCache {
  std::string path;  // empty: nothing is kept
  uint64_t key = 0;
  bool changed = false;        // holds bakes the file lacks
  std::map<int, SdfCell> cells;   // by glyph index; ordered so the same cells make the same file
};

namespace {

uint64_t CacheKey(const std::vector<unsigned char>& font) {
  Fnv f;
  f.AddWords(font.data(), font.size());
  f.AddValue(font.size());
  f.AddValue(kBakeVersion);
  f.AddValue(GlyphAtlas::kEmPixels);
  f.AddValue(GlyphAtlas::kPadding);
  f.AddValue(GlyphAtlas::kOnEdge);
  f.AddValue(GlyphAtlas::kDistScale);
  return f.h;
}

// The cells in `path` when it was written for `key`; nothing when any part is off.
std::map<int, SdfCell> ReadCache(const std::string& path, uint64_t key) {
  std::map<int, SdfCell> cells;
  std::ifstream in(path, std::ios::binary);
  if (!in) return cells;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CacheHeader h{};
  if (bytes.size() < sizeof h) return cells;
  std::memcpy(&h, bytes.data(), sizeof h);
  const char* body = bytes.data() + sizeof h;
  if (std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) != 0 || h.key != key || h.length != bytes.size() - sizeof h ||
      h.checksum != Checksum(body, h.length))
    return cells;
  for (size_t at = 0; at < h.length;) {
    CellHeader c{};
    if (h.length - at < sizeof c) return {};
    std::memcpy(&c, body + at, sizeof c);
    at += sizeof c;
    if (c.w < 0 || c.h < 0 || c.w > GlyphAtlas::kSize || c.h > GlyphAtlas::kSize) return {};
    const size_t n = size_t(c.w) * size_t(c.h);
    if (h.length - at < n) return {};
    SdfCell& cell = cells[c.index];
    cell.w = c.w, cell.h = c.h, cell.xoff = c.xoff, cell.yoff = c.yoff;
    cell.pixels.assign(body + at, body + at + n);
    at += n;
  }
  return cells;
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
  data_ = std::move(bytes);
  name_ = std::filesystem::path(path).stem().string();
  cache_.reset();
  info->data = data_.data();  // the vector's buffer moved with it, but keep the pointer honest
  info_ = info;
  emScale_ = stbtt_ScaleForMappingEmToPixels(info.get(), 1.0f);
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(info.get(), &a, &d, &g);
  ascent = a * emScale_;
  descent = d * emScale_;
  lineGap = g * emScale_;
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
  GlyphInfo& g = const_cast<GlyphInfo&>(Glyph(codepoint));
  if (g.baked || g.empty) return g;
  GlyphAtlas& atlas = Fonts::Get().atlas;
  if (atlas.full) return g;
  // The kept bake when there is one, else a fresh one (kept for the next run).
  const SdfCell* cell = CachedCell(g.index);
  if (!cell) return g;
  const int w = cell->w, h = cell->h, xoff = cell->xoff, yoff = cell->yoff;
  if (w == 0) {
    g.empty = true;
    return g;
  }
  int x = 0, y = 0;
  if (!atlas.Place(w, h, x, y)) {
    atlas.full = true;
    LogWarning("UI: the glyph atlas is full; further characters are not drawn");
    return g;
  }
  for (int row = 0; row < h; ++row)
    std::memcpy(&atlas.pixels[size_t(y + row) * GlyphAtlas::kSize + x], cell->pixels.data() + size_t(row) * w, size_t(w));
  atlas.dirtyMinY = atlas.dirtyMaxY < atlas.dirtyMinY ? y : std::min(atlas.dirtyMinY, y);
  atlas.dirtyMaxY = std::max(atlas.dirtyMaxY, y + h - 1);
  // stb gives the cell's top-left in raster pixels with y down; the UI's y is up.
  const float inv = 1.0f / GlyphAtlas::kEmPixels;
  g.quadMin = {xoff * inv, -(yoff + h) * inv};
  g.quadMax = {(xoff + w) * inv, -yoff * inv};
  const float texel = 1.0f / GlyphAtlas::kSize;
  g.uvMin = {x * texel, (y + h) * texel};  // bottom of the cell
  g.uvMax = {(x + w) * texel, y * texel};
  g.baked = true;
  return g;
}

const SdfCell* Font::CachedCell(int index) {
  Fonts& fonts = Fonts::Get();
  if (!cache_) {
    cache_ = std::make_shared<SdfCache>();
    if (!fonts.cacheFolder.empty()) {
      cache_->path = (std::filesystem::path(fonts.cacheFolder) / (name_ + ".sdf")).string();
      cache_->key = CacheKey(data_);
      cache_->cells = ReadCache(cache_->path, cache_->key);
    }
  }
  if (auto it = cache_->cells.find(index); it != cache_->cells.end()) {
    ++fonts.cacheCounts.fromCache;
    return &it->second;
  }
  auto* info = static_cast<stbtt_fontinfo*>(info_.get());
  SdfCell cell;
  const float scale = emScale_ * GlyphAtlas::kEmPixels;
  if (unsigned char* sdf = stbtt_GetGlyphSDF(info, scale, index, GlyphAtlas::kPadding, static_cast<unsigned char>(GlyphAtlas::kOnEdge),
                                             GlyphAtlas::kDistScale, &cell.w, &cell.h, &cell.xoff, &cell.yoff)) {
    cell.pixels.assign(sdf, sdf + size_t(cell.w) * size_t(cell.h));
    stbtt_FreeSDF(sdf, nullptr);
  } else {
    cell = {};
  }
  if (!cache_->path.empty()) {
    ++fonts.cacheCounts.baked;
    cache_->changed = true;
  }
  return &(cache_->cells[index] = std::move(cell));
}

void Font::SaveCache() {
  if (!cache_ || !cache_->changed || cache_->path.empty()) return;
  cache_->changed = false;  // tried once: a folder that cannot be written is not retried every frame
  std::string bytes(sizeof(CacheHeader), '\0');
  for (const auto& [index, cell] : cache_->cells) {
    const CellHeader c{int32_t(index), int16_t(cell.w), int16_t(cell.h), int16_t(cell.xoff), int16_t(cell.yoff)};
    bytes.append(reinterpret_cast<const char*>(&c), sizeof c);
    bytes.append(reinterpret_cast<const char*>(cell.pixels.data()), cell.pixels.size());
  }
  CacheHeader h{};
  std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
  h.key = cache_->key;
  h.length = bytes.size() - sizeof h;
  h.checksum = Checksum(bytes.data() + sizeof h, size_t(h.length));
  std::memcpy(bytes.data(), &h, sizeof h);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(cache_->path).parent_path(), ec);
  // A temporary of this process renamed over the old file: a reader sees the old or the new.
  const std::string temp = cache_->path + ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!(out && out.write(bytes.data(), std::streamsize(bytes.size())) && out.flush())) {
      out.close();
      std::filesystem::remove(temp, ec);
      LogDebug("UI: could not write the glyph cache file ", temp);
      return;
    }
  }
  std::filesystem::rename(temp, cache_->path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return;
  }
  ++Fonts::Get().cacheCounts.written;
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

void SetGlyphCacheFolder(const std::string& folder) {
  auto& fonts = ui_detail::Fonts::Get();
  if (fonts.cacheFolder == folder) return;
  fonts.cacheFolder = folder;
  // Kept bakes belong to the folder they were read from; the atlas itself stays as it is.
  fonts.regular.DropCache();
  fonts.bold.DropCache();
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
