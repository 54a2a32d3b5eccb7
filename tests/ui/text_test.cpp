// Text measurement, wrapping, alignment, best fit, UTF-8 and a missing font.
#include <filesystem>

#include "support/temp_dir.h"
#include "ui/ui_fixture.h"

using namespace ui_test;

namespace {

// Lays out short strings and compares the results mostly with each other, not with fixed pixel
// counts, so the checks depend little on exact font metrics. MeasureText supplies the expected
// widths and heights, and LayoutText is then tested against them, glyph by glyph and line by line.
// The font directory is shared between tests, so this fixture sets it before each test, and the
// test that points it at an empty folder must set it again before it ends. A fatal failure in
// SetUp keeps the test body from running without fonts.
struct FontsRequired : testing::Test {
  void SetUp() override {
    SetFontDirectory("");
    ASSERT_TRUE(FontsAvailable()) << FontError();
  }
};

// The characters drawn on a line (spaces draw nothing, so they are not there).
std::string LineText(const TextLayout& layout, int line) {
  // Each codepoint is cut to one char, so this only suits ASCII text.
  std::string s;
  for (const PlacedGlyph& g : layout.glyphs)
    if (g.line == line) s += char(g.codepoint);
  return s;
}

TextStyle Style(float size, TextAnchor a = TextAnchor::UpperLeft, bool wrap = true) {
  TextStyle s;
  s.fontSize = size;
  s.alignment = a;
  s.wrap = wrap;
  return s;
}

}  // namespace

TEST_F(FontsRequired, MeasurementScalesWithSizeAndCountsLines) {
  const Vec2 one = MeasureText("Reload", 40);
  // Six letters at size 40 must come out between 40 and 240 units wide.
  EXPECT_GT(one.x, 40);
  EXPECT_LT(one.x, 6 * 40);
  EXPECT_NEAR(MeasureText("Reload", 80).x, one.x * 2, 0.01f);
  EXPECT_GT(MeasureText("Reload", 40, true).x, one.x) << "bold is wider";
  EXPECT_EQ(MeasureText("", 40), Vec2(0, 0));
  // Two lines are one line height taller than one; trailing spaces take no width.
  const Vec2 two = MeasureText("Reload\nReload", 40);
  // The width is that of the widest line, not the sum of both.
  EXPECT_FLOAT_EQ(two.x, one.x);
  EXPECT_GT(two.y, one.y * 1.8f);
  EXPECT_FLOAT_EQ(MeasureText("Reload   ", 40).x, one.x);
  // Kerning: "AV" is narrower than its letters apart.
  EXPECT_LT(MeasureText("AV", 40).x, MeasureText("A", 40).x + MeasureText("V", 40).x);
}

TEST_F(FontsRequired, WrappingBreaksAtSpacesAndCutsOnlyWordsThatCannotFit) {
  const float size = 30;
  const float word = MeasureText("Sniper", size).x;
  // The space is measured indirectly because trailing spaces count for nothing. If a word took 90
  // and the pair 190, the space would be 10; a width of 191 then holds both words and 189 forces a
  // break.
  const float space = MeasureText("Sniper Sniper", size).x - 2 * word;
  struct Case {
    const char* name;
    std::string text;
    float width;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"fits on one line", "Sniper Sniper", 2 * word + space + 1, {"Sniper Sniper"}},
      {"second word moves down", "Sniper Sniper", 2 * word + space - 1, {"Sniper", "Sniper"}},
      {"spaces at the break vanish", "Sniper    Sniper", word + 2, {"Sniper", "Sniper"}},
      {"explicit newlines kept, empty line too", "Sniper\n\nSniper", 1000, {"Sniper", "", "Sniper"}},
      {"a word wider than the line is cut", "Sniper", word * 0.6f, {"Sni", "per"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextLayout layout = LayoutText(c.text, Style(size), Rect{0, 0, c.width, 1000});
    // Fatal on mismatch, because the loop below indexes lineWidths by the expected line count.
    ASSERT_EQ(layout.lineWidths.size(), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      std::string expected = c.lines[i];
      // LineText never sees spaces, so "Sniper Sniper" has to be compared as "SniperSniper".
      std::erase(expected, ' ');
      EXPECT_EQ(LineText(layout, int(i)), expected);
      EXPECT_LE(layout.lineWidths[i], c.width + 0.01f);
    }
  }
  // Without wrapping nothing breaks and the text says it does not fit.
  const TextLayout unwrapped = LayoutText("Sniper Sniper", Style(size, TextAnchor::UpperLeft, false), Rect{0, 0, word, 1000});
  EXPECT_EQ(unwrapped.lineWidths.size(), 1u);
  // The rect is 1000 high, so only the width can make this fail to fit.
  EXPECT_FALSE(unwrapped.fits);
}

TEST_F(FontsRequired, NineAlignmentsPlaceTheBlockInTheRect) {
  const Rect rect{-200, -100, 400, 200};
  const float size = 40;
  const Vec2 block = MeasureText("Headshot", size);
  // Relies on TextAnchor running row by row from 0 to 8: a % 3 is the column and a / 3 the row, so
  // 5 is the middle row, right column.
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(EnumNames<TextAnchor>::names[a]);
    const TextLayout layout = LayoutText("Headshot", Style(size, TextAnchor(a)), rect);
    ASSERT_FALSE(layout.glyphs.empty());
    const float left = layout.glyphs.front().origin.x;
    // For a right column and a block 180 wide, left is -200 + 400 - 180 = 20.
    const float expectLeft = a % 3 == 0 ? rect.x : a % 3 == 1 ? rect.x + (rect.width - block.x) / 2 : rect.x + rect.width - block.x;
    EXPECT_NEAR(left, expectLeft, 0.01f);
    // The block's top is the baseline plus the ascent: compare baselines across rows instead.
    const float baseline = layout.glyphs.front().origin.y;
    // Y grows upward, so the top edge is y + height. A block 50 high in the middle row has its top
    // at -100 + (200 + 50) / 2 = 25.
    const float top = a / 3 == 0 ? rect.y + rect.height : a / 3 == 1 ? rect.y + (rect.height + block.y) / 2 : rect.y + block.y;
    // Negative here, since the baseline lies below a top at 0; that is why it is added to top.
    const float ascent = LayoutText("Headshot", Style(size), Rect{0, 0, 400, 0}).glyphs.front().origin.y;  // top at 0
    EXPECT_NEAR(baseline, top + ascent, 0.01f);
  }
}

