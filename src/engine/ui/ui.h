#pragma once
// The UI canvas: rect-transform layout, canvases and scaling, images, text, buttons, sliders,
// canvas groups, rect masks, auto layout (groups and fitters), scroll views, pointer events with
// drag and drop, and the batched drawing of it all.
//
// Coordinates
//   Screen points are drawable pixels with the origin at the lower-left corner and y up, as the
//   platform's touches and Camera::WorldToScreenPoint give them; the size is Screen::width/height.
//   Canvas units are the reference pixels of a CanvasScaler: one unit is `scaleFactor` pixels.
//   A rect's local space has its origin at the pivot, x right, y up; rect() is relative to it.
//
// RectTransform and transform.localPosition
//   anchoredPosition (with anchors, pivot and sizeDelta) is the layout's source of truth, and
//   transform.localPosition.xy mirrors it: the pivot's position relative to the parent rect's
//   pivot. The mirror is written on every layout pass (each frame before input and before
//   drawing, and by every call below that reads world positions). Code may still move an
//   element by localPosition (tween::LocalMoveY(label, 0, 0.3f) after setting y = 50): a change
//   to localPosition.xy made between two passes is noticed and adopted into anchoredPosition.
//   When both were written between two passes, anchoredPosition wins. localPosition.z is free.
//   An element whose parent has no RectTransform (a world-space canvas root) is placed by its
//   transform alone, and anchoredPosition just reads back localPosition.xy.
//
// Draw and event order
//   Canvases draw by render mode (world space, then screen-space camera, then overlay on top),
//   then by sortOrder; inside a canvas, in hierarchy order (a later sibling draws over an
//   earlier one and over its own parent). Pointer events go to the topmost element that takes
//   them.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"

namespace eng {

class Canvas;
class CanvasGroup;
class RectTransform;
class UiMeshBuilder;
namespace ui_detail {
struct LayoutPass;
struct LayoutChild;
}

// ---------------------------------------------------------------------------------------------
// Layout

enum class Axis { Horizontal, Vertical };

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
  /// A child of a canvas that lays out in the safe area (CanvasScaler::safeArea) is anchored to
  /// the whole screen instead: full-screen backgrounds and dims.
  bool ignoreSafeArea = false;
  /// The layout check lets this element and everything under it overlap other controls and
  /// texts (a badge on a button, a counter laid over a bar); for the rare meant overlap.
  bool overlapAllowed = false;

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;

  /// The rectangle in local space, relative to the pivot.
  Rect rect() const;
  /// rect() given the parent's rect already worked out (nullptr: no parent rect), for passes
  /// that walk the tree top down.
  Rect RectFor(const Rect* parentRect) const;
  /// The parent's RectTransform (nullptr at a canvas root or under a plain object).
  RectTransform* parentRect() const;
  /// The root canvas this element belongs to.
  Canvas* canvas() const;

  /// Sets anchoredPosition and updates localPosition at once.
  void SetAnchoredPosition(Vec2 p);
  /// Keeps the anchors and changes sizeDelta so the rect has this size along the axis.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  /// Anchors at all four parent corners with these insets (offsetMin = lower-left, offsetMax = upper-right).
  void Stretch(Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0});
  /// Lower-left corner of the rect relative to the lower-left anchor.
  Vec2 offsetMin() const;
  /// Upper-right corner of the rect relative to the upper-right anchor.
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  /// Corners in local space: lower-left, upper-left, upper-right, lower-right.
  std::array<Vec3, 4> GetLocalCorners() const;
  /// Corners in world space (for an overlay canvas world space is screen pixels).
  std::array<Vec3, 4> GetWorldCorners() const;

  /// Brings localPosition of this element and its ancestors in line with the layout.
  void SyncLayout();
  /// SyncLayout for this element and its whole subtree.
  void SyncLayoutTree();

 private:
  friend class Canvas;
  friend struct ui_detail::LayoutPass;
  void SyncSelf();
  void SyncWithin(const Rect* parent);
  void SyncTree(const Rect* parent, bool laidOut = false);
  /// SyncTree given the area this element anchors in already worked out (see AreaIn).
  void SyncTreeIn(const Rect* parent, const Rect* area, bool laidOut);
  void SyncInArea(const Rect* area);
  Rect RectInArea(const Rect* area) const;
  /// The rect this element is anchored in given its parent's: the safe area under a canvas
  /// that lays out in it (written to `safe`), else the parent's rect itself.
  const Rect* AreaIn(const Rect* parent, Rect& safe) const;
  int layoutControllers_ = 0;  // enabled layout groups and fitters on this object
  Vec2 mirroredLocal_{0, 0};
  Vec2 mirroredAnchored_{0, 0};
  bool mirrored_ = false;
  bool unsynced_ = false;  // left out of a layout pass while inactive
};

/// True when the screen point falls inside the rect. `camera` is the canvas's event camera
/// (nullptr for overlay canvases; Canvas::EventCamera() gives the right one).
bool RectangleContainsScreenPoint(RectTransform* rect, Vec2 screenPoint, Camera* camera = nullptr);
/// The screen point in the rect's local space (origin at the pivot). False when the point's ray
/// misses the rect's plane.
bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint, Camera* camera, Vec2& localPoint);
/// The screen point on the rect's plane in world space.
bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vec2 screenPoint, Camera* camera, Vec3& worldPoint);
/// Screen point of a world position as `camera` sees it (overlay when nullptr).
Vec2 WorldToScreenPoint(Camera* camera, Vec3 world);

