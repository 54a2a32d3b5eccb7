// Render textures: a colour texture and a depth-stencil buffer behind one framebuffer, made on
// first use in the current GL context.
#include "engine/render/gl_state.h"

namespace eng {
using namespace render_detail;

RenderTexture::RenderTexture(int width, int height) : width_(std::max(width, 1)), height_(std::max(height, 1)) {}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::Release() {
  // Names of another context died with it; only ours are deleted.
  if (glGeneration_ == GlGeneration() && GlAlive()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
  }
  fbo_ = color_ = depth_ = 0;
}

void RenderTexture::Resize(int width, int height) {
  width = std::max(width, 1), height = std::max(height, 1);
  if (width == width_ && height == height_) return;
  Release();
  width_ = width, height_ = height;
}

bool RenderTexture::Ensure() {
  if (!GlAlive()) return false;
  if (glGeneration_ != GlGeneration()) {
    fbo_ = color_ = depth_ = 0;  // made in a context that is gone
    glGeneration_ = GlGeneration();
  }
  if (fbo_) return true;
  // Made on first use, which may be in the middle of someone else's pass: what is changed here
  // is put back.
  GLint previous = 0, viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    // Start transparent rather than with whatever the driver left in the memory.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, GLuint(texture));
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (scissor) glEnable(GL_SCISSOR_TEST);
  ++contentGeneration_;
  if (!ok) {
    LogWarning("render: render texture ", width_, "x", height_, " is incomplete; nothing is drawn into it");
    Release();
    return false;
  }
  return true;
}

unsigned RenderTexture::GlId() { return Ensure() ? color_ : 0; }
unsigned RenderTexture::GlFramebuffer() { return Ensure() ? fbo_ : 0; }

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) {
  if (!Ensure()) return false;
  rgba.assign(size_t(width_) * size_t(height_) * 4, 0);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
  const size_t row = size_t(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(rgba.begin() + std::ptrdiff_t(size_t(y) * row), rgba.begin() + std::ptrdiff_t(size_t(y + 1) * row),
                     rgba.begin() + std::ptrdiff_t(size_t(height_ - 1 - y) * row));
  return gl::CheckError("read render texture");
}

}  // namespace eng
