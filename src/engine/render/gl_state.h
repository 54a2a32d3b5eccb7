#pragma once
// Private to the render module: GL objects of the render system and the per-frame work lists.
#include <epoxy/gl.h>

#include <unordered_map>

#include "engine/render/render_internal.h"

namespace eng {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  uint64_t version = 0;
  uint64_t generation = 0;
  ~GpuMesh();
};

namespace render_detail {

// Attribute slots shared by every program.
enum Attrib : GLuint { kPosition = 0, kNormal = 1, kUV = 2, kColor = 3, kModel0 = 4, kInstColor = 8, kInstParams = 9 };

struct InstanceData {
  float model[16];
  float color[4];   // linear material colour
  float params[4];  // x receives shadows, y unlit, z fogged
};

struct DynVertex {  // sprites, particles, trails
  Vec3 position;
  Vec2 uv;
  uint32_t color;   // sRGB RGBA8
};

// Mirrors the FrameData uniform block (std140: every member 16-byte aligned).
struct FrameData {
  Mat4 viewProj;
  Mat4 shadowMatrix;
  Mat4 invViewProj;
  Vec4 cameraPos;      // w: 1 orthographic
  Vec4 cameraForward;
  Vec4 lightDir;       // towards the light; w: shadow strength (0: no shadow map)
  Vec4 lightColor;     // linear, times intensity
  Vec4 ambientSky, ambientEquator, ambientGround;
  Vec4 shadowColor;
  Vec4 fogColor;       // w: 1 when fog is on
  Vec4 fogParams;      // x start, y end
  Vec4 shadowParams;   // x depth bias (0..1 depth), y normal offset (m), z texel (uv), w fade distance
  Vec4 skyTop, skyHorizon, skyBottom;
};

struct MeshItem {
  MeshRenderer* renderer;
  Mat4 model;
  Bounds bounds;
  const Material* material;
  GpuMesh* gpu;
  uint32_t layerBit;
  bool restricted = false;             // drawn by onlyCamera alone (nullptr: by none), unshadowed
  const Camera* onlyCamera = nullptr;
};

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;             // resolved colour texture (+ depth-stencil when single-sampled)
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;  // multisampled render buffers
  int width = 0, height = 0, samples = 0;
  bool withDepth = false;
  void Release();
  bool Ensure(int w, int h, int samplesWanted, bool depthStencil);
  GLuint drawFbo() const { return msaaFbo ? msaaFbo : fbo; }
};

/// What built a program, for the program cache: its full sources and the driver's strings.
struct ProgramKey {
  uint64_t hash[2] = {0, 0};
};
ProgramKey MakeProgramKey(const std::string& vertexSource, const std::string& fragmentSource, const std::string& vendor,
                          const std::string& renderer, const std::string& version);
/// What gl::CompileProgram did with the program cache since the process started.
struct ProgramCacheCounts {
  int found = 0;     // cache files read
  int loaded = 0;    // programs the driver took back from a file
  int compiled = 0;  // programs compiled from source
  int written = 0;   // cache files (re)written
};
ProgramCacheCounts& ProgramCacheCountsNow();

struct EffectProgram {
  GLuint program = 0;
  bool failed = false;
  int version = 0;
  GLint mainTex = -1, screenSize = -1;
  std::vector<std::pair<std::string, GLint>> floats, vectors;  // the active uniforms
};

struct EffectSource {
  std::string body;
  std::map<std::string, float> floatDefaults;
  std::map<std::string, Color> colorDefaults;
  int version = 0;
};
std::map<std::string, EffectSource>& EffectRegistry();

// Shader sources (shaders.cpp).
extern const char* const kFrameBlock;
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kSpriteVertex;
extern const char* const kSpriteFragment;
extern const char* const kFullscreenVertex;
void RegisterBuiltinEffects();

}  // namespace render_detail

struct RenderSystem::Impl {
  GLuint litProgram = 0, depthProgram = 0, skyProgram = 0, spriteProgram = 0;
  GLint litMainTex = -1, litShadowMap = -1;
  GLint depthLightViewProj = -1;
  GLint spriteTex = -1, spriteTint = -1, spriteCutoff = -1;
  GLuint frameUbo = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;  // bytes
  GLuint dynVao = 0, dynVbo = 0, dynIbo = 0;
  size_t dynVboCapacity = 0, dynIboCapacity = 0;
  GLuint emptyVao = 0;
  GLuint shadowFbo = 0, shadowTex = 0;
  int shadowSize = 0;
  render_detail::Target scene, pingPong;
  render_detail::Target isolated;  // multisampled buffers of isolated passes, resolved into their texture
  std::map<std::string, render_detail::EffectProgram> effects;
  int contextListener = -1;

  // Frame work lists, kept to reuse their memory.
  std::vector<render_detail::MeshItem> meshes;
  std::vector<const render_detail::MeshItem*> visible;
  std::vector<render_detail::InstanceData> instances;
  std::vector<render_detail::DynVertex> dynVerts;
  std::vector<uint32_t> dynIndices;

  // Shadow view of this frame.
  bool shadowsOn = false;
  Mat4 shadowViewProj{1};
  Mat4 shadowMatrix{1};
  render_detail::FrameData frame{};

  // Renderers limited to one camera (or none) for this frame (RenderSystem::RestrictRenderer).
  std::unordered_map<const Renderer*, const Camera*> restricted;
  /// Whether `cam` may draw `r` this frame.
  bool Draws(const Camera* cam, const Renderer* r) const {
    if (restricted.empty()) return true;
    auto it = restricted.find(r);
    return it == restricted.end() || it->second == cam;
  }
};

}  // namespace eng
