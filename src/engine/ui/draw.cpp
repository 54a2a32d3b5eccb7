// Drawing: each canvas becomes one vertex stream split only where the sprite texture changes
// (shapes and text share the shader and the glyph atlas). Before the renderer gathers anything
// the pre-render hook lays out and builds every canvas, limits the renderers under screen
// canvases to their camera and draws the model previews; world-space and camera canvases are
// drawn inside their camera's pass, overlays in the renderer's overlay pass.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/ui/ui_internal.h"

namespace eng {

using ui_detail::Fonts;
using ui_detail::GlyphAtlas;
using ui_detail::UiVertex;

// ---- TextLabel3D registry ----

namespace {
// The list is built on first use, so registering a label does not depend on the order in which
// static objects are initialised.
std::vector<TextLabel3D*>& LiveLabels() {
  static std::vector<TextLabel3D*> list;
  return list;
}
}  // namespace

// The search keeps a label from being listed twice, which would draw it twice.
void TextLabel3D::OnEnable() {
  auto& l = LiveLabels();
  if (std::find(l.begin(), l.end(), this) == l.end()) l.push_back(this);
}
void TextLabel3D::OnDisable() { std::erase(LiveLabels(), this); }
// Erasing here as well keeps a dangling pointer out of the list when a label dies without
// OnDisable; erasing one that is already gone does nothing.
TextLabel3D::~TextLabel3D() { std::erase(LiveLabels(), this); }
const std::vector<TextLabel3D*>& TextLabel3D::All() { return LiveLabels(); }

// ---- building ----

namespace {

void BuildCanvas(Canvas* canvas, UiMeshBuilder& mesh) {
  mesh.Clear();
  const float pixel = canvas->renderMode == RenderMode::WorldSpace ? 0 : 1.0f / std::max(canvas->scaleFactor(), 1e-4f);
  ui_detail::WalkCanvas(canvas, [&](Graphic* g, const ui_detail::GroupState& s, const ui_detail::Placement& at) {
    if (s.alpha <= 0) return;  // a faded-out group costs nothing
    mesh.toWorld = at.toWorld;
    mesh.rect = &at.rect;
    mesh.groupAlpha = s.alpha;
    mesh.pixelSize = pixel;
    mesh.SetClip(at.clip);
    g->Populate(mesh);
  });
  mesh.toWorld = Mat4{1};
  mesh.rect = nullptr;
  mesh.SetClip(nullptr);
}

// Labels split by depth testing, each one mesh.
void BuildLabels(Camera* cam, UiMeshBuilder& depth, UiMeshBuilder& noDepth) {
  // Cleared before the camera test, so that losing the camera also removes the labels built last
  // frame.
  depth.Clear();
  noDepth.Clear();
  if (!cam) return;
  const Transform& ct = cam->transform();
  const Vec3 camPos = ct.position(), camFwd = ct.forward();
  const float screenH = std::max(cam->pixelRect().height, 1.0f);
  for (TextLabel3D* label : TextLabel3D::All()) {
    if (!label->isActiveAndEnabled() || label->text.empty() || label->color.a <= 0) continue;
    const Vec3 pos = label->transform().position() + label->offset;
    // Depth along the camera's forward axis, not the straight distance, because that is what
    // perspective size and the near plane depend on.
    const float ahead = glm::dot(pos - camPos, camFwd);
    if (ahead <= cam->nearClip) continue;
    float em = label->worldSize;
    if (label->pixelSize > 0) {
      // World height visible at the label's depth divided by the screen height. With a 90 degree
      // field of view, 10 units ahead and 1000 pixels, one pixel is 2 * 10 * 1 / 1000 = 0.02
      // units, so a pixelSize of 30 gives an em of 0.6.
      const float worldPerPixel = cam->orthographic ? 2 * cam->orthographicSize / screenH
                                                    : 2 * ahead * std::tan(cam->fieldOfView * 0.5f * math::kDeg2Rad) / screenH;
      em = label->pixelSize * worldPerPixel;
    }
    if (em <= 0) continue;
    TextStyle style;
    // Laid out at size 1 and scaled by em through the matrix, so the layout does not depend on
    // distance. Wrapping is off because the rect has no width to wrap to.
    style.fontSize = 1;
    style.bold = label->bold;
    style.alignment = TextAnchor::MiddleCenter;
    style.wrap = false;
    const TextLayout layout = LayoutText(label->text, style, Rect{0, 0, 0, 0});
    UiMeshBuilder& mesh = label->depthTest ? depth : noDepth;
    // Copies the camera's rotation rather than aiming at its position, so the text stays parallel
    // to the screen even near the edges.
    const Quat rot = label->faceCamera ? ct.rotation() : label->transform().rotation();
    mesh.toWorld = math::TRS(pos, rot, Vec3{em});
    const Color c = label->color, o = label->outlineColor;
    mesh.TextQuads(layout, c.ToVec4(), std::min(label->outlineWidth, 0.13f), Vec4{o.r, o.g, o.b, o.a * c.a}, 0, 0, {0, 0});
  }
  depth.toWorld = noDepth.toWorld = Mat4{1};
}

Camera* SceneCamera(const std::vector<Camera*>& drawn) {
  if (Camera* c = Camera::main()) return c;
  return drawn.empty() ? nullptr : drawn.back();
}

}  // namespace

// ---- GPU side ----

struct UiRenderer::Gpu {
  // Zero means not created; Release and Ensure rely on this.
  unsigned program = 0, vao = 0, vbo = 0, ibo = 0, atlas = 0, white = 0;
  int uMvp = -1, uAtlas = -1, uSprite = -1, uSdfEdge = -1, uSdfScale = -1;
  uint64_t atlasGeneration = 0;
  // Remembers a failed shader build, so it is neither retried nor logged every frame. Release
  // clears it.
  bool failed = false;
  std::vector<UiMeshBuilder> meshes;  // reused every frame
  UiMeshBuilder labelsDepth, labelsFlat;

