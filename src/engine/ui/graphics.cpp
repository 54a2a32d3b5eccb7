// Graphic and Image, and the mesh builder that turns them (and text) into batched quads.
#include <cmath>

#include "engine/core/json.h"
#include "engine/ui/ui_internal.h"

namespace eng {

using ui_detail::UiVertex;

// ---- UiMaterial ----

bool UiMaterial::SetFloat(const std::string& name, float value) {
  // The value is clamped to 0..1, so 1.5 is stored as 1. An unknown name changes nothing and
  // returns false, which Read below turns into an error.
  if (name == "_Desaturation") {
    desaturation = math::Clamp01(value);
    return true;
  }
  return false;
}

// An unknown name also reads as 0, so the result alone cannot tell a missing parameter from one
// set to 0; the return value of SetFloat can.
float UiMaterial::GetFloat(const std::string& name) const { return name == "_Desaturation" ? desaturation : 0; }

// A bad entry is reported under its own key and skipped, while the other entries still apply. A
// value that is not an object is rejected whole and leaves the material as it was.
void UiMaterial::Read(Fields& f) {
  // {"_Desaturation": 1}: the shader parameter names are what the designers know.
  if (!f.Raw().is_object()) return f.Error("expected an object of material parameters");
  f.AcceptAnyKey();  // each key is a parameter name, checked below
  for (auto it = f.Raw().begin(); it != f.Raw().end(); ++it) {
    if (!it.value().is_number()) {
      f.Context().Error(f.Pointer() + "/" + it.key(), "expected a number");
      continue;
    }
    if (!SetFloat(it.key(), it.value().get<float>()))
      f.Context().Error(f.Pointer() + "/" + it.key(), "the UI material has no parameter \"" + it.key() + "\" (known: _Desaturation)");
  }
}

// ---- Graphic ----

void Graphic::Read(Fields& f) {
  f("color", color);
  f("raycastTarget", raycastTarget);
  f("material", material);
}

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

// This is the outermost enabled canvas at or above the object, not the nearest one. It is null
// when there is no rect or no enabled canvas.
Canvas* Graphic::canvas() const {
  const RectTransform* rt = rectTransform();
  return rt ? rt->canvas() : nullptr;
}

Color Graphic::DrawColor() const {
  const float a = GroupAlpha(gameObject());
  return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * a};
}

bool Graphic::IsRaycastLocationValid(Vec2) const { return true; }

// ---- Image ----

void Image::Read(Fields& f) {
  Graphic::Read(f);
  f("shape", shape);
  f("cornerRadius", cornerRadius);
  f("icon", icon);
  f("sprite", sprite);
  f("gradient", gradient);
  f("gradientColor", gradientColor);
  f("borderWidth", borderWidth);
  f("borderColor", borderColor);
  f("shadowColor", shadowColor);
  f("shadowOffset", shadowOffset);
  f("shadowSoftness", shadowSoftness);
  f("softness", softness);
  f("fillMethod", fillMethod);
  f("fillAmount", fillAmount);
  f("fillOrigin", fillOrigin);
  f("fillClockwise", fillClockwise);
  f("preserveAspect", preserveAspect);
  // Giving just gradientColor turns the gradient on; an explicit "gradient": false still wins.
  if (f.Has("gradientColor") && !f.Has("gradient")) gradient = true;
  fillAmount = math::Clamp01(fillAmount);
}

// The texture is cached by sprite name. The name is stored before loading, so a failed load stays
// null and is not tried again until the name changes. The returned pointer is held by texture_, so
// do not keep it across a change of sprite.
Texture* Image::texture() {
  if (sprite.empty()) return nullptr;
  if (loadedSprite_ != sprite) {
    loadedSprite_ = sprite;
    texture_ = Texture::Builtin(sprite);
    if (!texture_) texture_ = Texture::Load(sprite);
  }
  return texture_.get();
}

