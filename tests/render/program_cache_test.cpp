// Compiled programs kept between runs: whatever the cache folder holds (nothing, programs built
// from other sources or on another driver, garbage, a cut-off file, bytes the driver refuses),
// the renderer draws the same picture and leaves a cache that the next start loads whole.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "engine/render/gl_state.h"
#include "render/render_fixture.h"
#include "support/temp_dir.h"

namespace render_test {
namespace {

namespace fs = std::filesystem;
using render_detail::ProgramCacheCounts;
using render_detail::ProgramCacheCountsNow;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}
std::vector<fs::path> CacheFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The file layout the cache writes: magic, two key words, format, length, checksum, then the
// driver's bytes. The tests below edit files in place, so they name the offsets.
constexpr size_t kKeyAt = 8, kHeaderSize = 40;

// How many bytes of two frames differ (all of them when the sizes differ).
size_t DifferingBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

uint64_t Fnv(const char* data, size_t n) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(data[i])) * 0x100000001b3ull;
  return h;
}

struct ProgramCacheTest : WorldFixture {
  void SetUp() override {
    WorldFixture::SetUp();
    PlatformConfig cfg;
    cfg.mode = PlatformMode::Offscreen;
    cfg.width = 160;
    cfg.height = 90;
    cfg.vsync = false;
    if (!platform.Init(cfg)) GTEST_SKIP() << "no GL context could be created offscreen; GL tests skipped";
    world.AddSystem(&platform);
    // Ground, a box casting a shadow, the sky: the lit, shadow depth and sky programs all count.
    MakeCamera({0, 5, -12}, {18, 0, 0}, 60);
    MakeMesh(mesh::Plane({200, 200}), {0, 0, 0}, Color{0.6f, 0.7f, 0.5f, 1}, "Ground");
    MakeMesh(mesh::Box({2, 2, 2}), {0, 1, 0}, Color{0.8f, 0.5f, 0.3f, 1}, "Box");
    MakeSun({50, 180, 0}, 1.2f);
  }
  void TearDown() override {
    world.Shutdown();
    world.RemoveSystem(&renderer);
    world.RemoveSystem(&platform);
    renderer.Shutdown();
    platform.Shutdown();
    gl::SetProgramCacheFolder("");
    WorldFixture::TearDown();
  }

  // A start of the renderer with `folder` as its program cache and the first frame it draws;
  // `counts` is what the cache did during that start.
  std::vector<uint8_t> StartAndDraw(const std::string& folder, ProgramCacheCounts& counts) {
    gl::SetProgramCacheFolder(folder);
    const ProgramCacheCounts before = ProgramCacheCountsNow();
    world.RemoveSystem(&renderer);
    EXPECT_TRUE(renderer.Init());
    world.AddSystem(&renderer);
    Frame();
    const ProgramCacheCounts& after = ProgramCacheCountsNow();
    counts = {after.found - before.found, after.loaded - before.loaded, after.compiled - before.compiled,
              after.written - before.written};
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer.ReadPixels(pixels, w, h));
    EXPECT_TRUE(gl::CheckError("after the first frame")) << "a refused binary leaves no GL error behind";
    return pixels;
  }

  Platform platform;
  RenderSystem renderer;
};

