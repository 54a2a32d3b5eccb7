// Value types, textures and materials.
#include <epoxy/gl.h>

#include <filesystem>

#include "engine/core/json.h"
#include "engine/render/render_internal.h"

namespace eng {
namespace render_detail {
namespace {
// Textures record the value in force when their GL name was made. A mismatch means the name
// belongs to a context that is gone, so it may be neither used nor deleted.
uint64_t gGeneration = 1;
// While this is false, Texture::GlId returns 0 and texture destructors make no GL calls.
bool gAlive = false;
}  // namespace
uint64_t GlGeneration() { return gGeneration; }
void BumpGlGeneration() { ++gGeneration; }
bool GlAlive() { return gAlive; }
void SetGlAlive(bool alive) { gAlive = alive; }

// JSON null means no texture and is not an error; every other null result is reported at pointer.
// Built-in shapes are tried first, so a file with the same name as one can't be reached from here.
TexturePtr ReadTexture(Fields& f, const Json& j, const std::string& pointer) {
  if (j.is_null()) return nullptr;
  if (!j.is_string()) {
    f.Context().Error(pointer, "expected a texture path or a built-in shape name, got " + QuoteJson(j));
    return nullptr;
  }
  const std::string name = j.get<std::string>();
  if (TexturePtr t = Texture::Builtin(name)) return t;
  if (const std::string problem = AssetNameProblem(name); !problem.empty()) {
    f.Context().Error(pointer, "the texture name " + QuoteJson(j) + " is refused: " + problem);
    return nullptr;
  }
  TexturePtr t = Texture::Load(name);
  if (!t) f.Context().Error(pointer, "cannot read the image \"" + name + "\"");
  return t;
}
}  // namespace render_detail

using namespace render_detail;

void Rect::Read(Fields& f) {
  f("x", x);
  f("y", y);
  f("width", width);
  f("height", height);
}

Bounds Bounds::Transformed(const Mat4& m) const {
  // Arvo's method: the extent along each world axis is the sum of the absolute contributions.
  const Vec3 c = center(), e = size() * 0.5f;
  // The centre is a point (w = 1), so it picks up the translation; the extents below use only the
  // 3x3 part. The resulting w is dropped without a divide, so m must be affine. A half extent of
  // (1, 1, 1) turned 45 degrees about z becomes about (1.41, 1.41, 1).
  const Vec3 wc = Vec3(m * Vec4(c, 1));
  Vec3 we{0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) we[i] += std::abs(m[j][i]) * e[j];
  return {wc - we, wc + we};
}

// Needs keys sorted by time, which FromJson ensures. Times outside the keys take the nearest end
// colour.
Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().first) return keys.front().second;
  if (t >= keys.back().first) return keys.back().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].first) {
      const float span = keys[i].first - keys[i - 1].first;
      // With keys at 0.2 and 0.6, t = 0.3 gives u = 0.25. Two keys at the same time make a hard
      // step: exactly there the first one's colour is used, just after it the second's.
      const float u = span > 0 ? (t - keys[i - 1].first) / span : 1;
      return Lerp(keys[i - 1].second, keys[i].second, u);
    }
  }
  // An ordinary t has returned by now; NaN fails every comparison above and ends here.
  return keys.back().second;
}

bool Gradient::FromJson(Fields& f, const Json& j, const std::string& ptr, Gradient& out) {
  if (j.is_string()) {  // one colour: constant
    Color c;
    f.ReadValue(j, c, ptr);
    out.keys = {{0.f, c}};
    return true;
  }
  if (!j.is_array() || j.empty()) {
    f.Context().Error(ptr, "expected a colour or [[time, colour], ...], got " + QuoteJson(j));
    return false;
  }
  // Built aside so that a malformed key leaves out as it was.
  Gradient g;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    const std::string kp = ptr + "/" + std::to_string(i);
    if (!k.is_array() || k.size() != 2 || !k[0].is_number()) {
      f.Context().Error(kp, "expected a key [time, colour], got " + QuoteJson(k));
      return false;
    }
    Color c;
    f.ReadValue(k[1], c, kp + "/1");
    g.keys.push_back({k[0].get<float>(), c});
  }
  // Stable, because the written order of keys with equal times decides which colour lies on which
  // side of the step.
  std::stable_sort(g.keys.begin(), g.keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  out = std::move(g);
  return true;
}

// An empty or single-valued range returns min without drawing a random number.
float FloatRange::Pick() const { return max > min ? Random::Range(min, max) : min; }

bool FloatRange::FromJson(Fields& f, const Json& j, const std::string& ptr, FloatRange& out) {
  if (j.is_number()) {
    out = FloatRange(j.get<float>());
    return true;
  }
  if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number()) {
    out = FloatRange(j[0].get<float>(), j[1].get<float>());
    // Pick returns min whenever max isn't larger, so an unswapped [5, 2] would give 5 every time
    // instead of 2 to 5.
    if (out.max < out.min) std::swap(out.min, out.max);
    return true;
  }
  f.Context().Error(ptr, "expected a number or [min, max], got " + QuoteJson(j));
  return false;
}

