#pragma once
// The renderer: meshes built from primitives, materials, lights, cameras, particles, trails,
// sprites and sprite masks, full-screen image passes, screenshots and render statistics.
//
// Everything here works headless (no GL): components exist, cameras project, particles
// simulate and destroy their objects when done; only the drawing is skipped.
//
// Screen coordinates are drawable pixels with the origin at the bottom-left (see platform.h).
// Colours given by designers are sRGB; lighting runs in linear space and the output is
// gamma-encoded, so a colour drawn unlit appears exactly as given.
//
// Drawing after the 3D scene (UI): RenderSystem::AddOverlay registers a callback that runs after
// every camera has drawn, in ascending order, each with the cameras drawn this frame and the
// screen size; the GL state it gets is described at OverlayContext.
//
// The render module compiles stb_image and stb_image_write privately (static); other modules may
// compile their own copies of the stb headers they need without clashing.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeinfo>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/platform.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Small value types

/// Normalised rectangle (viewport) or pixel rectangle: x, y = bottom-left corner.
struct Rect {
  float x = 0, y = 0, width = 1, height = 1;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  bool operator==(const Rect&) const = default;
  void Read(Fields& f);
};

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// Axis-aligned box.
struct Bounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  void Encapsulate(Vec3 p) { min = glm::min(min, p); max = glm::max(max, p); }
  /// The box of this box transformed by `m`.
  Bounds Transformed(const Mat4& m) const;
};

/// Colour keys over 0..1; Evaluate interpolates linearly and clamps at the ends.
/// JSON: [[0, "#ffffffff"], [1, "#ffffff00"]] or a single colour.
struct Gradient {
  std::vector<std::pair<float, Color>> keys;
  Gradient() = default;
  Gradient(Color a, Color b) : keys{{0.f, a}, {1.f, b}} {}
  Color Evaluate(float t) const;
  bool Empty() const { return keys.empty(); }
  /// Reads the JSON forms above; false (and an error on `f`) when malformed.
  static bool FromJson(Fields& f, const Json& j, const std::string& pointer, Gradient& out);
};

/// Designer range "a" or [min, max]; Pick draws uniformly.
struct FloatRange {
  float min = 0, max = 0;
  FloatRange() = default;
  FloatRange(float v) : min(v), max(v) {}
  FloatRange(float a, float b) : min(a), max(b) {}
  float Pick() const;
  static bool FromJson(Fields& f, const Json& j, const std::string& pointer, FloatRange& out);
};

// ---------------------------------------------------------------------------------------------
// Textures

enum class TextureFilter { Nearest, Linear, Mipmap };
enum class TextureWrap { Clamp, Repeat };

/// RGBA8 image kept on the CPU (headless too) and uploaded to GL on first use.
class Texture {
 public:
  Texture(int width, int height, std::vector<uint8_t> rgba, TextureFilter filter = TextureFilter::Linear,
          TextureWrap wrap = TextureWrap::Clamp);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// Loads a PNG/JPEG/TGA from a path; a relative path is taken under World::dataRoot (then as
  /// given). Cached by path. nullptr with a log line when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::string& path);
  /// Built-in shapes made by code: "white", "circle" (hard edge), "softCircle" (round soft sprite),
  /// "ring", "square". nullptr for an unknown name.
  static std::shared_ptr<Texture> Builtin(const std::string& name);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Replaces the pixels (same size or new size); re-uploaded on next use.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  /// Replaces a sub-rectangle (font atlases): x, y from the top-left row of `pixels()`.
  void UpdateRegion(int x, int y, int w, int h, const uint8_t* rgba);
  TextureFilter filter() const { return filter_; }
  TextureWrap wrap() const { return wrap_; }
  const std::string& path() const { return path_; }

  /// The GL texture name, uploaded now if needed; 0 without GL.
  unsigned GlId();

 private:
  int width_, height_;
  std::vector<uint8_t> pixels_;  // row 0 is the top row: texture coordinate v = 0 samples it
  TextureFilter filter_;
  TextureWrap wrap_;
  std::string path_;
  unsigned id_ = 0;
  uint64_t glGeneration_ = 0;
  bool dirty_ = true;
  int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
  bool allocated_ = false;
};
using TexturePtr = std::shared_ptr<Texture>;

