// Renderer components, the light, the camera and its projection math.
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_map>

#include "engine/core/json.h"
#include "engine/render/render_internal.h"

namespace eng {
using namespace render_detail;

// ---- Renderer ----

void Renderer::ResolveMaterial() const {
  // Building the material waits for the first access, and the flag keeps it to one run. Read() and
  // CopyRendererFields() clear the flag so that the next access builds again from the new fields.
  if (resolved_) return;
  resolved_ = true;
  MaterialPtr base = materialAsset_.ptr ? Material::FromAsset(materialAsset_.ptr) : nullptr;
  // An override needs a material of its own: writing the colour into base would change every
  // renderer that uses the same asset.
  if (colorOverride_ || blendOverride_) {
    material_ = base ? base->Clone() : Material::Default().Clone();
    if (colorOverride_) material_->color = *colorOverride_;
    if (blendOverride_) material_->blend = *blendOverride_;
    // The clone already belongs to this renderer, so material() hands it out without cloning a
    // second time.
    ownsMaterial_ = true;
  } else if (base) {
    // With neither an asset nor an override material_ stays as it was, so sharedMaterial() can
    // return nullptr; CombineStatic puts Material::Default() in its place.
    material_ = base;
    ownsMaterial_ = false;
  }
}

Material* Renderer::sharedMaterial() const {
  ResolveMaterial();
  return material_.get();
}
const MaterialPtr& Renderer::sharedMaterialPtr() const {
  ResolveMaterial();
  return material_;
}

void Renderer::SetSharedMaterial(MaterialPtr m) {
  // Marks the material as resolved, otherwise the next access would replace m with the one from
  // the asset or the overrides.
  resolved_ = true;
  material_ = std::move(m);
  ownsMaterial_ = false;
}

Material* Renderer::material() {
  ResolveMaterial();
  // The first call swaps the shared material for a private clone, so that changes made through the
  // pointer stay with this renderer. Later calls return the same clone. Callers that only read use
  // sharedMaterial(), which does not clone for them.
  if (!ownsMaterial_) {
    material_ = material_ ? material_->Clone() : Material::Default().Clone();
    ownsMaterial_ = true;
  }
  return material_.get();
}

void Renderer::Read(Fields& f) {
  f("material", materialAsset_);
  // The override is set only when the field is present; without it the asset's own colour shows.
  // The blend mode below works the same way.
  if (f.Has("color")) {
    Color c;
    f("color", c);
    colorOverride_ = c;
  }
  if (f.Has("blend")) {
    BlendMode b = BlendMode::Opaque;
    f("blend", b);
    blendOverride_ = b;
  }
  f("castShadows", castShadows);
  f("receiveShadows", receiveShadows);
  f("sortingOrder", sortingOrder);
  resolved_ = false;
}

void Renderer::CopyRendererFields(const Renderer& from) {
  materialAsset_ = from.materialAsset_;
  colorOverride_ = from.colorOverride_;
  blendOverride_ = from.blendOverride_;
  castShadows = from.castShadows;
  receiveShadows = from.receiveShadows;
  sortingOrder = from.sortingOrder;
  // Only the recipe (asset and overrides) is copied, not the built material: the copy resolves its
  // own on first use. A material given through SetSharedMaterial or edited through material() does
  // not carry over.
  material_ = nullptr;
  ownsMaterial_ = false;
  resolved_ = false;
}

void Renderer::OnEnable() { Enlist<Renderer>(this); }
void Renderer::OnDisable() { Delist<Renderer>(this); }
// Also delists here, so that the live list keeps no pointer to a renderer destroyed while still
// enabled. Delist can therefore run for one that OnDisable already took out.
Renderer::~Renderer() { Delist<Renderer>(this); }

// ---- MeshRenderer ----

namespace {
// Unit primitives shared by every designer renderer of that kind; sizes become meshScale.
// Capsules keep round caps, so they are built (and shared) per size.
MeshPtr SharedPrimitive(const std::string& kind, Vec3 size, int segments, Vec3& scale) {
  static std::map<std::string, std::weak_ptr<Mesh>> cache;  // shared while any renderer holds one
  const bool unit = kind != "capsule";
  // A box of size 2,1,3 becomes the 1,1,1 box with scale 2,1,3. A capsule is built at its real
  // size and gets scale 1, since stretching would deform its caps.
  scale = unit ? size : Vec3{1};
  if (kind == "plane") scale.y = 1;  // flat: a zero height would flatten its normals away
  // A zero size would make the matrix singular, so each axis keeps at least a sliver. Negative
  // sizes beyond the threshold pass unchanged.
  for (int i = 0; i < 3; ++i)
    if (std::abs(scale[i]) < 1e-6f) scale[i] = 1e-6f;
  const Vec3 built = unit ? Vec3{1} : size;
  // Boxes of every size with equal segments share one key, while two capsule sizes give two. The
  // colour is not in the key because these meshes are all built white.
  const std::string key = Str(kind, "/", built.x, ",", built.y, ",", built.z, "/", segments);
  // An entry whose mesh has died fails to lock; the mesh is then built again and replaces the
  // entry under the same key.
  if (auto it = cache.find(key); it != cache.end())
    if (MeshPtr m = it->second.lock()) return m;
  MeshPtr m = mesh::Primitive(kind, built, segments, Color::White());
  if (m) cache[key] = m;
  return m;
}

void ReadPrimitiveFields(Fields& f, std::string& kind, Vec3& size, int& segments) {
  f("primitive", kind);
  f("size", size);
  f("segments", segments);
  if (segments > mesh::kMaxPrimitiveSegments)
    f.Context().Error(f.Pointer() + "/segments", "at most " + std::to_string(mesh::kMaxPrimitiveSegments) + " segments, got " + std::to_string(segments));
  static const char* known[] = {"box", "cube", "sphere", "capsule", "cylinder", "cone", "wedge", "ramp", "plane"};
  if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return kind == k; }) == std::end(known))
    f.Context().Error(f.Pointer() + "/primitive", "unknown primitive \"" + kind + "\" (box, sphere, capsule, cylinder, cone, wedge, plane)");
}
}  // namespace