// ---------------------------------------------------------------------------------------------
// Canvas

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
template <> struct EnumNames<RenderMode> {
  static constexpr const char* names[] = {"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};

/// Root of a UI tree. A Canvas below another canvas is an ordinary element of its parent's tree.
class Canvas final : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  /// Camera of a ScreenSpaceCamera canvas (and event camera of a WorldSpace one); empty uses the main camera.
  Ref<Camera> worldCamera;
  float planeDistance = 100;
  /// Higher draws on top and gets pointer events first.
  int sortOrder = 0;
  /// World space only: turn to face the camera each frame (health bars, 3D labels).
  bool faceCamera = false;
  /// World space only: hidden behind 3D geometry.
  bool depthTest = true;
  /// World space only: whether pointer presses can hit it (off so health bars never eat a shot).
  bool worldEvents = false;

  ~Canvas() override;
  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isRootCanvas() const;
  Canvas* rootCanvas();
  RectTransform* rectTransform() const;
  /// Canvas units to screen pixels (from the CanvasScaler; 1 without one).
  float scaleFactor() const { return scaleFactor_; }
  /// The camera pointer events on this canvas are seen through (nullptr for overlay).
  Camera* EventCamera() const;
  /// Updates the scale, the root rect from the screen, the layout groups and fitters, and the
  /// layout mirror of the whole tree.
  void UpdateLayout();
  /// The area this root canvas lays its children out in, in the local space of its rect given
  /// that rect: the content area (Screen::contentArea: the safe area above the banner) for a
  /// CanvasScaler with safeArea, the banner's strip (Screen::bannerArea) for the banner's own
  /// canvas; false when it lays out on its whole rect (no such scaler, world space, not a root).
  bool SafeRectIn(const Rect& rootRect, Rect& out) const;
  /// This root screen canvas is the bottom banner (CanvasScaler::bannerHeight above 0).
  bool IsBanner() const;
  /// This root screen canvas keeps clear of the banner: its scaler has safeArea and it is not
  /// the banner itself. It is scaled to fit the screen less the banner's strip.
  bool LaysOutAroundBanner() const;

  /// Every enabled root canvas of the loaded scenes, in draw order (bottom first).
  static std::vector<Canvas*> RootCanvasesInDrawOrder();

 private:
  friend class RectTransform;
  /// Scale factor and the root's own placement from the screen (or the camera).
  void PlaceRoot();
  /// Size of the root rect in canvas units for the current screen (screen-space modes).
  Vec2 RootSize() const;
  float scaleFactor_ = 1;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
template <> struct EnumNames<ScaleMode> {
  static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
};
template <> struct EnumNames<ScreenMatchMode> {
  static constexpr const char* names[] = {"MatchWidthOrHeight", "Expand", "Shrink"};
};

/// Sets the canvas's scale factor from the screen size, so one layout fits every phone.
class CanvasScaler final : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  /// 0 matches the width, 1 the height, in between blends in log space.
  float matchWidthOrHeight = 0.5f;
  /// Scale for ConstantPixelSize.
  float scaleFactor = 1;
  /// Lays the canvas's children out in the screen's safe area, clear of notches and rounded
  /// corners (children with RectTransform::ignoreSafeArea still cover the whole screen).
  bool safeArea = false;
  /// Above 0: this canvas is the ad banner, this many canvas units high. While it is shown the
  /// screen keeps a strip that high (scaled like the canvas) along the bottom of the safe area
  /// for it (Screen::bannerArea), the canvas lays its children out in that strip, and every
  /// safeArea canvas is scaled and laid out in the content area above it.
  float bannerHeight = 0;

  void Read(Fields& f) override;
  /// The scale factor for a screen of this size in pixels.
  float ComputeScaleFactor(Vec2 screenSize) const;
};

/// Groups a subtree: alpha multiplies down, and the subtree can be made non-interactable or
/// transparent to presses.
class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Stops the groups above this one from applying.
  bool ignoreParentGroups = false;
  /// The subtree is drawn and pressed past the masks above it: a card a finger lifts out of
  /// its scrolling list stays whole while it is carried over the rest of the screen.
  bool ignoreParentMasks = false;
  void Read(Fields& f) override;
};

/// Product of the group alphas above (and on) the object.
float GroupAlpha(const GameObject* o);
/// False when some group above (or on) the object is not interactable.
bool GroupsAllowInteraction(const GameObject* o);
/// False when some group above (or on) the object does not block raycasts.
bool GroupsBlockRaycasts(const GameObject* o);

/// Clips every graphic below it (not its own) to its rect, and presses outside the rect miss
/// them. Nested masks intersect. The clip is taken in the mask's plane, so it holds for camera
/// and world canvases too; it is exact for masks that are not rotated against each other (the
/// usual case: a rotated inner mask clips to its bounds in the outer one's space). Quads wholly
/// outside cost nothing; the rest are cut per pixel by the UI shader, anti-aliased.
class RectMask2D final : public Component {
 public:
  void Read(Fields&) override {}
  void Awake() override;
};

// ---------------------------------------------------------------------------------------------
// Graphics