/// A picture the GPU draws into: colour RGBA8 (sampled like a texture) plus depth and stencil.
/// Made on first use with GL and dropped with the context (made again, empty, in the next one);
/// headless it keeps only its size. Row 0 of the GL texture is the BOTTOM row of the picture.
class RenderTexture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  /// A new size (at least 1x1); what was drawn is lost.
  void Resize(int width, int height);
  /// The colour texture, created now if needed; 0 without GL.
  unsigned GlId();
  /// The framebuffer to draw into, created now if needed; 0 without GL.
  unsigned GlFramebuffer();
  /// Bumped each time the GL objects are (re)made: whatever was drawn before is gone.
  uint64_t contentGeneration() const { return contentGeneration_; }
  /// Reads the colour (RGBA8, row 0 = TOP row); false without GL.
  bool ReadPixels(std::vector<uint8_t>& rgba);

 private:
  bool Ensure();
  void Release();
  int width_, height_;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  uint64_t glGeneration_ = 0;
  uint64_t contentGeneration_ = 0;
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// ---------------------------------------------------------------------------------------------
// Meshes

struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  uint32_t color = 0xffffffff;  // RGBA8 sRGB, byte 0 = red
};

/// Packs a colour into a vertex colour.
uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t c);

struct GpuMesh;  // private to the renderer

/// Triangles with per-vertex normals and colours. Primitives are flat shaded: every face has
/// its own vertices. Change vertices/indices then call MarkChanged() to re-upload.
/// Front faces are wound so that cross(b - a, c - a) points outward.
class Mesh {
 public:
  std::string name;
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  size_t triangleCount() const { return indices.size() / 3; }
  const Bounds& bounds() const { return bounds_; }
  void RecalculateBounds();
  /// Gives each triangle its own vertices with the face normal (flat shading).
  void MakeFlat();
  /// Sets every vertex colour.
  void SetColor(const Color& c);
  void MarkChanged() { ++version_; RecalculateBounds(); }
  uint64_t version() const { return version_; }

  std::shared_ptr<GpuMesh> gpu;  // uploaded copy; owned here so it dies with the mesh

 private:
  Bounds bounds_;
  uint64_t version_ = 1;
};
using MeshPtr = std::shared_ptr<Mesh>;

/// Code-built primitives, centred on the origin unless said otherwise, flat shaded, one colour.
namespace mesh {
MeshPtr Box(Vec3 size, Color color = Color::White());
/// Sphere of `segments` around and `rings` from pole to pole.
MeshPtr Sphere(float radius, int segments = 12, int rings = 8, Color color = Color::White());
/// Upright capsule; `height` is the total height including the caps.
MeshPtr Capsule(float radius, float height, int segments = 12, int capRings = 3, Color color = Color::White());
MeshPtr Cylinder(float radius, float height, int segments = 12, Color color = Color::White());
/// Base circle at y = -height/2, apex at +height/2.
MeshPtr Cone(float radius, float height, int segments = 12, Color color = Color::White());
/// A ramp (triangular prism) filling the box `size`: the slope rises from the -z edge at the
/// bottom to the +z edge at the top; the +z face is vertical.
MeshPtr Wedge(Vec3 size, Color color = Color::White());
/// Horizontal plane at y = 0 facing up, `subdivisions` cells a side.
MeshPtr Plane(Vec2 size, int subdivisions = 1, Color color = Color::White());
/// Primitive by designer name ("box", "sphere", "capsule", "cylinder", "cone", "wedge", "plane")
/// fitted to the bounding `size`; nullptr for an unknown name. Round shapes take 3 to
/// kMaxPrimitiveSegments segments around (the designer field is refused outside that).
inline constexpr int kMaxPrimitiveSegments = 128;
MeshPtr Primitive(const std::string& kind, Vec3 size, int segments, Color color);

struct Part {
  MeshPtr mesh;
  Mat4 transform{1};
  std::optional<Color> tint;  // multiplies the part's vertex colours
};
/// One mesh holding every part placed by its transform (normals follow, mirrored parts keep
/// their faces outward).
MeshPtr Combine(const std::vector<Part>& parts);
}  // namespace mesh

// ---------------------------------------------------------------------------------------------
// Materials

enum class BlendMode { Opaque, Transparent, Additive };
template <> struct EnumNames<BlendMode> { static constexpr const char* names[] = {"Opaque", "Transparent", "Additive"}; };

/// How a surface is drawn. A designer asset (data/assets: {"type": "Material", "name": "Brick",
/// "color": "#c8a060", "texture": "textures/brick.png", "blend": "Opaque", "unlit": false,
/// "doubleSided": false, "floats": {"_Strength": 1}, "colors": {"_Tint": "#ffffff"}}) or made by
/// code. Renderers share a material until material() makes them their own copy.
class Material : public Asset {
 public:
  Material() = default;
  Material(const Material& other);
  Material& operator=(const Material&) = delete;

  Color color = Color::White();
  TexturePtr texture;       // nullptr: white
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;
  bool doubleSided = false;
  bool receiveFog = true;
  int renderQueue = 0;      // transparent objects: lower first, then far to near
  /// Image passes: the effect name ("spiral", "desaturate", "copy" or a registered one).
  std::string shader;

