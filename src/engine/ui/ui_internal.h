#pragma once
// What the UI files share among themselves: fonts and the glyph atlas, the vertex format and
// mesh builder, tree walks, and the adapter over the platform and render modules.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/ui.h"

namespace eng::ui_detail {

// ---- fonts ----

/// A glyph's metrics in em units (y up from the baseline) and, once baked, its atlas cell.
struct GlyphInfo {
  int index = 0;           // glyph index in the font (0: missing)
  float advance = 0;
  bool baked = false;      // SDF placed in the atlas
  bool empty = false;      // nothing to draw (space)
  Vec2 quadMin{0}, quadMax{0};  // quad around the SDF cell, em units relative to the origin
  Vec2 uvMin{0}, uvMax{0};
};

/// One glyph's signed-distance raster as the baker made it (w == 0: the glyph has no outline).
struct SdfCell {
  int w = 0, h = 0, xoff = 0, yoff = 0;
  std::vector<unsigned char> pixels;
};

/// One loaded face (regular or bold).
class Font {
 public:
  bool Load(const std::string& path, std::string& error);
  bool loaded() const { return !data_.empty(); }
  float ascent = 0, descent = 0, lineGap = 0;  // em units; descent is negative
  const GlyphInfo& Glyph(uint32_t codepoint);
  float Kern(const GlyphInfo& a, const GlyphInfo& b);
  /// The glyph with its SDF in the atlas (bakes it on first use, or takes the kept bake).
  const GlyphInfo& Baked(uint32_t codepoint);
  /// Writes the bakes kept between runs when this run added any.
  void SaveCache();
  /// Forgets the kept bakes (the cache folder changed); they are read again on the next bake.
  void DropCache() { cache_.reset(); }

  struct SdfCache;

 private:
  std::vector<unsigned char> data_;
  std::string name_;                 // the font file's stem: the name of its cache file
  std::shared_ptr<SdfCache> cache_;  // read on the first bake
  /// The SDF cell of a glyph: the kept one, else baked now (null only without a font).
  const SdfCell* CachedCell(int index);
  std::shared_ptr<void> info_;  // stbtt_fontinfo
  float emScale_ = 0;           // font units to em
  std::unordered_map<uint32_t, GlyphInfo> glyphs_;
  std::unordered_map<uint64_t, float> kerning_;  // stb's table lookups are slow; pairs repeat
};

/// Single-channel SDF atlas shared by both faces.
struct GlyphAtlas {
  static constexpr int kSize = 2048;
  static constexpr float kEmPixels = 48;   // SDF raster size of one em
  static constexpr int kPadding = 8;       // SDF spread in raster pixels
  static constexpr float kOnEdge = 128;
  static constexpr float kDistScale = kOnEdge / kPadding;  // value units per raster pixel
  std::vector<uint8_t> pixels;
  int shelfX = 1, shelfY = 1, shelfHeight = 0;
  int dirtyMinY = 0, dirtyMaxY = -1;  // rows not yet uploaded
  bool full = false;
  uint64_t generation = 1;            // bumps when cleared
  /// Finds room for a w×h cell; false when full.
  bool Place(int w, int h, int& x, int& y);
};

struct Fonts {
  Font regular, bold;
  GlyphAtlas atlas;
  bool tried = false;
  std::string error;
  std::string directory;  // the explicit setting
  std::string cacheFolder;  // where baked glyphs are kept between runs; empty: nowhere
  /// What the glyph cache did since start-up (tests read it).
  struct CacheCounts {
    int fromCache = 0;  // glyphs taken from a cache file
    int baked = 0;      // glyphs rasterised with the folder set
    int written = 0;    // cache files written
  } cacheCounts;
  static Fonts& Get();
  /// Writes both faces' cache files when they gained glyphs (the atlas upload calls it).
  void SaveGlyphCaches() {
    regular.SaveCache();
    bold.SaveCache();
  }
  /// Loads on first use; true when the regular face is there.
  bool Ensure();
  Font& Face(bool wantBold) { return wantBold && bold.loaded() ? bold : regular; }
};

/// UTF-8 to code points; invalid bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);

// ---- mesh ----

/// Shape kinds the UI shader understands (vertex `shape.x`).
enum ShapeKind : int {
  kShapeRect = 0,
  kShapeRounded = 1,
  kShapeEllipse = 2,
  kShapeGlyph = 3,
  kShapeIconBase = 10,  // + UiIcon
};

struct UiVertex {
  Vec3 pos{0};
  Vec2 uv{0};
  Vec4 color{1};   // straight alpha
  Vec2 local{0};   // position relative to the shape's centre, canvas units
  Vec4 shape{0};   // kind, half width, half height, corner radius
  Vec4 p1{0};      // softness, desaturation, border/outline width, fill method
  Vec4 p2{0};      // fill amount, fill start angle, clockwise sign, unused
  Vec4 c2{0};      // border or outline colour
  Vec2 clipPos{0};  // position in the clipping mask's local space
  Vec4 clipRect{-1e9f, -1e9f, 1e9f, 1e9f};  // min x, min y, max x, max y there (none: everything)
};

/// One RectMask2D above an element: its rect in its own local space.
struct MaskFrame {
  Mat4 worldToLocal{1};
  Rect rect{0, 0, 0, 0};
};

/// The masks above an element, accumulated on the way down the tree.
struct ClipState {
  std::vector<MaskFrame> masks;  // outermost first; raycasts test each one exactly
  Mat4 fromWorld{1};             // world to the outermost mask's local space, where vertices clip
  Rect rect{0, 0, 0, 0};         // the intersection of the masks there
  /// Whether the world point (on the element's plane) lies inside every mask.
  bool Contains(Vec3 world) const;
};

struct UiBatch {
  Texture* texture = nullptr;  // sprite texture (nullptr: white)
  uint32_t firstIndex = 0, indexCount = 0;
  RenderTexture* renderTexture = nullptr;  // drawn by the GPU instead (previews, raw images)
};

}  // namespace eng::ui_detail

