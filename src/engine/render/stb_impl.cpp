// The stb image reader and writer, compiled here only and kept static so that other modules can
// compile their own stb copies without clashing symbols.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/render/render_internal.h"

namespace eng::render_detail {

bool ReadImageFile(const std::string& file, int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) {
  int n = 0;
  stbi_uc* data = stbi_load(file.c_str(), &width, &height, &n, 4);
  if (!data) {
    error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable";
    return false;
  }
  rgba.assign(data, data + size_t(width) * size_t(height) * 4);
  stbi_image_free(data);
  return true;
}

bool WritePngFile(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba) {
  return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace eng::render_detail
