#pragma once
// A PNG the game wrote, read back to look at its pixels.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  // Mean colour of a band of rows, from fraction y0 to y1 of the height (0 = top).
  std::array<float, 3> Band(float y0, float y1) const {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = int(y0 * h); y < int(y1 * h); ++y)
      for (int x = 0; x < w; x += 4, ++n)
        for (int c = 0; c < 3; ++c) sum[c] += rgba[(size_t(y) * w + x) * 4 + c];
    return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n)};
  }
  // Mean colour of the 5x5 pixels around a point given as fractions of the size (0,0 = top left).
  std::array<float, 3> At(float fx, float fy) const {
    double sum[3] = {0, 0, 0};
    const int cx = int(fx * w), cy = int(fy * h);
    for (int y = cy - 2; y <= cy + 2; ++y)
      for (int x = cx - 2; x <= cx + 2; ++x)
        for (int c = 0; c < 3; ++c) sum[c] += rgba[(size_t(y) * w + x) * 4 + c];
    return {float(sum[0] / 25), float(sum[1] / 25), float(sum[2] / 25)};
  }
  // How many pixels of a box (fractions, 0,0 = top left) differ clearly from the box's first
  // pixel: a flat panel has none, a model drawn there many.
  int Detail(float x0, float y0, float x1, float y1, int threshold = 60) const {
    const int ax = int(x0 * w), ay = int(y0 * h);
    const unsigned char* ref = &rgba[(size_t(ay) * w + ax) * 4];
    int n = 0;
    for (int y = ay; y < int(y1 * h); ++y)
      for (int x = ax; x < int(x1 * w); ++x) {
        const unsigned char* c = &rgba[(size_t(y) * w + x) * 4];
        int d = 0;
        for (int k = 0; k < 3; ++k) d += c[k] > ref[k] ? c[k] - ref[k] : ref[k] - c[k];
        if (d > threshold) ++n;
      }
    return n;
  }
};

/// Reads a PNG as RGBA; false when it is missing or no image.
bool LoadPicture(const std::string& path, Picture& p);
