/*
 * Tests how a SoundHolder turns a pack name into a playing AudioSource, and then the sounds that
 * ship with the game. The first fixture builds packs in code over clips of known length, so
 * choice, pitch, parent and lifetime can be checked by stepping the world. The second copies the
 * sound assets to a temporary folder, loads them from there and checks each expected pack, then
 * adds broken files one at a time to see the load refused.
 */
#include "support/paths.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "game/services/sound_holder.h"

using namespace eng;
using game::AudioOption;
using game::SoundHolder;
using game::SoundPack;

namespace {

constexpr float kFrame = 1 / 60.f;

// A scene with a main camera, and a holder built by code over clips of known lengths.
class SoundHolderTest : public testing::Test {
 protected:
  // OpenAL Soft's null driver lets the tests run without a sound device. The fixed seed makes the
  // random choices and pitches repeat from run to run.
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    Random::Seed(7);
    world.RegisterSceneJson("Field", Json::parse(R"({"objects": [
        {"name": "Squad"},
        {"name": "Heli", "children": [{"name": "Main Camera", "tag": "MainCamera"}]}]})"));
    ASSERT_TRUE(world.LoadSceneNow("Field"));
    camera = GameObject::Find("Main Camera");
  }

  // Makes a constant signal at 44100 samples a second, so 0.5 s is 22050 samples. The fixture owns
  // the clip; the returned pointer stays valid as the vector grows, because only the unique_ptrs
  // move.
  AudioClip* Clip(const std::string& name, float seconds) {
    clips.push_back(AudioClip::FromSamples(name, std::vector<float>(size_t(seconds * 44100), 0.1f)));
    return clips.back().get();
  }
  // Sets the clip references directly, with no asset lookup, which also lets a test pass a null
  // clip.
  static SoundPack Pack(const std::string& name, std::vector<std::pair<AudioClip*, float>> options) {
    SoundPack p;
    p.name = name;
    for (auto [clip, volume] : options) {
      AudioOption o;
      o.clip.ptr = clip;
      o.volume = volume;
      p.options.push_back(o);
    }
    return p;
  }
  size_t ObjectCount() const {
    size_t n = 0;
    world.ForEachObject([&](GameObject*) { ++n; }, true);
    return n;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  // Members are destroyed in reverse order, so this must stay declared above the world.
  std::vector<std::unique_ptr<AudioClip>> clips;  // outlive the world's sources
  World world;
  GameObject* camera = nullptr;
  SoundHolder holder;
};

}  // namespace

TEST_F(SoundHolderTest, PlaysAnOptionOnANewObjectUnderTheMainCamera) {
  AudioClip* shot = Clip("shot", 0.5f);
  holder.soundPacks = {Pack("Shot", {{shot, 0.8f}})};
  AudioSource* s = holder.PlayFromSoundPack("Shot");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name, "AudioPlayer");
  EXPECT_EQ(s->transform().parent(), &camera->transform);
  EXPECT_EQ(s->clip, shot);
  EXPECT_FLOAT_EQ(s->volume, 0.8f);
  EXPECT_FALSE(s->loop);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SoundHolderTest, WithoutAMainCameraThePlayerIsARootObject) {
  // Without the tag the object no longer counts as the main camera, though it is still in the
  // scene.
  camera->tag = "Untagged";
  holder.soundPacks = {Pack("Click", {{Clip("click", 0.05f), 1}})};
  AudioSource* s = holder.PlayFromSoundPack("Click");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->transform().parent(), nullptr);
  EXPECT_EQ(s->gameObject()->scene(), world.ActiveScene());
}

// A name must match exactly: wrong case or a trailing space finds nothing. "Empty" is listed twice
// and its first pack has no options, so the search must not go on to the second, which could play.
TEST_F(SoundHolderTest, FailuresReturnNothingSilentlyAndCreateNothing) {
  AudioClip* clip = Clip("hit", 0.2f);
  holder.soundPacks = {Pack("Hit", {{clip, 1}}), Pack("Empty", {}), Pack("Empty", {{clip, 1}}),
                       Pack("No Clip", {{nullptr, 1}})};
  const char* names[] = {"Missing", "hit", "Hit ", "", "Empty", "No Clip"};
  const size_t before = ObjectCount();
  // Cleared here so that only lines written by the calls below are counted.
  Log::Clear();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(holder.PlayFromSoundPack(name), nullptr);
    EXPECT_EQ(holder.PlayFromSoundPack(name, true, true), nullptr);
  }
  EXPECT_EQ(ObjectCount(), before);
  EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(SoundHolderTest, ANameTwiceUsesTheFirstPackOnly) {
  AudioClip* first = Clip("first", 0.2f);
  holder.soundPacks = {Pack("Shot", {{first, 1}}), Pack("Shot", {{Clip("second", 0.2f), 1}})};
  // If the two packs were drawn from equally, twenty picks in a row from the first would happen
  // about once in a million runs.
  for (int i = 0; i < 20; ++i) {
    AudioSource* s = holder.PlayFromSoundPack("Shot");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, first);
  }
}