/// Named material parameters a UI graphic understands ("_Desaturation" greys it, 0..1).
struct UiMaterial {
  float desaturation = 0;
  /// False for a parameter name the UI shader does not have.
  bool SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void Read(Fields& f);
};

/// Base of everything drawn on a canvas.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  UiMaterial material;

  void Read(Fields& f) override;
  void Awake() override;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  /// Runtime multiplier over `color` (button tints) so designer colours and tweens stay apart.
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }
  /// The colour drawn: colour × tint × canvas group alphas.
  Color DrawColor() const;
  void SetAlpha(float a) { color.a = a; }

  /// Whether a press at this local point (pivot origin) counts as a hit; the rect test has passed.
  virtual bool IsRaycastLocationValid(Vec2 localPoint) const;
  /// Appends this graphic's quads.
  virtual void Populate(UiMeshBuilder& mesh) = 0;

 private:
  Color tint_ = Color::White();
};

enum class ImageShape { Rectangle, RoundedRectangle, Circle, Icon };
enum class UiIcon { Coin, Bullet, Crosshair, Heart, Lock, Star, Arrow, Hand, Play, Gear, Check, Cross, Plus };
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where a fill starts: Horizontal Left/Right, Vertical Bottom/Top, Radial360 Top/Right/Bottom/Left.
enum class FillOrigin { Left, Right, Bottom, Top };
template <> struct EnumNames<ImageShape> {
  static constexpr const char* names[] = {"Rectangle", "RoundedRectangle", "Circle", "Icon"};
};
template <> struct EnumNames<UiIcon> {
  static constexpr const char* names[] = {"Coin", "Bullet", "Crosshair", "Heart", "Lock", "Star", "Arrow",
                                          "Hand", "Play", "Gear", "Check", "Cross", "Plus"};
};
template <> struct EnumNames<FillMethod> {
  static constexpr const char* names[] = {"None", "Horizontal", "Vertical", "Radial360"};
};
template <> struct EnumNames<FillOrigin> {
  static constexpr const char* names[] = {"Left", "Right", "Bottom", "Top"};
};

/// A coloured shape, procedural icon or texture.
class Image : public Graphic {
 public:
  ImageShape shape = ImageShape::Rectangle;
  /// Corner radius of RoundedRectangle in canvas units (clamped to half the short side).
  float cornerRadius = 16;
  UiIcon icon = UiIcon::Coin;
  /// Texture file under the data folder (or absolute); empty draws the plain shape.
  std::string sprite;
  /// Vertical gradient: `color` at the top, this at the bottom (used when gradient is on).
  bool gradient = false;
  Color gradientColor = Color::White();
  /// Border drawn inside the edge (width 0: none).
  float borderWidth = 0;
  Color borderColor = Color::Black();
  /// Soft drop shadow under the shape (alpha 0: none).
  Color shadowColor = Color::Clear();
  Vec2 shadowOffset{0, -6};
  float shadowSoftness = 8;
  /// Blurs the shape's own edge over this many canvas units (glows, vignettes; 0: crisp).
  float softness = 0;
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;
  /// Keeps the icon square inside the rect (icons only).
  bool preserveAspect = true;

  void Read(Fields& f) override;
  bool IsRaycastLocationValid(Vec2 localPoint) const override;
  void Populate(UiMeshBuilder& mesh) override;
  /// The sprite's texture (loaded on first use; nullptr without a sprite or when missing).
  Texture* texture();

 private:
  TexturePtr texture_;
  std::string loadedSprite_;
};

/// The 9 text alignments within the rect.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <> struct EnumNames<TextAnchor> {
  static constexpr const char* names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};

/// How a block of text is laid out (sizes in canvas units).
struct TextStyle {
  float fontSize = 36;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Breaks lines at spaces (or inside a word longer than the width) to fit the rect width.
  bool wrap = true;
  /// Multiplies the font's line height.
  float lineSpacing = 1;
  /// Shrinks the size (down to minSize) until the text fits the rect; fontSize is the largest.
  bool bestFit = false;
  float minSize = 10;
  bool operator==(const TextStyle&) const = default;
};

/// One laid-out glyph: its baseline origin in the rect's local space.
struct PlacedGlyph {
  uint32_t codepoint = 0;
  Vec2 origin{0, 0};
  int line = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  /// Each line's text width, top line first.
  std::vector<float> lineWidths;
  /// The size the text was laid out at (after best fit).
  float fontSize = 0;
  bool bold = false;
  /// Extent of the text block (widest line, lines × line height).
  Vec2 size{0, 0};
  /// False when the text is taller (or, without wrapping, wider) than the rect.
  bool fits = true;
};

/// Lays out UTF-8 text in a rect given in local space; empty when no font could be loaded.
TextLayout LayoutText(std::string_view text, const TextStyle& style, const Rect& rect);
/// Size of the text block; wrapWidth <= 0 lays it out on unbroken lines.
Vec2 MeasureText(std::string_view text, float fontSize, bool bold = false, float wrapWidth = 0, float lineSpacing = 1);

