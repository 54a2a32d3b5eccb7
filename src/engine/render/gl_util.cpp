// GL helpers shared with other modules, and the off-screen targets.
#include "engine/render/gl_state.h"

namespace eng {
namespace gl {

std::string ShaderPrelude() {
  // Without a Platform the answer comes from epoxy, which inspects the current context, so one
  // must be current by then.
  const bool gles = Platform::Instance() ? Platform::Instance()->IsGLES() : !epoxy_is_desktop_gl();
  // GLSL wants the version line before anything else, so this string goes in front of a body and
  // the body must not bring its own version line.
  std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
  // Desktop GLSL accepts and ignores these, so one source serves both.
  s += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  return s;
}

namespace {
// Returns a shader the caller must delete, or 0 after logging the driver's message; on failure the
// shader object is already gone.
GLuint CompileStage(const std::string& name, GLenum stage, const std::string& body) {
  const std::string src = ShaderPrelude() + body;
  const char* p = src.c_str();
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminating zero and can be 0 when the driver has nothing to
    // say; at least one byte keeps the buffer a valid empty string.
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    LogError("render: the ", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader of ", name, " does not compile:\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

// The returned program belongs to the caller. A failed vertex stage skips the fragment stage, so
// one call logs at most one stage's errors.
unsigned CompileProgram(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody) {
  GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vertexBody);
  GLuint fs = vs ? CompileStage(name, GL_FRAGMENT_SHADER, fragmentBody) : 0;
  if (!vs || !fs) {
    // Only the vertex shader can be left over here: the fragment stage is tried only after the
    // vertex stage succeeded, and it deletes its own failures.
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint prog = glCreateProgram();
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Deleting an attached shader merely marks it; GL frees it together with the program, so no
  // later clean-up of the stages is needed.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetProgramInfoLog(prog, len, nullptr, log.data());
    LogError("render: the program ", name, " does not link:\n", log);
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

bool CheckError(const char* where) {
  bool ok = true;
  // GL can hold several error flags and hands out one per call. Draining them all keeps an old
  // error from being blamed on the next caller, though one found here may have been raised before
  // `where` began.
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
    LogError("render: GL error 0x", std::hex, e, std::dec, " in ", where);
    ok = false;
  }
  return ok;
}

// Gives -1 for a name the linked program does not use, which the glUniform calls silently ignore.
// Each call asks the driver, so keep the result in hot loops.
int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace gl

GpuMesh::~GpuMesh() {
  // GL names mean something only in the context that made them. After a new context the same
  // numbers could belong to other objects, so a stale mesh deletes nothing.
  if (generation != render_detail::GlGeneration() || !render_detail::GlAlive()) return;
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
}

namespace render_detail {

// Without a live context the names are just forgotten; the reset to a fresh Target happens either
// way.
void Target::Release() {
  if (GlAlive()) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
  }
  *this = Target{};
}

// An unchanged request returns at once and leaves the bindings alone; any difference rebuilds
// everything and ends with framebuffer 0 bound. With samples, `msaaFbo` carries the multisampled
// colour and depth while `fbo` holds just the texture.
bool Target::Ensure(int w, int h, int samplesWanted, bool depthStencil) {
  if (fbo && w == width && h == height && samplesWanted == samples && depthStencil == withDepth) return true;
  Release();
  // Has to follow Release, which resets these fields too.
  width = w, height = h, samples = samplesWanted, withDepth = depthStencil;
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  // Attachments of one framebuffer must agree in sample count, so the multisampled case puts its
  // depth on `msaaFbo` instead.
  if (depthStencil && samplesWanted == 0) {
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && samplesWanted > 0) {
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samplesWanted, GL_RGBA8, w, h);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    if (depthStencil) {
      glGenRenderbuffers(1, &msaaDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samplesWanted, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    }
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    LogWarning("render: off-screen target ", w, "x", h, " (msaa ", samplesWanted, ") is incomplete");
    // Copes with a half-built target, since names still 0 are skipped.
    Release();
  }
  return ok;
}

std::map<std::string, EffectSource>& EffectRegistry() {
  // Built on the first call, so registration works even during static initialisation in other
  // source files.
  static std::map<std::string, EffectSource> effects;  // registered by name, compiled on first use
  return effects;
}

}  // namespace render_detail

void RegisterImageEffect(const std::string& name, const std::string& body, const std::map<std::string, float>& floatDefaults,
                         const std::map<std::string, Color>& colorDefaults) {
  auto& e = render_detail::EffectRegistry()[name];
  // Read before the assignment below overwrites the entry. Replacing it whole also drops defaults
  // from an earlier registration.
  const int version = e.version + 1;  // a re-registered effect is rebuilt the next time it runs
  e = {body, floatDefaults, colorDefaults, version};
}

}  // namespace eng
