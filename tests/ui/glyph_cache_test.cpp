// Baked glyphs kept between runs: a warm start reads them back into the same atlas a fresh bake
// makes, and a missing, stale or damaged file is baked again and rewritten.
#include <filesystem>
#include <fstream>
#include <functional>

#include "support/temp_dir.h"
#include "ui/ui_fixture.h"

#include "engine/ui/ui_internal.h"

using namespace ui_test;
using ui_detail::Fonts;
using ui_detail::GlyphInfo;

namespace {

// A space (no outline), accents, and a private-use character the font lacks (the fallback mark).
constexpr const char* kText = "Ammo 12/30 \xc3\xa9t\xc3\xa9 \xee\x80\x80!";

struct GlyphCache : testing::Test {
  TempDir folder;
  std::string glyphs = folder / "glyphs";

  // What one start bakes: the atlas, the glyphs' placement and what the cache did.
  struct Run {
    std::vector<uint8_t> atlas;
    std::vector<GlyphInfo> glyphs;
    Fonts::CacheCounts counts;
  };

  void SetUp() override { SetGlyphCacheFolder(glyphs); }
  void TearDown() override {
    SetGlyphCacheFolder("");
    SetFontDirectory("");
  }

  // A new start (empty atlas, faces read again) that bakes `text` in both faces, as drawing it
  // would, and saves what was new as the atlas upload does.
  Run Start(const std::string& text = kText) {
    SetFontDirectory("");
    EXPECT_TRUE(FontsAvailable()) << FontError();
    Fonts& fonts = Fonts::Get();
    const Fonts::CacheCounts before = fonts.cacheCounts;
    Run run;
    for (bool bold : {false, true})
      for (uint32_t cp : ui_detail::DecodeUtf8(text)) run.glyphs.push_back(fonts.Face(bold).Baked(cp));
    fonts.SaveGlyphCaches();
    run.atlas = fonts.atlas.pixels;
    run.counts = {fonts.cacheCounts.fromCache - before.fromCache, fonts.cacheCounts.baked - before.baked,
                  fonts.cacheCounts.written - before.written};
    return run;
  }

  // The atlas with no cache at all: what every start must match.
  Run Reference() {
    SetGlyphCacheFolder("");
    Run r = Start();
    SetGlyphCacheFolder(glyphs);
    return r;
  }

  static void ExpectSame(const Run& a, const Run& b) {
    EXPECT_TRUE(a.atlas == b.atlas) << "the atlas differs";
    ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(a.glyphs[i].baked, b.glyphs[i].baked);
      EXPECT_EQ(a.glyphs[i].empty, b.glyphs[i].empty);
      EXPECT_EQ(a.glyphs[i].quadMin, b.glyphs[i].quadMin);
      EXPECT_EQ(a.glyphs[i].quadMax, b.glyphs[i].quadMax);
      EXPECT_EQ(a.glyphs[i].uvMin, b.glyphs[i].uvMin);
      EXPECT_EQ(a.glyphs[i].uvMax, b.glyphs[i].uvMax);
    }
  }
};

TEST_F(GlyphCache, AWarmStartTakesEveryGlyphFromTheFileAndMatchesAFreshBake) {
  const Run reference = Reference();
  EXPECT_EQ(reference.counts.written, 0);  // no folder: nothing kept

  const Run cold = Start();
  EXPECT_GT(cold.counts.baked, 0);
  EXPECT_EQ(cold.counts.fromCache, 0);
  EXPECT_EQ(cold.counts.written, 2);  // one file per face
  EXPECT_TRUE(std::filesystem::exists(glyphs + "/DejaVuSans.sdf"));
  EXPECT_TRUE(std::filesystem::exists(glyphs + "/DejaVuSans-Bold.sdf"));
  ExpectSame(reference, cold);

  const Run warm = Start();
  EXPECT_EQ(warm.counts.baked, 0);
  EXPECT_EQ(warm.counts.fromCache, cold.counts.baked);
  EXPECT_EQ(warm.counts.written, 0);  // nothing new: the files stay as they are
  ExpectSame(reference, warm);
}

TEST_F(GlyphCache, NewCharactersAreAddedToWhatIsKept) {
  Start("Ab");
  const Run more = Start("Abc");
  EXPECT_EQ(more.counts.baked, 2);  // 'c' in each face
  EXPECT_EQ(more.counts.written, 2);
  const Run again = Start("cbA");
  EXPECT_EQ(again.counts.baked, 0);
  // Taken from the file in another order, the cells still go where a fresh bake puts them.
  SetGlyphCacheFolder("");
  ExpectSame(Start("cbA"), again);
}

TEST_F(GlyphCache, ABadFileIsBakedAgainAndRewritten) {
  const Run reference = Reference();
  const std::string regular = glyphs + "/DejaVuSans.sdf", bold = glyphs + "/DejaVuSans-Bold.sdf";
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  auto write = [](const std::string& path, const std::string& s) { std::ofstream(path, std::ios::binary | std::ios::trunc) << s; };
  const struct Case {
    const char* name;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(regular); }},
      {"empty", [&] { write(regular, ""); }},
      {"not a cache", [&] { write(regular, "hello"); }},
      {"cut short", [&] { write(regular, bytes(regular).substr(0, bytes(regular).size() / 2)); }},
      {"a byte changed", [&] { std::string s = bytes(regular); s[s.size() - 40] ^= 0x5a; write(regular, s); }},
      // Whole and well-formed, but made from another font.
      {"stale", [&] { write(regular, bytes(bold)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    c.spoil();
    const Run run = Start();
    ExpectSame(reference, run);
    EXPECT_GT(run.counts.baked, 0);
    EXPECT_EQ(run.counts.written, 1);  // the regular face's file, rewritten; the bold one was fine
    const Run after = Start();
    EXPECT_EQ(after.counts.baked, 0) << "the rewritten file is good";
    ExpectSame(reference, after);
  }
}

TEST_F(GlyphCache, AFolderThatCannotBeWrittenOnlyCostsTheBakes) {
  std::ofstream(folder / "file") << "x";
  SetGlyphCacheFolder(folder / "file/glyphs");  // under a plain file: no folder can be made
  const Run run = Start();
  EXPECT_GT(run.counts.baked, 0);
  EXPECT_EQ(run.counts.written, 0);
  SetGlyphCacheFolder("");
  ExpectSame(Start(), run);
}

}  // namespace