void MeshRenderer::Read(Fields& f) {
  Renderer::Read(f);
  // "parts" wins over "primitive" when both are given. With neither, mesh and meshScale keep their
  // values.
  if (f.Has("parts")) {
    const Json& parts = f.Raw().at("parts");
    if (!parts.is_array()) {
      f.Context().Error(f.Pointer() + "/parts", "expected an array of parts");
      return;
    }
    // The renderer's colour tints the whole model; each part's own colour goes into its vertices
    // so that the model stays one mesh and one draw.
    // Models are read far more often than they differ (every instance of a template, and the
    // start-up check builds each scene once before the real load): a model is built once per
    // recipe and shared, since nothing changes a mesh once it is made. A recipe that read
    // without a problem reads the same way again, so a known one skips its parts' fields.
    struct Model {
      Json recipe;
      MeshPtr mesh;
    };
    // Unlike the primitive cache this one holds strong pointers, so a model stays in memory until
    // the program ends, even when no renderer uses it.
    static std::unordered_multimap<size_t, Model> built;
    const size_t hash = std::hash<Json>{}(parts);
    // The hash only narrows the search: different recipes can share one, so the full comparison
    // decides.
    for (auto [it, end] = built.equal_range(hash); it != end; ++it)
      if (it->second.recipe == parts) {
        mesh = it->second.mesh;
        // Sizes and scales of the parts are already in the vertices, so a scale left from an
        // earlier read must not apply on top.
        meshScale = Vec3{1};
        return;
      }
    // Remembered to tell whether this recipe added errors of its own; the context may already hold
    // some from elsewhere.
    const size_t errorsBefore = f.Context().errors.size();
    std::vector<mesh::Part> list;
    for (size_t i = 0; i < parts.size(); ++i) {
      Fields pf(parts[i], f.Pointer() + "/parts/" + std::to_string(i), f.Context());
      if (!parts[i].is_object()) {
        pf.Error("expected a part object");
        continue;
      }
      Color c = Color::White();
      Vec3 pos{0}, scale{1};
      Quat rot = math::kIdentity;
      pf("color", c);
      pf("position", pos);
      pf("rotation", rot);
      pf("scale", scale);
      std::string kind = "box";
      Vec3 size{1};
      int segments = 12;
      ReadPrimitiveFields(pf, kind, size, segments);
      pf.RefuseUnknown();
      // The part's colour went into Primitive, so the colour override of the combined part stays
      // empty. A kind that yields no mesh is left out of the model.
      if (MeshPtr m = mesh::Primitive(kind, size, segments, c)) list.push_back({m, math::TRS(pos, rot, scale), std::nullopt});
    }
    mesh = mesh::Combine(list);
    mesh->name = "Model";
    // A recipe with errors is not cached, so reading it again reports them again instead of
    // silently returning the mesh.
    if (f.Context().errors.size() == errorsBefore) built.emplace(hash, Model{parts, mesh});
    meshScale = Vec3{1};
  } else if (f.Has("primitive")) {
    std::string kind = "box";
    Vec3 size{1};
    int segments = 12;
    ReadPrimitiveFields(f, kind, size, segments);
    mesh = SharedPrimitive(kind, size, segments, meshScale);
  }
}