  bool Ensure() {
    if (program) return true;
    if (failed) return false;
    program = gl::CompileProgram("ui", ui_detail::kUiVertexShader, ui_detail::kUiFragmentShader);
    if (!program) {
      failed = true;
      LogError("UI: the UI shader did not build; the interface is not drawn");
      return false;
    }
    uMvp = gl::Uniform(program, "uMvp");
    uAtlas = gl::Uniform(program, "uAtlas");
    uSprite = gl::Uniform(program, "uSprite");
    uSdfEdge = gl::Uniform(program, "uSdfEdge");
    uSdfScale = gl::Uniform(program, "uSdfScale");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const GLsizei stride = sizeof(UiVertex);
    auto attr = [&](GLuint loc, GLint n, size_t offset) {
      glEnableVertexAttribArray(loc);
      glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    };
    attr(0, 3, offsetof(UiVertex, pos));
    attr(1, 2, offsetof(UiVertex, uv));
    attr(2, 4, offsetof(UiVertex, color));
    attr(3, 2, offsetof(UiVertex, local));
    attr(4, 4, offsetof(UiVertex, shape));
    attr(5, 4, offsetof(UiVertex, p1));
    attr(6, 4, offsetof(UiVertex, p2));
    attr(7, 4, offsetof(UiVertex, c2));
    attr(8, 2, offsetof(UiVertex, clipPos));
    attr(9, 4, offsetof(UiVertex, clipRect));
    glBindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    atlasGeneration = 0;
    return gl::CheckError("UI resources");
  }

  // Sends the atlas rows baked since the last frame (all of it after a font change).
  void UploadAtlas() {
    GlyphAtlas& a = Fonts::Get().atlas;
    Fonts::Get().SaveGlyphCaches();  // the glyphs this frame baked, for the next run
    glBindTexture(GL_TEXTURE_2D, atlas);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlasGeneration != a.generation) {
      if (a.pixels.empty()) a.pixels.assign(size_t(GlyphAtlas::kSize) * GlyphAtlas::kSize, 0);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE, a.pixels.data());
      atlasGeneration = a.generation;
      a.dirtyMinY = 0;
      a.dirtyMaxY = -1;
    } else if (a.dirtyMaxY >= a.dirtyMinY && !a.pixels.empty()) {
      const int rows = a.dirtyMaxY - a.dirtyMinY + 1;
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, a.dirtyMinY, GlyphAtlas::kSize, rows, GL_RED, GL_UNSIGNED_BYTE,
                      a.pixels.data() + size_t(a.dirtyMinY) * GlyphAtlas::kSize);
      a.dirtyMinY = 0;
      a.dirtyMaxY = -1;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  int DrawMesh(const UiMeshBuilder& mesh, const Mat4& mvp) {
    if (mesh.indices.empty()) return 0;
    glUniformMatrix4fv(uMvp, 1, GL_FALSE, &mvp[0][0]);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(UiVertex)), mesh.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(), GL_STREAM_DRAW);
    int calls = 0;
    for (const ui_detail::UiBatch& b : mesh.batches) {
      if (!b.indexCount) continue;
      glActiveTexture(GL_TEXTURE1);
      const unsigned tex = b.renderTexture ? b.renderTexture->GlId() : b.texture ? b.texture->GlId() : 0;
      glBindTexture(GL_TEXTURE_2D, tex ? tex : white);
      glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT, reinterpret_cast<const void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
      ++calls;
    }
    return calls;
  }

  // Needs the context that owns the objects. Zeroing the names lets the next Ensure build
  // everything again; the CPU-side meshes are kept.
  void Release() {
    if (program) glDeleteProgram(program);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    if (atlas) glDeleteTextures(1, &atlas);
    if (white) glDeleteTextures(1, &white);
    program = vao = vbo = ibo = atlas = white = 0;
    failed = false;
  }
};

