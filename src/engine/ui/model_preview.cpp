// Render textures in the interface: RawImage shows one, ModelPreview draws a template's model
// into its own (or a shared) picture before the cameras and shows it like an image.
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>

#include "engine/core/json.h"
#include "engine/ui/ui_internal.h"

namespace eng {

namespace {

// The texture quad: a plain rectangle over the rect with v flipped, because a render
// texture's first row is the bottom of its picture. A premultiplied picture has its edges'
// colour already weighted by their coverage.
void TextureQuad(UiMeshBuilder& mesh, RenderTexture* texture, const Rect& r, Color c, float desaturation, const Rect& uv,
                 bool premultiplied) {
  mesh.SetRenderTexture(texture);
  const Vec2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  const Vec4 shape{float(ui_detail::kShapeRounded), r.width * 0.5f, r.height * 0.5f, 0};
  const Vec4 color = c.ToVec4();
  mesh.ShapeQuad(r, center, shape, Vec4{0, desaturation, 0, 0}, Vec4{1, 0, 1, premultiplied ? -1.0f : 0.0f}, Vec4{0}, color, color,
                 {uv.x, uv.y + uv.height}, {uv.x + uv.width, uv.y});
}

const Rect* RectOf(const Graphic& g, const UiMeshBuilder& mesh, Rect& scratch) {
  if (mesh.rect) return mesh.rect;
  const RectTransform* rt = g.rectTransform();
  if (!rt) return nullptr;
  scratch = rt->rect();
  return &scratch;
}

bool DrawingWithGL() {
  const RenderSystem* rs = RenderSystem::Instance();
  return rs && rs->HasGL();
}

}  // namespace

// ---- RawImage ----

void RawImage::Read(Fields& f) {
  Graphic::Read(f);
  f("uvRect", uvRect);
}

void RawImage::Populate(UiMeshBuilder& mesh) {
  Rect scratch;
  const Rect* r = RectOf(*this, mesh, scratch);
  if (!texture || !r || r->width <= 0 || r->height <= 0) return;
  TextureQuad(mesh, texture.get(), *r, mesh.Tinted(*this), material.desaturation, uvRect, false);
}

// ---- ModelPreview ----

/// A picture and the content generation of its texture when it was last drawn (0: never), so a
/// lost context (a new, empty texture) draws it again.
struct ModelPreview::Picture {
  RenderTexturePtr texture;
  uint64_t drawnContent = 0;
};

namespace {

// Enabled previews, for the pre-render pass (the pattern of the 3D labels' list).
std::vector<ModelPreview*>& LivePreviews() {
  static std::vector<ModelPreview*> list;
  return list;
}

// Still pictures by what they show, held weakly: a picture lives while some preview shows it.
std::shared_ptr<ModelPreview::Picture> SharedPicture(const std::string& key, int w, int h) {
  static std::map<std::string, std::weak_ptr<ModelPreview::Picture>> shelf;
  auto& slot = shelf[key];
  if (auto p = slot.lock()) return p;
  std::erase_if(shelf, [](const auto& e) { return e.second.expired(); });
  auto p = std::make_shared<ModelPreview::Picture>();
  p->texture = std::make_shared<RenderTexture>(w, h);
  shelf[key] = p;
  return p;
}

constexpr int kMaxAutoResolution = 512;
constexpr int kMaxResolution = 2048;

}  // namespace

ModelPreview::~ModelPreview() { std::erase(LivePreviews(), this); }

void ModelPreview::Read(Fields& f) {
  Graphic::Read(f);
  if (f.Has("model")) {
    TemplateRef ref;
    f("model", ref);
    model = ref.name;
  }
  f("rotation", rotation);
  f("spin", spin);
  f("padding", padding);
  f("fieldOfView", fieldOfView);
  f("resolution", resolution);
  f("background", background);
  if (padding < 0 || padding >= 0.5f) f.Context().Error(f.Pointer() + "/padding", "padding must lie in 0..0.5 (a fraction of the frame on each side)");
  if (fieldOfView <= 0 || fieldOfView >= 180) f.Context().Error(f.Pointer() + "/fieldOfView", "fieldOfView must lie between 0 and 180 degrees");
  if (resolution < 0 || resolution > kMaxResolution)
    f.Context().Error(f.Pointer() + "/resolution", "resolution must lie in 0.." + std::to_string(kMaxResolution) + " (0: from the rect)");
}

void ModelPreview::OnEnable() {
  auto& l = LivePreviews();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void ModelPreview::OnDisable() { std::erase(LivePreviews(), this); }

void ModelPreview::OnDestroy() {
  if (GameObject* h = holder_.Get()) Destroy(h);
}

RenderTexture* ModelPreview::texture() const { return picture_ ? picture_->texture.get() : nullptr; }

void ModelPreview::Populate(UiMeshBuilder& mesh) {
  Rect scratch;
  const Rect* r = RectOf(*this, mesh, scratch);
  if (model.empty() || !r || r->width <= 0 || r->height <= 0 || !DrawingWithGL()) return;
  // The picture's size: the rect's pixels on screen (world canvases have none: the cap), or
  // the designer's resolution along the longer side.
  const float longSide = std::max(r->width, r->height);
  int pixels = resolution > 0 ? resolution : mesh.pixelSize > 0 ? int(std::ceil(longSide / mesh.pixelSize)) : kMaxAutoResolution;
  pixels = std::clamp(pixels, 4, resolution > 0 ? kMaxResolution : kMaxAutoResolution);
  const float scale = float(pixels) / longSide;
  wantWidth_ = std::max(1, int(std::lround(r->width * scale)));
  wantHeight_ = std::max(1, int(std::lround(r->height * scale)));
  laidOutFrame_ = Time::frameCount();

  if (spin != 0) {
    // A turning model is drawn every frame into a picture of its own.
    if (!picture_ || !pictureKey_.empty()) {
      picture_ = std::make_shared<Picture>();
      picture_->texture = std::make_shared<RenderTexture>(wantWidth_, wantHeight_);
      pictureKey_.clear();
    }
    picture_->texture->Resize(wantWidth_, wantHeight_);
  } else {
    const std::string key = Str(model, "|", rotation.x, ",", rotation.y, ",", rotation.z, "|", wantWidth_, "x", wantHeight_, "|",
                                padding, "|", fieldOfView, "|", background.r, ",", background.g, ",", background.b, ",", background.a);
    if (!picture_ || key != pictureKey_) {
      picture_ = SharedPicture(key, wantWidth_, wantHeight_);
      pictureKey_ = key;
    }
  }
  TextureQuad(mesh, picture_->texture.get(), *r, mesh.Tinted(*this), material.desaturation, Rect{}, true);
}

void ModelPreview::DrawPending(RenderSystem& rs) {
  const int frame = Time::frameCount();
  for (ModelPreview* p : std::vector<ModelPreview*>(LivePreviews()))  // instancing may enable objects
    if (p->laidOutFrame_ == frame && p->isActiveAndEnabled()) p->DrawNow(rs);
}

bool ModelPreview::EnsureInstance() {
  if (instance_ && instanceModel_ == model) return true;
  if (model == failedModel_) return false;  // said once; tried again when the model changes
  if (GameObject* old = holder_.Get()) Destroy(old);
  instance_ = nullptr;
  renderers_.clear();
  // Under an inactive holder the model never wakes: no Update, no colliders, no camera sees it.
  // The holder is a root of the preview's scene, not a child of the preview: the model is
  // framed in its own space, whatever the interface does to the preview (a part shrunk to
  // nothing and grown back by an animation would otherwise be framed through a zero scale).
  GameObject* holder = GameObject::Create("ModelPreview " + model, &transform());
  holder->SetActive(false);
  holder->transform.SetParent(nullptr, false);
  holder->transform.localPosition = Vec3{0};
  holder->transform.localRotation = math::kIdentity;
  holder->transform.localScale = Vec3{1};
  holder_ = holder;
  GameObject* inst = World::Current().Instantiate(model, &holder->transform);
  if (!inst) {
    LogError("ModelPreview on ", gameObject()->name, ": cannot instantiate the model \"", model, "\"");
    failedModel_ = model;
    return false;
  }
  failedModel_.clear();
  instance_ = inst;
  instanceModel_ = model;
  if (prepare) prepare(inst);
  const Mat4 toHolder = holder->transform.worldToLocalMatrix();
  bool any = false;
  for (MeshRenderer* mr : inst->GetComponentsInChildren<MeshRenderer>(true)) {
    // What the template itself has switched off stays off (the holder alone is inactive).
    bool shown = mr->enabled() && mr->mesh && !mr->mesh->indices.empty();
    for (Transform* t = &mr->transform(); shown && t != &holder->transform; t = t->parent()) shown = t->gameObject()->activeSelf();
    if (!shown) continue;
    renderers_.push_back(mr);
    const Bounds b = mr->mesh->bounds().Transformed(toHolder * mr->meshToWorldMatrix());
    if (!any) bounds_ = b;
    bounds_.Encapsulate(b.min);
    bounds_.Encapsulate(b.max);
    any = true;
  }
  if (!any) bounds_ = Bounds{};
  return true;
}

void ModelPreview::DrawNow(RenderSystem& rs) {
  if (!picture_) return;
  RenderTexture& tex = *picture_->texture;
  if (!tex.GlFramebuffer()) return;
  if (spin == 0 && picture_->drawnContent == tex.contentGeneration()) return;  // still and drawn
  if (!EnsureInstance()) return;
  GameObject* holder = holder_.Get();
  if (!holder) return;

  // The model turns about its bounds' centre: its own rotation, then the spin about the vertical.
  const Quat own = math::Euler(rotation);
  const float angle = spin * Time::realtimeSinceStartup();
  const Quat turn = glm::angleAxis(glm::radians(std::fmod(angle, 360.0f)), math::kUp) * own;
  const Vec3 c = bounds_.center(), h = bounds_.size() * 0.5f;
  // Half extents of what must stay in the frame: the turned box, or for a spinning model the
  // upright cylinder it sweeps, so the framing does not breathe as it turns.
  Vec3 half{0};
  float radius = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z};
    const Vec3 p = (spin != 0 ? own : turn) * corner;
    half = glm::max(half, glm::abs(p));
    radius = std::max(radius, std::sqrt(p.x * p.x + p.z * p.z));
  }
  if (spin != 0) half.x = half.z = radius;
  half = glm::max(half, Vec3{1e-3f});