// Three equal options over 300 draws give about 100 each with a standard deviation near 8, so the
// bound of 60 leaves wide room for chance but still catches a neglected option.
TEST_F(SoundHolderTest, EveryOptionGetsChosen) {
  std::map<AudioClip*, int> chosen;
  holder.soundPacks = {Pack("Scream", {{Clip("a", 0.1f), 1}, {Clip("b", 0.1f), 1}, {Clip("c", 0.1f), 1}})};
  for (int i = 0; i < 300; ++i) ++chosen[holder.PlayFromSoundPack("Scream")->clip];
  ASSERT_EQ(chosen.size(), 3u);
  for (auto [clip, n] : chosen) EXPECT_GT(n, 60) << clip->name;  // about 100 each
}

TEST_F(SoundHolderTest, PitchVariesWithinATenthEitherWayOnlyWhenAsked) {
  holder.soundPacks = {Pack("Shot", {{Clip("shot", 0.1f), 1}})};
  struct Case {
    bool pitch;
    bool loop;
  };
  for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop);
    // Both start outside the possible pitches, so the first draw replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 200; ++i) {
      const float p = holder.PlayFromSoundPack("Shot", c.loop, c.pitch)->pitch;
      lo = std::min(lo, p);
      hi = std::max(hi, p);
    }
    if (c.pitch) {
      EXPECT_GE(lo, 0.9f);
      EXPECT_LE(hi, 1.1f);
      // The full range is 0.2 wide, and 200 draws should cover more than 0.15 of it.
      EXPECT_GT(hi - lo, 0.15f);  // spread over the range, not one fixed offset
    } else {
      EXPECT_EQ(lo, 1);
      EXPECT_EQ(hi, 1);
    }
  }
}

// The Ref turns false once the player is destroyed, so it serves as the test of life. The frame
// counts stop just before and just after the clip's 0.5 s.
TEST_F(SoundHolderTest, AOneShotLivesForTheClipLengthInGameTime) {
  holder.soundPacks = {Pack("Shot", {{Clip("shot", 0.5f), 1}})};
  Ref<AudioSource> s = holder.PlayFromSoundPack("Shot");
  ASSERT_TRUE(s);
  Frames(29);  // 0.483 s
  EXPECT_TRUE(s);
  Frames(2);  // 0.517 s
  EXPECT_FALSE(s);

  // Slow motion stretches it; a stopped clock keeps it for good.
  Ref<AudioSource> slow = holder.PlayFromSoundPack("Shot");
  // Each frame now adds 1/120 s of game time: 58 frames give 0.483 s, and the four after them
  // bring it to 0.517 s.
  world.timeScale = 0.5f;
  Frames(58);  // 0.483 s of game time
  EXPECT_TRUE(slow);
  Frames(4);
  EXPECT_FALSE(slow);
  Ref<AudioSource> frozen = holder.PlayFromSoundPack("Shot");
  world.timeScale = 0;
  Frames(600);
  EXPECT_TRUE(frozen);
}

TEST_F(SoundHolderTest, LoopsAreLeftToTheirParentOrScene) {
  holder.soundPacks = {Pack("Heli", {{Clip("rotor", 0.5f), 0.6f}})};
  Ref<AudioSource> rotor = holder.PlayFromSoundPack("Heli", true);
  ASSERT_TRUE(rotor);
  EXPECT_TRUE(rotor->loop);
  // Ten seconds, twenty times the clip's length: a loop gets no timed removal.
  Frames(600);
  ASSERT_TRUE(rotor);
  EXPECT_TRUE(rotor->isPlaying());
  // The camera is a child of Heli and the rotor's player is a child of the camera, so both go with
  // it.
  Destroy(GameObject::Find("Heli"));
  Frames(1);
  EXPECT_FALSE(rotor);
}

// The latest Init wins. When the current default is destroyed the pointer becomes null and does
// not fall back to the earlier holder, which has to call Init again.
TEST_F(SoundHolderTest, InitMakesTheHolderTheDefault) {
  {
    SoundHolder other;
    holder.Init();
    EXPECT_EQ(SoundHolder::Default, &holder);
    other.Init();
    EXPECT_EQ(SoundHolder::Default, &other);
  }
  EXPECT_EQ(SoundHolder::Default, nullptr);  // gone with the holder
  holder.Init();
  EXPECT_EQ(SoundHolder::Default, &holder);
}

// ---- the shipped data ----

namespace {

namespace fs = std::filesystem;

// A data folder holding only the sound assets, so the test doesn't depend on other data.
class SoundDataTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    // mkdtemp replaces the X's in place, so the pattern must be a writable string; it holds the
    // real folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "longshot-sounds-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "assets");
    // The copy creates only the last folder of the target path, so assets must exist first.
    // Without the recursive option, only files directly inside sounds are copied.
    fs::copy(fs::path(SourceDir()) / "data/assets/sounds", root / "assets/sounds");
    world.RegisterSceneJson("Empty", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
  }
  void TearDown() override {
    Assets().Clear();
    // With an error code, a failed removal does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Success is judged by the returned list: it is empty when nothing was refused.
  std::vector<std::string> Load() {
    std::vector<std::string> errors;
    Assets().LoadFolder(root.string(), errors);
    return errors;
  }
  fs::path root;
  World world;
};

}  // namespace