// Red goes in the lowest byte, alpha in the highest: (1, 0.5, 0, 1) packs to 0xFF0080FF. The clamp
// keeps each channel within its eight bits, so it can't spill into the next.
uint32_t PackColor(const Color& c) {
  auto b = [](float v) { return uint32_t(math::Clamp01(v) * 255.0f + 0.5f); };
  return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}
Color UnpackColor(uint32_t c) {
  return {float(c & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float((c >> 16) & 255) / 255.0f, float(c >> 24) / 255.0f};
}

// ---- Texture ----

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, TextureFilter filter, TextureWrap wrap)
    : width_(width), height_(height), pixels_(std::move(rgba)), filter_(filter), wrap_(wrap) {
  // Short data is padded with opaque white and long data cut, so an upload can read width * height
  // * 4 bytes.
  pixels_.resize(size_t(std::max(0, width_)) * size_t(std::max(0, height_)) * 4, 255);
}

Texture::~Texture() {
  // GL names are small numbers that a new context hands out again; deleting a stale one could
  // destroy an unrelated texture.
  if (id_ && glGeneration_ == GlGeneration() && GlAlive()) glDeleteTextures(1, &id_);
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  width_ = width, height_ = height;
  pixels_ = std::move(rgba);
  pixels_.resize(size_t(width_) * size_t(height_) * 4, 255);
  dirty_ = true;
  // The size may have changed, so the next GlId must respecify the whole image rather than update
  // a region. The GL name is kept.
  allocated_ = false;
}

// rgba holds h tightly packed rows of w pixels. A region that is empty or not wholly inside the
// image is ignored, not clipped.
void Texture::UpdateRegion(int x, int y, int w, int h, const uint8_t* rgba) {
  if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width_ || y + h > height_) return;
  for (int row = 0; row < h; ++row)
    std::copy(rgba + size_t(row) * size_t(w) * 4, rgba + size_t(row + 1) * size_t(w) * 4,
              pixels_.begin() + long((size_t(y + row) * size_t(width_) + size_t(x)) * 4));
  // One rectangle covers all pending changes: (0,0)-(4,4) and (10,10)-(12,12) merge into
  // (0,0)-(12,12). If storage isn't allocated yet, the full upload makes the rectangle irrelevant.
  if (!dirty_) {
    dirty_ = true;
    dirtyX0_ = x, dirtyY0_ = y, dirtyX1_ = x + w, dirtyY1_ = y + h;
  } else if (allocated_) {
    dirtyX0_ = std::min(dirtyX0_, x), dirtyY0_ = std::min(dirtyY0_, y);
    dirtyX1_ = std::max(dirtyX1_, x + w), dirtyY1_ = std::max(dirtyY1_, y + h);
  }
}