namespace eng {

/// Collects the quads of one canvas in draw order, splitting batches at texture changes.
class UiMeshBuilder {
 public:
  std::vector<ui_detail::UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<ui_detail::UiBatch> batches;
  /// Local space of the graphic being built to the canvas's world space.
  Mat4 toWorld{1};
  /// Alpha of the canvas groups over the graphic being built.
  float groupAlpha = 1;
  /// Rect of the graphic being built (from the tree walk; Populate falls back to rect()).
  const Rect* rect = nullptr;
  /// Canvas units per screen pixel (0 when unknown, world space): shapes grow by this much so
  /// their anti-aliased edge is not cut by the quad.
  float pixelSize = 0;
  int quads = 0;

  /// The masks over the graphic being built (nullptr: none), after toWorld is set. Quads wholly
  /// outside them are dropped; the rest carry the clip for the shader.
  void SetClip(const ui_detail::ClipState* clip);
  const ui_detail::ClipState* clip() const { return clip_; }
  /// True when this area (local space of the graphic being built) lies wholly outside the clip.
  bool Culled(const Rect& localArea) const;

  void Clear();
  /// The graphic's colour × tint × the group alpha of the graphic being built.
  Color Tinted(const Graphic& g) const;
  void SetTexture(Texture* texture);
  void SetRenderTexture(RenderTexture* texture);
  /// Appends a quad given lower-left, upper-left, upper-right, lower-right in local space.
  void Quad(ui_detail::UiVertex v[4]);
  /// A shape quad covering `area` (local space) whose shape is centred at `center`.
  void ShapeQuad(const Rect& area, Vec2 center, Vec4 shape, Vec4 p1, Vec4 p2, Vec4 c2, Vec4 colorTop,
                 Vec4 colorBottom, Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1});
  /// Quads for laid-out text; `offset` moves it (shadows).
  void TextQuads(const TextLayout& layout, Vec4 color, float outlineEm, Vec4 outlineColor, float softnessEm,
                 float desaturation, Vec2 offset);

 private:
  void SetTextures(Texture* texture, RenderTexture* renderTexture);
  Texture* texture_ = nullptr;
  RenderTexture* renderTexture_ = nullptr;
  const ui_detail::ClipState* clip_ = nullptr;
  Mat4 clipFromLocal_{1};  // the graphic's local space to the clip's
};

namespace ui_detail {

/// What the canvas groups above an element say, accumulated on the way down the tree.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
/// The ray a screen point stands for: along +z into an overlay (camera nullptr), else the camera's.
bool ScreenRay(Camera* camera, Vec2 screenPoint, Vec3& origin, Vec3& direction);
/// Where the screen point's ray meets the rect's plane, with the layout taken as current.
bool RayToRectPlane(const RectTransform& rect, Vec2 screenPoint, Camera* camera, Vec3& worldPoint);
/// Where an element sits, worked out once per pass on the way down the tree.
struct Placement {
  Rect rect{0, 0, 0, 0};  // local, relative to the pivot
  Mat4 toWorld{1};
  const ClipState* clip = nullptr;  // the masks above (valid during the callback only)
};
/// Calls `fn` for every active, enabled graphic of the canvas's tree in draw order. The layout
/// must be current (UpdateLayout).
void WalkCanvas(Canvas* root, const std::function<void(Graphic*, const GroupState&, const Placement&)>& fn);
/// The components of an element the layout reads (enabled ones only).
struct LayoutParts {
  LayoutGroup* group = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutElement* element = nullptr;
  Text* text = nullptr;
};
LayoutParts PartsOf(const GameObject& o);

/// An element as a layout group sees it, its components looked up once per pass.
struct LayoutChild {
  RectTransform* rt = nullptr;
  const LayoutElement* element = nullptr;
  const LayoutGroup* group = nullptr;
  const Text* text = nullptr;
  const Rect* parentRect = nullptr;  // the group's rect, as the pass keeps it (nullptr: look it up)
  float textSize[2] = {-1, -1};  // measured once per pass and axis (heights after the widths)
  explicit LayoutChild(RectTransform* r, const Rect* parent = nullptr);
};

/// The auto-layout pass (auto_layout.cpp): what the groups and fitters do to a subtree.
struct LayoutPass {
  /// Lays out the subtree of `top` (an element with a group or fitter), whose parent rect is given.
  static void Run(RectTransform& top, const Rect* parentRect);
  /// Counts the enabled controllers on an element; the layout walk looks only where there are some.
  static void Count(RectTransform& rt, int by) { rt.layoutControllers_ += by; }
  /// Places a child along an axis from the group's start edge (left, or top); size < 0 keeps its own.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
};

}  // namespace ui_detail
}  // namespace eng

namespace eng::ui_detail {
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;
}  // namespace eng::ui_detail