TEST_F(FontsRequired, BestFitShrinksUntilTheTextFitsAndNoFurther) {
  TextStyle s = Style(80, TextAnchor::MiddleCenter);
  s.bestFit = true;
  s.minSize = 12;
  const Rect roomy{0, 0, 2000, 400};
  // Best fit only shrinks: with room to spare the size stays at the requested 80.
  EXPECT_FLOAT_EQ(LayoutText("MISSION COMPLETE", s, roomy).fontSize, 80);
  const Rect tight{0, 0, 300, 90};
  const TextLayout fit = LayoutText("MISSION COMPLETE", s, tight);
  EXPECT_LT(fit.fontSize, 80);
  EXPECT_GE(fit.fontSize, 12);
  EXPECT_TRUE(fit.fits);
  EXPECT_LE(fit.size.y, tight.height + 0.01f);
  // A quarter unit more and it would not fit any more.
  s.fontSize = fit.fontSize + 0.5f;
  // Best fit must be off, or the layout would shrink the text again and fit.
  s.bestFit = false;
  EXPECT_FALSE(LayoutText("MISSION COMPLETE", s, tight).fits);
  // Hopelessly small: keeps the minimum and says so.
  s.bestFit = true;
  s.fontSize = 80;
  const TextLayout tiny = LayoutText("MISSION COMPLETE", s, Rect{0, 0, 20, 5});
  EXPECT_FLOAT_EQ(tiny.fontSize, 12);
  EXPECT_FALSE(tiny.fits);
}

TEST_F(FontsRequired, Utf8TextAndBrokenBytes) {
  const TextLayout ok = LayoutText("Zürich ×2", Style(30, TextAnchor::UpperLeft, false), Rect{0, 0, 1000, 100});
  EXPECT_EQ(ok.glyphs.size(), 8u);  // the space draws nothing
  EXPECT_EQ(ok.glyphs[1].codepoint, 0xFCu);
  // 0xFF can never start a character, and E2 82 is a three-byte sequence cut short; each becomes
  // one U+FFFD, giving four glyphs. The literal is split because "\xffb" would be read as a single
  // hex escape.
  const TextLayout bad = LayoutText("a\xff" "b\xe2\x82", Style(30, TextAnchor::UpperLeft, false), Rect{0, 0, 1000, 100});
  ASSERT_EQ(bad.glyphs.size(), 4u);
  EXPECT_EQ(bad.glyphs[1].codepoint, 0xFFFDu);
  EXPECT_EQ(bad.glyphs[3].codepoint, 0xFFFDu);
}

struct TextComponent : UiFixture {};

TEST_F(TextComponent, PreferredSizeFollowsTheRectWidthWhenWrapping) {
  // This fixture does not derive from FontsRequired, so it checks for fonts itself.
  ASSERT_TRUE(FontsAvailable()) << FontError();
  Canvas* canvas = MakeCanvas("Canvas", 0, false);
  GameObject* o = GameObject::Create("Label", &canvas->transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {200, 50};
  auto* text = o->AddComponent<Text>();
  text->text = "Enemy helicopter spotted to the north";
  text->style.fontSize = 30;
  // The preferred width ignores wrapping, even though the rect is only 200 wide.
  EXPECT_FLOAT_EQ(text->PreferredWidth(), MeasureText(text->text, 30).x);
  const float wrapped = text->PreferredHeight();
  EXPECT_FLOAT_EQ(wrapped, MeasureText(text->text, 30, false, 200).y);
  // More than twice the single-line height shows that the text really wrapped, so the equality
  // above is not trivially true.
  EXPECT_GT(wrapped, MeasureText(text->text, 30).y * 2);
  text->style.wrap = false;
  EXPECT_FLOAT_EQ(text->PreferredHeight(), MeasureText(text->text, 30).y);
}

TEST(Fonts, AMissingFontNamesWhereItLookedAndDrawsNothing) {
  TempDir empty;
  SetFontDirectory(empty.path());
  // Emptied first so that the message found below comes from this failed load.
  Log::Clear();
  EXPECT_FALSE(FontsAvailable());
  const std::string error = FontError();
  EXPECT_NE(error.find(empty.path() + "/DejaVuSans.ttf"), std::string::npos) << error;
  EXPECT_TRUE(Log::Contains("DejaVuSans.ttf"));
  EXPECT_TRUE(LayoutText("Ammo", TextStyle{}, Rect{0, 0, 100, 100}).glyphs.empty());
  EXPECT_EQ(MeasureText("Ammo", 40), Vec2(0, 0));

  // The environment variable is the other way to point at a folder.
  SetFontDirectory("");
  setenv("LONGSHOT_FONT_DIR", empty.path().c_str(), 1);
  EXPECT_FALSE(FontsAvailable());
  // Environment variables outlive the test, so a leftover value could send later tests to the
  // empty folder.
  unsetenv("LONGSHOT_FONT_DIR");
  SetFontDirectory("");
  // An earlier failure must not stick: fonts load again once the directory is reset.
  EXPECT_TRUE(FontsAvailable()) << FontError();
}
