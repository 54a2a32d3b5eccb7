/*
 * Checks the sound synthesiser by rendering recipes written as JSON and measuring the samples that
 * come out. A recipe goes through Render, which reads it into a clip and gathers the reading
 * errors; the tests then ask the clip for its length or samples and hand the samples to Signal for
 * peak, RMS, pitch or brightness. Tables of cases drive most tests, and no state passes from one
 * case to the next. The order of calls matters where a test asks for the length before the
 * samples, since the samples are made on first use. The last test runs the same checks over the
 * recipe files in the data folder.
 */
#include "support/paths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/signal.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/json.h"

using namespace eng;
using audio_test::Signal;

namespace {

// The outcome of reading one recipe. The clip is there even when reading failed, so look at errors
// before trusting its samples.
struct Synth {
  std::unique_ptr<SoundRecipe> clip = std::make_unique<SoundRecipe>();
  std::vector<std::string> errors;
};

// Only reads the recipe: the clip makes its samples later, when a test first asks for them. The
// errors are copied out because the context that gathers them ends with this call. The file name
// matters only to the messages, which begin with it.
Synth Render(const Json& recipe, const std::string& file = "recipes.json") {
  Synth s;
  LoadContext ctx;
  ctx.file = file;
  Fields f(recipe, "", ctx);
  s.clip->Read(f);
  s.errors = ctx.errors;
  return s;
}

Json Parse(const char* text) { return Json::parse(text); }

}  // namespace

TEST(SynthTest, RendersTheSameLevelledSoundEveryTime) {
  struct Case {
    const char* what;
    const char* recipe;
    float peak;
  };
  // Recipes that set no peak are expected at 0.9, the others at the peak they name, however loud
  // their layers or effects are.
  const Case cases[] = {
      {"plain tone", R"({"layers": [{"wave": "sine", "freq": 440, "length": 0.2}]})", 0.9f},
      {"filtered noise burst", R"({"peak": 0.7, "layers": [{"wave": "noise", "envelope": {"shape": "exp", "decay": 0.2},
          "filters": [{"type": "lowpass", "freq": [4000, 300]}], "drive": 2}]})", 0.7f},
      {"chords and effects", R"({"rate": 22050, "layers": [{"wave": "saw", "tempo": 140, "notes": "C4+E4+G4:1 r:0.5 A3:1:0.5",
          "vibrato": {"rate": 5, "depth": 0.2}}], "echo": {"delay": 0.1}, "reverb": {"time": 0.5}})", 0.9f},
      {"voice", R"({"layers": [{"wave": "saw", "freq": [260, 170], "length": 0.3, "jitter": 0.6,
          "formants": [{"freq": [750, 600], "q": 6}, {"freq": 1200, "q": 8, "gain": 0.6}]}]})", 0.9f},
      {"loud layers mixed", R"({"peak": 1, "layers": [{"wave": "square", "length": 0.1, "volume": 4},
          {"wave": "triangle", "length": 0.1, "volume": 4, "tremolo": {"rate": 20, "depth": 1}}]})", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two clips are read and rendered separately. Comparing one clip with itself would prove
    // nothing, as it keeps the samples it has made.
    Synth a = Render(Parse(c.recipe)), b = Render(Parse(c.recipe));
    // A failed ASSERT leaves the whole test, not just this case, so the later cases of the table
    // are not run.
    ASSERT_TRUE(a.errors.empty()) << a.errors.front();
    EXPECT_EQ(a.clip->samples(), b.clip->samples());
    // Signal assumes 44100 here although one recipe runs at 22050. That does no harm, because Peak
    // and Rms never use the rate.
    const Signal s(a.clip->samples());
    EXPECT_NEAR(s.Peak(), c.peak, 1e-5f);
    // Not covered by the line above: for a peak of 1 its tolerance would let 1.000005 through.
    EXPECT_LE(s.Peak(), 1.0f);
    // A single full-scale spike in silence would meet the peak checks; the RMS floor rules it out.
    EXPECT_GT(s.Rms(), 0.02f);
  }
}

