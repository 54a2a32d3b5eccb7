/*
 * Decodes an image file with a private copy of stb_image, forcing four channels so Picture's
 * four-byte indexing holds.
 */
#include "support/picture.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

bool LoadPicture(const std::string& path, Picture& p) {
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &channels, 4);
  if (!data) return false;
  p.rgba.assign(data, data + size_t(p.w) * p.h * 4);
  stbi_image_free(data);
  return true;
}