UiRenderer& UiRenderer::Get() {
  static UiRenderer renderer;
  return renderer;
}

bool UiRenderer::Install(int overlayOrder) {
  RenderSystem* rs = RenderSystem::Instance();
  if (!rs) {
    LogWarning("UI: no render system to draw the interface with");
    return false;
  }
  if (installedOn_ == rs && overlayId_ >= 0) return true;
  Uninstall();
  overlayId_ = rs->AddOverlay([this](const OverlayContext& ctx) { Draw(ctx); }, overlayOrder);
  cameraOverlayId_ = rs->AddCameraOverlay([this](Camera& cam) { DrawInCamera(cam); });
  preRenderId_ = rs->AddPreRender([this](bool hasGL) { PreRender(hasGL); });
  installedOn_ = rs;
  return true;
}

void UiRenderer::Uninstall() {
  if (installedOn_ && installedOn_ == RenderSystem::Instance() && overlayId_ >= 0) {
    installedOn_->RemoveOverlay(overlayId_);
    installedOn_->RemoveCameraOverlay(cameraOverlayId_);
    installedOn_->RemovePreRender(preRenderId_);
  }
  installedOn_ = nullptr;
  overlayId_ = -1;
  cameraOverlayId_ = -1;
  preRenderId_ = -1;
  prepared_ = false;
}

void UiRenderer::ReleaseGpu() {
  if (gpu_) gpu_->Release();
}

// Does the layout and geometry work without any GL call, to count what a frame would cost. All
// canvases share the first mesh, so calling this between Prepare and Draw would overwrite geometry
// still waiting to be drawn.
UiDrawStats UiRenderer::BuildOnly() {
  UpdateCanvasLayouts();
  UiDrawStats stats;
  if (!gpu_) gpu_ = std::make_shared<Gpu>();
  if (gpu_->meshes.empty()) gpu_->meshes.resize(1);
  UiMeshBuilder& mesh = gpu_->meshes.front();  // reused: no allocation once warm
  for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
    BuildCanvas(c, mesh);
    ++stats.canvases;
    stats.quads += mesh.quads;
    for (const auto& b : mesh.batches) stats.drawCalls += b.indexCount ? 1 : 0;
  }
  UiMeshBuilder& a = gpu_->labelsDepth;
  UiMeshBuilder& b = gpu_->labelsFlat;
  BuildLabels(SceneCamera(Camera::allCameras()), a, b);
  stats.labels3D = a.quads + b.quads > 0 ? int(TextLabel3D::All().size()) : 0;
  stats.quads += a.quads + b.quads;
  stats.drawCalls += (a.quads ? 1 : 0) + (b.quads ? 1 : 0);
  stats_ = stats;
  return stats;
}