TEST(SynthTest, LengthFollowsTheEnvelopesNotesAndLoop) {
  struct Case {
    const char* what;
    const char* recipe;
    float seconds, tolerance;
  };
  // The expected seconds are sums of the fields. At tempo 120 a beat lasts 0.5 s, so three beats
  // and a 0.05 s release give 1.55. The last of four repeats starts at 3 * 0.25 = 0.75 and adds
  // 0.05 + 0.01, giving 0.81. The odd lengths fall between samples (0.33371 * 22050 is about
  // 7358.3), hence a tolerance of about two samples at that rate.
  const Case cases[] = {
      {"ADSR holds then releases", R"({"layers": [{"length": 0.2, "envelope": {"release": 0.1}}]})", 0.3f, 0.002f},
      {"a late start adds up", R"({"layers": [{"start": 0.25, "length": 0.2, "envelope": {"release": 0.1}}]})", 0.55f, 0.002f},
      {"exp decay dies away at -60 dB", R"({"layers": [{"envelope": {"shape": "exp", "attack": 0.01, "decay": 0.25}}]})", 0.26f, 0.01f},
      {"notes at a tempo", R"({"layers": [{"tempo": 120, "gate": 1, "notes": "C4:1 r:1 E4:1", "envelope": {"release": 0.05}}]})",
       1.55f, 0.002f},
      {"repeats", R"({"layers": [{"length": 0.05, "repeat": {"count": 4, "every": 0.25}, "envelope": {"release": 0.01}}]})",
       0.81f, 0.002f},
      {"a length cuts", R"({"length": 0.5, "layers": [{"length": 2}]})", 0.5f, 1e-4f},
      {"a loop is exactly its period", R"({"loop": true, "length": 1.0, "layers": [{"length": 1.5, "envelope": {"release": 0.4}}],
          "reverb": {"time": 1}})", 1.0f, 1e-4f},
      {"an odd length at the low rate", R"({"rate": 22050, "length": 0.33371, "layers": [{"length": 2}]})", 0.33371f, 1e-4f},
      {"an odd loop period", R"({"loop": true, "length": 0.77713, "layers": [{"length": 0.2}], "echo": {"delay": 0.3}})",
       0.77713f, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The length is asked before the sound is made, as a headless run does; it must be the
    // length of the samples made afterwards to the sample.
    Synth s = Render(Parse(c.recipe));
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    const float before = s.clip->length();
    EXPECT_NEAR(before, c.seconds, c.tolerance);
    // Exact equality works only because the division is done in double and then narrowed to float;
    // dividing in float could differ in the last bit.
    EXPECT_EQ(before, float(double(s.clip->samples().size()) / s.clip->frequency()));
  }
}