void MeshRenderer::CopyFields(const Component& from) {
  // The cast is unchecked: from must be a MeshRenderer. The mesh is shared with the copy, not
  // duplicated.
  const auto& other = static_cast<const MeshRenderer&>(from);
  CopyRendererFields(other);
  mesh = other.mesh;
  meshScale = other.meshScale;
}

Mat4 MeshRenderer::meshToWorldMatrix() const {
  Mat4 m = transform().localToWorldMatrix();
  // Multiplied on the right, so the scale acts first, along the mesh's own axes: with meshScale
  // 2,1,1 a vertex at x 0.5 moves to 1 before the object's transform applies.
  if (meshScale != Vec3{1}) m = m * glm::scale(Mat4(1), meshScale);
  return m;
}

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {transform().position(), transform().position()};
  return mesh->bounds().Transformed(meshToWorldMatrix());
}

// Merges the enabled opaque mesh renderers under root into one mesh per group of equal look and
// shadow flags, and returns how many were merged. The originals are only disabled; their objects
// stay. The merged meshes do not follow later movement of a single original, only that of root.
int CombineStatic(GameObject* root) {
  if (!root) return 0;
  struct Group {
    const Material* first;
    bool castShadows, receiveShadows;
    std::vector<mesh::Part> parts;
  };
  // Colour is left out of the key on purpose: a red and a blue box that agree in the rest join one
  // group, each bringing its colour along with its part.
  std::map<std::tuple<const Texture*, bool, bool, bool, bool, bool>, Group> groups;
  // Vertices are brought into root's space because the batch objects become children of root.
  const Mat4 toRoot = root->transform.worldToLocalMatrix();
  int merged = 0;
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>()) {
    const Material* m = r->sharedMaterial() ? r->sharedMaterial() : &Material::Default();
    if (!r->isActiveAndEnabled() || !r->mesh || m->blend != BlendMode::Opaque) continue;
    auto key = std::make_tuple(m->texture.get(), m->unlit, m->doubleSided, m->receiveFog, r->castShadows, r->receiveShadows);
    // For a known key try_emplace leaves the existing group alone, so the first renderer's
    // material stands for the whole group.
    auto [it, fresh] = groups.try_emplace(key, Group{m, r->castShadows, r->receiveShadows, {}});
    it->second.parts.push_back({r->mesh, toRoot * r->meshToWorldMatrix(), m->color});
    // Disabled so that the object is not drawn twice, once alone and once in the batch. A second
    // call skips it for the same reason.
    r->SetEnabled(false);
    ++merged;
  }
  for (auto& [key, g] : groups) {
    GameObject* o = GameObject::Create("Static Batch", &root->transform);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh::Combine(g.parts);
    r->mesh->name = "Static Batch";
    MaterialPtr own = g.first->Clone();  // the same look, with the colours now in the vertices
    // White keeps the tint from applying twice: 0.5 grey in the vertices times 0.5 in the material
    // would come out as 0.25.
    own->color = Color::White();
    r->SetSharedMaterial(own);
    r->castShadows = g.castShadows;
    r->receiveShadows = g.receiveShadows;
  }
  return merged;
}

