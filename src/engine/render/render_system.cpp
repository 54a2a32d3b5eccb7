// The render system: one frame is
//   0. the pre-render hooks (the UI lays out, restricts its renderers, draws model previews),
//   1. gather every mesh renderer once (world matrix, world bounds, material, uploaded mesh),
//   2. the shadow map of the main light, fitted to the main camera,
//   3. per camera, those drawing into a RenderTexture first, then the screen's, each in depth
//      order: clear, opaque meshes (sorted and instanced), sky, then transparent things far to
//      near (render_effects.cpp), then the camera hooks (UI in the camera), then image passes,
//   4. the overlays (UI), then pending screenshots.
#include <chrono>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl_state.h"

namespace eng {
using namespace render_detail;

namespace {

// Init sets this even when there is no GL context, and Shutdown clears it only while it still
// points at that same instance, so tearing down one system cannot unregister another.
RenderSystem* gRender = nullptr;

// Six planes taken from a view-projection matrix whose clip z runs from -w to w. They are not
// normalised, so only the sign of a plane distance means anything, not its size.
struct Frustum {
  Vec4 planes[6];
  explicit Frustum(const Mat4& m) {
    // glm indexes columns first, so row i is gathered across the four columns. The clip test x >=
    // -w then reads dot(r3 + r0, p) >= 0, and the other five planes follow the same pattern.
    auto row = [&](int i) { return Vec4{m[0][i], m[1][i], m[2][i], m[3][i]}; };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1;
    planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
  }
  // Tests, per plane, just the box corner farthest along the plane's normal; if that one is
  // behind, the whole box is. For plane (1,0,0,1) and a box from x = -3 to -2, the corner x = -2
  // gives -1, so the box is rejected. A box near an edge of the frustum can pass although it lies
  // outside, which costs a draw but never loses a visible mesh.
  bool Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
      const Vec3 v{p.x > 0 ? b.max.x : b.min.x, p.y > 0 ? b.max.y : b.min.y, p.z > 0 ? b.max.z : b.min.z};
      if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0) return false;
    }
    return true;
  }
};

// Brings a mesh's GL buffers up to date and returns a record that stays owned by m.gpu. The
// version check makes repeat calls cheap, so renderers sharing a mesh cause one upload per change.
GpuMesh* Upload(Mesh& m) {
  // Names from an earlier context mean nothing in the current one, so a generation mismatch starts
  // a fresh record instead of reusing its vao and buffers.
  if (!m.gpu || m.gpu->generation != GlGeneration()) {
    m.gpu = std::make_shared<GpuMesh>();
    m.gpu->generation = GlGeneration();
  }
  GpuMesh& g = *m.gpu;
  if (g.version == m.version()) return &g;
  // The vertex layout is recorded once in the vao. Later uploads replace the storage behind the
  // same buffer names, so these pointers stay valid when the vertex count changes.
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(kUV);
    glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(kColor);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    // The index buffer binding belongs to the vao, so it must be made while the vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    // Per-instance attributes are enabled here but get no pointer until BindInstances runs before
    // a draw. The loop relies on the locations from kModel0 to kInstParams being contiguous.
    for (GLuint a = kModel0; a <= kInstParams; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
  }
  // Binding the vao brings back its index buffer, so the second upload lands in this mesh's ibo.
  // The array buffer is not part of that state and has to be bound by hand.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  g.indexCount = GLsizei(m.indices.size());
  g.version = m.version();
  return &g;
}

// Sends the whole instance list to the GPU in one go. A need above the capacity doubles it with a
// 64 KiB floor: 40,000 bytes would reserve 80,000, while 10,000 would reserve 65,536. The capacity
// does not shrink here, so steady scenes settle on one size.
void UploadInstances(RenderSystem::Impl& g) {
  const size_t bytes = g.instances.size() * sizeof(InstanceData);
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  if (bytes > g.instanceCapacity) g.instanceCapacity = std::max(bytes * 2, size_t(64 * 1024));
  // Orphan the old storage so the driver need not wait for draws still reading it.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instanceCapacity), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), g.instances.data());
}

// GL 3.3 and GLES 3.0 have no base-instance draw, so a batch picks its starting instance by
// shifting the attribute pointers: first = 3 starts them three records in. The pointers are stored
// in the bound vao, so the mesh's vao must be bound before this call.
void BindInstances(RenderSystem::Impl& g, size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
  const size_t base = first * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + i * 16));
  glVertexAttribPointer(kInstColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, color)));
  glVertexAttribPointer(kInstParams, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(base + offsetof(InstanceData, params)));
}

InstanceData MakeInstance(const MeshItem& it) {
  InstanceData d;
  std::memcpy(d.model, &it.model[0][0], sizeof(d.model));
  const Vec4 c = LinearColor(it.material->color);
  d.color[0] = c.x, d.color[1] = c.y, d.color[2] = c.z, d.color[3] = c.w;
  d.params[0] = it.renderer->receiveShadows && !it.restricted ? 1.f : 0.f;
  d.params[1] = it.material->unlit ? 1.f : 0.f;
  d.params[2] = it.material->receiveFog ? 1.f : 0.f;
  d.params[3] = 0;
  return d;
}