  float GetFloat(const std::string& name, float fallback = 0) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  Color GetColor(const std::string& name, Color fallback = Color::White()) const;
  void SetColor(const std::string& name, Color value) { colors_[name] = value; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, Color>& colors() const { return colors_; }

  void Read(Fields& f) override;
  /// A copy that can be changed without touching this one.
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  /// The material every renderer without one starts from (white, lit, opaque).
  static const Material& Default();
  /// Non-owning handle to a material asset (assets live as long as the process).
  static std::shared_ptr<Material> FromAsset(Material* asset);

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
};
using MaterialPtr = std::shared_ptr<Material>;

// ---------------------------------------------------------------------------------------------
// Renderer components

/// Common base of everything that draws geometry.
///
/// JSON (every renderer): "material": "AssetName", "color": "#rrggbb(aa)" and "blend":
/// "Opaque" | "Transparent" | "Additive" (either gives this renderer its own material),
/// "castShadows": true, "receiveShadows": true, "sortingOrder": 0.
/// Particles, trails and sprites always blend: alpha unless their material is Additive.
class Renderer : public Component {
 public:
  /// The material as shared with other renderers (may be a designer asset); nullptr draws
  /// with Material::Default().
  Material* sharedMaterial() const;
  const MaterialPtr& sharedMaterialPtr() const;
  /// Shares `m` with whoever else holds it.
  void SetSharedMaterial(MaterialPtr m);
  /// This renderer's own material: on first call the shared one is copied, so changing it
  /// changes only this renderer.
  Material* material();

  bool castShadows = true;
  bool receiveShadows = true;
  int sortingOrder = 0;  // sprites and transparent objects: lower first

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Renderer() override;

 protected:
  void ResolveMaterial() const;
  /// The designer fields of another renderer, as its Read left them (the material unresolved).
  void CopyRendererFields(const Renderer& from);
  mutable MaterialPtr material_;
  mutable bool ownsMaterial_ = false;
  mutable bool resolved_ = true;
  AssetRef<Material> materialAsset_;     // designer "material", resolved after the load
  std::optional<Color> colorOverride_;   // designer "color"
  std::optional<BlendMode> blendOverride_;  // designer "blend"
};

/// A mesh drawn with a material.
///
/// JSON: {"type": "MeshRenderer", "primitive": "box", "size": [2, 1, 2], "segments": 12,
///        "color": "#c8a060"}
/// or a model of parts, each a primitive with its own placement and colour:
///       {"type": "MeshRenderer", "color": "#ffffff", "parts": [
///          {"primitive": "capsule", "size": [0.6, 1.8, 0.6], "position": [0, 0.9, 0],
///           "rotation": [0, 0, 0], "scale": [1, 1, 1], "color": "#3060c0"}, ...]}
///
/// Designer primitives share one mesh per kind (scaled by meshScale), so identical kinds draw
/// instanced whatever their sizes: copy a mesh before editing its vertices.
class MeshRenderer : public Renderer {
 public:
  MeshPtr mesh;
  Vec3 meshScale{1};  // applied to the mesh before the object's transform
  /// Mesh space to world this frame.
  Mat4 meshToWorldMatrix() const;
  void Read(Fields& f) override;
  /// A copy shares the other's mesh, as a Read of the same fields would.
  bool CopiesFields() const override { return typeid(*this) == typeid(MeshRenderer); }
  void CopyFields(const Component& from) override;
  /// World-space bounds of the mesh this frame.
  Bounds worldBounds() const;
};

/// Static batching for level geometry: merges every active opaque MeshRenderer under `root`
/// (root included) into one renderer per kind of material (texture, blend, flags), placed as
/// children of `root`; each renderer's material colour goes into the merged vertex colours. The
/// originals are disabled, not destroyed. The merged objects must not move relative to `root`
/// afterwards. Returns how many renderers were merged.
int CombineStatic(GameObject* root);

/// The one directional light (the sun): shines along its transform's forward.
///
/// JSON: {"type": "Light", "color": "#fff4e0", "intensity": 1.1, "shadows": true,
///        "shadowStrength": 1, "shadowDistance": 90}
class Light : public Component {
 public:
  Color color{1.0f, 0.96f, 0.88f, 1};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 1.0f;   // 0 no shadow .. 1 full
  float shadowDistance = 90.0f;  // shadows are drawn this far from the camera
  float shadowBias = 0.05f;  // metres towards the light a surface is taken to be
  float normalBias = 1.5f;   // shadow-map texels a surface is pushed out along its normal

  /// The first enabled light in the loaded scenes; nullptr when none.
  static Light* main();
  Vec3 direction() const { return transform().forward(); }

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
};

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };
template <> struct EnumNames<CameraClear> { static constexpr const char* names[] = {"Skybox", "SolidColor", "DepthOnly", "Nothing"}; };

