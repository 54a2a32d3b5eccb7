// Everything drawn after a camera's opaque scene: transparent meshes, particles, trails and
// sprites (with sprite masks in the stencil), sorted together; then the camera's image passes.
#include <cstring>
#include <set>

#include "engine/render/gl_state.h"

namespace eng::render_detail {
namespace {

// One entry in the sorted draw list. With mesh set, the item draws that mesh's own buffers; with
// mesh null, it draws count indices starting at first in the shared dynamic index buffer, using
// texture and tint. Both kinds sit in one list so that a sprite can land between two meshes.
struct TransparentItem {
  float distance;
  int sortingOrder;
  int queue;
  const MeshItem* mesh;  // or a range of the dynamic buffers:
  uint32_t first, count;
  GLuint texture;
  bool additive;
  MaskInteraction mask;
  Color tint;
};

// Corners must go round the quad's edge, since the two triangles share the diagonal from corner 0
// to corner 2. Indices are absolute within dynVerts: with 8 vertices already stored, they are 8,
// 9, 10 and 8, 10, 11. The returned 6 is the number of indices added, which callers put in their
// item's count.
uint32_t AddQuad(RenderSystem::Impl& g, const Vec3 c[4], const Vec2 uv[4], uint32_t color) {
  const auto base = uint32_t(g.dynVerts.size());
  for (int i = 0; i < 4; ++i) g.dynVerts.push_back({c[i], uv[i], color});
  g.dynIndices.insert(g.dynIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  return 6;
}

// The renderer's own texture wins, then the material's, then the named builtin.
GLuint TextureId(const TexturePtr& t, const Material* m, const char* fallback) {
  if (t) return t->GlId();
  if (m && m->texture) return m->texture->GlId();
  static std::map<std::string, TexturePtr> builtins;  // kept alive for the GL names
  TexturePtr& b = builtins[fallback];
  if (!b) b = Texture::Builtin(fallback);
  return b->GlId();
}

// A flat quad in the object's x-y plane; v = 0 is the top edge, as in the image.
uint32_t AddPlaneQuad(RenderSystem::Impl& g, const Transform& t, Vec2 size, Vec2 pivot, bool flipX, bool flipY, uint32_t color) {
  const Mat4 m = t.localToWorldMatrix();
  // The pivot is a fraction of the size and lands on the object's origin. A size of 2 by 1 with
  // pivot (0.5, 0.5) spans x from -1 to 1 and y from -0.5 to 0.5; with pivot (0, 0) the lower left
  // corner sits on the origin.
  const float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
  const float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
  const Vec3 c[4] = {Vec3(m * Vec4(x0, y0, 0, 1)), Vec3(m * Vec4(x1, y0, 0, 1)), Vec3(m * Vec4(x1, y1, 0, 1)), Vec3(m * Vec4(x0, y1, 0, 1))};
  // Flipping swaps texture coordinates and leaves the corners alone, so the quad keeps its place
  // and winding whatever the pivot.
  const float u0 = flipX ? 1.f : 0.f, u1 = 1 - u0;
  const float vTop = flipY ? 1.f : 0.f, vBottom = 1 - vTop;
  const Vec2 uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  return AddQuad(g, c, uv, color);
}

// Alpha has its own factors. Additive drawing leaves the target's alpha as it was; normal blending
// accumulates coverage, so 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
void SetBlend(bool additive) {
  glEnable(GL_BLEND);
  if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace

// Works in stages whose order matters: collect items while filling the dynamic vertex and index
// arrays, append the mask quads, upload both arrays once, sort the items, write the masks to the
// stencil, then draw. Sorting moves the items but not their indices, so each item's range stays
// valid.
void DrawTransparent(RenderSystem::Impl& g, Camera* cam, const std::vector<const MeshItem*>& meshes, RenderStats& stats,
                     bool interfacePass) {
  const Transform& ct = cam->transform();
  const Vec3 camPos = ct.position(), camRight = ct.right(), camUp = ct.up(), camFwd = ct.forward();
  // Depth along the view direction, not straight-line distance: two points side by side on a plane
  // facing the camera compare as equal.
  auto depthOf = [&](Vec3 p) { return glm::dot(p - camPos, camFwd); };
  std::vector<TransparentItem> items;
  g.dynVerts.clear();
  g.dynIndices.clear();

  for (const MeshItem* m : meshes)
    items.push_back({depthOf(m->bounds.center()), m->renderer->sortingOrder, m->material->renderQueue, m, 0, 0, 0,
                     m->material->blend == BlendMode::Additive, MaskInteraction::None, Color::White()});

  const float now = Time::time();
  for (Renderer* r : LiveList<Renderer>()) {
    // Masking the layer with 31 keeps the shift within the 32 bits of the culling mask.
    if (!r->isActiveAndEnabled() || !((1u << (unsigned(r->gameObject()->layer) & 31u)) & cam->cullingMask)) continue;
    if (!g.Draws(cam, r)) continue;
    // Effects under a camera canvas (a burst over a cell) come after its panels, the world's before.
    if ((g.restricted.count(r) != 0) != interfacePass) continue;
    const Material* mat = r->sharedMaterial();
    // first is taken before the branches below append geometry, so it marks where this renderer's
    // indices begin. Without a material the item gets queue 0, normal blending and a white tint.
    TransparentItem it{depthOf(r->transform().position()), r->sortingOrder, mat ? mat->renderQueue : 0, nullptr,
                       uint32_t(g.dynIndices.size()), 0, 0, mat && mat->blend == BlendMode::Additive, MaskInteraction::None,
                       mat ? mat->color : Color::White()};
    if (auto* ps = dynamic_cast<ParticleSystem*>(r)) {
      if (ps->particleCount() == 0) continue;
      // Far to near inside the system too, so soft edges blend over what is behind them.
      std::vector<std::pair<float, const Particle*>> order;
      order.reserve(ps->particles().size());
      for (const Particle& p : ps->particles()) order.push_back({depthOf(ps->WorldPosition(p)), &p});
      // Additive particles skip the sort because a sum comes out the same in any order.
      if (!it.additive) std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
      for (const auto& [d, p] : order) {
        const Vec3 c = ps->WorldPosition(*p);
        const float h = ps->SizeOf(*p) * 0.5f;
        // cs and sn already include the half size. At rotation 0, rx is camRight * h and ry is
        // camUp * h; at 90 degrees, rx becomes camUp * h and ry becomes -camRight * h, a
        // counterclockwise turn as the camera sees it.
        const float a = p->rotation * math::kDeg2Rad, cs = std::cos(a) * h, sn = std::sin(a) * h;
        const Vec3 rx = camRight * cs + camUp * sn, ry = camUp * cs - camRight * sn;
        const Vec3 q[4] = {c - rx - ry, c + rx - ry, c + rx + ry, c - rx + ry};
        static const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        it.count += AddQuad(g, q, uv, PackColor(ps->ColorOf(*p)));
      }
      it.texture = TextureId(ps->texture, mat, "softCircle");
    } else if (auto* tr = dynamic_cast<TrailRenderer*>(r)) {
      const auto& pts = tr->points();
      // A ribbon needs at least one segment, so a trail with a single point adds no geometry and
      // no item.
      if (pts.size() < 2) continue;
      const auto base = uint32_t(g.dynVerts.size());
      for (size_t i = 0; i < pts.size(); ++i) {
        const Vec3 p = pts[i].position;
        // The direction at a point runs from its previous to its next neighbour, which smooths the
        // bends. The clamped indices make the two ends use their one neighbour and the point
        // itself.
        const Vec3 tangent = pts[std::min(i + 1, pts.size() - 1)].position - pts[i > 0 ? i - 1 : 0].position;
        const Vec3 toCam = cam->orthographic ? -camFwd : camPos - p;
        Vec3 side = glm::cross(tangent, toCam);
        // The cross product vanishes when two points coincide or the trail runs straight along the
        // view; normalizing it would then divide by zero, so the camera's right stands in.
        side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : camRight;
        // Age as a fraction of the trail's lifetime. With time 2, a point 0.5 old gets t = 0.25;
        // widths of 1 and 0 then give 0.75, so each edge lies 0.375 from the centre. A time of 0
        // or less puts the whole trail at its end width and colour.
        const float t = tr->time > 0 ? math::Clamp01((now - pts[i].time) / tr->time) : 1;
        const float w = math::LerpUnclamped(tr->startWidth, tr->endWidth, t) * 0.5f;
        const uint32_t col = PackColor(tr->colorGradient.Evaluate(t));
        g.dynVerts.push_back({p - side * w, {t, 1}, col});
        g.dynVerts.push_back({p + side * w, {t, 0}, col});
      }
      // Point i owns vertices base + 2i and base + 2i + 1, and neighbouring segments share them.
      // Three points make 6 vertices, 2 segments and 12 indices.
      for (uint32_t i = 0; i + 1 < uint32_t(pts.size()); ++i) {
        const uint32_t a = base + 2 * i;
        g.dynIndices.insert(g.dynIndices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        it.count += 6;
      }
      it.texture = TextureId(nullptr, mat, "white");
      // Sorts the trail by its last point instead of the object's position used above.
      it.distance = depthOf(pts.back().position);
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
      it.count = AddPlaneQuad(g, sr->transform(), sr->size, sr->pivot, sr->flipX, sr->flipY, PackColor(sr->color));
      it.texture = TextureId(sr->sprite, mat, "white");
      it.mask = sr->maskInteraction;
    } else {
      // Other renderer types have added nothing to the dynamic arrays here, so they can be skipped
      // without leaving a stray range.
      continue;
    }
    items.push_back(it);
  }

  struct MaskRange {
    uint32_t first, count;
    GLuint texture;
    float cutoff;
  };
  std::vector<MaskRange> masks;
  bool wantMasks = false;
  // Masks cost geometry and draw calls, so they are gathered only when at least one item reacts to
  // them.
  for (const TransparentItem& it : items) wantMasks |= it.mask != MaskInteraction::None;
  if (wantMasks)
    for (SpriteMask* m : LiveList<SpriteMask>()) {
      if (!m->isActiveAndEnabled() || !((1u << (unsigned(m->gameObject()->layer) & 31u)) & cam->cullingMask)) continue;
      // Mask quads share the items' dynamic arrays and therefore have to be appended before the
      // upload below.
      const auto first = uint32_t(g.dynIndices.size());
      const uint32_t n = AddPlaneQuad(g, m->transform(), m->size, m->pivot, false, false, 0xffffffffu);
      masks.push_back({first, n, TextureId(m->sprite, nullptr, "circle"), m->alphaCutoff});
    }
  if (items.empty()) return;

  if (!g.dynVerts.empty()) {
    // The index buffer binding belongs to the vertex array object, so dynVao must be bound before
    // GL_ELEMENT_ARRAY_BUFFER is filled.
    glBindVertexArray(g.dynVao);
    const size_t vb = g.dynVerts.size() * sizeof(DynVertex), ib = g.dynIndices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, g.dynVbo);
    // Growing to twice the need avoids resizing for each small increase: 40000 bytes of vertices
    // give a capacity of 80000. Calling glBufferData with a null pointer lets the driver hand out
    // fresh storage instead of waiting for draws that still read the old contents.
    if (vb > g.dynVboCapacity) g.dynVboCapacity = std::max(vb * 2, size_t(64 * 1024));
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.dynVboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), g.dynVerts.data());
    if (ib > g.dynIboCapacity) g.dynIboCapacity = std::max(ib * 2, size_t(32 * 1024));
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(g.dynIboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), g.dynIndices.data());
    glBindVertexArray(0);
  }