// The white fallback is made on the first call and kept for the rest of the process, across
// restarts of the render system. Its GL id is asked for on each call and not cached here.
GLuint TextureOf(const Material* m) {
  static TexturePtr white = Texture::Builtin("white");
  return m->texture ? m->texture->GlId() : white->GlId();
}

// Same program state, same mesh: one instanced draw.
bool SameBatch(const MeshItem& a, const MeshItem& b) {
  // Any state that DrawBatches sets per draw, and that is not in InstanceData, must be compared
  // here; otherwise later items would be drawn with the first item's state.
  return a.gpu == b.gpu && a.material->doubleSided == b.material->doubleSided && a.material->texture == b.material->texture;
}
// Orders by the same three keys that SameBatch compares, so matching items end up next to each
// other and form one run. Keep the two in step when adding a key. The pointer order itself carries
// no meaning.
bool BatchLess(const MeshItem* a, const MeshItem* b) {
  if (a->material->doubleSided != b->material->doubleSided) return a->material->doubleSided < b->material->doubleSided;
  if (a->material->texture != b->material->texture) return a->material->texture < b->material->texture;
  return a->gpu < b->gpu;
}

}  // namespace

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() { Shutdown(); }
RenderSystem* RenderSystem::Instance() { return gRender; }

// True can also mean that the shot has only been queued for the next rendered frame.
bool SaveScreenshot(const std::string& path) { return gRender && gRender->SaveScreenshot(path); }

// Starts from a clean slate, so it can be called again. Without GL it succeeds with gl_ empty, and
// Render then only runs the overlays. It returns false when a shader fails, but the system stays
// registered.
bool RenderSystem::Init() {
  Shutdown();
  gRender = this;
  RegisterBuiltinEffects();
  Platform* p = Platform::Instance();
  if (!p || !p->HasGL()) {
    LogInfo("render: no GL context, drawing nothing (components still run)");
    return true;
  }
  // The new generation must begin before anything is created, so that meshes uploaded under an
  // earlier context are rebuilt by Upload.
  BumpGlGeneration();
  SetGlAlive(true);
  auto g = std::make_unique<Impl>();
  // These three programs get the same uniform block declaration put in front of their source. The
  // depth program does without it and takes its one matrix as a plain uniform.
  auto build = [](const char* name, const char* vs, const char* fs) {
    return gl::CompileProgram(name, std::string(kFrameBlock) + vs, std::string(kFrameBlock) + fs);
  };
  g->litProgram = build("lit", kLitVertex, kLitFragment);
  g->skyProgram = build("sky", kSkyVertex, kSkyFragment);
  g->spriteProgram = build("sprite", kSpriteVertex, kSpriteFragment);
  g->depthProgram = gl::CompileProgram("shadow depth", kDepthVertex, kDepthFragment);
  if (!g->litProgram || !g->skyProgram || !g->spriteProgram || !g->depthProgram) {
    LogError("render: the built-in shaders failed; nothing will be drawn");
    // Handing the half-built state to gl_ lets Shutdown delete the programs that did compile; it
    // skips the zero names.
    gl_ = std::move(g);
    Shutdown();
    // Shutdown has just cleared the registration, so it is restored to keep Instance() working.
    gRender = this;
    return false;
  }
  for (GLuint prog : {g->litProgram, g->skyProgram, g->spriteProgram}) {
    // A program that ends up not using the block reports GL_INVALID_INDEX, which is no error.
    // Binding point 0 must match the one FillFrame binds the buffer to.
    const GLuint block = glGetUniformBlockIndex(prog, "FrameData");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(prog, block, 0);
  }
  g->litMainTex = glGetUniformLocation(g->litProgram, "uMainTex");
  g->litShadowMap = glGetUniformLocation(g->litProgram, "uShadowMap");
  g->depthLightViewProj = glGetUniformLocation(g->depthProgram, "uLightViewProj");
  g->spriteTex = glGetUniformLocation(g->spriteProgram, "uTex");
  g->spriteTint = glGetUniformLocation(g->spriteProgram, "uTint");
  g->spriteCutoff = glGetUniformLocation(g->spriteProgram, "uAlphaCutoff");
  // glUniform1i acts on the program in use, and the value stays with that program, so the sampler
  // units are set once: 0 for the main texture, 1 for the shadow map. DrawBatches and Render bind
  // to those units.
  glUseProgram(g->litProgram);
  glUniform1i(g->litMainTex, 0);
  glUniform1i(g->litShadowMap, 1);
  glUseProgram(g->spriteProgram);
  glUniform1i(g->spriteTex, 0);
  glUseProgram(0);

  glGenBuffers(1, &g->frameUbo);
  glBindBuffer(GL_UNIFORM_BUFFER, g->frameUbo);
  // Reserves the storage only. FillFrame writes it with glBufferSubData, which cannot enlarge a
  // buffer.
  glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameData), nullptr, GL_DYNAMIC_DRAW);
  glBindBuffer(GL_UNIFORM_BUFFER, 0);
  glGenBuffers(1, &g->instanceVbo);
  // A core profile refuses to draw without a bound vao, even when no attributes are read, as in
  // DrawSky.
  glGenVertexArrays(1, &g->emptyVao);

  glGenVertexArrays(1, &g->dynVao);
  glGenBuffers(1, &g->dynVbo);
  glGenBuffers(1, &g->dynIbo);
  glBindVertexArray(g->dynVao);
  glBindBuffer(GL_ARRAY_BUFFER, g->dynVbo);
  const auto stride = GLsizei(sizeof(DynVertex));
  glEnableVertexAttribArray(kPosition);
  glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynVertex, position)));
  glEnableVertexAttribArray(kUV);
  glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DynVertex, uv)));
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(DynVertex, color)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->dynIbo);
  glBindVertexArray(0);

  // GL objects have to be deleted while their context still exists. The callback captures this, so
  // Shutdown also removes it from the platform.
  g->contextListener = p->contextDestroying.Add([this] { Shutdown(); });
  gl_ = std::move(g);
  const bool ok = gl::CheckError("render init");
  LogInfo("render: ready (", p->IsGLES() ? "GLES 3.0" : "GL 3.3 core", ", ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)), ")");
  return ok;
}