/// A view of the world. Cameras draw in ascending depth; each fills its normalised viewport rect.
///
/// JSON: {"type": "Camera", "depth": 0, "fieldOfView": 60, "near": 0.3, "far": 1000,
///        "clear": "Skybox", "background": "#223344", "rect": {"x":0,"y":0,"width":1,"height":1},
///        "orthographic": false, "orthographicSize": 5, "cullingMask": -1}
class Camera : public Component {
 public:
  float depth = 0;
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  Rect rect;                    // normalised viewport
  bool orthographic = false;
  float orthographicSize = 5;   // half the view height in world units
  uint32_t cullingMask = 0xffffffffu;  // bit n draws objects on layer n
  /// Set by code: the camera draws into this texture (at its size) before the screen cameras,
  /// and is left out of allCameras(), the overlays and the UI. nullptr draws to the screen.
  RenderTexturePtr targetTexture;

  /// The enabled screen camera on an object tagged "MainCamera"; nullptr when none.
  static Camera* main();
  /// Enabled screen cameras (no targetTexture) in drawing order (depth, then creation order).
  static std::vector<Camera*> allCameras();
  /// Enabled cameras with a targetTexture, in drawing order.
  static std::vector<Camera*> textureCameras();

  /// Viewport in pixels of what it draws into: the drawable, or its targetTexture.
  Rect pixelRect() const;
  float aspect() const;
  /// World to camera space (x right, y up, z forward, still left-handed).
  Mat4 worldToCameraMatrix() const;
  /// Camera space to GL clip space.
  Mat4 projectionMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

  /// Pixels of the drawable (origin bottom-left); z = distance in front of the camera along its
  /// forward axis, negative for points behind it.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// 0..1 across this camera's viewport; z as for WorldToScreenPoint.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  /// The world point at screen (x, y) and z units in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  /// Ray from the camera through a screen point (starts on the near plane).
  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ViewportPointToRay(Vec2 viewport) const;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
  uint64_t order() const { return order_; }

 private:
  uint64_t order_ = 0;
};

/// A place a camera may take: its object's world position and rotation, and a field of view.
/// A CameraBrain moves its camera to the enabled rig of the highest priority.
///
/// JSON: {"type": "CameraRig", "priority": 10, "fieldOfView": 60, "blendTime": 0.8}
class CameraRig : public Component {
 public:
  /// Higher wins; among equals the rig enabled (or raised) most recently.
  int priority = 10;
  float fieldOfView = 60;  // vertical, degrees
  /// Real seconds a brain takes to blend onto this rig (InOutCubic); 0 cuts.
  float blendTime = 0.8f;

  /// The enabled rig a brain would take now; nullptr when none is enabled.
  static CameraRig* Live();

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  ~CameraRig() override;

 private:
  friend class CameraBrain;
  uint64_t stamp_ = 0;       // when last enabled or raised
  int seenPriority_ = 0;     // the priority the stamp was taken at
};

/// Moves the camera on its object (world position, rotation, field of view) to the live rig in
/// LateUpdate, blending on real time when the live rig changes. The first rig taken after none
/// was live is taken at once; with no rig enabled the camera is left alone.
///
/// JSON: {"type": "CameraBrain"}
class CameraBrain : public Component {
 public:
  void LateUpdate() override;
  /// The rig being followed (nullptr when none).
  CameraRig* current() const { return current_.Get(); }
  /// True while blending onto the current rig.
  bool isBlending() const { return blendDuration_ > 0 && blendElapsed_ < blendDuration_; }

 private:
  Ref<CameraRig> current_;
  Vec3 fromPosition_{0};
  Quat fromRotation_ = math::kIdentity;
  float fromFieldOfView_ = 60;
  float blendElapsed_ = 0, blendDuration_ = 0;
};

enum class ParticleShape { Sphere, Cone, Box };
enum class SimulationSpace { Local, World };
enum class StopAction { None, Disable, Destroy };
template <> struct EnumNames<ParticleShape> { static constexpr const char* names[] = {"Sphere", "Cone", "Box"}; };
template <> struct EnumNames<SimulationSpace> { static constexpr const char* names[] = {"Local", "World"}; };
template <> struct EnumNames<StopAction> { static constexpr const char* names[] = {"None", "Disable", "Destroy"}; };

struct Particle {
  Vec3 position{0};   // in the simulation space
  Vec3 velocity{0};
  float age = 0, lifetime = 1;
  float startSize = 1;
  float rotation = 0;  // degrees, around the view axis
  Color startColor = Color::White();
};