  // sortingOrder beats queue, and queue beats distance: an item of order 1 at distance 5 is drawn
  // after one of order 0 at distance 2. Full ties keep insertion order, meshes before the other
  // renderers, so they don't swap from frame to frame.
  std::stable_sort(items.begin(), items.end(), [](const TransparentItem& a, const TransparentItem& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.queue != b.queue) return a.queue < b.queue;
    return a.distance > b.distance;
  });

  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Transparent items are hidden by what is already in the depth buffer but don't write to it, so
  // they can't cut holes into each other.
  glDepthMask(GL_FALSE);
  if (!masks.empty()) {
    // The masks' shapes go into the stencil only; nothing of them is seen.
    glUseProgram(g.spriteProgram);
    glBindVertexArray(g.dynVao);
    glDisable(GL_CULL_FACE);
    // With the depth test off, a mask marks its shape even where the scene lies in front of it.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glUniform4f(g.spriteTint, 1, 1, 1, 1);
    for (const MaskRange& m : masks) {
      glBindTexture(GL_TEXTURE_2D, m.texture);
      // Unlike the items below, which pass a cutoff of 0, a mask passes at least 0.001 even when
      // its alphaCutoff is 0.
      glUniform1f(g.spriteCutoff, std::max(m.cutoff, 0.001f));
      // The last argument is a byte offset, so first is multiplied by the 4 bytes of an index:
      // first = 12 starts at byte 48.
      glDrawElements(GL_TRIANGLES, GLsizei(m.count), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(m.first) * 4));
      ++stats.drawCalls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_DEPTH_TEST);
  }
  // From here on the stencil is only tested; the items can't change what the masks wrote.
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  glStencilMask(0);

  GLuint program = 0;
  for (const TransparentItem& it : items) {
    SetBlend(it.additive);
    if (it.mask == MaskInteraction::None) {
      glDisable(GL_STENCIL_TEST);
    } else {
      glEnable(GL_STENCIL_TEST);
      // Masks write the value 1, so GL_EQUAL keeps the pixels under a mask and GL_NOTEQUAL the
      // ones outside.
      glStencilFunc(it.mask == MaskInteraction::VisibleInsideMask ? GL_EQUAL : GL_NOTEQUAL, 1, 0xff);
    }
    if (it.mesh) {
      if (program != g.litProgram) glUseProgram(program = g.litProgram);
      // Goes through the instanced lit program with a single instance, so the model matrix, colour
      // and flags travel in the instance buffer rather than in uniforms.
      g.instances.clear();
      InstanceData d;
      std::memcpy(d.model, &it.mesh->model[0][0], sizeof(d.model));
      const Vec4 c = LinearColor(it.mesh->material->color);
      std::memcpy(d.color, &c[0], sizeof(d.color));
      d.params[0] = it.mesh->renderer->receiveShadows && !it.mesh->restricted ? 1.f : 0.f;
      d.params[1] = it.mesh->material->unlit ? 1.f : 0.f;
      d.params[2] = it.mesh->material->receiveFog ? 1.f : 0.f;
      d.params[3] = 0;
      g.instances.push_back(d);
      glBindBuffer(GL_ARRAY_BUFFER, g.instanceVbo);
      if (g.instanceCapacity < sizeof(InstanceData)) g.instanceCapacity = 64 * 1024;
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.instanceCapacity), nullptr, GL_STREAM_DRAW);
      glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(InstanceData), &d);
      if (it.mesh->material->doubleSided) glDisable(GL_CULL_FACE);
      else glEnable(GL_CULL_FACE), glCullFace(GL_BACK);
      glBindTexture(GL_TEXTURE_2D, it.mesh->material->texture ? it.mesh->material->texture->GlId() : Texture::Builtin("white")->GlId());
      glBindVertexArray(it.mesh->gpu->vao);
      // A mat4 attribute takes four vec4 slots, 16 bytes apart, which relies on model being at the
      // start of InstanceData. The pointers are recorded in the mesh's vertex array and refer to
      // the buffer bound at this moment, so instanceVbo must still be bound.
      for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kModel0 + i, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(size_t(i) * 16));
      glVertexAttribPointer(kInstColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offsetof(InstanceData, color)));
      glVertexAttribPointer(kInstParams, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData), reinterpret_cast<void*>(offsetof(InstanceData, params)));
      glDrawElementsInstanced(GL_TRIANGLES, it.mesh->gpu->indexCount, GL_UNSIGNED_INT, nullptr, 1);
      stats.triangles += int(it.mesh->gpu->indexCount / 3);
    } else {
      if (program != g.spriteProgram) glUseProgram(program = g.spriteProgram);
      glDisable(GL_CULL_FACE);
      glBindVertexArray(g.dynVao);
      glBindTexture(GL_TEXTURE_2D, it.texture);
      glUniform4f(g.spriteTint, it.tint.r, it.tint.g, it.tint.b, it.tint.a);
      glUniform1f(g.spriteCutoff, 0.0f);
      glDrawElements(GL_TRIANGLES, GLsizei(it.count), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(it.first) * 4));
      stats.triangles += int(it.count / 3);
    }
    ++stats.drawCalls;
  }
  glBindVertexArray(0);
  glDisable(GL_STENCIL_TEST);
  // Write masks also limit glClear, so both stencil and depth writes have to be switched back on
  // for later clears to work.
  glStencilMask(0xff);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