// ---- Light ----

Light* Light::main() {
  // The first active light in the list is the main one; nullptr when there is none.
  for (Light* l : LiveList<Light>())
    if (l->isActiveAndEnabled()) return l;
  return nullptr;
}

void Light::Read(Fields& f) {
  f("color", color);
  f("intensity", intensity);
  f("shadows", shadows);
  f("shadowStrength", shadowStrength);
  f("shadowDistance", shadowDistance);
  f("shadowBias", shadowBias);
  f("normalBias", normalBias);
}
void Light::OnEnable() { Enlist<Light>(this); }
void Light::OnDisable() { Delist<Light>(this); }
Light::~Light() { Delist<Light>(this); }

// ---- Camera ----

namespace {
// Incremented before use, so numbers start at 1 and an order_ of 0 means the camera was never
// enabled.
uint64_t gCameraOrder = 0;
}

Camera* Camera::main() {
  Camera* best = nullptr;
  // Among active cameras tagged "MainCamera" that draw to the screen, the one first enabled wins,
  // whatever its depth.
  for (Camera* c : LiveList<Camera>())
    if (c->isActiveAndEnabled() && !c->targetTexture && c->gameObject()->tag == "MainCamera" && (!best || c->order_ < best->order_)) best = c;
  return best;
}

namespace {
std::vector<Camera*> CamerasInOrder(bool withTexture) {
  std::vector<Camera*> out;
  for (Camera* c : LiveList<Camera>())
    if (c->isActiveAndEnabled() && (c->targetTexture != nullptr) == withTexture) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    // Lower depth comes first, and equal depths go by who was enabled first: depths 1, 0, 0 with
    // orders 1, 2, 3 come out as orders 2, 3, 1.
    return a->depth != b->depth ? a->depth < b->depth : a->order() < b->order();
  });
  return out;
}
}  // namespace

std::vector<Camera*> Camera::allCameras() { return CamerasInOrder(false); }
std::vector<Camera*> Camera::textureCameras() { return CamerasInOrder(true); }

void Camera::Read(Fields& f) {
  f("depth", depth);
  f("fieldOfView", fieldOfView);
  f("near", nearClip);
  f("far", farClip);
  f("clear", clearFlags);
  f("background", backgroundColor);
  f("rect", rect);
  f("orthographic", orthographic);
  f("orthographicSize", orthographicSize);
  if (f.Has("cullingMask")) {
    // Read as 64 bits so that both -1 and 4294967295 are accepted; the cast turns either into a
    // mask with all 32 bits set.
    int64_t mask = -1;
    f("cullingMask", mask);
    cullingMask = uint32_t(mask);
  }
}
void Camera::OnEnable() {
  // Given once and kept, so switching a camera off and on does not change its place among cameras
  // of equal depth.
  if (order_ == 0) order_ = ++gCameraOrder;
  Enlist<Camera>(this);
}
void Camera::OnDisable() { Delist<Camera>(this); }
Camera::~Camera() { Delist<Camera>(this); }

Rect Camera::pixelRect() const {
  const float w = float(targetTexture ? targetTexture->width() : Screen::width());
  const float h = float(targetTexture ? targetTexture->height() : Screen::height());
  // rect holds fractions of the target: 0.5, 0, 0.5, 1 on a 1280x720 screen gives the right half,
  // 640, 0, 640, 720.
  return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
  const Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  // Scale on the camera's object must not squash the view.
  const Transform& t = transform();
  return glm::inverse(math::TRS(t.position(), t.rotation(), Vec3{1}));
}

Mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic) {
    // orthographicSize is half the visible height: size 5 at aspect 2 shows 10 units high and 20
    // wide.
    const float h = orthographicSize, w = h * a;
    return glm::orthoLH_NO(-w, w, -h, h, nearClip, farClip);
  }
  // The clamp keeps the tangent of the half angle away from zero and infinity, where the matrix
  // would break down.
  return glm::perspectiveLH_NO(glm::radians(math::Clamp(fieldOfView, 0.01f, 179.0f)), a, nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec3 cam = Vec3(worldToCameraMatrix() * Vec4(world, 1));
  const Vec4 clip = projectionMatrix() * Vec4(cam, 1);
  // A point on the camera's plane has w = 0; keep the sign so behind stays behind.
  float w = clip.w;
  if (std::abs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;
  // x and y run from 0 to 1 across the view, bottom-left to top-right. z is the distance along the
  // camera's forward axis in world units, not a depth buffer value, and is negative behind the
  // camera.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, cam.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
  const Rect r = pixelRect();
  // An empty rectangle gives 0 instead of a division by zero.
  return {r.width > 0 ? (s.x - r.x) / r.width : 0, r.height > 0 ? (s.y - r.y) / r.height : 0, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  // Undoes WorldToViewportPoint: 0..1 becomes -1..1, then widens with depth. With a 90 degree
  // field of view (t = 1) and aspect 2, the point 1, 0.5, 10 lies at 20, 0, 10 in camera space.
  const float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
  Vec3 cam;
  if (orthographic) {
    cam = {nx * orthographicSize * aspect(), ny * orthographicSize, v.z};
  } else {
    const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    cam = {nx * t * aspect() * v.z, ny * t * v.z, v.z};
  }
  const Transform& tr = transform();
  // Only rotation and position are applied, since worldToCameraMatrix() ignores the object's scale
  // too.
  return tr.position() + tr.rotation() * cam;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vec2 v) const {
  const Vec3 nearPoint = ViewportToWorldPoint({v.x, v.y, nearClip});
  // Orthographic rays are parallel: only the origin differs from point to point.
  if (orthographic) return {nearPoint, transform().forward()};
  // In perspective all depths of one viewport point lie on one line, so a second point one unit
  // deeper gives the direction.
  const Vec3 farPoint = ViewportToWorldPoint({v.x, v.y, nearClip + 1});
  return {nearPoint, math::Normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(Vec2 s) const {
  const Vec3 v = ScreenToViewportPoint({s.x, s.y, 0});
  return ViewportPointToRay({v.x, v.y});
}

// ---- Sprites ----

void SpriteRenderer::Read(Fields& f) {
  Renderer::Read(f);
  // "color" is the sprite's own tint here, not a material of that colour.
  if (colorOverride_) color = *colorOverride_;
  // Cleared so that ResolveMaterial does not clone a material for the tint alone; sprites of
  // different colours can go on sharing one.
  colorOverride_.reset();
  f("size", size);
  f("pivot", pivot);
  f("flipX", flipX);
  f("flipY", flipY);
  f("maskInteraction", maskInteraction);
  if (f.Has("sprite")) sprite = ReadTexture(f, f.Raw().at("sprite"), f.Pointer() + "/sprite");
  // Set after Renderer::Read, so a "castShadows" in the data has no effect on a sprite.
  castShadows = false;
}

void SpriteMask::Read(Fields& f) {
  f("size", size);
  f("pivot", pivot);
  f("alphaCutoff", alphaCutoff);
  if (f.Has("sprite")) sprite = ReadTexture(f, f.Raw().at("sprite"), f.Pointer() + "/sprite");
}
void SpriteMask::OnEnable() { Enlist<SpriteMask>(this); }
void SpriteMask::OnDisable() { Delist<SpriteMask>(this); }
SpriteMask::~SpriteMask() { Delist<SpriteMask>(this); }

// ---- Trails ----

void TrailRenderer::Read(Fields& f) {
  Renderer::Read(f);
  f("time", time);
  f("startWidth", startWidth);
  f("endWidth", endWidth);
  f("minVertexDistance", minVertexDistance);
  f("emitting", emitting);
  if (f.Has("colorGradient")) Gradient::FromJson(f, f.Raw().at("colorGradient"), f.Pointer() + "/colorGradient", colorGradient);
  castShadows = false;
}

// Covers trails added from code, which never pass through Read.
void TrailRenderer::Awake() { castShadows = false; }

void TrailRenderer::LateUpdate() {
  const float now = Time::time();
  // Points age out even while not emitting, so a trail that was switched off still fades away.
  std::erase_if(points_, [&](const Point& p) { return now - p.time > time; });
  if (!emitting) return;
  const Vec3 pos = transform().position();
  // Measured from the last fixed point, the one before the head. With a minimum of 0.1 and a fixed
  // point at 0, the head slides through 0.04 and 0.08; at 0.12 the point at 0.08 stays fixed and a
  // new head is added.
  if (points_.size() >= 2 && math::Distance(points_[points_.size() - 2].position, pos) < minVertexDistance) {
    points_.back() = {pos, now};  // the head follows the object until it has moved far enough
  } else if (points_.empty() || points_.back().position != pos) {
    points_.push_back({pos, now});
  } else {
    // Standing still refreshes the head's time, so it does not expire while the object rests.
    points_.back().time = now;
  }
}

// ---- Image passes ----

void ImagePass::Resolve() {
  if (resolved_) return;
  // Must be set before the overrides are applied: material() below calls Resolve() again and would
  // otherwise recurse without end.
  resolved_ = true;
  if (materialAsset_.ptr) material_ = Material::FromAsset(materialAsset_.ptr), owns_ = false;
  if (!floatOverrides_.empty() || !colorOverrides_.empty()) {
    // Goes through material() to get a private clone, so the overrides are not written into the
    // shared asset.
    Material* m = material();
    for (const auto& [k, v] : floatOverrides_) m->SetFloat(k, v);
    for (const auto& [k, v] : colorOverrides_) m->SetColor(k, v);
  }
}

Material* ImagePass::material() {
  Resolve();
  if (!owns_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    owns_ = true;
  }
  return material_.get();
}

Material* ImagePass::drawMaterial() {
  Resolve();
  // Drawing uses the shared material as it is; an own, empty one is made only when there is none,
  // so the result is not null.
  return material_ ? material_.get() : material();
}

std::string ImagePass::effectName() {
  // The effect named on the pass comes first, then the material's shader, and "copy" when both are
  // empty.
  if (!effect.empty()) return effect;
  Material* m = drawMaterial();
  return m->shader.empty() ? "copy" : m->shader;
}

void ImagePass::Read(Fields& f) {
  f("effect", effect);
  f("order", order);
  f("material", materialAsset_);
  if (f.Has("floats") && f.Raw().at("floats").is_object())
    for (const auto& [k, v] : f.Raw().at("floats").items()) {
      float x = 0;
      f.ReadValue(v, x, f.Pointer() + "/floats/" + k);
      floatOverrides_[k] = x;
    }
  if (f.Has("colors") && f.Raw().at("colors").is_object())
    for (const auto& [k, v] : f.Raw().at("colors").items()) {
      Color c;
      f.ReadValue(v, c, f.Pointer() + "/colors/" + k);
      colorOverrides_[k] = c;
    }
  // The next use builds the material again with the asset and overrides just read.
  resolved_ = false;
}
void ImagePass::OnEnable() { Enlist<ImagePass>(this); }
void ImagePass::OnDisable() { Delist<ImagePass>(this); }
ImagePass::~ImagePass() { Delist<ImagePass>(this); }

LONGSHOT_COMPONENT(MeshRenderer);
LONGSHOT_COMPONENT(Light);
LONGSHOT_COMPONENT(Camera);
LONGSHOT_COMPONENT(SpriteRenderer);
LONGSHOT_COMPONENT(SpriteMask);
LONGSHOT_COMPONENT(TrailRenderer);
LONGSHOT_COMPONENT(ImagePass);

}  // namespace eng