TEST(SynthTest, PitchFollowsFreqSweepsAndNotes) {
  struct Case {
    const char* what;
    const char* recipe;
    float from, to;  // seconds of the stretch measured
    float hz;
  };
  // The sweep figures expect equal ratios in equal times: 200 * 4^0.025 is about 207 at the middle
  // of the first 0.05 s, where a straight line would give 215 and miss the 3% tolerance. The A4
  // case also sets freq to 1000, which the note must override.
  const Case cases[] = {
      {"a tone", R"({"layers": [{"freq": 441, "length": 1}]})", 0.1f, 0.9f, 441},
      {"a sweep starts low", R"({"layers": [{"freq": [200, 800], "length": 1, "sweepTime": 1}]})", 0.0f, 0.05f, 207},
      {"and ends high", R"({"layers": [{"freq": [200, 800], "length": 1, "sweepTime": 1}]})", 0.95f, 1.0f, 773},
      {"A4 is 440", R"({"layers": [{"tempo": 60, "notes": "A4:1", "freq": 1000}]})", 0.1f, 0.8f, 440},
      {"C5 after a rest", R"({"layers": [{"tempo": 60, "notes": "r:1 C5:1"}]})", 1.1f, 1.8f, 523.25f},
      {"repeats climb", R"({"layers": [{"freq": 300, "length": 0.4, "repeat": {"count": 2, "every": 0.5, "pitch": 2}}]})",
       0.55f, 0.85f, 600},
      {"a bend of an octave down", R"({"layers": [{"freq": 800, "bend": -12, "sweepTime": 0.1, "length": 1}]})", 0.3f, 0.9f, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Synth s = Render(Parse(c.recipe));
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    // Slice and Frequency turn seconds into samples and back, so here the clip's real rate has to
    // be passed.
    const Signal sig(s.clip->samples(), s.clip->frequency());
    // 3% is about half a semitone, so a note one semitone off fails.
    EXPECT_NEAR(sig.Slice(c.from, c.to).Frequency(), c.hz, c.hz * 0.03f);
  }
}

TEST(SynthTest, FiltersAndRestsShapeTheSound) {
  // Wraps one filter in a half-second noise recipe, so that the three sounds differ only in their
  // filter.
  auto noise = [](const char* filter) {
    return Render(Parse((std::string(R"({"layers": [{"wave": "noise", "length": 0.5, "filters": [)") + filter + "]}]}").c_str()));
  };
  Synth low = noise(R"({"type": "lowpass", "freq": 400})");
  Synth high = noise(R"({"type": "highpass", "freq": 6000})");
  Synth band = noise(R"({"type": "bandpass", "freq": 1500, "q": 8})");
  ASSERT_TRUE(low.errors.empty() && high.errors.empty() && band.errors.empty());
  // The share of the energy in sample-to-sample change is a measure of brightness.
  const float lowBright = Signal(low.clip->samples()).Brightness();
  const float highBright = Signal(high.clip->samples()).Brightness();
  const float bandBright = Signal(band.clip->samples()).Brightness();
  EXPECT_LT(lowBright, 0.1f);
  EXPECT_GT(highBright, 1.3f);
  EXPECT_GT(bandBright, lowBright);
  EXPECT_LT(bandBright, highBright);
  // PowerAt depends on the rate, so this needs the recipe, which names none, to render at the
  // 44100 Signal assumes. The frequencies compared lie an octave below and above the band's
  // centre.
  const Signal resonant(band.clip->samples());
  EXPECT_GT(resonant.PowerAt(1500), 10 * resonant.PowerAt(750));
  EXPECT_GT(resonant.PowerAt(1500), 10 * resonant.PowerAt(3000));

  // A rest is silence between the notes.
  Synth rest = Render(Parse(R"({"layers": [{"tempo": 60, "notes": "A4:1 r:1 A4:1", "envelope": {"release": 0.05}}]})"));
  const Signal s(rest.clip->samples(), rest.clip->frequency());
  // At tempo 60 the rest runs from 1 s to 2 s. The slice starts late enough for the first note's
  // 0.05 s release to end, and stops before the next note.
  EXPECT_LT(s.Slice(1.1f, 1.9f).Peak(), 1e-4f);
  // Shows that the sound goes on after the rest, so the silence above is not just the end of the
  // clip.
  EXPECT_GT(s.Slice(2.1f, 2.5f).Rms(), 0.3f);
}

TEST(SynthTest, LoopsJoinWithoutAClick) {
  // In each recipe something is still sounding when the period ends: the last beat, for one,
  // starts at 0.75 s and decays for 0.3 s, to 1.05 s in a loop of 1 s.
  const char* loops[] = {
      // a drone whose release rings past the end
      R"({"loop": true, "length": 1, "layers": [{"wave": "saw", "freq": 110, "length": 1, "envelope": {"attack": 0.1, "release": 0.1}}]})",
      // beats whose last one rings over the end, through a reverb
      R"({"loop": true, "length": 1, "rate": 22050, "layers": [{"freq": [120, 50], "envelope": {"shape": "exp", "decay": 0.3},
          "repeat": {"count": 4, "every": 0.25}}], "reverb": {"time": 1.5, "mix": 0.4}})",
      // a chord held into the end
      R"({"loop": true, "length": 2, "layers": [{"wave": "triangle", "tempo": 120, "notes": "C4+E4+G4:4", "gate": 1,
          "envelope": {"attack": 0.2, "release": 0.2}}]})",
  };
  for (const char* recipe : loops) {
    SCOPED_TRACE(recipe);
    Synth s = Render(Parse(recipe));
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    // The limit scales with the loop's own movement: with a step RMS of 0.02 the join may jump by
    // 0.081. Neither figure depends on the rate.
    const Signal sig(s.clip->samples());
    // Across the join the wave moves no more than it does from one sample to the next anywhere.
    EXPECT_LE(sig.JoinStep(), 4 * sig.StepRms() + 1e-3f);
  }
}