namespace {

// Returns the compiled program for an effect, building it on first use and again when its
// registered version changes. Null means that the build failed, or that neither the name nor
// "copy" is registered.
EffectProgram* GetEffect(RenderSystem::Impl& g, const std::string& name) {
  auto& reg = EffectRegistry();
  auto src = reg.find(name);
  if (src == reg.end()) {
    static std::set<std::string> warned;  // one warning per unknown name
    if (warned.insert(name).second) LogWarning("render: no image effect named \"", name, "\"; the picture is copied as is");
    src = reg.find("copy");
    if (src == reg.end()) return nullptr;
  }
  // Keyed by the name that was found, so unknown names share the one "copy" entry.
  EffectProgram& e = g.effects[src->first];
  // A failure is remembered along with the version, so a broken shader is not recompiled each
  // frame but gets another try once its source changes.
  if (e.version == src->second.version && (e.program || e.failed)) return e.failed ? nullptr : &e;
  if (e.program) glDeleteProgram(e.program);
  e = EffectProgram{};
  e.version = src->second.version;
  // The body must define Effect, taking the vec2 coordinate and returning a vec4. It can use
  // _MainTex and _ScreenSize without declaring them, and declares its other uniforms itself.
  const std::string fs = "uniform sampler2D _MainTex;\nuniform vec2 _ScreenSize;\nin vec2 vUV;\nlayout(location = 0) out vec4 fragColor;\n" +
                         src->second.body + "\nvoid main() { fragColor = Effect(vUV); }\n";
  e.program = gl::CompileProgram("image effect " + src->first, kFullscreenVertex, fs);
  if (!e.program) {
    e.failed = true;
    return nullptr;
  }
  e.mainTex = glGetUniformLocation(e.program, "_MainTex");
  e.screenSize = glGetUniformLocation(e.program, "_ScreenSize");
  // Asks the linked program for its uniforms, so ones the shader declares but doesn't use are
  // normally absent. Floats and vec4s are recorded for the passes to fill from materials; other
  // types are passed over.
  GLint count = 0;
  glGetProgramiv(e.program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[128];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(e.program, GLuint(i), sizeof(buf), &len, &size, &type, buf);
    const std::string u(buf, size_t(len));
    if (u == "_MainTex" || u == "_ScreenSize") continue;
    if (type == GL_FLOAT) e.floats.push_back({u, glGetUniformLocation(e.program, buf)});
    if (type == GL_FLOAT_VEC4) e.vectors.push_back({u, glGetUniformLocation(e.program, buf)});
  }
  return &e;
}

}  // namespace