/// Folder the UI fonts are read from (DejaVuSans.ttf, DejaVuSans-Bold.ttf). Empty goes back to
/// $LONGSHOT_FONT_DIR, then the system's DejaVu folder. Fonts reload on next use.
void SetFontDirectory(const std::string& dir);
/// Folder where baked glyph outlines are kept between runs, one file per font keyed by the font's
/// bytes and the baking settings (a missing, stale or damaged file is baked again and rewritten).
/// Empty keeps nothing.
void SetGlyphCacheFolder(const std::string& folder);
/// True when the regular font is loaded (loads it on first call).
bool FontsAvailable();
/// The problem of the last font load, naming every path searched; empty when fine.
std::string FontError();

/// A label. Unlike images, text takes no presses by default (raycastTarget off), so a label
/// never steals a tap from the button it sits on.
class Text : public Graphic {
 public:
  std::string text;
  TextStyle style;
  /// Outline for readability over the 3D scene (width 0: none), in canvas units.
  float outlineWidth = 0;
  Color outlineColor{0, 0, 0, 0.85f};
  /// Drop shadow (alpha 0: none).
  Color shadowColor = Color::Clear();
  Vec2 shadowOffset{2, -3};

  Text() { raycastTarget = false; }
  void Read(Fields& f) override;
  void Populate(UiMeshBuilder& mesh) override;

  /// Width of the text on unbroken lines at fontSize.
  float PreferredWidth() const;
  /// Height at fontSize, wrapped to the rect's width when wrapping.
  float PreferredHeight() const;
  /// Height at fontSize for a rect this wide (what PreferredHeight gives once it is that wide).
  float PreferredHeightAt(float width) const;
  /// The layout as drawn in the current rect (kept until the text, style, rect or font change).
  const TextLayout& Layout() const;

 private:
  const TextLayout& LayoutIn(const Rect& r) const;
  // The last measurement at one wrap width (0: unbroken), for the layout groups that ask
  // every pass: kept until the text, style, width or font change.
  struct Measured {
    std::string text;
    TextStyle style;
    float wrapWidth = -1;
    uint64_t fonts = 0;
    Vec2 size{0, 0};
  };
  Vec2 MeasureAt(Measured& m, float wrapWidth) const;
  mutable Measured measuredUnbroken_, measuredWrapped_;
  mutable TextLayout cache_;
  mutable std::string cacheText_;
  mutable TextStyle cacheStyle_;
  mutable Rect cacheRect_;
  mutable uint64_t cacheFonts_ = 0;
};

/// Text floating at a 3D position (damage numbers, names over heads), drawn with the 3D camera.
class TextLabel3D final : public Component {
 public:
  std::string text;
  Color color = Color::White();
  /// Em height in world units; with pixelSize > 0 the label keeps that size on screen instead.
  float worldSize = 0.5f;
  float pixelSize = 0;
  bool bold = true;
  float outlineWidth = 0.08f;  // fraction of the em
  Color outlineColor{0, 0, 0, 0.9f};
  Vec3 offset{0, 0, 0};
  bool faceCamera = true;
  bool depthTest = false;

  ~TextLabel3D() override;
  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  float alpha() const { return color.a; }
  /// Every enabled label.
  static const std::vector<TextLabel3D*>& All();
  void SetAlpha(float a) { color.a = a; }
};

// ---------------------------------------------------------------------------------------------
// Auto layout
//
// Layout groups place and size the active children of their object; a ContentSizeFitter sizes
// its own object from what its children ask for (a scroll list's content growing with its
// cards). They run inside every layout pass (Canvas::UpdateLayout, SyncLayoutTree), before the
// localPosition mirror, once per branch from its topmost group or fitter: a tree without them
// pays nothing. The
// pass goes axis by axis, width first: sizes are gathered from the deepest group up, then the
// groups and fitters set their children from the top down; heights follow, so a wrapped label's
// height is measured at the width its group gave it. What a group drives it owns: code that
// moves a laid-out child is overruled on the next pass (use LayoutElement.ignoreLayout).
//
// An element's sizes along an axis: min (never smaller), preferred (wanted) and flexible (its
// share of the room left over, 0: none). A child group gives its totals, a Text its measured
// size, a LayoutElement overrides any of them (a negative value leaves that one alone).

/// Overrides what an element asks of the layout group above it.
class LayoutElement final : public Component {
 public:
  /// Not placed by the group above (and takes no room in it).
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  void Read(Fields& f) override;
};

/// Insets of a layout group's content, in canvas units.
struct LayoutPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
  void Read(Fields& f);
};

/// What a layout group or a content size fitter reports and does; registered while enabled.
class LayoutGroup : public Component {
 public:
  LayoutPadding padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  /// The sizes gathered in the last pass (axis 0 width, 1 height), padding included.
  float minSize(int axis) const { return min_[axis]; }
  float preferredSize(int axis) const { return preferred_[axis]; }
  float flexibleSize(int axis) const { return flexible_[axis]; }