void RenderSystem::Shutdown() {
  if (gl_) {
    Impl& g = *gl_;
    if (GlAlive()) {
      for (GLuint prog : {g.litProgram, g.skyProgram, g.spriteProgram, g.depthProgram})
        if (prog) glDeleteProgram(prog);
      for (auto& [name, e] : g.effects)
        if (e.program) glDeleteProgram(e.program);
      for (GLuint b : {g.frameUbo, g.instanceVbo, g.dynVbo, g.dynIbo})
        if (b) glDeleteBuffers(1, &b);
      for (GLuint v : {g.emptyVao, g.dynVao})
        if (v) glDeleteVertexArrays(1, &v);
      if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
      if (g.shadowTex) glDeleteTextures(1, &g.shadowTex);
      g.scene.Release();
      g.pingPong.Release();
      g.isolated.Release();
    }
    if (Platform* p = Platform::Instance(); p && g.contextListener >= 0) p->contextDestroying.Remove(g.contextListener);
    gl_.reset();
    SetGlAlive(false);
    BumpGlGeneration();
  }
  if (gRender == this) gRender = nullptr;
}

// Keeps the list sorted by order, with equal orders in the sequence they were added: adding 10 to
// {0, 10, 20} puts it after the existing 10. The id counter is shared with the camera hooks, so an
// id is unique across both lists.
int RenderSystem::AddOverlay(OverlayFn fn, int order) {
  const int id = ++nextOverlayId_;
  Overlay o{id, order, std::move(fn)};
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order, [](int ord, const Overlay& x) { return ord < x.order; });
  overlays_.insert(at, std::move(o));
  return id;
}

// An unknown id removes nothing. Render walks a copy of the list, so an overlay removed by an
// earlier callback still runs in that frame.
void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

// Camera hooks have no order value and run in the sequence in which they were added.
int RenderSystem::AddCameraOverlay(CameraOverlayFn fn) {
  const int id = ++nextOverlayId_;
  cameraOverlays_.emplace_back(id, std::move(fn));
  return id;
}

void RenderSystem::RemoveCameraOverlay(int id) {
  std::erase_if(cameraOverlays_, [id](const auto& o) { return o.first == id; });
}

int RenderSystem::AddPreRender(PreRenderFn fn) {
  const int id = ++nextOverlayId_;
  preRenders_.emplace_back(id, std::move(fn));
  return id;
}

void RenderSystem::RemovePreRender(int id) {
  std::erase_if(preRenders_, [id](const auto& o) { return o.first == id; });
}

void RenderSystem::RestrictRenderer(const Renderer* r, const Camera* camera) {
  if (gl_ && r) gl_->restricted[r] = camera;
}

void RenderSystem::SetQuality(const RenderQuality& q) {
  const float before = quality_.renderScale;
  quality_ = q;
  quality_.renderScale = std::clamp(q.renderScale, 0.25f, 1.0f);
  if (quality_.renderScale != before) resolution_.Configure(dynamic_, quality_.renderScale);
}

void RenderSystem::SetDynamicResolution(const DynamicResolution& d) {
  if (d == dynamic_) return;  // applying the same settings again keeps the scale it found
  dynamic_ = d;
  resolution_.Configure(dynamic_, quality_.renderScale);
}

float RenderSystem::renderScale() const { return dynamic_.enabled ? resolution_.scale() : quality_.renderScale; }

void RenderSystem::KeepFullResolution(const Camera* cam) {
  if (cam) fullResolution_.push_back(cam);
}

void ResolutionController::Configure(const DynamicResolution& settings, float maxScale) {
  settings_ = settings;
  maxScale_ = std::clamp(maxScale, 0.25f, 1.0f);
  scale_ = maxScale_;
  late_ = onTime_ = 0;
  wait_ = std::max(1, settings.onTimeFrames);
  sinceRaise_ = -1;
}