// Draws the scene's colour into the px rectangle of finalFbo through the "copy" effect, scaling it
// when the two sizes differ.
void StretchScene(RenderSystem::Impl& g, const Rect& px, GLuint finalFbo, RenderStats& stats) {
  const int w = g.scene.width, h = g.scene.height;
  // A multisampled scene must be resolved into the plain framebuffer before its colour can be
  // sampled as an ordinary texture. Source and destination rectangles are equal because a
  // resolving blit can't scale.
  if (g.scene.msaaFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.scene.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.scene.fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  EffectProgram* e = GetEffect(g, "copy");
  glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
  glViewport(int(px.x), int(px.y), int(px.width), int(px.height));
  if (!e) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  // The single triangle needs no vertex attributes, but a core profile still wants a vertex array
  // bound to draw.
  glBindVertexArray(g.emptyVao);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(e->program);
  glUniform1i(e->mainTex, 0);
  glUniform2f(e->screenSize, float(w), float(h));
  glBindTexture(GL_TEXTURE_2D, g.scene.color);  // sampled linearly: the stretch is filtered
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glBindVertexArray(0);
  glUseProgram(0);
}

// Runs the passes in order, each reading the previous result. With three passes the picture goes
// from the scene to pingPong, back to the scene's texture, and then to the px rectangle of
// finalFbo. The scene's colour is overwritten on the way.
void RunImagePasses(RenderSystem::Impl& g, const std::vector<ImagePass*>& passes, const Rect& px, GLuint finalFbo, RenderStats& stats) {
  const int w = g.scene.width, h = g.scene.height;
  if (g.scene.msaaFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.scene.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, g.scene.fbo);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(g.emptyVao);
  glActiveTexture(GL_TEXTURE0);
  // Ping-pong between the scene's colour and a second texture; the last pass writes the screen.
  GLuint source = g.scene.color, sourceFbo = g.scene.fbo;
  for (size_t i = 0; i < passes.size(); ++i) {
    const bool last = i + 1 == passes.size();
    GLuint targetFbo = 0, targetTex = 0;
    if (last) {
      glBindFramebuffer(GL_FRAMEBUFFER, finalFbo);
      glViewport(int(px.x), int(px.y), int(px.width), int(px.height));
    } else {
      // The target is whichever of the two textures isn't the source, since sampling a texture
      // while rendering into it is undefined.
      if (sourceFbo == g.scene.fbo) {
        // When the second texture can't be had, the pass is dropped and source stays put, so the
        // next pass reads the same picture.
        if (!g.pingPong.Ensure(w, h, 0, false)) continue;
        targetFbo = g.pingPong.fbo, targetTex = g.pingPong.color;
      } else {
        targetFbo = g.scene.fbo, targetTex = g.scene.color;
      }
      glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
      glViewport(0, 0, w, h);
    }
    Material* m = passes[i]->drawMaterial();
    const std::string name = passes[i]->effectName();
    EffectProgram* e = GetEffect(g, name);
    if (!e) e = GetEffect(g, "copy");
    if (!e) continue;
    // Takes the defaults from "copy" when the name is unknown, matching the program GetEffect
    // picked.
    const EffectSource& src = EffectRegistry()[EffectRegistry().count(name) ? name : "copy"];
    glUseProgram(e->program);
    glUniform1i(e->mainTex, 0);
    glUniform2f(e->screenSize, float(w), float(h));
    for (const auto& [u, loc] : e->floats) {
      // The effect's registered default goes to the material together with the uniform's name;
      // without one it is 0, or all zeros for the vectors below.
      auto d = src.floatDefaults.find(u);
      glUniform1f(loc, m->GetFloat(u, d != src.floatDefaults.end() ? d->second : 0.0f));
    }
    for (const auto& [u, loc] : e->vectors) {
      auto d = src.colorDefaults.find(u);
      const Color c = m->GetColor(u, d != src.colorDefaults.end() ? d->second : Color{0, 0, 0, 0});
      glUniform4f(loc, c.r, c.g, c.b, c.a);
    }
    glBindTexture(GL_TEXTURE_2D, source);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    // Advances only after a draw, so a pass skipped above leaves the chain intact.
    source = targetTex, sourceFbo = targetFbo;
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace eng::render_detail