bool Image::IsRaycastLocationValid(Vec2 p) const {
  // Round buttons answer only inside the circle: a press in the corner of the box misses.
  if (shape != ImageShape::Circle) return true;
  const RectTransform* rt = rectTransform();
  if (!rt) return true;
  const Rect r = rt->rect();
  const Vec2 half{r.width * 0.5f, r.height * 0.5f};
  // An empty box takes no press, and the division below needs both halves above zero.
  if (half.x <= 0 || half.y <= 0) return false;
  // Scaling by the half size turns the ellipse into a unit circle. In a 100x50 box centred on the
  // origin, (30, 15) becomes (0.6, 0.6) with a squared length of 0.72 and hits; (40, 20) gives
  // 1.28 and misses.
  const Vec2 q = (p - Vec2{r.x, r.y} - half) / half;
  return glm::dot(q, q) <= 1.0001f;
}

void Image::Populate(UiMeshBuilder& mesh) {
  // A rect supplied by the builder is used as it is, which spares rect() its climb through all the
  // parents.
  const RectTransform* rt = mesh.rect ? nullptr : rectTransform();
  if (!mesh.rect && !rt) return;
  const Rect r = mesh.rect ? *mesh.rect : rt->rect();
  if (r.width <= 0 || r.height <= 0) return;
  const Color c = mesh.Tinted(*this);
  // Read clamps only what was loaded, so the amount is clamped again here for values assigned
  // later.
  const float amount = math::Clamp01(fillAmount);
  // An empty fill draws nothing at all, not even the shadow.
  if (fillMethod != FillMethod::None && amount <= 0) return;

  Vec2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  Vec2 half{r.width * 0.5f, r.height * 0.5f};
  float kind = ui_detail::kShapeRounded, radius = 0;
  switch (shape) {
    case ImageShape::Rectangle: break;
    // The radius stops at the smaller half side: a 100x20 bar with cornerRadius 16 gets 10, which
    // makes its ends full half circles.
    case ImageShape::RoundedRectangle: radius = std::min(cornerRadius, std::min(half.x, half.y)); break;
    case ImageShape::Circle: kind = ui_detail::kShapeEllipse; break;
    case ImageShape::Icon:
      kind = float(ui_detail::kShapeIconBase + int(icon));
      // Only icons honour preserveAspect here: a 60x40 box gives a centred 40x40 icon.
      if (preserveAspect) half = Vec2{std::min(half.x, half.y)};
      break;
  }
  const Vec4 shapeV{kind, half.x, half.y, radius};
  Rect shapeRect{center.x - half.x, center.y - half.y, half.x * 2, half.y * 2};
  const float pad = mesh.pixelSize;
  auto grow = [](Rect a, float by) { return Rect{a.x - by, a.y - by, a.width + 2 * by, a.height + 2 * by}; };
  if (mesh.clip()) {
    // A shape scrolled out of its mask costs nothing: everything it draws (its soft edge and
    // shadow included) lies inside these bounds.
    Rect drawn = grow(shapeRect, pad + std::max(softness, 0.0f));
    if (shadowColor.a > 0) {
      const Rect s = grow(Rect{shapeRect.x + shadowOffset.x, shapeRect.y + shadowOffset.y, shapeRect.width, shapeRect.height},
                          std::max(shadowSoftness, 0.0f) + pad);
      // The bounds become the union of the shape's and the shadow's, so an image whose shadow
      // alone reaches into the mask is still drawn.
      const float x0 = std::min(drawn.x, s.x), y0 = std::min(drawn.y, s.y);
      drawn = {x0, y0, std::max(drawn.x + drawn.width, s.x + s.width) - x0, std::max(drawn.y + drawn.height, s.y + s.height) - y0};
    }
    if (mesh.Culled(drawn)) return;
  }

  // The shadow goes in before the shape so that it lies underneath. Its alpha is multiplied by the
  // image's, so both fade together, and it has the full shape whatever the fill amount.
  if (shadowColor.a > 0) {
    const float soft = std::max(shadowSoftness, 0.0f);
    const Vec4 sc{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a};
    const Vec2 sCenter = center + shadowOffset;
    mesh.ShapeQuad(grow(Rect{shapeRect.x + shadowOffset.x, shapeRect.y + shadowOffset.y, shapeRect.width, shapeRect.height}, soft + pad),
                   sCenter, shapeV, Vec4{soft, 0, 0, 0}, Vec4{1, 0, 1, 1}, Vec4{0}, sc, sc);
  }

  // Horizontal and vertical fills cut the quad; the shape stays the full one, so a rounded bar
  // keeps its rounded ends where the cut is not.
  const float soft = std::max(softness, 0.0f);
  Rect area = grow(shapeRect, pad + soft);
  // The cut edge itself is exact: a bar at 80% ends at 80% of its width.
  const float areaRight = area.x + area.width, areaTop = area.y + area.height;
  // Only the cut side loses its soft margin. With x 0, width 200, amount 0.8 and a margin of 1, a
  // fill from the left covers -1..160 and one from the right covers 40..201.
  if (fillMethod == FillMethod::Horizontal && amount < 1) {
    const float w = shapeRect.width * amount;
    if (fillOrigin == FillOrigin::Right) area = Rect{shapeRect.x + shapeRect.width - w, area.y, areaRight - (shapeRect.x + shapeRect.width - w), area.height};
    else area = Rect{area.x, area.y, shapeRect.x + w - area.x, area.height};
  } else if (fillMethod == FillMethod::Vertical && amount < 1) {
    const float h = shapeRect.height * amount;
    if (fillOrigin == FillOrigin::Top) area = Rect{area.x, shapeRect.y + shapeRect.height - h, area.width, areaTop - (shapeRect.y + shapeRect.height - h)};
    else area = Rect{area.x, area.y, area.width, shapeRect.y + h - area.y};
  }
  Vec4 p2{amount, 0, fillClockwise ? 1.0f : -1.0f, 0};
  // A radial fill leaves the quad whole and passes the amount, start angle and direction on in p2;
  // p1.w marks it as radial.
  if (fillMethod == FillMethod::Radial360) {
    // Start angle counter-clockwise from +x.
    switch (fillOrigin) {
      case FillOrigin::Right: p2.y = 0; break;
      case FillOrigin::Top: p2.y = math::kPi * 0.5f; break;
      case FillOrigin::Left: p2.y = math::kPi; break;
      case FillOrigin::Bottom: p2.y = -math::kPi * 0.5f; break;
    }
  }
  Texture* tex = texture();
  // The texture must be chosen before the quad is added, since a quad joins the batch that is open
  // at that moment.
  mesh.SetTexture(tex);
  const Vec4 p1{soft, material.desaturation, std::max(borderWidth, 0.0f), fillMethod == FillMethod::Radial360 ? 1.0f : 0.0f};
  const Vec4 bc{borderColor.r, borderColor.g, borderColor.b, borderWidth > 0 ? borderColor.a * c.a : 0};
  const Vec4 top = c.ToVec4();
  Vec4 bottom = top;
  // The gradient colour replaces the image's own colour at the bottom edge, but takes the same
  // tint and group alpha, so both ends fade alike.
  if (gradient) bottom = {gradientColor.r * tint().r, gradientColor.g * tint().g, gradientColor.b * tint().b, gradientColor.a * tint().a * mesh.groupAlpha};
  // Sprite coordinates follow the full rect so a cut fill shows the matching part.
  mesh.ShapeQuad(area, center, shapeV, p1, p2, bc, top, bottom, {0, 0}, {1, 1});
}