float ResolutionController::Update(float frameSeconds, float targetSeconds) {
  if (!settings_.enabled || targetSeconds <= 0) return scale_;
  const float floor = std::min(std::max(settings_.minScale, 0.25f), maxScale_);
  const float step = std::max(settings_.step, 0.01f);
  if (sinceRaise_ >= 0 && ++sinceRaise_ > std::max(1, settings_.onTimeFrames)) {
    sinceRaise_ = -1;  // the raise held: the next one needs only the usual wait
    wait_ = std::max(1, settings_.onTimeFrames);
  }
  if (frameSeconds > targetSeconds * settings_.lateFactor) {
    // Late frames add up; on-time ones wear them down, so a lone hitch (a load, a first draw)
    // changes nothing but a run of mostly late frames does.
    onTime_ = 0;
    if (++late_ >= std::max(1, settings_.lateFrames)) {
      late_ = 0;
      if (sinceRaise_ >= 0) {  // the last raise did this: take it back, and wait longer next time
        wait_ = std::min(wait_ * 2, std::max(settings_.maxWait, 1));
        sinceRaise_ = -1;
      }
      scale_ = std::max(floor, scale_ - step);
    }
  } else {
    late_ = std::max(0, late_ - 1);
    if (scale_ < maxScale_ - 1e-4f && ++onTime_ >= wait_) {
      onTime_ = 0;
      scale_ = std::min(maxScale_, scale_ + step);
      sinceRaise_ = 0;
    }
  }
  return scale_;
}

namespace render_detail {
/// The transparent objects of one camera, far to near. The interface pass draws only the
/// renderers under the camera's canvases (after the canvases themselves); the other, the rest.
void DrawTransparent(RenderSystem::Impl& g, Camera* cam, const std::vector<const MeshItem*>& meshes, RenderStats& stats,
                     bool interfacePass);
void RunImagePasses(RenderSystem::Impl& g, const std::vector<ImagePass*>& passes, const Rect& px, GLuint finalFbo, RenderStats& stats);
/// The scaled scene target (resolved when multisampled) drawn filtered over the viewport `px`.
void StretchScene(RenderSystem::Impl& g, const Rect& px, GLuint finalFbo, RenderStats& stats);
}

namespace {

// Fills and uploads the uniform block for one camera. FitShadow must already have run for this
// frame, because its matrix is copied from g and its shadowParams are already sitting in g.frame.
void FillFrame(RenderSystem::Impl& g, const Camera* cam, const Light* light) {
  const RenderSettings& rs = CurrentRenderSettings();
  FrameData& f = g.frame;
  f.viewProj = cam->viewProjectionMatrix();
  f.invViewProj = glm::inverse(f.viewProj);
  f.shadowMatrix = g.shadowMatrix;
  f.cameraPos = Vec4(cam->transform().position(), cam->orthographic ? 1.f : 0.f);
  f.cameraForward = Vec4(cam->transform().forward(), 0);
  if (light) {
    // The direction is negated so that it points towards the light. The w component carries the
    // shadow strength, and is 0 when no shadow map was drawn this frame, whatever matrix is left
    // over from before.
    f.lightDir = Vec4(-math::Normalize(light->direction()), g.shadowsOn ? math::Clamp01(light->shadowStrength) : 0.f);
    const Vec4 c = LinearColor(light->color);
    // Intensity multiplies the colour after its conversion to linear, so 2 means twice the light,
    // and the result may exceed 1.
    f.lightColor = Vec4(Vec3(c) * light->intensity, 1);
  } else {
    f.lightDir = Vec4(0, 1, 0, 0);
    f.lightColor = Vec4(0);
  }
  f.ambientSky = LinearColor(rs.ambientSkyColor);
  // Flat mode repeats the sky colour in all three slots, so any blend between them gives that one
  // colour.
  f.ambientEquator = rs.ambientMode == AmbientMode::Flat ? f.ambientSky : LinearColor(rs.ambientEquatorColor);
  f.ambientGround = rs.ambientMode == AmbientMode::Flat ? f.ambientSky : LinearColor(rs.ambientGroundColor);
  f.shadowColor = LinearColor(rs.subtractiveShadowColor);
  f.fogColor = Vec4(Vec3(LinearColor(rs.fogColor)), rs.fog ? 1.f : 0.f);
  f.fogParams = Vec4(rs.fogStart, rs.fogEnd, 0, 0);
  f.skyTop = LinearColor(rs.skybox.top);
  f.skyHorizon = LinearColor(rs.skybox.horizon);
  f.skyBottom = LinearColor(rs.skybox.bottom);
  glBindBuffer(GL_UNIFORM_BUFFER, g.frameUbo);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameData), &f);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, g.frameUbo);
}