/// Camera-facing sprites emitted in bursts or continuously, simulated in Update (headless too).
///
/// JSON: {"type": "ParticleSystem", "duration": 1, "looping": false, "playOnAwake": true,
///   "startLifetime": [0.4, 0.8], "startSpeed": [2, 5], "startSize": [0.1, 0.3],
///   "startColor": "#ffffff", "gravity": 1, "maxParticles": 200, "rateOverTime": 0,
///   "bursts": [{"time": 0, "count": 30}], "shape": "Sphere", "radius": 0.2, "angle": 25,
///   "boxSize": [1, 1, 1], "simulationSpace": "World", "stopAction": "Destroy",
///   "sizeOverLifetime": [[0, 1], [1, 0]], "colorOverLifetime": [[0, "#ffffffff"], [1, "#ffffff00"]],
///   "blend": "Additive", "texture": "softCircle", "drag": 0, "useUnscaledTime": false}
class ParticleSystem : public Renderer {
 public:
  struct Burst {
    float time = 0;
    int count = 10;
    void Read(Fields& f);
  };

  float duration = 1;
  bool looping = false;
  bool playOnAwake = true;
  FloatRange startLifetime{1};
  FloatRange startSpeed{2};
  FloatRange startSize{0.2f};
  Color startColor = Color::White();
  float gravity = 0;  // multiples of 9.81 m/s² downwards
  float drag = 0;     // fraction of speed lost per second
  int maxParticles = 500;
  float rateOverTime = 0;
  std::vector<Burst> bursts;
  ParticleShape shape = ParticleShape::Cone;
  float radius = 0.1f;
  float angle = 25;  // cone half angle, degrees
  Vec3 boxSize{1};
  SimulationSpace simulationSpace = SimulationSpace::World;
  StopAction stopAction = StopAction::None;
  AnimationCurve sizeOverLifetime;  // empty: constant
  Gradient colorOverLifetime;       // empty: constant
  float timeScaleMultiplier = 1;    // simulation speed
  /// Simulates on real time, so it plays while the game is paused (menus run at time scale 0).
  bool useUnscaledTime = false;
  TexturePtr texture;               // nullptr: the material's texture, else a soft round sprite

  void Play();
  /// Stops emitting; with clear the live particles vanish too.
  void Stop(bool clear = false);
  /// Emits `count` particles now.
  void Emit(int count);
  void Clear() { particles_.clear(); }
  /// Playing: emitting, or particles still alive.
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  bool isEmitting() const { return playing_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Advances by dt seconds (Update does this with the game's delta time).
  void Simulate(float dt);
  /// Size and colour of a particle now (after the over-lifetime modules).
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;
  /// World position of a particle.
  Vec3 WorldPosition(const Particle& p) const;

  void Read(Fields& f) override;
  void Awake() override;
  void Update() override;

 private:
  void SpawnOne();
  std::vector<Particle> particles_;
  float time_ = 0;         // within the current loop
  float emitCarry_ = 0;    // fractional particles owed by rateOverTime
  size_t nextBurst_ = 0;
  bool playing_ = false;
  bool stopActionDue_ = false;  // something was played or emitted since the stop action last ran
};

/// A ribbon left behind by a moving object.
///
/// JSON: {"type": "TrailRenderer", "time": 0.3, "startWidth": 0.05, "endWidth": 0,
///        "colorGradient": [[0, "#ffffffc0"], [1, "#ffffff00"]], "minVertexDistance": 0.1,
///        "emitting": true, "blend": "Additive"}
class TrailRenderer : public Renderer {
 public:
  struct Point {
    Vec3 position;
    float time;
  };
  float time = 0.3f;
  float startWidth = 0.05f, endWidth = 0;
  Gradient colorGradient{Color::White(), Color{1, 1, 1, 0}};
  float minVertexDistance = 0.05f;
  bool emitting = true;

  void Clear() { points_.clear(); }
  const std::vector<Point>& points() const { return points_; }
  int positionCount() const { return int(points_.size()); }

  void Read(Fields& f) override;
  void Awake() override;
  void LateUpdate() override;

 private:
  std::vector<Point> points_;  // oldest first; the last follows the object
};

enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };
template <> struct EnumNames<MaskInteraction> { static constexpr const char* names[] = {"None", "VisibleInsideMask", "VisibleOutsideMask"}; };

/// A flat quad in its object's x-y plane, facing -z (towards a camera looking along +z),
/// drawn after the opaque scene in sorting order.
///
/// JSON: {"type": "SpriteRenderer", "sprite": "circle" | "textures/x.png", "color": "#ffffff",
///        "size": [1, 1], "sortingOrder": 0, "maskInteraction": "VisibleOutsideMask",
///        "blend": "Transparent"}
class SpriteRenderer : public Renderer {
 public:
  TexturePtr sprite;     // nullptr: a white square
  Color color = Color::White();
  Vec2 size{1};
  Vec2 pivot{0.5f};      // 0..1 within the quad
  bool flipX = false, flipY = false;
  MaskInteraction maskInteraction = MaskInteraction::None;