  const float aspect = float(tex.width()) / float(tex.height());
  const float tanY = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 170.0f)) * 0.5f), tanX = tanY * aspect;
  const float fill = 1 - 2 * std::clamp(padding, 0.0f, 0.45f);
  // Far enough that the box's near face fits the frame inside the padding.
  const float distance = half.z + std::max(half.y / (tanY * fill), half.x / (tanX * fill));
  IsolatedView view;
  view.view = glm::translate(Mat4(1), Vec3{0, 0, distance});
  view.projection = glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.0f, 170.0f)), aspect,
                                          std::max(distance - half.z * 1.8f, distance * 0.01f), distance + half.z * 1.8f + 0.01f);
  view.background = background;
  const Mat4 frame = glm::mat4_cast(turn) * glm::translate(Mat4(1), -c) * holder->transform.worldToLocalMatrix();

  std::vector<MeshRenderer*> list;
  list.reserve(renderers_.size());
  for (const Ref<MeshRenderer>& r : renderers_)
    if (MeshRenderer* mr = r.Get()) list.push_back(mr);
  if (!rs.DrawIsolated(tex, list, frame, view)) return;
  picture_->drawnContent = tex.contentGeneration();
  ++passes_;
}

LONGSHOT_COMPONENT(RawImage);
LONGSHOT_COMPONENT(ModelPreview);

}  // namespace eng