// Fits the light's orthographic view around the part of the camera's view that gets shadows.
// The box is a sphere's (it does not change as the camera turns) and it moves in whole
// shadow-map texels, so shadow edges stay still while the view pans.
void FitShadow(RenderSystem::Impl& g, const Light& light, const Camera& cam, int size) {
  // A shadow distance of 50 with a far clip of 1000 fits the map to the first 50 units, spending
  // its texels near the camera.
  const float farD = std::min(light.shadowDistance, cam.farClip);
  Vec3 corners[8];
  int n = 0;
  for (float z : {cam.nearClip, farD})
    for (float x : {0.f, 1.f})
      for (float y : {0.f, 1.f}) corners[n++] = cam.ViewportToWorldPoint({x, y, z});
  Vec3 centre{0};
  for (const Vec3& c : corners) centre += c / 8.0f;
  float radius = 0;
  for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  // Rounding up to the next half unit, such as 7.3 to 7.5, absorbs tiny float differences between
  // frames that would otherwise change the texel size and make edges crawl.
  radius = std::ceil(radius * 2) / 2;
  const Vec3 dir = math::Normalize(light.direction());
  // Looking almost straight up or down would make the usual up vector parallel to the view
  // direction and leave the rotation undefined, so another axis takes over.
  const Quat rot = math::LookRotation(dir, std::abs(dir.y) > 0.99f ? math::kForward : math::kUp);
  // The light view only rotates and has no position, so the texel grid used below is anchored to
  // the world origin and not to the moving camera.
  const Mat4 view = glm::inverse(math::TRS(Vec3{0}, rot, Vec3{1}));
  Vec3 c = Vec3(view * Vec4(centre, 1));
  // World size of one texel: radius 8 on a 1024 map gives 16 / 1024 = 0.015625. A centre at x =
  // 0.04 then floors to 2 texels, 0.03125. Using floor and not truncation keeps the steps even
  // across zero.
  const float texel = 2 * radius / float(size);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  const float behind = 150;  // casters between the light and the fitted sphere
  // With c.z = 20 and radius = 10 the range is -140 to 30. A negative near plane is fine in an
  // orthographic projection.
  const float zNear = c.z - radius - behind, zFar = c.z + radius;
  const Mat4 proj = glm::orthoLH_NO(c.x - radius, c.x + radius, c.y - radius, c.y + radius, zNear, zFar);
  g.shadowViewProj = proj * view;
  // Maps clip coordinates from -1..1 to the 0..1 used for texture lookups and stored depth. The
  // scale applies first: -1 becomes -0.5, then 0.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  g.shadowMatrix = bias * g.shadowViewProj;
  // The depth bias is divided by the depth range to turn world units into 0..1 depth: 0.05 over a
  // range of 170 is about 0.0003. The normal bias grows with the texel size, so a coarser map gets
  // a larger offset.
  g.frame.shadowParams = Vec4(light.shadowBias / (zFar - zNear), light.normalBias * texel, 1.0f / float(size), farD);
}

void ReleaseShadowMap(RenderSystem::Impl& g) {
  if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
  if (g.shadowTex) glDeleteTextures(1, &g.shadowTex);
  g.shadowFbo = g.shadowTex = 0;
  g.shadowSize = 0;
}

// Smooth: each of the shader's taps compares the texels around it and blends (hardware PCF);
// hard: one texel a tap, cheaper on a phone's texture unit.
void SetShadowFilter(RenderSystem::Impl& g, bool smooth) {
  const GLint f = smooth ? GL_LINEAR : GL_NEAREST;
  glBindTexture(GL_TEXTURE_2D, g.shadowTex);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  g.shadowSmooth = smooth;
}

bool EnsureShadowMap(RenderSystem::Impl& g, int size, bool smooth) {
  if (g.shadowTex && g.shadowSize == size) {
    if (g.shadowSmooth != smooth) SetShadowFilter(g, smooth);
    return true;
  }
  ReleaseShadowMap(g);
  glGenTextures(1, &g.shadowTex);
  glBindTexture(GL_TEXTURE_2D, g.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  SetShadowFilter(g, smooth);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &g.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTex, 0);
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  g.shadowSize = size;
  if (!ok) LogWarning("render: the shadow map ", size, "x", size, " is incomplete; shadows are off");
  return ok;
}

// Draws `items` (sorted with BatchLess) with whatever program is bound, one draw per batch.
void DrawBatches(RenderSystem::Impl& g, const std::vector<const MeshItem*>& items, bool bindTextures, bool shadowPass,
                 int& drawCalls, int& triangles) {
  // Instances are uploaded once, in the same order as items, so each batch is a contiguous range
  // and index i serves both lists.
  g.instances.clear();
  for (const MeshItem* it : items) g.instances.push_back(MakeInstance(*it));
  UploadInstances(g);
  for (size_t i = 0; i < items.size();) {
    // Five items keyed A A A B B give one draw of three instances from 0, then one of two from 3.
    // An empty list draws nothing.
    size_t j = i + 1;
    while (j < items.size() && SameBatch(*items[i], *items[j])) ++j;
    const MeshItem& first = *items[i];
    if (first.material->doubleSided) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(shadowPass ? GL_FRONT : GL_BACK);  // casters draw their backs: no acne on lit faces
    }
    if (bindTextures) {
      // Render leaves unit 1 active after binding the shadow map, so unit 0 has to be selected
      // again.
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, TextureOf(first.material));
    }
    glBindVertexArray(first.gpu->vao);
    BindInstances(g, i);
    glDrawElementsInstanced(GL_TRIANGLES, first.gpu->indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(j - i));
    ++drawCalls;
    triangles += int(first.gpu->indexCount / 3) * int(j - i);
    i = j;
  }
  glBindVertexArray(0);
}