  void Read(Fields& f) override;
};

/// Writes its shape into the stencil of the camera that draws it: sprites that ask for it are
/// shown only inside (or only outside) every mask's shape. Nothing of the mask itself is seen.
///
/// JSON: {"type": "SpriteMask", "sprite": "circle", "size": [4, 4], "alphaCutoff": 0.5}
class SpriteMask : public Component {
 public:
  TexturePtr sprite;  // nullptr: "circle"
  Vec2 size{1};
  Vec2 pivot{0.5f};
  float alphaCutoff = 0.5f;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  ~SpriteMask() override;
};

/// A full-screen pass over what the camera on the same object drew: the material's effect runs
/// with the material's floats and colours as uniforms. Passes run in ascending order.
///
/// Built-in effects: "spiral" (_Radius: fraction of the screen height, _Strength: twist in
/// radians, colours _Center: x, y in 0..1), "desaturate" (_Desaturation 0..1), "copy".
/// JSON: {"type": "ImagePass", "effect": "spiral", "order": 0, "material": "SpiralFx",
///        "floats": {"_Radius": 0.5, "_Strength": 3}}
class ImagePass : public Component {
 public:
  std::string effect = "copy";
  int order = 0;
  /// The pass's own material (a copy of the shared one is made on first call).
  Material* material();
  void SetSharedMaterial(MaterialPtr m) { material_ = std::move(m); owns_ = false; resolved_ = true; }
  /// What the pass draws with (shared or own); never nullptr.
  Material* drawMaterial();
  /// The effect to run: `effect`, else the material's shader name.
  std::string effectName();

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  ~ImagePass() override;

 private:
  void Resolve();
  MaterialPtr material_;
  bool owns_ = false;
  bool resolved_ = true;
  AssetRef<Material> materialAsset_;
  std::map<std::string, float> floatOverrides_;
  std::map<std::string, Color> colorOverrides_;
};

/// Registers a full-screen effect by name. `fragmentBody` is GLSL (no version line, no precision)
/// defining `vec4 Effect(vec2 uv)`; it may sample `uniform sampler2D _MainTex` through
/// `texture(_MainTex, uv)`, read `uniform vec2 _ScreenSize` (pixels) and declare
/// `uniform float _Name;` / `uniform vec4 _Name;` for the material's floats and colours.
/// Floats and colours the material does not set take the defaults given here (else 0).
void RegisterImageEffect(const std::string& name, const std::string& fragmentBody,
                         const std::map<std::string, float>& floatDefaults = {},
                         const std::map<std::string, Color>& colorDefaults = {});

// ---------------------------------------------------------------------------------------------
// The render system

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int shadowDrawCalls = 0;
  int shadowCasters = 0;
  int visibleRenderers = 0;
  int cameras = 0;
  int textureCameras = 0;   // cameras drawn into a RenderTexture
  int isolatedPasses = 0;   // DrawIsolated calls that drew (model previews)
  int particles = 0;
  float renderScale = 1;    // the scale the screen cameras were asked to draw at
  int sceneWidth = 0;       // pixels of the scaled scene target last drawn into (0: none this frame)
  int sceneHeight = 0;
  double cpuMilliseconds = 0;  // time spent in Render() this frame
};

/// What an overlay callback gets.
///
/// GL state on entry: the default framebuffer is bound with the game area as viewport,
/// depth test and face culling off, blending on (premultiplied-free: SRC_ALPHA,
/// ONE_MINUS_SRC_ALPHA), scissor and stencil off, no program, VAO 0. Callbacks may change any
/// state; the renderer sets what it needs itself. Colours are written as they are (sRGB).
struct OverlayContext {
  std::vector<Camera*> cameras;  // the cameras drawn this frame, in drawing order
  int screenX = 0;               // where the game area lies in the drawable (bars beside it)
  int screenY = 0;
  int screenWidth = 0;           // game-area pixels (Screen::width/height)
  int screenHeight = 0;
  float dpiScale = 1;
  bool hasGL = false;            // false headless: lay out, but draw nothing
};
using OverlayFn = std::function<void(const OverlayContext&)>;

/// What DrawIsolated sees the renderers with. The frame is the space the renderers are placed
/// in; the camera looks along +z of view space (x right, y up), as Camera does.
struct IsolatedView {
  Mat4 view{1};        // frame to camera space
  Mat4 projection{1};  // camera space to GL clip space
  Color background = Color::Clear();
  /// Direction the key light shines along, in the frame.
  Vec3 lightDirection{0.45f, -0.6f, 0.65f};
  Color lightColor = Color::White();
  float lightIntensity = 1.0f;
  /// Flat ambient light (sRGB).
  Color ambient{0.55f, 0.57f, 0.62f, 1};
};

