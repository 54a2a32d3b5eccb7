#pragma once
// Private to the render module: the live component lists and colour helpers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/render.h"

namespace eng::render_detail {

// Components enter their list in OnEnable and leave it in OnDisable (and their destructor, so a
// world torn down without OnDisable leaves nothing dangling).
template <typename T>
std::vector<T*>& LiveList() {
  static std::vector<T*> list;  // one per component type; the renderer reads them every frame
  return list;
}
template <typename T>
void Enlist(T* c) {
  auto& l = LiveList<T>();
  if (std::find(l.begin(), l.end(), c) == l.end()) l.push_back(c);
}
template <typename T>
void Delist(T* c) {
  std::erase(LiveList<T>(), c);
}

inline float SrgbToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
inline Vec4 LinearColor(const Color& c) { return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a}; }

/// Bumped whenever a GL context's resources are created or dropped: GL names from another
/// generation are not deleted (their context is gone).
uint64_t GlGeneration();
void BumpGlGeneration();
bool GlAlive();
void SetGlAlive(bool alive);

/// stb wrappers (stb_impl.cpp).
bool ReadImageFile(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error);
bool WritePngFile(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

/// Reads a texture field: a built-in shape name or a path; records an error when missing.
TexturePtr ReadTexture(Fields& f, const Json& j, const std::string& pointer);

}  // namespace eng::render_detail