// Draws one triangle without vertex buffers. Depth writes are off so the sky leaves the scene's
// depth alone, and GL_LEQUAL lets a fragment at exactly 1.0 pass against the cleared depth.
// Culling stays off afterwards; DrawBatches sets it again for each batch.
void DrawSky(RenderSystem::Impl& g) {
  glUseProgram(g.skyProgram);
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(g.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

MeshItem GatherItem(MeshRenderer* mr, const Mat4& model) {
  MeshItem it;
  it.renderer = mr;
  it.model = model;
  it.bounds = mr->mesh->bounds().Transformed(it.model);
  it.material = mr->sharedMaterial() ? mr->sharedMaterial() : &Material::Default();
  it.gpu = Upload(*mr->mesh);
  it.layerBit = 1u << (unsigned(mr->gameObject()->layer) & 31u);
  return it;
}

}  // namespace

void RenderSystem::Render() {
  const auto t0 = std::chrono::steady_clock::now();
  stats_ = {};
  Platform* platform = Platform::Instance();
  const bool drawing = gl_ && platform && platform->HasGL();
  if (gl_) gl_->restricted.clear();
  fullResolution_.clear();
  // The last frame's real time decides this frame's scale (the clock is the injected one, so a
  // run on a fixed step never sees a late frame).
  if (dynamic_.enabled) {
    const World& world = World::Current();
    resolution_.Update(world.unscaledDeltaTime(), world.targetFrameRate > 0 ? 1.0f / float(world.targetFrameRate) : 0.0f);
  }
  stats_.renderScale = renderScale();
  // 0. What must be in place before anything is gathered.
  for (const auto& [id, fn] : decltype(preRenders_)(preRenders_))  // may add or remove hooks
    if (fn) fn(drawing);
  std::vector<Camera*> cameras = Camera::allCameras();
  stats_.cameras = int(cameras.size());

  if (drawing) {
    Impl& g = *gl_;
    // 1. Every mesh renderer once.
    g.meshes.clear();
    for (Renderer* r : LiveList<Renderer>()) {
      auto* mr = dynamic_cast<MeshRenderer*>(r);
      if (!mr || !mr->mesh || mr->mesh->indices.empty() || !mr->isActiveAndEnabled()) continue;
      MeshItem it = GatherItem(mr, mr->meshToWorldMatrix());
      if (!g.restricted.empty())
        if (auto found = g.restricted.find(mr); found != g.restricted.end()) it.restricted = true, it.onlyCamera = found->second;
      g.meshes.push_back(it);
    }
    for (Renderer* r : LiveList<Renderer>())
      if (auto* ps = dynamic_cast<ParticleSystem*>(r); ps && ps->isActiveAndEnabled()) stats_.particles += ps->particleCount();

    // 2. Shadows, fitted to the main camera (else the first perspective one).
    const Light* light = Light::main();
    Camera* shadowCam = Camera::main();
    if (!shadowCam || shadowCam->orthographic) {
      shadowCam = nullptr;
      for (Camera* c : cameras)
        if (!c->orthographic) { shadowCam = c; break; }
    }
    g.shadowsOn = false;
    const int shadowSize = quality_.shadowMapSize;
    if (shadowSize <= 0 && g.shadowTex) ReleaseShadowMap(g);  // switched off: its memory goes too
    if (light && light->shadows && light->shadowStrength > 0 && shadowCam && shadowSize > 0 &&
        EnsureShadowMap(g, shadowSize, quality_.smoothShadows)) {
      FitShadow(g, *light, *shadowCam, shadowSize);
      const Frustum lf(g.shadowViewProj);
      g.visible.clear();
      // Restricted renderers (models in the interface) cast nothing onto the world.
      for (const MeshItem& it : g.meshes)
        if (it.renderer->castShadows && !it.restricted && it.material->blend == BlendMode::Opaque && lf.Intersects(it.bounds))
          g.visible.push_back(&it);
      std::sort(g.visible.begin(), g.visible.end(), BatchLess);
      glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
      glViewport(0, 0, shadowSize, shadowSize);
      glDisable(GL_SCISSOR_TEST);
      glDisable(GL_BLEND);
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(GL_LEQUAL);
      glDepthMask(GL_TRUE);
      glClear(GL_DEPTH_BUFFER_BIT);
      glEnable(GL_POLYGON_OFFSET_FILL);
      glPolygonOffset(1.0f, 2.0f);
      glFrontFace(GL_CW);
      glUseProgram(g.depthProgram);
      glUniformMatrix4fv(g.depthLightViewProj, 1, GL_FALSE, &g.shadowViewProj[0][0]);
      stats_.shadowCasters = int(g.visible.size());
      DrawBatches(g, g.visible, false, true, stats_.shadowDrawCalls, stats_.triangles);
      glDisable(GL_POLYGON_OFFSET_FILL);
      stats_.drawCalls += stats_.shadowDrawCalls;
      g.shadowsOn = true;
    }

    // 3. The bars beside the game area are black (the cameras below clear only their own rects).
    if (const PixelRect area = Screen::gameArea(); area.width != Screen::drawableWidth() || area.height != Screen::drawableHeight()) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glDisable(GL_SCISSOR_TEST);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }

    // 4. The cameras: into textures first, so the screen's cameras and the UI can show them.
    for (Camera* cam : Camera::textureCameras()) {
      DrawCameraPass(cam, light);
      ++stats_.textureCameras;
    }
    for (Camera* cam : cameras) DrawCameraPass(cam, light);

    // 5. State the overlays start from.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const PixelRect area = Screen::gameArea();
    glViewport(area.x, area.y, area.width, area.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
  }

  OverlayContext ctx;
  ctx.cameras = cameras;
  ctx.screenX = Screen::gameArea().x;
  ctx.screenY = Screen::gameArea().y;
  ctx.screenWidth = Screen::width();
  ctx.screenHeight = Screen::height();
  ctx.dpiScale = Screen::dpiScale();
  ctx.hasGL = drawing;
  for (const Overlay& o : std::vector<Overlay>(overlays_))  // callbacks may add or remove overlays
    if (o.fn) o.fn(ctx);

  if (drawing) {
    // Targets idle for a couple of seconds go: the scope or a transition makes them again when
    // it next runs, at the cost of one allocation then.
    constexpr int kIdleFrames = 120;
    Impl& g = *gl_;
    if (++g.sceneIdle > kIdleFrames && (g.scene.fbo || g.pingPong.fbo)) g.scene.Release(), g.pingPong.Release();
    if (++g.isolatedIdle > kIdleFrames && g.isolated.fbo) g.isolated.Release();
    frameInBackBuffer_ = true;
    presentCountAtRender_ = platform->PresentCount();
    std::vector<std::string> shots;
    shots.swap(pendingScreenshots_);
    for (const std::string& path : shots) SaveScreenshot(path);
    static int checkedFrames = 0;  // a broken state shows in the first frames; later checks would stall the GPU
    if (checkedFrames < 3) {
      ++checkedFrames;
      gl::CheckError("render frame");
    }
  }
  stats_.cpuMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// One camera: its target (the screen, its texture, or the multisampled scene target when it
// has image passes), clear, opaque, sky, transparent, the camera hooks, the image passes.
void RenderSystem::DrawCameraPass(Camera* cam, const Light* light) {
  Impl& g = *gl_;
  GLuint finalFbo = 0;
  if (cam->targetTexture) {
    finalFbo = cam->targetTexture->GlFramebuffer();
    if (!finalFbo) return;
  }
  const Rect px = cam->pixelRect();
  const int vw = std::max(1, int(std::lround(px.width))), vh = std::max(1, int(std::lround(px.height)));
  int vx = int(std::lround(px.x)), vy = int(std::lround(px.y));
  if (!finalFbo) {  // cameras see the game area; on the screen it may sit between bars
    const PixelRect area = Screen::gameArea();
    vx += area.x, vy += area.y;
  }
  std::vector<ImagePass*> passes;
  for (ImagePass* p : LiveList<ImagePass>())
    if (p->isActiveAndEnabled() && p->gameObject() == cam->gameObject()) passes.push_back(p);
  std::stable_sort(passes.begin(), passes.end(), [](ImagePass* a, ImagePass* b) { return a->order < b->order; });
  // A scaled screen camera draws into the smaller scene target, stretched over its viewport at
  // the end. Only a camera that covers its viewport (its clear fills it) can: one that draws over
  // an earlier camera's picture needs that picture under it.
  const float scale = renderScale();
  const bool covers = cam->clearFlags == CameraClear::Skybox || cam->clearFlags == CameraClear::SolidColor;
  const bool scaled = !cam->targetTexture && covers && scale < 0.999f &&
                      std::find(fullResolution_.begin(), fullResolution_.end(), cam) == fullResolution_.end();
  const int sw = scaled ? std::max(1, int(std::lround(float(vw) * scale))) : vw;
  const int sh = scaled ? std::max(1, int(std::lround(float(vh) * scale))) : vh;
  const bool offscreen = (scaled || !passes.empty()) && g.scene.Ensure(sw, sh, std::max(0, quality_.msaaSamples), true);
  if (offscreen) {
    g.sceneIdle = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, g.scene.drawFbo());
    glViewport(0, 0, sw, sh);
    glDisable(GL_SCISSOR_TEST);
    if (scaled) stats_.sceneWidth = sw, stats_.sceneHeight = sh;
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    glViewport(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);  // clears stay inside the viewport
    glScissor(vx, vy, vw, vh);
  }
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xff);
  glClearStencil(0);
  glClearDepthf(1.0f);
  GLbitfield clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
  if (cam->clearFlags == CameraClear::SolidColor || offscreen) {
    const Color bg = cam->clearFlags == CameraClear::SolidColor ? cam->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    clear |= GL_COLOR_BUFFER_BIT;
  }
  if (cam->clearFlags != CameraClear::Nothing) glClear(clear);

  FillFrame(g, cam, light);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, g.shadowTex);

  const Frustum fr(g.frame.viewProj);
  g.visible.clear();
  std::vector<const MeshItem*> transparent, interfaceTransparent;
  for (const MeshItem& it : g.meshes) {
    if (it.restricted && it.onlyCamera != cam) continue;
    if (!(it.layerBit & cam->cullingMask) || !fr.Intersects(it.bounds)) continue;
    if (it.material->blend == BlendMode::Opaque) g.visible.push_back(&it);
    else (it.restricted ? interfaceTransparent : transparent).push_back(&it);
  }
  stats_.visibleRenderers += int(g.visible.size() + transparent.size() + interfaceTransparent.size());
  std::sort(g.visible.begin(), g.visible.end(), BatchLess);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glFrontFace(GL_CW);
  glUseProgram(g.litProgram);
  DrawBatches(g, g.visible, true, false, stats_.drawCalls, stats_.triangles);
  if (cam->clearFlags == CameraClear::Skybox) {
    DrawSky(g);
    ++stats_.drawCalls;
  }
  DrawTransparent(g, cam, transparent, stats_, false);
  // The UI's hooks draw what belongs to a screen camera's picture; a texture camera shows the
  // world alone.
  if (!cam->targetTexture) {
    for (const auto& [id, fn] : decltype(cameraOverlays_)(cameraOverlays_))  // may add or remove hooks
      if (fn) fn(*cam);
    // Transparent things under its canvases blend over their panels (UI writes no depth).
    if (!g.restricted.empty()) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, g.shadowTex);
      DrawTransparent(g, cam, interfaceTransparent, stats_, true);
    }
  }
  glDisable(GL_SCISSOR_TEST);
  if (offscreen && !passes.empty()) {
    // The last pass samples the scene linearly over the full viewport: it stretches it too.
    glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
    glViewport(vx, vy, vw, vh);
    RunImagePasses(g, passes, Rect{float(vx), float(vy), float(vw), float(vh)}, finalFbo, stats_);
  } else if (offscreen) {
    StretchScene(g, Rect{float(vx), float(vy), float(vw), float(vh)}, finalFbo, stats_);
  }
}