// Lays out and builds every canvas and 3D label once a frame, before the first draw of it: the
// camera passes draw the world-space part, the overlay the screen part.
bool UiRenderer::Prepare(const std::vector<Camera*>& drawn) {
  // The first caller in a frame does the work and the rest reuse it. The flag is set before
  // anything can fail, so a failure isn't repeated by each camera either; Draw clears it.
  if (prepared_) return gpu_ && !gpu_->failed;
  prepared_ = true;
  UpdateCanvasLayouts();
  if (!gpu_) gpu_ = std::make_shared<Gpu>();
  Gpu& gpu = *gpu_;
  if (!gpu.Ensure()) return false;

  frameStats_ = UiDrawStats{};
  sceneCam_ = SceneCamera(drawn);
  canvases_ = Canvas::RootCanvasesInDrawOrder();
  // World-space canvases blend back to front.
  if (sceneCam_) {
    const Vec3 eye = sceneCam_->transform().position();
    std::stable_sort(canvases_.begin(), canvases_.end(), [&](Canvas* a, Canvas* b) {
      const bool wa = a->renderMode == RenderMode::WorldSpace, wb = b->renderMode == RenderMode::WorldSpace;
      if (!wa || !wb) return false;
      // For two world-space canvases sortOrder decides first, and distance from the eye only
      // breaks ties, the farther one going first.
      if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
      return glm::length(a->transform().position() - eye) > glm::length(b->transform().position() - eye);
    });
  }
  drawnInCamera_.assign(canvases_.size(), false);
  labelsDrawn_ = false;
  // Build everything before uploading: building bakes any new glyphs into the atlas.
  if (gpu.meshes.size() < canvases_.size()) gpu.meshes.resize(canvases_.size());
  // The index ties canvases_, meshes and drawnInCamera_ together, so canvases_ must not be
  // reordered from here until Draw has finished.
  for (size_t i = 0; i < canvases_.size(); ++i) BuildCanvas(canvases_[i], gpu.meshes[i]);
  BuildLabels(sceneCam_, gpu.labelsDepth, gpu.labelsFlat);
  return true;
}

// Sets the state shared by all UI drawing. It must follow a successful Prepare, so that the atlas
// upload includes the glyphs baked while building.
void UiRenderer::BindGpu() {
  Gpu& gpu = *gpu_;
  glUseProgram(gpu.program);
  glBindVertexArray(gpu.vao);
  gpu.UploadAtlas();
  // UploadAtlas binds the atlas on whichever unit was active, so unit 0 is selected and bound
  // explicitly afterwards.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gpu.atlas);
  glUniform1i(gpu.uAtlas, 0);
  glUniform1i(gpu.uSprite, 1);
  // Sampling a GL_R8 texture turns bytes into 0 to 1, so the edge value is divided by 255 to
  // match.
  glUniform1f(gpu.uSdfEdge, GlyphAtlas::kOnEdge / 255.0f);
  glUniform1f(gpu.uSdfScale, 255.0f / GlyphAtlas::kDistScale / GlyphAtlas::kEmPixels);
  glEnable(GL_BLEND);
  // Colours must arrive premultiplied by alpha: the result is source + destination * (1 - alpha).
  // White at half opacity arrives as 0.5 and gives 0.5 over black.
  glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // The UI may be hidden by the scene's depth but writes none itself, so overlapping translucent
  // quads don't cut each other out.
  glDepthMask(GL_FALSE);
}

// Sets labelsDrawn_ so that the camera pass and the overlay don't both draw the labels.
// Depth-tested ones go first, the others over them.
void UiRenderer::DrawLabels(Camera& cam) {
  Gpu& gpu = *gpu_;
  labelsDrawn_ = true;
  const Mat4 vp = cam.viewProjectionMatrix();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  frameStats_.drawCalls += gpu.DrawMesh(gpu.labelsDepth, vp);
  glDisable(GL_DEPTH_TEST);
  frameStats_.drawCalls += gpu.DrawMesh(gpu.labelsFlat, vp);
  frameStats_.quads += gpu.labelsDepth.quads + gpu.labelsFlat.quads;
  frameStats_.labels3D = gpu.labelsDepth.quads + gpu.labelsFlat.quads > 0 ? int(TextLabel3D::All().size()) : 0;
}

void UiRenderer::DrawWorldCanvas(size_t i, Camera& cam) {
  Canvas* c = canvases_[i];
  // Set both ways for each canvas because the previous draw may have left either state.
  if (c->depthTest) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  frameStats_.drawCalls += gpu_->DrawMesh(gpu_->meshes[i], cam.viewProjectionMatrix());
  ++frameStats_.canvases;
  frameStats_.quads += gpu_->meshes[i].quads;
}

// Before the renderer gathers its renderers: the canvases laid out (a camera canvas follows its
// camera, and what is under it with it), the renderers under screen canvases limited to the
// camera that shows them, and the previews laid out this frame drawn into their pictures.
void UiRenderer::PreRender(bool hasGL) {
  if (!hasGL || !Prepare(Camera::allCameras())) return;
  RenderSystem* rs = RenderSystem::Instance();
  if (!rs) return;
  for (Canvas* c : canvases_) {
    if (c->renderMode == RenderMode::WorldSpace) continue;
    // A camera canvas without a camera is shown as an overlay: its models are nobody's.
    const Camera* only = c->renderMode == RenderMode::ScreenSpaceCamera ? c->EventCamera() : nullptr;
    for (Renderer* r : c->GetComponentsInChildren<Renderer>()) rs->RestrictRenderer(r, only);
    if (only) rs->KeepFullResolution(only);  // its panels are drawn in its pass: they stay sharp
  }
  ModelPreview::DrawPending(*rs);
}