 protected:
  friend struct ui_detail::LayoutPass;
  using Children = std::vector<ui_detail::LayoutChild>;
  /// Gathers the totals along the axis from the children (already gathered when they are groups).
  virtual void CalculateAlongAxis(Children& children, int axis) = 0;
  /// Places and sizes the children along the axis inside this rect.
  virtual void SetChildrenAlongAxis(Children& children, int axis) = 0;
  /// Offset from the start edge (left, or top) of a block this long, by childAlignment.
  float StartOffset(int axis, float requiredWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  float min_[2] = {0, 0}, preferred_[2] = {0, 0}, flexible_[2] = {0, 0};
  Rect rect_{0, 0, 0, 0};  // this group's rect, as the pass last worked it out

 private:
  Ref<RectTransform> counted_;
};

/// A row (HorizontalLayoutGroup) or column (VerticalLayoutGroup) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  /// Whether the group sets the children's sizes (from their min / preferred / flexible) or
  /// only places them at their own sizes.
  bool childControlWidth = true;
  bool childControlHeight = true;
  /// Gives every child a flexible size of at least 1, so the children fill the group.
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  /// Lays the children out last first.
  bool reverseArrangement = false;

  void Read(Fields& f) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
  void CalculateAlongAxis(Children& children, int axis) override;
  void SetChildrenAlongAxis(Children& children, int axis) override;

 private:
  void ChildSizes(ui_detail::LayoutChild& child, int axis, float& min, float& preferred, float& flexible) const;
  bool vertical_;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

enum class GridCorner { UpperLeft, UpperRight, LowerLeft, LowerRight };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };
template <> struct EnumNames<GridCorner> {
  static constexpr const char* names[] = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
};
template <> struct EnumNames<Axis> {
  static constexpr const char* names[] = {"Horizontal", "Vertical"};
};
template <> struct EnumNames<GridConstraint> {
  static constexpr const char* names[] = {"Flexible", "FixedColumnCount", "FixedRowCount"};
};

/// Cells of one size in rows and columns (the merge board, a card grid).
class GridLayoutGroup final : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  /// The corner the first child goes in, and whether the cells fill rows first (Horizontal) or
  /// columns first (Vertical).
  GridCorner startCorner = GridCorner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  /// Flexible fits as many columns (rows) as the rect has room for.
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;

  void Read(Fields& f) override;

 protected:
  void CalculateAlongAxis(Children& children, int axis) override;
  void SetChildrenAlongAxis(Children& children, int axis) override;
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };
template <> struct EnumNames<FitMode> {
  static constexpr const char* names[] = {"Unconstrained", "MinSize", "PreferredSize"};
};

/// Sizes its own rect to the min or preferred size of its content (the layout group or text on
/// the same object), keeping the anchors and pivot: content with its pivot at the top grows down.
class ContentSizeFitter final : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct ui_detail::LayoutPass;
  void SetAlongAxis(int axis);
  Ref<RectTransform> counted_;
};

/// An element's min, preferred and flexible size along an axis (0 width, 1 height) as the last
/// layout pass saw it (with a layout group) or as measured now (text).
float LayoutMinSize(const RectTransform* rect, int axis);
float LayoutPreferredSize(const RectTransform* rect, int axis);
float LayoutFlexibleSize(const RectTransform* rect, int axis);

// ---------------------------------------------------------------------------------------------
// Pointer events

struct RaycastResult {
  GameObject* gameObject = nullptr;
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  Vec2 screenPosition{0, 0};
  Vec3 worldPosition{0, 0, 0};
  explicit operator bool() const { return gameObject != nullptr; }
};

/// What a pointer handler is told. The objects stay valid for the call (frees happen at frame end).
struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0, 0};
  /// Movement since the last event of this pointer.
  Vec2 delta{0, 0};
  Vec2 pressPosition{0, 0};
  /// Mouse wheel movement of a scroll event (y up is away from the user).
  Vec2 scrollDelta{0, 0};
  /// The object that took the press (down handler, else click handler).
  GameObject* pointerPress = nullptr;
  /// The object the press raycast hit.
  GameObject* rawPointerPress = nullptr;
  /// The object this pointer drags (its drag handler), from the press on.
  GameObject* pointerDrag = nullptr;
  /// The object under the pointer now (for drop targets). While the pointer drags, what it
  /// carries is not under it: see IDropHandler.
  GameObject* pointerEnter = nullptr;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool dragging = false;
  bool eligibleForClick = false;
  float pressTime = 0;
  /// A handler can mark the event used; later handlers of the same event still run.
  bool used = false;
  void Use() { used = true; }
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData& e) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData& e) = 0; };
/// Released over the same object that took the press, without having been dragged away.
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData& e) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData& e) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData& e) = 0; };
/// A press landed on this object's subtree and may turn into a drag of it (a list stops its fling).
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
/// The press moved past the drag threshold. Setting e.pointerDrag to another object hands the
/// drag to the nearest drag handler from there (a card dragged along its list gives it to the
/// list's ScrollRect, which then gets its own OnBeginDrag); nullptr refuses it.
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData& e) = 0; };
/// Also what makes an object draggable: a press that moves past the threshold starts a drag.
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData& e) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData& e) = 0; };
/// A drag ended over this object (called before OnEndDrag of the dragged one). The target is the
/// nearest drop handler from the element under the dragging finger, found with the dragged
/// object's subtree left out: a carried part never lands on itself, with no CanvasGroup needed.
/// The same goes for every raycast of a finger while something is dragged: the object a finger
/// carries cannot be pressed or dragged by another finger.
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData& e) = 0; };
/// The mouse wheel turned over this object (or a child without its own scroll handler).
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData& e) = 0; };