TEST(SynthTest, RefusesBadFieldsNamingFileAndPointer) {
  struct Case {
    const char* recipe;
    const char* pointer;
    const char* says;
  };
  // Pointers count array items from 0, but the message about notes counts tokens from 1, so H2:1
  // is token 2. A missing field is reported at the place where it belongs.
  const Case cases[] = {
      {R"({"layers": [{"wave": "sinus", "length": 1}]})", "/layers/0/wave", "unknown value"},
      {R"({"layers": [{"frq": 440, "length": 1}]})", "/layers/0/frq", "unknown field"},
      {R"({"layers": [{"freq": 40000, "length": 1}]})", "/layers/0/freq", "must be within"},
      {R"({"layers": [{"freq": [200, "x"], "length": 1}]})", "/layers/0/freq/1", "expected a number"},
      {R"({"layers": [{"length": 1, "filters": [{"type": "notch"}]}]})", "/layers/0/filters/0/type", "unknown value"},
      {R"({"layers": [{"length": 1, "filters": [{"q": 0}]}]})", "/layers/0/filters/0/q", "must be within"},
      {R"({"layers": [{"envelope": {"shape": "exp"}}]})", "/layers/0/envelope/decay", "needs a decay"},
      {R"({"layers": [{"wave": "saw"}]})", "/layers/0/length", "needs a length"},
      {R"({"layers": [{"notes": "C4:1 H2:1"}]})", "/layers/0/notes", "token 2 \"H2:1\""},
      {R"({"layers": [{"notes": "C4:0"}]})", "/layers/0/notes", "beats must be"},
      {R"({"layers": [{"notes": "C4", "length": 1}]})", "/layers/0/length", "takes its length from them"},
      {R"({"layers": [{"length": 1, "tremolo": {"depth": 2}}]})", "/layers/0/tremolo/depth", "within 0..1"},
      {R"({"layers": [{"length": 1, "repeat": {"count": 0}}]})", "/layers/0/repeat/count", "within 1..256"},
      {R"({"loop": true, "layers": [{"length": 1}]})", "/length", "looping recipe needs its length"},
      {R"({"rate": 48000, "layers": [{"length": 1}]})", "/rate", "22050 or 44100"},
      {R"({"layers": []})", "/layers", "at least one layer"},
      {R"({"name": "x"})", "/layers", "missing field"},
      {R"({"layers": [{"length": 1}], "echo": {"feedback": 1.2}})", "/echo/feedback", "must be within"},
      {R"({"layers": [{"length": 1, "volume": 0}]})", "/", "renders silence"},
      {R"({"layers": [{"notes": "C4:1:0 E4:1:0"}, {"length": 1, "volume": 0}]})", "/", "renders silence"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    // The errors are taken right after reading, so even a recipe that renders silence has to be
    // refused there, before its samples are asked for.
    Synth s = Render(Parse(c.recipe), "sounds/bad.json");
    ASSERT_FALSE(s.errors.empty());
    const std::string expected = std::string("sounds/bad.json: ") + c.pointer + ": ";
    bool found = false;
    // One mistake may bring several messages, so any of them may match, but file and pointer must
    // stand at its very start.
    for (const std::string& e : s.errors) found = found || (e.rfind(expected, 0) == 0 && e.find(c.says) != std::string::npos);
    EXPECT_TRUE(found) << "got: " << s.errors.front();
    // A refused recipe can still be asked for its samples, and gives none.
    EXPECT_TRUE(s.clip->samples().empty());
  }
}

// The shipped packs: every recipe loads, sounds, stays within 0 dBFS and loops cleanly.
TEST(SynthTest, ShippedRecipesLoadAndSoundRight) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(SourceDir()) / "data/assets/sounds";
  int recipes = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    Json file = Json::parse(text.str());
    // A file may hold one asset or a list; a single one is wrapped so that the loop below handles
    // both.
    if (!file.is_array()) file = Json::array({file});
    for (const Json& asset : file) {
      if (asset.value("type", "") != "SoundRecipe") continue;
      ++recipes;
      SCOPED_TRACE(asset.value("name", "?"));
      Synth s = Render(asset, entry.path().string());
      ASSERT_TRUE(s.errors.empty()) << s.errors.front();
      // Made on first use, after the length was asked: the very samples the synthesiser makes
      // straight from the recipe, bit for bit, and the length asked first is theirs.
      LoadContext ctx;
      // Reads the asset a second time with a context of its own, to reach the synthesiser without
      // going through the clip.
      Fields f(asset, "", ctx);
      synth::Recipe recipe;
      ASSERT_TRUE(synth::ReadRecipe(f, recipe));
      const std::vector<float> eager = synth::Render(recipe);
      // Must stay ahead of the first samples() call, or it would no longer test the length worked
      // out before rendering.
      const float lengthFirst = s.clip->length();
      ASSERT_EQ(s.clip->samples().size(), eager.size());
      // The size check above keeps this comparison inside both buffers. Comparing bytes is
      // stricter than comparing floats: 0 and -0 count as different.
      EXPECT_EQ(std::memcmp(s.clip->samples().data(), eager.data(), eager.size() * sizeof(float)), 0);
      EXPECT_EQ(lengthFirst, float(double(eager.size()) / recipe.rate));
      const Signal sig(s.clip->samples());
      EXPECT_LE(sig.Peak(), 1.0f);
      EXPECT_GT(sig.Rms(), 0.01f);
      EXPECT_GT(s.clip->length(), 0.02f);
      EXPECT_LE(s.clip->length(), 16.0f);
      if (asset.value("loop", false)) {
        EXPECT_LE(sig.JoinStep(), 4 * sig.StepRms() + 1e-3f);
      }
    }
  }
  // Without this, a folder holding no recipes would pass with nothing checked.
  EXPECT_GT(recipes, 0);
}