TEST_F(ProgramCacheTest, EveryStateOfTheCacheDrawsTheSameFirstFrameAndLeavesAGoodCache) {
  ProgramCacheCounts counts;
  const std::vector<uint8_t> reference = StartAndDraw("", counts);
  EXPECT_EQ(counts.found + counts.written, 0) << "no folder set: nothing is read or written";
  const int programs = counts.compiled;
  ASSERT_GT(programs, 0);

  TempDir profile;
  const fs::path folder = fs::path(profile.path()) / "cache" / "programs";
  // A first start fills the cache; a driver without program binaries leaves it empty.
  EXPECT_EQ(DifferingBytes(StartAndDraw(folder.string(), counts), reference), 0u);
  if (counts.written == 0) GTEST_SKIP() << "the GL driver offers no program binary formats; nothing to cache";
  EXPECT_EQ(counts.written, programs);
  const std::vector<fs::path> files = CacheFiles(folder);
  ASSERT_EQ(int(files.size()), programs) << "one file per program, no temporaries left";
  std::map<fs::path, std::string> good;
  for (const fs::path& f : files) good[f] = ReadBytes(f);
  const fs::path lit = folder / "lit.bin", sky = folder / "sky.bin";
  ASSERT_TRUE(good.count(lit) && good.count(sky));

  // Every file gets `edit` applied to the good bytes; `broken` files must not be used.
  struct Case {
    const char* what;
    std::function<void(const fs::path&, std::string&)> edit;
  };
  const Case cases[] = {
      {"an empty folder", [](const fs::path& f, std::string&) { fs::remove(f); }},
      // The lit program's file holds another program, as after its sources changed: a good
      // binary whose key is not the lit program's.
      {"a program built from other sources",
       [&](const fs::path& f, std::string& bytes) {
         if (f == lit) bytes = good[sky];
       }},
      // Built on another driver (another renderer or version string): only the key differs.
      {"programs built on another driver", [](const fs::path&, std::string& bytes) { bytes[kKeyAt] ^= 0x5a; }},
      {"garbage bytes", [](const fs::path&, std::string& bytes) {
         for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 131 + 7) & 0xff);
       }},
      {"files cut off half-way", [](const fs::path&, std::string& bytes) { bytes.resize(bytes.size() / 2); }},
      {"files cut off inside the header", [](const fs::path&, std::string& bytes) { bytes.resize(kHeaderSize / 2); }},
      {"empty files", [](const fs::path&, std::string& bytes) { bytes.clear(); }},
      // The header is right in every respect (checksum included) but the driver's own bytes are
      // not: the driver refuses them and the program is compiled again.
      {"bytes the driver refuses", [](const fs::path&, std::string& bytes) {
         for (size_t i = kHeaderSize; i < bytes.size(); i += 7) bytes[i] = char(~bytes[i]);
         const uint64_t sum = Fnv(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize);
         std::memcpy(bytes.data() + kHeaderSize - sizeof sum, &sum, sizeof sum);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [file, bytes] : good) {
      std::string edited = bytes;
      c.edit(file, edited);
      if (fs::exists(file)) WriteBytes(file, edited);
    }
    EXPECT_EQ(DifferingBytes(StartAndDraw(folder.string(), counts), reference), 0u);
    EXPECT_GE(counts.compiled, 1);
    EXPECT_EQ(counts.loaded + counts.compiled, programs);
    EXPECT_EQ(counts.written, counts.compiled) << "every program compiled again is written again";
    // The next start finds all of it good.
    EXPECT_EQ(DifferingBytes(StartAndDraw(folder.string(), counts), reference), 0u);
    EXPECT_EQ(counts.loaded, programs);
    EXPECT_EQ(counts.compiled, 0);
    EXPECT_EQ(int(CacheFiles(folder).size()), programs);
  }
}

TEST(ProgramCacheKey, ChangesWithEveryInput) {
  const std::string in[5] = {"vertex", "fragment", "Mesa", "llvmpipe", "4.5 (Core Profile) Mesa 22.3.6"};
  auto key = [](const std::string (&s)[5]) {
    const auto k = render_detail::MakeProgramKey(s[0], s[1], s[2], s[3], s[4]);
    return std::make_pair(k.hash[0], k.hash[1]);
  };
  const auto base = key(in);
  EXPECT_EQ(key(in), base) << "the same inputs give the same key in every run";
  for (int i = 0; i < 5; ++i) {
    std::string changed[5] = {in[0], in[1], in[2], in[3], in[4]};
    changed[i] += " ";
    EXPECT_NE(key(changed), base) << "input " << i;
  }
  // Text moved from one input to the next is another program.
  const std::string moved[5] = {"vertexf", "ragment", in[2], in[3], in[4]};
  EXPECT_NE(key(moved), base);
}

}  // namespace
}  // namespace render_test