/// How much the renderer spends on a frame (the game sets it from its quality presets). Only the
/// pixels change with it: nothing here moves a camera, a ray or a screen point.
struct RenderQuality {
  int shadowMapSize = 2048;   // a side; 0: no shadows
  bool smoothShadows = true;  // each shadow tap filtered over its texels; false: hard texel edges
  /// The 3D scene's resolution as a fraction of the screen's, per side (0.25..1): the screen
  /// cameras draw into a smaller target that is stretched over their viewport. The overlays (the
  /// UI) are drawn after it at the screen's full resolution.
  float renderScale = 1;
  /// Multisampling of the off-screen targets (image passes, scaled scenes, isolated passes); 0 off.
  int msaaSamples = 4;
  bool operator==(const RenderQuality&) const = default;
};

/// Holds the frame rate by lowering the render scale in steps while frames run late and raising
/// it again once they keep time. A raise that makes frames late again is taken back, and the next
/// raise waits twice as long (up to maxWait), so the scale settles instead of flickering.
struct DynamicResolution {
  bool enabled = false;
  float minScale = 0.5f;     // never below this (nor above the quality's render scale)
  float step = 0.1f;         // the scale changes by this much at a time
  float lateFactor = 1.2f;   // a frame is late when it took longer than this times the target
  int lateFrames = 8;        // this many late frames in a row lower the scale one step
  int onTimeFrames = 90;     // this many on-time frames in a row raise it one step ...
  int maxWait = 1440;        // ... doubled after each raise taken back, up to this many
  bool operator==(const DynamicResolution&) const = default;
};

/// The dynamic-resolution decision, apart from GL so it can be driven by any frame times.
class ResolutionController {
 public:
  void Configure(const DynamicResolution& settings, float maxScale);
  /// One frame that took `frameSeconds` against a target of `targetSeconds` (0: no target, no
  /// change); returns the scale to draw the next frame at.
  float Update(float frameSeconds, float targetSeconds);
  float scale() const { return scale_; }
  /// Frames of keeping time the next raise waits for.
  int wait() const { return wait_; }

 private:
  DynamicResolution settings_;
  float maxScale_ = 1, scale_ = 1;
  int late_ = 0, onTime_ = 0, wait_ = 0;
  int sinceRaise_ = -1;  // frames since the last raise while it is on trial; -1: none
};

/// Draws every camera each frame in Render (after LateUpdate). Add it to the world after the
/// Platform. Works without GL: then only overlays run (with hasGL false).
class RenderSystem final : public EngineSystem {
 public:
  RenderSystem();
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;
  static RenderSystem* Instance();

  /// Creates the GL resources when the platform has a GL context. False with log lines when
  /// the shaders or buffers cannot be made (the system then draws nothing).
  bool Init();
  void Shutdown();
  bool HasGL() const { return gl_ != nullptr; }

  SystemOrder Order() const override { return SystemOrder::Renderer; }
  void Render() override;

  /// Runs `fn` after all cameras each frame; lower order first, equal orders as added.
  int AddOverlay(OverlayFn fn, int order = 0);
  void RemoveOverlay(int id);
  /// Runs `fn` inside every camera's pass, after its transparent objects and before its image
  /// passes, with the camera's target and viewport bound (world-space UI is drawn this way, so
  /// the passes filter it with the scene). `fn` must leave the target and viewport bound and
  /// may change any other state.
  using CameraOverlayFn = std::function<void(Camera& cam)>;
  int AddCameraOverlay(CameraOverlayFn fn);
  void RemoveCameraOverlay(int id);
  /// Runs `fn` first in every Render, before anything is gathered or drawn (hasGL false
  /// headless): the place to move what follows a camera, to restrict renderers and to draw
  /// isolated passes. The GL state afterwards is the renderer's business.
  using PreRenderFn = std::function<void(bool hasGL)>;
  int AddPreRender(PreRenderFn fn);
  void RemovePreRender(int id);

  /// For this frame only (call it from a pre-render hook each frame): `r` is drawn by `camera`
  /// alone, and casts and receives no shadows; nullptr hides it from every camera.
  void RestrictRenderer(const Renderer* r, const Camera* camera);
  /// Draws only these mesh renderers (active or not) into `target`, cleared to the view's
  /// background, each placed by `frame` times its mesh-to-world matrix; lit by the view's key
  /// light and flat ambient, with no shadows, fog, sky or scene, multisampled like image passes.
  /// The picture is premultiplied (colour times alpha), so its edges blend cleanly. For
  /// previews of models. Call it from a pre-render hook (it binds its own target). False
  /// without GL.
  bool DrawIsolated(RenderTexture& target, const std::vector<MeshRenderer*>& renderers, const Mat4& frame,
                    const IsolatedView& view);