TEST_F(SoundDataTest, TheHolderHasEveryPackTheGamePlays) {
  const std::vector<std::string> errors = Load();
  ASSERT_TRUE(errors.empty()) << errors.front();
  auto* holder = Assets().Find<SoundHolder>("SoundHolder");
  ASSERT_NE(holder, nullptr);
  holder->Init();
  ASSERT_EQ(SoundHolder::Default, holder);

  // The least number of options a pack must offer, and the bounds in seconds that each of its
  // clips must keep. "Enemy Shot", for example, needs three or more clips of 0.1 to 2 s.
  struct Pack {
    const char* name;
    int minOptions;
    float minSeconds, maxSeconds;
  };
  const Pack packs[] = {
      {"Background Music", 1, 8, 16}, {"Heli", 1, 0.5f, 4}, {"Shot", 1, 0.5f, 3}, {"Enemy Shot", 3, 0.1f, 2},
      {"Unit Shot", 3, 0.1f, 2}, {"Hit", 1, 0.05f, 1}, {"Headshot", 1, 0.1f, 1.5f}, {"Scream", 3, 0.2f, 2},
      {"Reload", 1, 0.5f, 2}, {"Explosion", 1, 1, 4}, {"Coin", 1, 0.1f, 1.5f}, {"Coins", 1, 0.2f, 2},
      {"Win", 1, 0.5f, 4}, {"Lose", 1, 0.5f, 5}, {"Click", 1, 0.01f, 0.2f}, {"Merge", 1, 0.2f, 2},
      {"Buy", 1, 0.2f, 2}, {"Install", 1, 0.2f, 2}, {"Upgrade", 1, 0.2f, 2}, {"Whoosh", 1, 0.2f, 1.5f},
      {"Bullet", 1, 0.1f, 1}, {"Punch", 1, 0.05f, 1}, {"Elevator", 1, 0.5f, 4}, {"Door", 1, 0.3f, 3},
      {"Money Case", 1, 0.3f, 3}, {"Glass", 1, 0.2f, 2},
  };
  for (const Pack& p : packs) {
    SCOPED_TRACE(p.name);
    // Keeps the first pack of that name, the same one PlayFromSoundPack uses.
    const game::SoundPack* pack = nullptr;
    for (const auto& sp : holder->soundPacks)
      if (sp.name == p.name && !pack) pack = &sp;
    ASSERT_NE(pack, nullptr);
    EXPECT_GE(int(pack->options.size()), p.minOptions);
    // A clip listed twice would raise the option count but not this set, so the sizes would
    // differ.
    std::set<AudioClip*> distinct;
    for (const AudioOption& o : pack->options) {
      ASSERT_TRUE(o.clip);
      distinct.insert(o.clip.Get());
      EXPECT_GT(o.volume, 0);
      EXPECT_GE(o.clip->length(), p.minSeconds) << o.clip->name;
      EXPECT_LE(o.clip->length(), p.maxSeconds) << o.clip->name;
    }
    EXPECT_EQ(distinct.size(), pack->options.size());
    AudioSource* s = holder->PlayFromSoundPack(p.name);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying());
  }
}

TEST_F(SoundDataTest, ABadRecipeOrOptionRefusesTheLoadWithFileAndPointer) {
  struct Case {
    const char* file;
    const char* json;
    // The expected text is the file name, the JSON pointer to the bad value and the reason.
    const char* error;
  };
  const Case cases[] = {
      {"bad_recipe.json", R"([{"type": "SoundRecipe", "name": "x", "layers": [{"wave": "sqare", "length": 1}]}])",
       "bad_recipe.json: /0/layers/0/wave: unknown value \"sqare\""},
      {"bad_volume.json", R"({"type": "SoundHolder", "name": "Other Holder",
          "soundPacks": [{"name": "Shot", "options": [{"clip": "sfx_shot", "volume": 1.5}]}]})",
       "bad_volume.json: /soundPacks/0/options/0/volume: must be within 0..1"},
      {"bad_clip.json", R"({"type": "SoundHolder", "name": "Other Holder",
          "soundPacks": [{"name": "Shot", "options": [{"clip": "sfx_shoot"}]}]})",
       "bad_clip.json: /soundPacks/0/options/0/clip: no asset named \"sfx_shoot\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = root / "assets/sounds" / c.file;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // load reads it.
    std::ofstream(path) << c.json;
    const std::vector<std::string> errors = Load();
    // Removed before the next case, which would otherwise report this error too.
    fs::remove(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_EQ(Assets().Find<SoundHolder>("SoundHolder"), nullptr);  // nothing half-loaded
  }
}