// ---- UiMeshBuilder ----

void UiMeshBuilder::Clear() {
  // Besides the geometry, this resets the transform, group alpha and clip, but not rect or
  // pixelSize; those keep their values.
  vertices.clear();
  indices.clear();
  batches.clear();
  texture_ = nullptr;
  renderTexture_ = nullptr;
  quads = 0;
  toWorld = Mat4{1};
  groupAlpha = 1;
  clip_ = nullptr;
}

Color UiMeshBuilder::Tinted(const Graphic& g) const {
  const Color c = g.color, t = g.tint();
  return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * groupAlpha};
}

void UiMeshBuilder::SetTexture(Texture* texture) { SetTextures(texture, nullptr); }
void UiMeshBuilder::SetRenderTexture(RenderTexture* texture) { SetTextures(nullptr, texture); }

void UiMeshBuilder::SetTextures(Texture* texture, RenderTexture* renderTexture) {
  // Consecutive quads with the same texture pair share one batch. Setting either kind of texture
  // clears the other.
  if (!batches.empty() && texture == texture_ && renderTexture == renderTexture_) return;
  texture_ = texture;
  renderTexture_ = renderTexture;
  // Reuse an empty batch rather than leaving a zero-length draw behind.
  if (!batches.empty() && batches.back().indexCount == 0) {
    // No index has been added since this batch was opened, so its start is still right and only
    // the textures need to change.
    batches.back().texture = texture;
    batches.back().renderTexture = renderTexture;
    return;
  }
  batches.push_back({texture, uint32_t(indices.size()), 0, renderTexture});
}