/// A pointer change in screen points (lower-left origin), the event system's input.
struct PointerInput {
  /// Scroll: the mouse wheel turned by scrollDelta with the pointer at position.
  enum class Phase { Down, Move, Up, Cancel, Scroll };
  int pointerId = 0;
  Phase phase = Phase::Down;
  Vec2 position{0, 0};
  Vec2 scrollDelta{0, 0};
};

/// Routes presses, releases and drags to UI elements. Runs as an engine system after the
/// platform's input; one at a time (EventSystem::Current()).
class EventSystem final : public EngineSystem {
 public:
  /// Registers with the current world; `readPlatformInput` off feeds only what Process is given.
  explicit EventSystem(bool readPlatformInput = true);
  ~EventSystem() override;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;
  static EventSystem* Current();

  /// Movement (screen points) before a press turns into a drag; scaled by DPI / 160 when known.
  float dragThreshold = 10;

  SystemOrder Order() const override { return SystemOrder::UiEvents; }
  void BeginFrame() override;
  /// Routes these pointer changes now, in order (tests and replays; BeginFrame feeds the platform's).
  void Process(const std::vector<PointerInput>& inputs);

  /// True while the pointer is over a UI element that takes presses, or is held after a press
  /// that landed on one (through the frame it is released in). pointerId < 0: any pointer.
  bool IsPointerOverUI(int pointerId = -1) const;
  /// The topmost element taking presses at this screen point.
  RaycastResult Raycast(Vec2 screenPoint) const;
  /// Every element under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) const;
  /// The object the pointer is pressing (nullptr when up or pressing nothing).
  GameObject* PressedObject(int pointerId) const;
  /// The object the pointer drags (nullptr when it drags nothing).
  GameObject* DraggedObject(int pointerId) const;
  /// Where the pointer is while it is down (screen points); false when it is not down.
  bool ScreenPointOfPointer(int pointerId, Vec2& out) const;

 private:
  struct PointerState;
  void Down(PointerState& p, Vec2 pos);
  void Move(PointerState& p, Vec2 pos);
  void Up(PointerState& p, Vec2 pos, bool cancelled);
  void UpdateEnter(PointerState& p, GameObject* hit);
  void Scroll(PointerState& p, Vec2 pos, Vec2 delta);
  /// The topmost hit at the point with what any finger drags left out.
  RaycastResult RaycastPastCarried(Vec2 screenPoint) const;
  bool DraggedByOther(const PointerState& p, GameObject* o) const;
  PointerState& State(int id);
  std::vector<std::unique_ptr<PointerState>> pointers_;
  bool readPlatform_;
};

// ---------------------------------------------------------------------------------------------
// Controls

enum class ButtonTransition { None, ColorTint, Scale, TintAndScale };
template <> struct EnumNames<ButtonTransition> {
  static constexpr const char* names[] = {"None", "ColorTint", "Scale", "TintAndScale"};
};

/// Base of the controls: interactable (together with the canvas groups above).
class Selectable : public Component {
 public:
  bool interactable = true;
  void Read(Fields& f) override;
  /// interactable, enabled and allowed by every canvas group above.
  bool IsInteractable() const;
};

/// Fires onClick when a press that started on it is released on it, like phone buttons.
class Button final : public Selectable,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
 public:
  Event<> onClick;
  ButtonTransition transition = ButtonTransition::TintAndScale;
  /// The graphic tinted on press (empty: the Image or Text on this object).
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.75f};
  float pressedScale = 0.92f;
  float fadeDuration = 0.08f;

  void Read(Fields& f) override;
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  /// Presses the button from code (tutorial scripts): fires onClick when interactable.
  void Press();
  bool isPressed() const { return pressed_ && inside_; }

 private:
  enum class Visual { Normal, Pressed, Disabled };
  void ApplyVisual(bool instant);
  Graphic* Target() const;
  Visual shown_ = Visual::Normal;
  bool pressed_ = false, inside_ = false, haveShown_ = false;
  Vec3 restScale_{1};
  TweenPtr scaleTween_, tintTween_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <> struct EnumNames<SliderDirection> {
  static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

/// A value between minValue and maxValue shown by a fill rect (and an optional handle) whose
/// anchors follow the value; draggable when interactable.
class Slider final : public Selectable, public IPointerDownHandler, public IDragHandler {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;

  float value() const { return value_; }
  /// Clamps (and rounds with wholeNumbers), moves the visuals, raises onValueChanged on change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// 0..1 along the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(const PointerEventData& e);
  float value_ = 0;
};


enum class MovementType { Unrestricted, Elastic, Clamped };
template <> struct EnumNames<MovementType> {
  static constexpr const char* names[] = {"Unrestricted", "Elastic", "Clamped"};
};

/// A scrolling view: a finger drag moves `content` inside `viewport`, a release flings it on
/// with inertia, and an elastic view springs back when pulled past an end. Everything runs on
/// real time, so lists scroll in menus shown at time scale 0. A drag that starts on a child
/// without its own drag handler scrolls the list; a tap on a button in it still clicks.
class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
 public:
  Ref<RectTransform> content;
  /// The visible area (empty: this object's rect). Usually carries a RectMask2D.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  /// Seconds the spring-back of an elastic view takes, roughly.
  float elasticity = 0.1f;
  bool inertia = true;
  /// The share of the fling speed kept after one second.
  float decelerationRate = 0.135f;
  /// Canvas units per wheel step.
  float scrollSensitivity = 1;
  Event<Vec2> onValueChanged;

  void Read(Fields& f) override;
  void LateUpdate() override;

  /// Fling speed of the content in viewport units per second.
  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  /// 0..1 per axis: 0 shows the left (bottom) end of the content, 1 the right (top) end.
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 p);
  /// Stops a fling (the view stays where it is).
  void StopMovement() { velocity_ = {0, 0}; }

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  struct Bounds {
    Vec2 min{0}, max{0};
    Vec2 size() const { return max - min; }
  };
  RectTransform* View() const;
  /// The view and content rects in the viewport's local space (content widened to the view
  /// where it is smaller, around its pivot).
  void UpdateBounds();
  /// How far the content must move to be back in bounds after moving by delta.
  Vec2 CalculateOffset(Vec2 delta) const;
  /// Moves the content by a delta given in viewport units, on the enabled axes.
  void MoveContent(Vec2 viewDelta);
  bool LocalCursor(const PointerEventData& e, Vec2& local) const;
  Bounds view_, content_;
  Vec2 velocity_{0, 0};
  Vec2 contentStart_{0, 0};   // content's lower-left in view space at the drag start
  Vec2 cursorStart_{0, 0};
  Vec2 prevContentMin_{0, 0};
  bool havePrev_ = false;
  bool dragging_ = false;
  int dragPointer_ = -1;
  bool scrolling_ = false;
};