bool RenderSystem::DrawIsolated(RenderTexture& target, const std::vector<MeshRenderer*>& renderers, const Mat4& frame,
                                const IsolatedView& view) {
  Platform* p = Platform::Instance();
  if (!gl_ || !p || !p->HasGL()) return false;
  Impl& g = *gl_;
  const GLuint fbo = target.GlFramebuffer();
  if (!fbo) return false;
  std::vector<MeshItem> items;
  items.reserve(renderers.size());
  for (MeshRenderer* mr : renderers) {
    if (!mr || !mr->enabled() || !mr->mesh || mr->mesh->indices.empty()) continue;
    items.push_back(GatherItem(mr, frame * mr->meshToWorldMatrix()));
    items.back().restricted = true;  // no shadow map here
  }
  std::vector<const MeshItem*> opaque, blended;
  for (const MeshItem& it : items) (it.material->blend == BlendMode::Opaque ? opaque : blended).push_back(&it);
  std::sort(opaque.begin(), opaque.end(), BatchLess);

  const int w = target.width(), h = target.height();
  const int samples = std::max(0, quality_.msaaSamples);
  const bool msaa = samples > 0 && g.isolated.Ensure(w, h, samples, true) && g.isolated.msaaFbo;
  if (msaa) g.isolatedIdle = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, msaa ? g.isolated.msaaFbo : fbo);
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Color bg = view.background;
  glClearColor(bg.r * bg.a, bg.g * bg.a, bg.b * bg.a, bg.a);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // A studio light: the key light and a flat ambient, nothing of the scene's settings.
  FrameData f{};
  f.viewProj = view.projection * view.view;
  f.invViewProj = glm::inverse(f.viewProj);
  f.shadowMatrix = Mat4(1);
  const Mat4 camToFrame = glm::inverse(view.view);
  f.cameraPos = Vec4(Vec3(camToFrame[3]), 0);
  f.cameraForward = Vec4(math::Normalize(Vec3(camToFrame * Vec4(0, 0, 1, 0))), 0);
  f.lightDir = Vec4(-math::Normalize(view.lightDirection), 0);
  f.lightColor = Vec4(Vec3(LinearColor(view.lightColor)) * view.lightIntensity, 1);
  f.ambientSky = f.ambientEquator = f.ambientGround = LinearColor(view.ambient);
  f.shadowColor = Vec4(0);
  f.fogColor = Vec4(0);
  glBindBuffer(GL_UNIFORM_BUFFER, g.frameUbo);
  glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameData), &f);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, g.frameUbo);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, g.shadowTex);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);
  glUseProgram(g.litProgram);
  DrawBatches(g, opaque, true, false, stats_.drawCalls, stats_.triangles);
  if (!blended.empty()) {
    glEnable(GL_BLEND);  // over a premultiplied picture the result stays premultiplied
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(g, blended, true, false, stats_.drawCalls, stats_.triangles);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glUseProgram(0);
  if (msaa) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.isolated.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ++stats_.isolatedPasses;
  return true;
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  Platform* p = Platform::Instance();
  if (!gl_ || !p || !p->HasGL()) return false;
  width = Screen::drawableWidth(), height = Screen::drawableHeight();  // the whole window, bars too
  rgba.assign(size_t(width) * size_t(height) * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL reads bottom row first; images store the top row first.
  const size_t row = size_t(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + size_t(y) * row;
    uint8_t* b = rgba.data() + size_t(height - 1 - y) * row;
    std::copy(a, a + row, tmp.begin());
    std::copy(b, b + row, a);
    std::copy(tmp.begin(), tmp.end(), b);
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return gl::CheckError("read pixels");
}

// Saves at once if the frame is still in the back buffer, otherwise queues the path. A queued shot
// returns true before anything is written, so a later failure does not reach the caller.
bool RenderSystem::SaveScreenshot(const std::string& path) {
  Platform* p = Platform::Instance();
  if (!gl_ || !p || !p->HasGL()) return false;
  // If Render noted a present count of 7 and it is still 7, the pixels can be read; at 8 the
  // buffers have been swapped and their contents are undefined.
  if (!frameInBackBuffer_ || p->PresentCount() != presentCountAtRender_) {
    pendingScreenshots_.push_back(path);  // the back buffer no longer holds a finished frame
    return true;
  }
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) return false;
  if (!WritePngFile(path, w, h, px)) {
    LogError("render: cannot write the screenshot ", path);
    return false;
  }
  LogInfo("render: screenshot ", path, " (", w, "x", h, ")");
  return true;
}

}  // namespace eng
