// GL helpers shared with other modules, and the off-screen targets.
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/gl_state.h"

namespace eng {
namespace gl {

// A #version directive has to come before the rest of the source, so CompileProgram puts this text
// in front of both bodies and a body must not carry its own. The epoxy query is the fallback when
// there is no Platform instance, and it needs a current GL context.
std::string ShaderPrelude() {
  const bool gles = Platform::Instance() ? Platform::Instance()->IsGLES() : !epoxy_is_desktop_gl();
  std::string s = gles ? "#version 300 es\n" : "#version 330 core\n";
  // Desktop GLSL accepts and ignores these, so one source serves both.
  s += "precision highp float;\nprecision highp int;\nprecision highp sampler2D;\nprecision highp sampler2DShadow;\n";
  return s;
}

namespace {

// Returns a shader the caller owns, or 0 once the compile log has been written and the shader
// deleted. The `name` is used for that message alone.
GLuint CompileStage(const std::string& name, GLenum stage, const std::string& src) {
  const char* p = src.c_str();
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The driver may report a log length of 0; one byte is still allocated, so data() always
    // points at real storage.
    std::string log(size_t(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    LogError("render: the ", stage == GL_VERTEX_SHADER ? "vertex" : "fragment", " shader of ", name, " does not compile:\n", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// ---- compiled programs kept between runs ----
//
// One file per program name: a header (the key of what it was built from, the driver's binary
// format, the length and a checksum of the bytes) and the driver's binary. A file that does not
// match in every respect, or that the driver refuses, is compiled from source and rewritten; a
// cache that cannot be read or written only costs the compile.

struct ProgramCache {
  std::string folder;  // empty: nothing is kept
  render_detail::ProgramCacheCounts counts;
};
// The one cache state of the process. CompileProgram, the load and save helpers and
// ProgramCacheCountsNow all reach it here, with no locking around the folder or the counts.
ProgramCache& Cache() {
  static ProgramCache cache;  // set once at start-up, before the renderer starts
  return cache;
}

// Must change whenever FileHeader or the meaning of its fields changes: LoadCached then rejects
// the older files and they are rewritten.
constexpr char kMagic[8] = {'L', 'S', 'P', 'R', 'O', 'G', '1', '\n'};
// Copied to and from disk as raw memory, in the machine's own byte order. The fields add up to 8 +
// 16 + 4 + 4 + 8 = 40 bytes and leave no padding.
struct FileHeader {
  char magic[8];
  uint64_t key[2];
  uint32_t format;
  uint32_t length;
  uint64_t checksum;
};

// 64-bit FNV-1a: each byte is xored in and then multiplied, so the order of the input matters. It
// detects changes and damage and is no cryptographic hash.
struct Fnv {
  uint64_t h = 0xcbf29ce484222325ull;
  void Add(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  }
  void Add(std::string_view s) {
    Add(s.data(), s.size());
    Add("", 1);  // so "ab"+"c" and "a"+"bc" differ
  }
};

uint64_t Checksum(const char* data, size_t n) {
  Fnv f;
  f.Add(data, n);
  return f.h;
}

// glGetString returns null on an error, and building a std::string from null is undefined, so null
// becomes an empty string.
std::string GlString(GLenum which) {
  const auto* s = reinterpret_cast<const char*>(glGetString(which));
  return s ? s : "";
}

// The binary formats the context offers; none without GL 4.1, ARB_get_program_binary or GLES 3.
std::vector<GLint> BinaryFormats() {
  // epoxy gives the version as major * 10 + minor, so 41 is GL 4.1 and 30 is GLES 3.0.
  const bool api = epoxy_is_desktop_gl() ? epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_get_program_binary")
                                         : epoxy_gl_version() >= 30;
  if (!api) return {};
  GLint n = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &n);
  std::vector<GLint> formats(size_t(std::max(n, 0)));
  if (n > 0) glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
  return formats;
}

// Maps everything but ASCII-style letters, digits and '-' to '_', so "sky/top" becomes
// "sky_top.bin", a single file in the folder. Names that differ only in replaced characters share
// a file; the key inside tells whether it fits.
std::string CacheFile(const std::string& name) {
  std::string file;
  // isalnum is undefined for negative values, which a plain char may hold for bytes above 127,
  // hence the cast.
  for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) || c == '-' ? c : '_';
  return (std::filesystem::path(Cache().folder) / (file + ".bin")).string();
}

// The program in `path` when it was built from `key` and the driver takes it back; else 0.
GLuint LoadCached(const std::string& path, const render_detail::ProgramKey& key, const std::vector<GLint>& formats) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Counts files that were read, before any check, so `found` can exceed `loaded`.
  ++Cache().counts.found;
  FileHeader h{};
  // The header can only be copied out once this many bytes are known to exist.
  if (bytes.size() < sizeof h) return 0;
  std::memcpy(&h, bytes.data(), sizeof h);
  const char* body = bytes.data() + sizeof h;
  // The order matters: the length is compared with the file's real size before Checksum walks that
  // many bytes, so a wrong length cannot make it read past the buffer. The format test comes
  // before glProgramBinary, which raises a GL error for a format the context does not offer.
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key[0] != key.hash[0] || h.key[1] != key.hash[1] ||
      h.length != bytes.size() - sizeof h || h.checksum != Checksum(body, h.length) ||
      std::find(formats.begin(), formats.end(), GLint(h.format)) == formats.end())
    return 0;
  GLuint prog = glCreateProgram();
  // Asks the driver to keep the binary of the reloaded program retrievable too; the hint has to
  // precede glProgramBinary to count.
  glProgramParameteri(prog, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glProgramBinary(prog, GLenum(h.format), body, GLsizei(h.length));
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {  // a driver update, or bytes that only look right
    glDeleteProgram(prog);
    return 0;
  }
  ++Cache().counts.loaded;
  return prog;
}

// Writes the linked program's binary next to the others, whole or not at all.
void SaveCached(const std::string& path, const render_detail::ProgramKey& key, GLuint prog) {
  // Every failure below simply returns: the program itself is already linked and usable, so
  // nothing is reported to the caller.
  GLint length = 0;
  glGetProgramiv(prog, GL_PROGRAM_BINARY_LENGTH, &length);
  if (length <= 0) return;
  std::string bytes(sizeof(FileHeader) + size_t(length), '\0');
  GLenum format = 0;
  GLsizei written = 0;
  glGetProgramBinary(prog, length, &written, &format, bytes.data() + sizeof(FileHeader));
  if (written <= 0) return;
  // The driver may write fewer bytes than it announced. Trimming here keeps the file size equal to
  // the header plus h.length, which LoadCached requires.
  bytes.resize(sizeof(FileHeader) + size_t(written));
  FileHeader h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.key[0] = key.hash[0], h.key[1] = key.hash[1];
  h.format = format;
  h.length = uint32_t(written);
  h.checksum = Checksum(bytes.data() + sizeof h, size_t(written));
  std::memcpy(bytes.data(), &h, sizeof h);
  std::error_code ec;
  // The result is not checked, because a missing folder shows up as a failed open just below.
  std::filesystem::create_directories(Cache().folder, ec);
  // A temporary of this process renamed over the old file: a reader sees the old or the new.
  const std::string temp = path + ".tmp" + std::to_string(getpid());
  {
    // The inner scope closes the stream before the rename, so the file is complete when it takes
    // its final name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!(out && out.write(bytes.data(), std::streamsize(bytes.size())) && out.flush())) {
      out.close();
      std::filesystem::remove(temp, ec);
      LogDebug("render: could not write the program cache file ", temp);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return;
  }
  ++Cache().counts.written;
}

// Takes ownership of both shaders, whether or not the link succeeds. Returns 0 after logging and
// deleting a program that fails.
GLuint LinkProgram(const std::string& name, GLuint vs, GLuint fs, bool retrievable) {
  GLuint prog = glCreateProgram();
  // The hint only affects a later link, so it goes before glLinkProgram. It is set only when
  // BinaryFormats found the entry points and at least one format.
  if (retrievable) glProgramParameteri(prog, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glAttachShader(prog, vs);
  glAttachShader(prog, fs);
  glLinkProgram(prog);
  // Shaders attached to a program are merely marked here; GL frees them when the program is
  // deleted.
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

}  // namespace

// Only compiles after this call see the folder. An empty string turns the cache off.
void SetProgramCacheFolder(const std::string& folder) { Cache().folder = folder; }

// Tries the cache first, then compiles, links and saves. Returns 0 when a stage or the link fails,
// with the log already written; otherwise the caller owns the program. A GL context must be
// current.
unsigned CompileProgram(const std::string& name, const std::string& vertexBody, const std::string& fragmentBody) {
  const std::string prelude = ShaderPrelude();
  const std::string vsSource = prelude + vertexBody, fsSource = prelude + fragmentBody;
  // With no folder the driver is not even asked for its formats. An empty list means no key, no
  // load, no hint and no save.
  const std::vector<GLint> formats = Cache().folder.empty() ? std::vector<GLint>{} : BinaryFormats();
  const bool cached = !formats.empty();
  render_detail::ProgramKey key;
  if (cached) {
    // The sources include the prelude, so a change there invalidates old files as well. The driver
    // strings do the same after a driver or GPU change, since a binary is only good for the driver
    // that made it.
    key = render_detail::MakeProgramKey(vsSource, fsSource, GlString(GL_VENDOR), GlString(GL_RENDERER),
                                        GlString(GL_VERSION) + " / " + GlString(GL_SHADING_LANGUAGE_VERSION));
    if (GLuint prog = LoadCached(CacheFile(name), key, formats)) return prog;
  }
  ++Cache().counts.compiled;
  GLuint vs = CompileStage(name, GL_VERTEX_SHADER, vsSource);
  // The fragment stage is skipped once the vertex stage fails, so only the vertex shader can be
  // left over to delete below.
  GLuint fs = vs ? CompileStage(name, GL_FRAGMENT_SHADER, fsSource) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint prog = LinkProgram(name, vs, fs, cached);
  if (prog && cached) SaveCached(CacheFile(name), key, prog);
  return prog;
}

bool CheckError(const char* where) {
  bool ok = true;
  // GL can hold several error flags and returns one per call, so the loop drains them all. The
  // errors may stem from any call since the last check, not just from `where`.
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;) {
    LogError("render: GL error 0x", std::hex, e, std::dec, " in ", where);
    ok = false;
  }
  return ok;
}

// Yields -1 for a name that is not an active uniform; glUniform calls silently ignore that
// location.
int Uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace gl

// The ids belong to the context generation they were made in. After a context change the same
// numbers may name other objects, so a mesh from an older generation deletes nothing.
GpuMesh::~GpuMesh() {
  if (generation != render_detail::GlGeneration() || !render_detail::GlAlive()) return;
  if (vao) glDeleteVertexArrays(1, &vao);
  if (vbo) glDeleteBuffers(1, &vbo);
  if (ibo) glDeleteBuffers(1, &ibo);
}

namespace render_detail {

ProgramKey MakeProgramKey(const std::string& vertexSource, const std::string& fragmentSource, const std::string& vendor,
                          const std::string& renderer, const std::string& version) {
  // Two halves with different seeds: an accidental match takes 128 bits, not 64.
  gl::Fnv a, b;
  // Both halves hash the same bytes, so only this different start keeps b from repeating a.
  b.h ^= 0x9e3779b97f4a7c15ull;
  for (gl::Fnv* f : {&a, &b})
    for (const std::string* s : {&vendor, &renderer, &version, &vertexSource, &fragmentSource}) f->Add(*s);
  return {{a.h, b.h}};
}

ProgramCacheCounts& ProgramCacheCountsNow() { return gl::Cache().counts; }

// Also resets the size and flags, so the next Ensure rebuilds everything. Without a live context
// the ids are just forgotten.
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

// Does nothing when the request matches the current buffers; otherwise it rebuilds them all, and
// texture or framebuffer ids read earlier are stale. `samples` keeps the requested count, since
// the driver may allocate more and comparing with that would rebuild on every call.
bool Target::Ensure(int w, int h, int samplesWanted, bool depthStencil) {
  if (fbo && w == width && h == height && samplesWanted == samples && depthStencil == withDepth) return true;
  Release();
  width = w, height = h, samples = samplesWanted, withDepth = depthStencil;
  glGenTextures(1, &color);
  glBindTexture(GL_TEXTURE_2D, color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with level 0 alone the texture would be
  // incomplete for sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
  // With multisampling, depth testing happens in msaaFbo, so the resolve framebuffer gets no depth
  // buffer of its own.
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
    // Same format as the texture, because GLES demands matching formats when a multisampled buffer
    // is resolved by a blit.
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
  // A rebuild leaves framebuffer 0 bound, so callers bind drawFbo() afterwards.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    LogWarning("render: off-screen target ", w, "x", h, " (msaa ", samplesWanted, ") is incomplete");
    // Clears the stored size too, so the same request is tried afresh next time rather than
    // passing the early return.
    Release();
  }
  return ok;
}

std::map<std::string, EffectSource>& EffectRegistry() {
  static std::map<std::string, EffectSource> effects;  // registered by name, compiled on first use
  return effects;
}

}  // namespace render_detail

void RegisterImageEffect(const std::string& name, const std::string& body, const std::map<std::string, float>& floatDefaults,
                         const std::map<std::string, Color>& colorDefaults) {
  auto& e = render_detail::EffectRegistry()[name];
  // Read before the assignment below replaces the entry. A new entry starts at 0 and becomes 1, a
  // second registration makes it 2, so it always differs from the 0 of an unbuilt EffectProgram.
  const int version = e.version + 1;  // a re-registered effect is rebuilt the next time it runs
  e = {body, floatDefaults, colorDefaults, version};
}

}  // namespace eng
