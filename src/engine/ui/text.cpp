// Text layout (wrapping, the nine alignments, best fit), measurement, and the Text and
// TextLabel3D components.
#include <cmath>

#include "engine/ui/ui_internal.h"

namespace eng {

using ui_detail::Font;
using ui_detail::Fonts;

namespace {

struct Line {
  size_t begin = 0, end = 0;  // code point range, trailing spaces excluded
  float width = 0;
};

struct Lines {
  std::vector<Line> lines;
  float maxWidth = 0;
  bool brokeWord = false;  // a word longer than the width had to be cut
};

// Widths of any run in O(1): prefix sums of advance + kerning with the previous character.
struct Metrics {
  std::vector<float> prefix;  // prefix[i] = sum over j < i of (kern[j] + advance[j])
  std::vector<float> kern;    // kerning between i-1 and i
  Metrics(Font& font, const std::vector<uint32_t>& cps) : prefix(cps.size() + 1, 0), kern(cps.size(), 0) {
    const ui_detail::GlyphInfo* prev = nullptr;
    for (size_t i = 0; i < cps.size(); ++i) {
      const auto& g = font.Glyph(cps[i]);
      if (prev && cps[i] != '\n' && cps[i - 1] != '\n') kern[i] = font.Kern(*prev, g);
      prefix[i + 1] = prefix[i] + kern[i] + g.advance;
      prev = &g;
    }
  }
  // Advance width of [begin, end) in em: the kerning into `begin` belongs to the previous run.
  float Width(size_t begin, size_t end) const { return end > begin ? prefix[end] - prefix[begin] - kern[begin] : 0; }
};

size_t TrimEnd(const std::vector<uint32_t>& cps, size_t begin, size_t end) {
  while (end > begin && cps[end - 1] == ' ') --end;
  return end;
}

// Greedy line breaking: words move whole to the next line; a word wider than the line is cut
// between characters. `width` is in em (the rect width over the font size).
Lines BreakLines(Font& font, const std::vector<uint32_t>& cps, bool wrap, float width) {
  Lines out;
  if (cps.empty()) return out;
  const Metrics metrics(font, cps);
  size_t paraBegin = 0;
  constexpr float kSlack = 1e-4f;
  while (paraBegin <= cps.size()) {
    size_t paraEnd = paraBegin;
    while (paraEnd < cps.size() && cps[paraEnd] != '\n') ++paraEnd;
    size_t i = paraBegin;
    bool firstOfParagraph = true;
    while (i < paraEnd || firstOfParagraph) {
      firstOfParagraph = false;
      const size_t lineBegin = i;
      size_t j = i;
      while (j < paraEnd) {
        size_t k = j;
        while (k < paraEnd && cps[k] != ' ') ++k;  // word [j, k)
        size_t m = k;
        while (m < paraEnd && cps[m] == ' ') ++m;  // its spaces [k, m)
        if (wrap && metrics.Width(lineBegin, k) > width + kSlack) {
          if (j > lineBegin) break;  // the word starts the next line
          // The word alone is too wide: keep as many characters as fit (at least one).
          size_t c = j + 1;
          while (c < k && metrics.Width(lineBegin, c + 1) <= width + kSlack) ++c;
          j = c;
          out.brokeWord = true;
          break;
        }
        j = m;
      }
      Line line;
      line.begin = lineBegin;
      line.end = TrimEnd(cps, lineBegin, j);
      line.width = metrics.Width(line.begin, line.end);
      out.maxWidth = std::max(out.maxWidth, line.width);
      out.lines.push_back(line);
      i = j;
      // Spaces at a wrap point vanish instead of indenting the next line.
      while (i < paraEnd && cps[i] == ' ' && wrap) ++i;
    }
    if (paraEnd >= cps.size()) break;
    paraBegin = paraEnd + 1;
  }
  return out;
}

float LineHeightEm(const Font& f, float lineSpacing) { return (f.ascent - f.descent + f.lineGap) * lineSpacing; }

float BlockHeightEm(const Font& f, size_t lines, float lineSpacing) {
  if (lines == 0) return 0;
  return float(lines - 1) * LineHeightEm(f, lineSpacing) + (f.ascent - f.descent);
}

struct Trial {
  Lines lines;
  Vec2 size{0};
  bool fits = true;
};

Trial TryAt(Font& font, const std::vector<uint32_t>& cps, const TextStyle& style, const Rect& rect, float size) {
  Trial t;
  const float widthEm = size > 0 ? rect.width / size : 0;
  t.lines = BreakLines(font, cps, style.wrap, widthEm);
  t.size = {t.lines.maxWidth * size, BlockHeightEm(font, t.lines.lines.size(), style.lineSpacing) * size};
  constexpr float kEps = 0.01f;
  t.fits = t.size.y <= rect.height + kEps && (style.wrap ? !t.lines.brokeWord : t.size.x <= rect.width + kEps);
  return t;
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextStyle& style, const Rect& rect) {
  TextLayout out;
  out.fontSize = style.fontSize;
  out.bold = style.bold;
  Fonts& fonts = Fonts::Get();
  if (!fonts.Ensure() || style.fontSize <= 0) return out;
  Font& font = fonts.Face(style.bold);
  const std::vector<uint32_t> cps = ui_detail::DecodeUtf8(text);

  float size = style.fontSize;
  Trial trial = TryAt(font, cps, style, rect, size);
  if (style.bestFit && !trial.fits) {
    // The largest size that fits, to a quarter unit, by bisection between minSize and fontSize.
    float lo = std::min(style.minSize, style.fontSize), hi = style.fontSize;
    Trial best = TryAt(font, cps, style, rect, lo);
    if (best.fits) {
      while (hi - lo > 0.25f) {
        const float mid = (lo + hi) * 0.5f;
        Trial t = TryAt(font, cps, style, rect, mid);
        if (t.fits) { lo = mid; best = std::move(t); }
        else hi = mid;
      }
    }
    size = lo;
    trial = std::move(best);
  }
  out.fontSize = size;
  out.size = trial.size;
  out.fits = trial.fits;

  const int col = int(style.alignment) % 3, row = int(style.alignment) / 3;
  float top = 0;
  if (row == 0) top = rect.y + rect.height;
  else if (row == 1) top = rect.y + rect.height * 0.5f + trial.size.y * 0.5f;
  else top = rect.y + trial.size.y;
  const float lineStep = LineHeightEm(font, style.lineSpacing) * size;
  for (size_t li = 0; li < trial.lines.lines.size(); ++li) {
    const Line& line = trial.lines.lines[li];
    const float w = line.width * size;
    out.lineWidths.push_back(w);
    float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) * 0.5f : rect.x + rect.width - w;
    const float baseline = top - font.ascent * size - float(li) * lineStep;
    const ui_detail::GlyphInfo* prev = nullptr;
    for (size_t i = line.begin; i < line.end; ++i) {
      const auto& g = font.Glyph(cps[i]);
      if (prev) x += font.Kern(*prev, g) * size;
      if (!g.empty) out.glyphs.push_back({cps[i], {x, baseline}, int(li)});
      x += g.advance * size;
      prev = &g;
    }
  }
  return out;
}

Vec2 MeasureText(std::string_view text, float fontSize, bool bold, float wrapWidth, float lineSpacing) {
  Fonts& fonts = Fonts::Get();
  if (!fonts.Ensure() || fontSize <= 0) return {0, 0};
  Font& font = fonts.Face(bold);
  const auto cps = ui_detail::DecodeUtf8(text);
  Lines lines = BreakLines(font, cps, wrapWidth > 0, wrapWidth / fontSize);
  return {lines.maxWidth * fontSize, BlockHeightEm(font, lines.lines.size(), lineSpacing) * fontSize};
}

// ---- Text ----

void Text::Read(Fields& f) {
  Graphic::Read(f);
  f("text", text);
  f("fontSize", style.fontSize);
  f("bold", style.bold);
  f("alignment", style.alignment);
  f("wrap", style.wrap);
  f("lineSpacing", style.lineSpacing);
  f("bestFit", style.bestFit);
  f("minSize", style.minSize);
  f("outlineWidth", outlineWidth);
  f("outlineColor", outlineColor);
  f("shadowColor", shadowColor);
  f("shadowOffset", shadowOffset);
  if (style.fontSize <= 0) f.Error("fontSize must be above 0");
}

Vec2 Text::MeasureAt(Measured& m, float wrapWidth) const {
  const uint64_t fonts = Fonts::Get().atlas.generation * 2 + (Fonts::Get().regular.loaded() ? 1 : 0);
  if (m.fonts != fonts || m.wrapWidth != wrapWidth || m.text != text || !(m.style == style)) {
    m.size = MeasureText(text, style.fontSize, style.bold, wrapWidth, style.lineSpacing);
    m.text = text;
    m.style = style;
    m.wrapWidth = wrapWidth;
    m.fonts = Fonts::Get().atlas.generation * 2 + (Fonts::Get().regular.loaded() ? 1 : 0);
  }
  return m.size;
}

float Text::PreferredWidth() const { return MeasureAt(measuredUnbroken_, 0).x; }

float Text::PreferredHeight() const {
  const RectTransform* rt = rectTransform();
  return PreferredHeightAt(rt ? rt->rect().width : 0);
}

float Text::PreferredHeightAt(float width) const {
  if (!style.wrap) width = 0;
  // A zero-width rect would put every character on its own line; measure unbroken instead.
  return MeasureAt(width > 0 ? measuredWrapped_ : measuredUnbroken_, width > 0 ? width : 0).y;
}

const TextLayout& Text::Layout() const {
  const RectTransform* rt = rectTransform();
  return LayoutIn(rt ? rt->rect() : Rect{0, 0, 0, 0});
}

const TextLayout& Text::LayoutIn(const Rect& r) const {
  // Laid out again only when something it depends on changed: most labels sit still.
  const uint64_t fonts = Fonts::Get().atlas.generation * 2 + (Fonts::Get().regular.loaded() ? 1 : 0);
  if (cacheFonts_ != fonts || cacheText_ != text || !(cacheStyle_ == style) || !(cacheRect_ == r)) {
    cache_ = LayoutText(text, style, r);
    cacheText_ = text;
    cacheStyle_ = style;
    cacheRect_ = r;
    cacheFonts_ = Fonts::Get().atlas.generation * 2 + (Fonts::Get().regular.loaded() ? 1 : 0);
  }
  return cache_;
}

void Text::Populate(UiMeshBuilder& mesh) {
  if (text.empty()) return;
  const TextLayout& layout = mesh.rect ? LayoutIn(*mesh.rect) : Layout();
  if (layout.glyphs.empty()) return;
  const Color c = mesh.Tinted(*this);
  const float em = layout.fontSize;
  // The atlas spreads distances over kPadding raster pixels; an outline past that would clip.
  const float maxOutline = (ui_detail::GlyphAtlas::kPadding - 1.5f) / ui_detail::GlyphAtlas::kEmPixels;
  const float outlineEm = outlineWidth > 0 && outlineColor.a > 0 ? std::min(outlineWidth / em, maxOutline) : 0;
  if (shadowColor.a > 0) {
    // The shadow is the outlined silhouette, slightly soft, fading with the text.
    const Vec4 sc{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * c.a};
    mesh.TextQuads(layout, sc, outlineEm, sc, 0.04f, material.desaturation, shadowOffset);
  }
  const Vec4 oc{outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * c.a};
  mesh.TextQuads(layout, c.ToVec4(), outlineEm, oc, 0, material.desaturation, {0, 0});
}

// ---- TextLabel3D ----

void TextLabel3D::Read(Fields& f) {
  f("text", text);
  f("color", color);
  f("worldSize", worldSize);
  f("pixelSize", pixelSize);
  f("bold", bold);
  f("outlineWidth", outlineWidth);
  f("outlineColor", outlineColor);
  f("offset", offset);
  f("faceCamera", faceCamera);
  f("depthTest", depthTest);
}

LONGSHOT_COMPONENT(Text);
LONGSHOT_COMPONENT(TextLabel3D);

}  // namespace eng