// ---------------------------------------------------------------------------------------------
// 3D in the interface: render textures and model previews
//
// A ScreenSpaceCamera canvas is drawn inside its camera's pass with the depth test on, so 3D
// objects placed under its elements (MeshRenderers at some local z in front of the plane) are
// sorted with the panels: a model at z = -50 shows over the panel behind it, and an element
// nearer the camera shows over the model. Renderers under such a canvas are drawn by its camera
// alone; renderers under an overlay canvas by no camera.

/// Shows a RenderTexture in its rect (a camera's targetTexture, say), tinted by its colour.
///
/// JSON: {"type": "RawImage", "color": "#ffffff", "uvRect": {"x": 0, "y": 0, "width": 1, "height": 1}}
/// (the texture itself is given by code).
class RawImage : public Graphic {
 public:
  RenderTexturePtr texture;
  /// The part of the texture shown, 0..1 from its lower-left corner.
  Rect uvRect;

  void Read(Fields& f) override;
  void Populate(UiMeshBuilder& mesh) override;
};

/// A 3D model rendered into its rect, like a product shot: the template `model` is instantiated
/// privately (inactive under this element: it never wakes, is never drawn by a camera and
/// touches no physics), framed by its bounds and lit by a fixed key light and ambient. A still
/// preview (spin 0) is drawn once and reused until a field or the rect's pixel size changes;
/// identical still previews share one picture. Each drawing is one small pass over the
/// model's own renderers (RenderStats::isolatedPasses). Headless it does nothing.
///
/// JSON: {"type": "ModelPreview", "model": "SniperBody2", "rotation": [0, -90, 0], "spin": 0,
///        "padding": 0.1, "fieldOfView": 30, "resolution": 0, "background": "#00000000"}
class ModelPreview : public Graphic {
 public:
  std::string model;             // template name
  Vec3 rotation{0, 0, 0};        // Euler degrees of the model in its frame
  float spin = 0;                // degrees per real second around the vertical axis
  float padding = 0.1f;          // fraction of the frame left around the model on each side
  float fieldOfView = 30;        // vertical, degrees
  int resolution = 0;            // pixels of the picture's longer side; 0: the rect's, at most 512
  Color background = Color::Clear();
  /// Called on the private instance right after it is made, before its first picture (it never
  /// wakes, so this is where a game puts on what its components would have: a unit's clothes).
  std::function<void(GameObject*)> prepare;

  ModelPreview() = default;
  ~ModelPreview() override;
  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Populate(UiMeshBuilder& mesh) override;

  /// The picture shown (nullptr until it has been laid out with GL).
  RenderTexture* texture() const;
  /// Passes this preview has drawn since it was made.
  int passesDrawn() const { return passes_; }
  /// The private instance of the model (nullptr until one was needed).
  GameObject* instance() const { return instance_.Get(); }
  /// Draws the previews laid out this frame that need it (the UI's pre-render hook calls it).
  static void DrawPending(RenderSystem& rs);

  struct Picture;