  const RenderStats& stats() const { return stats_; }
  /// Shadow map size a side (default 2048); applied on the next frame.
  void SetShadowMapSize(int size) { quality_.shadowMapSize = size; }
  int shadowMapSize() const { return quality_.shadowMapSize; }
  /// Multisampled off-screen targets for cameras with image passes and isolated passes (default 4, 0 off).
  void SetMsaaSamples(int samples) { quality_.msaaSamples = samples; }
  /// Every quality knob at once; applied on the next frame. The render scale is clamped to 0.25..1.
  void SetQuality(const RenderQuality& q);
  const RenderQuality& quality() const { return quality_; }
  /// Dynamic resolution on the real frame times (World::unscaledDeltaTime against the world's
  /// target frame rate); off by default. Starts again from the quality's render scale.
  void SetDynamicResolution(const DynamicResolution& d);
  const DynamicResolution& dynamicResolution() const { return dynamic_; }
  /// The scale the screen cameras draw at now: the quality's, lowered by dynamic resolution.
  float renderScale() const;
  /// For this frame only (call it from a pre-render hook): `cam` draws at the screen's
  /// resolution whatever the render scale (its pass holds interface that must stay sharp).
  void KeepFullResolution(const Camera* cam);

  /// Writes the last drawn frame to a PNG: at once when it is still in the back buffer
  /// (after World::Step, before Platform::Present); otherwise at the end of the next Render.
  /// False without GL or when the file cannot be written.
  bool SaveScreenshot(const std::string& path);
  /// Reads the last drawn frame, the whole drawable with any bars (RGBA8, row 0 = TOP row);
  /// false without GL.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

  struct Impl;

 private:
  void DrawCameraPass(Camera* cam, const Light* light);
  struct Overlay {
    int id, order;
    OverlayFn fn;
  };
  std::unique_ptr<Impl> gl_;
  std::vector<Overlay> overlays_;
  std::vector<std::pair<int, CameraOverlayFn>> cameraOverlays_;
  std::vector<std::pair<int, PreRenderFn>> preRenders_;
  int nextOverlayId_ = 0;
  RenderStats stats_;
  RenderQuality quality_;
  DynamicResolution dynamic_;
  ResolutionController resolution_;
  std::vector<const Camera*> fullResolution_;  // this frame's KeepFullResolution cameras
  bool frameInBackBuffer_ = false;
  uint64_t presentCountAtRender_ = 0;
  std::vector<std::string> pendingScreenshots_;
};

/// SaveScreenshot on the running render system; false when there is none.
bool SaveScreenshot(const std::string& path);

// ---------------------------------------------------------------------------------------------
// GL helpers (for modules that draw in overlays). All need a current GL context.
namespace gl {
/// The version line for this context plus default precision ("precision highp float;" ...).
std::string ShaderPrelude();
/// Compiles and links; 0 with the compiler's log written to the error log, naming `name`.
/// With a program cache folder set and a driver that hands out program binaries, a program
/// built before from the same sources on the same driver is loaded from there instead.
unsigned CompileProgram(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody);
/// Where compiled programs are kept between runs (one file per program name); empty (the
/// default) keeps none. Set before the renderer starts.
void SetProgramCacheFolder(const std::string& folder);
/// Logs and returns false when glGetError reports anything; `where` names the caller.
bool CheckError(const char* where);
/// Uniform location cached per program.
int Uniform(unsigned program, const char* name);
}  // namespace gl

// ---------------------------------------------------------------------------------------------
// Tween shortcuts: each ends silently when `owner` (the component holding the material) dies.
namespace tween {
TweenPtr MaterialColor(Material* m, Color to, float duration, const Object* owner = nullptr);
/// Tweens the material colour's alpha.
TweenPtr MaterialFade(Material* m, float alpha, float duration, const Object* owner = nullptr);
TweenPtr MaterialFloat(Material* m, const std::string& name, float to, float duration, const Object* owner = nullptr);
/// On a renderer's own material (made on first use); the renderer is the owner.
TweenPtr MaterialColor(Renderer* r, Color to, float duration);
TweenPtr MaterialFade(Renderer* r, float alpha, float duration);
TweenPtr MaterialFloat(Renderer* r, const std::string& name, float to, float duration);
/// On an image pass's material.
TweenPtr MaterialFloat(ImagePass* p, const std::string& name, float to, float duration);
TweenPtr FieldOfView(Camera* c, float to, float duration);
}  // namespace tween

}  // namespace eng