// Inside a camera's pass (its target and viewport bound): the world-space canvases seen by that
// camera, for the scene camera the 3D labels, then the camera canvases of that camera. They
// become part of the camera's picture, so its image passes (the sniper's scope, the spiral)
// apply to them as to the scene. Camera canvases test depth against the scene and the models
// under them but write none, so overlapping panels still blend in hierarchy order.
void UiRenderer::DrawInCamera(Camera& cam) {
  if (!Prepare(Camera::allCameras())) return;
  bool bound = false;
  auto bind = [&] {
    if (!bound) BindGpu();
    bound = true;
  };
  for (size_t i = 0; i < canvases_.size(); ++i) {
    if (canvases_[i]->renderMode != RenderMode::WorldSpace || canvases_[i]->EventCamera() != &cam) continue;
    bind();
    DrawWorldCanvas(i, cam);
    drawnInCamera_[i] = true;
  }
  if (&cam == sceneCam_ && !labelsDrawn_) {
    bind();
    DrawLabels(cam);
  }
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    if (c->renderMode != RenderMode::ScreenSpaceCamera || c->EventCamera() != &cam) continue;
    bind();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    frameStats_.drawCalls += gpu_->DrawMesh(gpu_->meshes[i], cam.viewProjectionMatrix());
    ++frameStats_.canvases;
    frameStats_.quads += gpu_->meshes[i].quads;
    drawnInCamera_[i] = true;
  }
  if (!bound) return;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

void UiRenderer::Draw(const OverlayContext& ctx) {
  if (!ctx.hasGL) {  // headless: laid out, nothing to draw
    UpdateCanvasLayouts();
    prepared_ = false;
    return;
  }
  if (!Prepare(ctx.cameras)) {
    prepared_ = false;
    return;
  }
  Gpu& gpu = *gpu_;
  BindGpu();
  glDisable(GL_SCISSOR_TEST);

  const int w = std::max(ctx.screenWidth, 1), h = std::max(ctx.screenHeight, 1);
  const int x0 = ctx.screenX, y0 = ctx.screenY;  // the game area's corner in the drawable
  auto cameraViewport = [&](Camera* cam) {
    const Rect r = cam->pixelRect();
    glViewport(x0 + GLint(r.x), y0 + GLint(r.y), GLsizei(std::max(r.width, 1.0f)), GLsizei(std::max(r.height, 1.0f)));
  };
  const Mat4 overlayMvp = glm::ortho(0.0f, float(w), 0.0f, float(h), -1e5f, 1e5f);
  // What no camera pass drew (a camera the renderer did not draw, or no render system pass at
  // all) is drawn here over the finished picture.
  auto drawLabels = [&] {
    if (labelsDrawn_ || !sceneCam_) return;
    cameraViewport(sceneCam_);
    DrawLabels(*sceneCam_);
  };
  for (size_t i = 0; i < canvases_.size(); ++i) {
    Canvas* c = canvases_[i];
    const UiMeshBuilder& mesh = gpu.meshes[i];
    Camera* cam = c->EventCamera();
    if (c->renderMode == RenderMode::WorldSpace) {
      if (!cam || drawnInCamera_[i]) continue;
      cameraViewport(cam);
      DrawWorldCanvas(i, *cam);
      continue;
    }
    if (drawnInCamera_[i]) continue;  // a camera canvas drawn in its camera's pass
    drawLabels();  // the 3D labels belong with the scene, under every screen canvas
    glDisable(GL_DEPTH_TEST);
    if (c->renderMode == RenderMode::ScreenSpaceCamera && cam) {
      cameraViewport(cam);
      frameStats_.drawCalls += gpu.DrawMesh(mesh, cam->viewProjectionMatrix());
    } else {
      glViewport(x0, y0, w, h);
      frameStats_.drawCalls += gpu.DrawMesh(mesh, overlayMvp);
    }
    ++frameStats_.canvases;
    frameStats_.quads += mesh.quads;
  }
  drawLabels();

  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glViewport(x0, y0, w, h);
  glBindVertexArray(0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  gl::CheckError("UI draw");
  stats_ = frameStats_;
  prepared_ = false;  // the next frame lays out and builds again
}

}  // namespace eng