// The matrix is worked out here from the current toWorld, so set toWorld first and call this again
// whenever it changes. Only the pointer is kept: the clip state must outlive its use by the
// builder.
void UiMeshBuilder::SetClip(const ui_detail::ClipState* clip) {
  clip_ = clip;
  if (clip) clipFromLocal_ = clip->fromWorld * toWorld;
}

// The test uses the bounding box of the four corners in clip space. True means nothing can show,
// and merely touching an edge counts as outside; false does not promise visibility, since a
// rotated box may still miss the clip.
bool UiMeshBuilder::Culled(const Rect& a) const {
  if (!clip_) return false;
  const Rect& r = clip_->rect;
  if (r.width <= 0 || r.height <= 0) return true;
  Vec2 lo{1e30f}, hi{-1e30f};
  for (Vec2 c : {Vec2{a.x, a.y}, Vec2{a.x + a.width, a.y}, Vec2{a.x, a.y + a.height}, Vec2{a.x + a.width, a.y + a.height}}) {
    const Vec4 p = clipFromLocal_ * Vec4(c, 0, 1);
    lo = glm::min(lo, Vec2{p.x, p.y});
    hi = glm::max(hi, Vec2{p.x, p.y});
  }
  return hi.x <= r.x || hi.y <= r.y || lo.x >= r.x + r.width || lo.y >= r.y + r.height;
}