 private:
  void DrawNow(RenderSystem& rs);
  bool EnsureInstance();
  std::shared_ptr<Picture> picture_;
  std::string pictureKey_;
  int wantWidth_ = 0, wantHeight_ = 0;
  int laidOutFrame_ = -1;
  Ref<GameObject> holder_, instance_;
  std::string instanceModel_, failedModel_;
  std::vector<Ref<MeshRenderer>> renderers_;
  Bounds bounds_;  // of the model in the holder's space
  int passes_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Drawing

/// Counters of the last UI frame drawn (or built, when headless).
struct UiDrawStats {
  int canvases = 0;
  int drawCalls = 0;
  int quads = 0;
  int labels3D = 0;
};

/// Draws every canvas through the renderer's hooks: before anything is gathered it lays out,
/// limits the renderers under screen canvases to their camera and draws model previews; inside
/// each camera's pass the world-space canvases, 3D labels and camera canvases of that camera;
/// the overlays after every camera. Headless (no GL) it only lays out.
class UiRenderer {
 public:
  static UiRenderer& Get();
  /// Hooks the UI into the running RenderSystem's overlays (idempotent); false without one.
  bool Install(int overlayOrder = 100);
  void Uninstall();
  /// One overlay pass (what the hook calls): the screen canvases, over the finished picture.
  void Draw(const OverlayContext& ctx);
  /// Inside one camera's pass (what the camera hook calls): the world-space canvases, 3D labels
  /// and camera canvases of that camera, so they are part of its picture under its image passes.
  void DrawInCamera(Camera& cam);
  /// Builds every canvas's vertices without drawing (headless checks, benchmarks).
  UiDrawStats BuildOnly();
  const UiDrawStats& LastStats() const { return stats_; }
  /// Releases the GL objects while the context is still current.
  void ReleaseGpu();

 private:
  UiRenderer() = default;
  struct Gpu;
  bool Prepare(const std::vector<Camera*>& drawn);
  void BindGpu();
  void DrawLabels(Camera& cam);
  void DrawWorldCanvas(size_t i, Camera& cam);
  void PreRender(bool hasGL);
  std::shared_ptr<Gpu> gpu_;
  UiDrawStats stats_, frameStats_;
  // One frame's build, shared by the camera passes and the overlay that ends the frame.
  bool prepared_ = false, labelsDrawn_ = false;
  Camera* sceneCam_ = nullptr;
  std::vector<Canvas*> canvases_;
  std::vector<bool> drawnInCamera_;
  int cameraOverlayId_ = -1;
  int overlayId_ = -1;
  int preRenderId_ = -1;
  RenderSystem* installedOn_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Tween shortcuts: one call each; the tween is bound to the component so it ends silently when
// the component is freed. ->From(...) sets the start value.

namespace tween {
std::shared_ptr<ValueTween<Color>> ColorTo(Graphic* g, Color to, float duration);
std::shared_ptr<ValueTween<float>> Fade(Graphic* g, float alpha, float duration);
std::shared_ptr<ValueTween<float>> Fade(CanvasGroup* group, float alpha, float duration);
std::shared_ptr<ValueTween<float>> Fade(TextLabel3D* label, float alpha, float duration);
std::shared_ptr<ValueTween<float>> FillAmount(Image* image, float amount, float duration);
std::shared_ptr<ValueTween<float>> SliderValue(Slider* slider, float value, float duration);
std::shared_ptr<ValueTween<Vec2>> AnchorPos(RectTransform* rect, Vec2 to, float duration);
std::shared_ptr<ValueTween<Vec2>> SizeDelta(RectTransform* rect, Vec2 to, float duration);
}  // namespace tween

/// Lays out every root canvas now for the current Screen size (the event system and the
/// renderer do it every frame). Sets the banner's room first (UpdateBannerRoom).
void UpdateCanvasLayouts();
/// Screen::SetBannerHeight from the banner canvases shown now (0 when none is).
void UpdateBannerRoom();

// ---------------------------------------------------------------------------------------------
// Layout check: what a player sees of the screen-space canvases, and where it goes wrong.

/// A control (an interactable button) or a text the player can see, in screen pixels.
struct ShownElement {
  enum class Kind { Control, Text };
  Kind kind = Kind::Text;
  GameObject* object = nullptr;
  /// The object's path from its scene root ("HUD/Money/Amount").
  std::string path;
  /// Its bounds on the screen, cut by the masks above it; never empty. A text's are those of
  /// its lines as drawn, a control's those of its rect.
  Rect screenRect{0, 0, 0, 0};
  /// The Text of a text element (nullptr for a control).
  const Text* text = nullptr;
  /// It is drawn on the banner's own canvas (Canvas::IsBanner).
  bool onBanner = false;
};

/// Every control and text shown on the enabled screen-space canvases now, in draw order, after
/// a layout pass. Shown means: active, not faded out (canvas groups, colour), with something
/// left inside its masks and on the screen, and not hidden under an opaque panel drawn later;
/// a button counts while it is interactable, a text while it has something to say.
std::vector<ShownElement> ShownElements();

/// One thing wrong with what is shown.
struct LayoutProblem {
  enum class Kind { Overlap, TextTooLong, OutsideSafeArea, UnderBanner };
  Kind kind = Kind::Overlap;
  std::vector<std::string> paths;  // the element, and for an overlap the other one
  std::string message;             // "overlaps", "does not fit its box", ...
};

/// Checks what is shown now against the rules every screen keeps: two controls or texts do not
/// overlap unless one lies inside the other in the hierarchy (a button's label) or one of them
/// (or an ancestor) has RectTransform::overlapAllowed; a text fits its box at its size (the
/// text measure of LayoutText); every control and text lies inside `safe` (game-area pixels);
/// none but the banner's own lies on the `banner` strip (Screen::bannerArea; empty: no banner).
std::vector<LayoutProblem> CheckShownLayout(const std::vector<ShownElement>& shown, const PixelRect& safe,
                                            const PixelRect& banner = {});
/// The path of an object from its scene root, names joined by '/'.
std::string ObjectPath(const GameObject* o);

}  // namespace eng