// Uploads lazily, so it must be called with the GL context current. The CPU pixels are kept, which
// lets the texture be rebuilt in a new context.
unsigned Texture::GlId() {
  if (!GlAlive()) return 0;
  if (glGeneration_ != GlGeneration()) {  // a new context: what we had is gone
    id_ = 0;
    allocated_ = false;
    dirty_ = true;
  }
  if (!id_) {
    glGenTextures(1, &id_);
    glGeneration_ = GlGeneration();
    allocated_ = false;
    dirty_ = true;
  }
  // A clean texture is returned without being bound, while an upload leaves it bound; callers
  // can't rely on either.
  if (!dirty_) return id_;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's first row is the bottom one; the image's first row is the top one. Uploading as is
  // and sampling with v = 0 at the top keeps both CPU and GPU copies the same.
  if (!allocated_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    const GLint wrap = wrap_ == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter_ == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filter_ == TextureFilter::Nearest ? GL_NEAREST : filter_ == TextureFilter::Mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    allocated_ = true;
  } else {
    // Source rows are a full image width apart though only the dirty columns are sent. The setting
    // is context-wide, so it must go back to 0 or later uploads would read with the wrong stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, width_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels_.data() + (size_t(dirtyY0_) * size_t(width_) + size_t(dirtyX0_)) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  // Smaller levels don't follow changes to level 0, so partial updates need this too.
  if (filter_ == TextureFilter::Mipmap) glGenerateMipmap(GL_TEXTURE_2D);
  dirty_ = false;
  return id_;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  // Weak entries let unused textures go; a later Load reads the file again. The key is the path as
  // given, not the resolved file.
  static std::map<std::string, std::weak_ptr<Texture>> cache;  // textures shared by path
  if (auto it = cache.find(path); it != cache.end())
    if (auto t = it->second.lock()) return t;
  std::vector<std::string> candidates;
  if (World::Exists() && !World::Current().dataRoot.empty() && !std::filesystem::path(path).is_absolute())
    candidates.push_back(World::Current().dataRoot + "/" + path);
  candidates.push_back(path);
  std::string error = "not found";
  for (const std::string& file : candidates) {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // A missing file leaves error alone, so the warning gives the last read failure, if there was
    // one.
    if (!std::filesystem::exists(file) || !ReadImageFile(file, w, h, px, error)) continue;
    auto t = std::make_shared<Texture>(w, h, std::move(px), TextureFilter::Mipmap, TextureWrap::Repeat);
    t->path_ = path;
    cache[path] = t;
    return t;
  }
  LogWarning("render: cannot read the image ", path, ": ", error);
  return nullptr;
}

std::shared_ptr<Texture> Texture::Builtin(const std::string& name) {
  // These strong references outlive a GL context; GlId uploads the shapes again in the next one.
  static std::map<std::string, TexturePtr> made;  // built once, kept for the process
  if (auto it = made.find(name); it != made.end()) return it->second;
  const int n = name == "white" || name == "square" ? 4 : 64;
  std::vector<uint8_t> px(size_t(n) * size_t(n) * 4, 255);
  // r reaches about 1.4 in the corners, where the clamps give 0. The ring is opaque from 0.75 to
  // 0.95 and fades out at 0.7 and 1.
  auto alphaAt = [&](float r) -> float {  // r: 0 centre .. 1 edge
    if (name == "circle") return math::Clamp01((1.0f - r) * float(n) * 0.5f);  // one pixel of edge blur
    if (name == "softCircle") { float a = math::Clamp01(1.0f - r * r); return a * a; }
    if (name == "ring") return math::Clamp01((1.0f - std::abs(r - 0.85f) / 0.15f) * 3.0f);
    return 1.0f;
  };
  // Null tells ReadTexture to try a file. A new shape must be listed here as well as in alphaAt.
  if (name != "white" && name != "square" && name != "circle" && name != "softCircle" && name != "ring") return nullptr;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Pixel centres map to -1..1, so 64 pixels run from -0.984 to 0.984. Only alpha is written;
      // colour stays white, so filtered edges don't darken.
      const float fx = (float(x) + 0.5f) / float(n) * 2 - 1, fy = (float(y) + 0.5f) / float(n) * 2 - 1;
      px[(size_t(y) * size_t(n) + size_t(x)) * 4 + 3] = uint8_t(alphaAt(std::sqrt(fx * fx + fy * fy)) * 255.0f + 0.5f);
    }
  auto t = std::make_shared<Texture>(n, n, std::move(px), TextureFilter::Linear, TextureWrap::Clamp);
  t->path_ = name;
  made[name] = t;
  return t;
}

// ---- Material ----

Material::Material(const Material& o)
    : Asset(), color(o.color), texture(o.texture), blend(o.blend), unlit(o.unlit), doubleSided(o.doubleSided),
      receiveFog(o.receiveFog), renderQueue(o.renderQueue), shader(o.shader), floats_(o.floats_), colors_(o.colors_) {
  // The base is default-constructed, so name is copied by hand. A new field must be added to the
  // list above or copies lose it.
  name = o.name;
}

float Material::GetFloat(const std::string& n, float fallback) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& n, Color fallback) const {
  auto it = colors_.find(n);
  return it == colors_.end() ? fallback : it->second;
}

void Material::Read(Fields& f) {
  f("color", color);
  f("blend", blend);
  f("unlit", unlit);
  f("doubleSided", doubleSided);
  f("receiveFog", receiveFog);
  f("renderQueue", renderQueue);
  f("shader", shader);
  // An absent key keeps the current texture; null or a failed read clears it.
  if (f.Has("texture")) texture = ReadTexture(f, f.Raw().at("texture"), f.Pointer() + "/texture");
  if (f.Has("floats")) {
    const Json& j = f.Raw().at("floats");
    if (!j.is_object()) f.Context().Error(f.Pointer() + "/floats", "expected an object of numbers");
    else
      for (const auto& [k, v] : j.items()) {
        float x = 0;
        f.ReadValue(v, x, f.Pointer() + "/floats/" + k);
        // Entries merge into the existing map; names not mentioned keep their values.
        floats_[k] = x;
      }
  }
  if (f.Has("colors")) {
    const Json& j = f.Raw().at("colors");
    if (!j.is_object()) f.Context().Error(f.Pointer() + "/colors", "expected an object of colours");
    else
      for (const auto& [k, v] : j.items()) {
        Color c;
        f.ReadValue(v, c, f.Pointer() + "/colors/" + k);
        colors_[k] = c;
      }
  }
}

const Material& Material::Default() {
  static const Material m;  // white, lit, opaque
  return m;
}

std::shared_ptr<Material> Material::FromAsset(Material* asset) {
  // Aliasing an empty owner gives a pointer that never deletes the asset or keeps it alive, so the
  // asset must outlive it. A weak_ptr made from it is already expired.
  return std::shared_ptr<Material>(std::shared_ptr<Material>{}, asset);
}

LONGSHOT_ASSET(Material);

}  // namespace eng