// The corners arrive in local space and are overwritten with world positions, so the array cannot
// be passed in twice.
void UiMeshBuilder::Quad(UiVertex v[4]) {
  if (clip_) {
    // Into the mask's plane; a quad wholly past one edge of the clip is never drawn.
    const Rect& r = clip_->rect;
    // The clip is stored as its min and max edges: a rect at (10, 20) sized 100x50 becomes (10,
    // 20, 110, 70).
    const Vec4 cr{r.x, r.y, r.x + r.width, r.y + r.height};
    Vec2 lo{1e30f}, hi{-1e30f};
    for (int i = 0; i < 4; ++i) {
      const Vec4 p = clipFromLocal_ * Vec4(v[i].pos, 1);
      v[i].clipPos = {p.x, p.y};
      v[i].clipRect = cr;
      lo = glm::min(lo, v[i].clipPos);
      hi = glm::max(hi, v[i].clipPos);
    }
    if (r.width <= 0 || r.height <= 0 || hi.x <= cr.x || hi.y <= cr.y || lo.x >= cr.z || lo.y >= cr.w) return;
  }
  // This has to follow the clip step, which reads the local positions.
  for (int i = 0; i < 4; ++i) v[i].pos = Vec3(toWorld * Vec4(v[i].pos, 1));
  if (batches.empty()) batches.push_back({texture_, uint32_t(indices.size()), 0, renderTexture_});
  // Two triangles share the diagonal from corner 0 to corner 2, so the corners must go round in
  // order. With 8 vertices already present, the indices are 8, 9, 10, 8, 10, 11.
  const uint32_t base = uint32_t(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back(v[i]);
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  batches.back().indexCount += 6;
  ++quads;
}

void UiMeshBuilder::ShapeQuad(const Rect& area, Vec2 center, Vec4 shape, Vec4 p1, Vec4 p2, Vec4 c2, Vec4 colorTop,
                              Vec4 colorBottom, Vec2 uvMin, Vec2 uvMax) {
  if (area.width <= 0 || area.height <= 0) return;
  const Vec2 half{shape.y, shape.z};
  const Vec2 corners[4] = {{area.x, area.y}, {area.x, area.y + area.height}, {area.x + area.width, area.y + area.height}, {area.x + area.width, area.y}};
  UiVertex v[4];
  for (int i = 0; i < 4; ++i) {
    // Offsets are taken from the shape's centre, not the area's, so a cut or padded quad leaves
    // the shape where it was.
    const Vec2 local = corners[i] - center;
    // 0..1 across the shape's own box, for the gradient and the sprite.
    const Vec2 t = half.x > 0 && half.y > 0 ? (local + half) / (half * 2.0f) : Vec2{0.5f};
    v[i].pos = {corners[i], 0};
    v[i].local = local;
    // The vertical coordinate is flipped: the top of the shape gets uvMin.y.
    v[i].uv = uvMin + (uvMax - uvMin) * Vec2{t.x, 1 - t.y};
    // In the margin t runs past 0..1, so the end colours fall exactly on the shape's edges. With a
    // half height of 20 and a margin of 2, the top corner has t.y = 42 / 40 = 1.05.
    v[i].color = colorBottom + (colorTop - colorBottom) * t.y;
    v[i].shape = shape;
    v[i].p1 = p1;
    v[i].p2 = p2;
    v[i].c2 = c2;
  }
  Quad(v);
}

// No texture is set here, so the glyphs join whichever batch is open.
void UiMeshBuilder::TextQuads(const TextLayout& layout, Vec4 color, float outlineEm, Vec4 outlineColor, float softnessEm,
                              float desaturation, Vec2 offset) {
  auto& fonts = ui_detail::Fonts::Get();
  if (!fonts.Ensure()) return;
  ui_detail::Font& font = fonts.Face(layout.bold);
  const float size = layout.fontSize;
  if (clip_ && !layout.glyphs.empty()) {
    // A label scrolled out of its mask: no glyph of it can reach further than two ems from
    // its origin (the glyph with its SDF spread and outline).
    Vec2 lo{1e30f}, hi{-1e30f};
    for (const PlacedGlyph& pg : layout.glyphs) {
      lo = glm::min(lo, pg.origin);
      hi = glm::max(hi, pg.origin);
    }
    const float m = 2 * size;
    if (Culled(Rect{lo.x + offset.x - m, lo.y + offset.y - m, hi.x - lo.x + 2 * m, hi.y - lo.y + 2 * m})) return;
  }
  for (const PlacedGlyph& pg : layout.glyphs) {
    const ui_detail::GlyphInfo& g = font.Baked(pg.codepoint);
    // A glyph without baked data adds no quad, and the others keep the places the layout gave
    // them.
    if (!g.baked) continue;
    const Vec2 o = pg.origin + offset;
    // Glyph boxes are in ems around the origin: at size 20 and origin x 100, a box from -0.1 to
    // 0.6 covers 98..112.
    const Vec2 lo = o + g.quadMin * size, hi = o + g.quadMax * size;
    const Vec2 pos[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    const Vec2 uv[4] = {{g.uvMin.x, g.uvMin.y}, {g.uvMin.x, g.uvMax.y}, {g.uvMax.x, g.uvMax.y}, {g.uvMax.x, g.uvMin.y}};
    UiVertex v[4];
    for (int i = 0; i < 4; ++i) {
      v[i].pos = {pos[i], 0};
      v[i].uv = uv[i];
      v[i].color = color;
      v[i].local = pos[i] - o;
      // The font size travels with each vertex because softness and outline in p1 are given in
      // ems.
      v[i].shape = {float(ui_detail::kShapeGlyph), size, 0, 0};
      v[i].p1 = {softnessEm, desaturation, outlineEm, 0};
      v[i].c2 = outlineColor;
    }
    Quad(v);
  }
}

LONGSHOT_COMPONENT(Image);

}  // namespace eng
