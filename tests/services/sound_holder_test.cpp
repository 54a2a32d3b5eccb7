/*
 * Checks how a SoundHolder turns a pack name into a playing AudioSource: which option it draws,
 * where the new object is placed, how long it lives and what is logged when the name is unknown.
 * The first fixture builds packs in code over clips of known length and steps the world by hand,
 * so lifetimes can be worked out in frames. The second copies the sound assets to a temporary
 * folder and adds one faulty file at a time to see the load refused. Assets, the log, the random
 * seed and the default holder are shared state, which the tests set or clear themselves where they
 * depend on it.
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
#include "engine/core/json.h"
#include "game/services/sound_holder.h"
#include "support/temp_dir.h"

using namespace eng;
using game::SoundOption;
using game::SoundHolder;
using game::SoundPack;

namespace {

constexpr float kFrame = 1 / 60.f;

// A scene with a main camera, and a holder built by code over clips of known lengths.
class SoundHolderTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    // A fixed seed makes the draws and pitches the same on each run, so the statistical checks
    // below don't fail now and then.
    Random::Seed(7);
    // The camera is a child of the helicopter on purpose: destroying the helicopter also takes the
    // camera and the sounds hanging from it.
    world.RegisterSceneJson("Field", Json::parse(R"({"objects": [
        {"name": "Squad"},
        {"name": "Heli", "children": [{"name": "Main Camera", "tag": "MainCamera"}]}]})"));
    ASSERT_TRUE(world.LoadSceneNow("Field"));
    camera = GameObject::Find("Main Camera");
  }

  // Builds a constant signal at 44100 samples a second, so 0.5 s is 22050 samples. The fixture
  // owns the clip and the caller gets a plain pointer.
  AudioClip* Clip(const std::string& name, float seconds) {
    clips.push_back(AudioClip::FromSamples(name, std::vector<float>(size_t(seconds * 44100), 0.1f)));
    return clips.back().get();
  }
  // A null clip is allowed here; one test needs an option with nothing to play.
  static SoundPack Pack(const std::string& name, std::vector<std::pair<AudioClip*, float>> options) {
    SoundPack p;
    p.key = name;
    for (auto [clip, volume] : options) {
      SoundOption o;
      o.clip.ptr = clip;
      o.volume = volume;
      p.sounds.push_back(o);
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

  // Members are destroyed from last to first, so this has to stay declared above world.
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
  EXPECT_EQ(s->transform().localPosition, Vec3(0));
  EXPECT_EQ(s->spatialBlend, 0);  // heard at the listener, the same in both ears
}

TEST_F(SoundHolderTest, WithoutAMainCameraThePlayerIsARootObject) {
  // Without the tag the object still exists but no longer counts as the main camera.
  camera->tag = "Untagged";
  holder.soundPacks = {Pack("Click", {{Clip("click", 0.05f), 1}})};
  AudioSource* s = holder.PlayFromSoundPack("Click");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->transform().parent(), nullptr);
  EXPECT_EQ(s->gameObject()->scene(), world.ActiveScene());
}

TEST_F(SoundHolderTest, WorldSoundsStandWhereTheyHappenAndFadeAsTheHolderSays) {
  holder.worldSounds = {12, 150, 0.5f};
  holder.soundPacks = {Pack("Blast", {{Clip("blast", 0.5f), 0.9f}})};
  // What both ways of placing a sound share: the volume comes from the option, the blend is fully
  // spatial, and the three distance settings come from worldSounds.
  const auto expectPlaced = [&](AudioSource* s) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name, "AudioPlayer");
    EXPECT_FLOAT_EQ(s->volume, 0.9f);
    EXPECT_EQ(s->spatialBlend, 1);
    EXPECT_EQ(s->minDistance, 12);
    EXPECT_EQ(s->maxDistance, 150);
    EXPECT_EQ(s->rolloff, 0.5f);
    EXPECT_TRUE(s->isPlaying());
  };

  // Held as a Ref, which turns false once the object is destroyed; the last lines of the test rely
  // on that.
  Ref<AudioSource> at = holder.PlayFromSoundPackAt("Blast", {30, 0, -4});
  expectPlaced(at.Get());
  EXPECT_EQ(at->transform().parent(), nullptr);
  EXPECT_EQ(at->transform().position(), Vec3(30, 0, -4));

  GameObject* rotor = GameObject::Find("Heli");
  Ref<AudioSource> on = holder.PlayFromSoundPackOn("Blast", rotor, true);
  expectPlaced(on.Get());
  EXPECT_EQ(on->transform().parent(), &rotor->transform);
  rotor->transform.localPosition = {5, 20, 0};
  EXPECT_EQ(on->transform().position(), Vec3(5, 20, 0));  // it rides along

  // With no object to ride on, the sound falls back to the plain form: under the camera and not
  // spatial.
  AudioSource* nowhere = holder.PlayFromSoundPackOn("Blast", nullptr);
  ASSERT_NE(nowhere, nullptr);
  EXPECT_EQ(nowhere->transform().parent(), &camera->transform);
  EXPECT_EQ(nowhere->spatialBlend, 0);

  // 31 frames are 0.517 s, just past the 0.5 s clip.
  Frames(31);  // past the clip: the one-shot goes, the loop stays with its helicopter
  EXPECT_FALSE(at);
  EXPECT_TRUE(on);
}

TEST_F(SoundHolderTest, AnUnknownKeyIsLoggedOnceAndPlaysNothing) {
  AudioClip* clip = Clip("hit", 0.2f);
  holder.name = "Test Holder";
  holder.soundPacks = {Pack("Hit", {{clip, 1}}), Pack("Empty", {}), Pack("Empty", {{clip, 1}}),
                       Pack("No Clip", {{nullptr, 1}})};
  struct Case {
    const char* key;
    bool logged;
  };
  // Names must match exactly, including case and trailing spaces. The last two names are found but
  // have nothing to play, which is not logged. "Empty" also shows that a second pack of the same
  // name doesn't step in for an empty first one.
  const Case cases[] = {{"Missing", true}, {"hit", true}, {"Hit ", true}, {"", true}, {"Empty", false}, {"No Clip", false}};
  const size_t before = ObjectCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Log::Clear();
    // Eight calls for each name, through all three play methods, yet at most one log line may come
    // out of them.
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(holder.PlayFromSoundPack(c.key), nullptr);
      EXPECT_EQ(holder.PlayFromSoundPack(c.key, true, true), nullptr);
      EXPECT_EQ(holder.PlayFromSoundPackAt(c.key, {1, 2, 3}), nullptr);
      EXPECT_EQ(holder.PlayFromSoundPackOn(c.key, camera, true), nullptr);
    }
    if (c.logged) {
      ASSERT_EQ(Log::Lines().size(), 1u);
      EXPECT_EQ(Log::Lines()[0].level, LogLevel::Error);
      EXPECT_EQ(Log::Lines()[0].text,
                std::string("Sound: no sound pack \"") + c.key + "\" in SoundHolder \"Test Holder\"; it plays nothing");
    } else {
      EXPECT_TRUE(Log::Lines().empty());
    }
  }
  // A failed play must not leave an empty player object behind.
  EXPECT_EQ(ObjectCount(), before);
}

TEST_F(SoundHolderTest, ANameTwiceUsesTheFirstPackOnly) {
  AudioClip* first = Clip("first", 0.2f);
  holder.soundPacks = {Pack("Shot", {{first, 1}}), Pack("Shot", {{Clip("second", 0.2f), 1}})};
  // If both packs were drawn from equally, 20 draws would all hit the first about once in a
  // million runs.
  for (int i = 0; i < 20; ++i) {
    AudioSource* s = holder.PlayFromSoundPack("Shot");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, first);
  }
}

TEST_F(SoundHolderTest, EveryOptionGetsChosen) {
  std::map<AudioClip*, int> chosen;
  holder.soundPacks = {Pack("Scream", {{Clip("a", 0.1f), 1}, {Clip("b", 0.1f), 1}, {Clip("c", 0.1f), 1}})};
  for (int i = 0; i < 300; ++i) ++chosen[holder.PlayFromSoundPack("Scream")->clip];
  ASSERT_EQ(chosen.size(), 3u);
  // With 300 draws over three options the spread is about 8 around 100, so 60 lies far outside
  // chance for an even draw.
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
    // Both start outside any expected pitch, so the first sound replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 200; ++i) {
      const float p = holder.PlayFromSoundPack("Shot", c.loop, c.pitch)->pitch;
      lo = std::min(lo, p);
      hi = std::max(hi, p);
    }
    if (c.pitch) {
      EXPECT_GE(lo, 0.9f);
      EXPECT_LE(hi, 1.1f);
      // The full range is 0.2 wide; 200 draws should cover most of it.
      EXPECT_GT(hi - lo, 0.15f);  // spread over the range, not one fixed offset
    } else {
      EXPECT_EQ(lo, 1);
      EXPECT_EQ(hi, 1);
    }
  }
}

TEST_F(SoundHolderTest, AOneShotLivesForTheClipLengthInGameTime) {
  holder.soundPacks = {Pack("Shot", {{Clip("shot", 0.5f), 1}})};
  Ref<AudioSource> s = holder.PlayFromSoundPack("Shot");
  ASSERT_TRUE(s);
  // The 0.5 s clip ends at frame 30. Checking at 29 and 31 keeps rounding of the frame time from
  // deciding the result.
  Frames(29);  // 0.483 s
  EXPECT_TRUE(s);
  Frames(2);  // 0.517 s
  EXPECT_FALSE(s);

  // Slow motion stretches it; a stopped clock keeps it for good.
  Ref<AudioSource> slow = holder.PlayFromSoundPack("Shot");
  // Each frame now counts half: 58 frames give 0.483 s, and the 4 after them bring it to 0.517 s.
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
  // Ten seconds, twenty times the length of the clip, so a loop given a one-shot's lifetime would
  // be gone by now.
  Frames(600);
  ASSERT_TRUE(rotor);
  EXPECT_TRUE(rotor->isPlaying());
  // The loop hangs under the camera and the camera under this object, so destroying it ends the
  // sound too.
  Destroy(GameObject::Find("Heli"));
  Frames(1);
  EXPECT_FALSE(rotor);
}

TEST_F(SoundHolderTest, InitMakesTheHolderTheDefault) {
  {
    SoundHolder other;
    holder.Init();
    EXPECT_EQ(SoundHolder::Default(), &holder);
    other.Init();
    EXPECT_EQ(SoundHolder::Default(), &other);
  }
  // The default doesn't go back to the earlier holder; it stays null until some holder runs Init
  // again.
  EXPECT_EQ(SoundHolder::Default(), nullptr);  // gone with the holder
  holder.Init();
  EXPECT_EQ(SoundHolder::Default(), &holder);
}

// ---- the shipped data ----

namespace {

namespace fs = std::filesystem;

// A data folder holding only the sound assets, so the test doesn't depend on other data.
class SoundDataTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);
    // An empty path would turn root into a relative one, and the copy below would land in the
    // working directory.
    ASSERT_FALSE(dir.path().empty());
    root = dir.path();
    fs::create_directories(root / "assets");
    fs::copy(fs::path(SourceDir()) / "data/assets/sounds", root / "assets/sounds");
    world.RegisterSceneJson("Empty", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
  }
  void TearDown() override {
    // The asset store outlives the fixture, so whatever a test loaded is removed here.
    Assets().Clear();
  }
  std::vector<std::string> Load() {
    std::vector<std::string> errors;
    Assets().LoadFolder(root.string(), errors);
    return errors;
  }
  TempDir dir;
  fs::path root;
  World world;
};

}  // namespace

TEST_F(SoundDataTest, ABadRecipeOrOptionRefusesTheLoadWithFileAndPointer) {
  struct Case {
    const char* file;
    const char* json;
    const char* error;
  };
  // Each faulty file is added beside the good sound files, and its error must name the file, the
  // JSON pointer to the value and the reason.
  const Case cases[] = {
      {"bad_recipe.json", R"([{"type": "SoundRecipe", "name": "x", "layers": [{"wave": "sqare", "length": 1}]}])",
       "bad_recipe.json: /0/layers/0/wave: unknown value \"sqare\""},
      {"bad_volume.json", R"({"type": "SoundHolder", "name": "Other Holder", "worldSounds": {"minDistance": 1, "maxDistance": 9, "rolloff": 1},
          "soundPacks": [{"key": "Shot", "sounds": [{"clip": "sfx_shot", "volume": 1.5}]}]})",
       "bad_volume.json: /soundPacks/0/sounds/0/volume: must be within 0..1"},
      {"bad_clip.json", R"({"type": "SoundHolder", "name": "Other Holder", "worldSounds": {"minDistance": 1, "maxDistance": 9, "rolloff": 1},
          "soundPacks": [{"key": "Shot", "sounds": [{"clip": "sfx_shoot"}]}]})",
       "bad_clip.json: /soundPacks/0/sounds/0/clip: no asset named \"sfx_shoot\""},
      {"no_key.json", R"({"type": "SoundHolder", "name": "Other Holder", "worldSounds": {"minDistance": 1, "maxDistance": 9, "rolloff": 1},
          "soundPacks": [{"sounds": [{"clip": "sfx_shot"}]}]})",
       "no_key.json: /soundPacks/0/key: missing field"},
      {"no_fading.json", R"({"type": "SoundHolder", "name": "Other Holder", "soundPacks": []})",
       "no_fading.json: /worldSounds: missing field"},
      {"bad_fading.json", R"({"type": "SoundHolder", "name": "Other Holder", "worldSounds": {"minDistance": 10, "maxDistance": 9, "rolloff": 1},
          "soundPacks": []})",
       "bad_fading.json: /worldSounds/maxDistance: must not be below minDistance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = root / "assets/sounds" / c.file;
    std::ofstream(path) << c.json;
    const std::vector<std::string> errors = Load();
    // Removed before the checks, so the next case meets only its own faulty file.
    fs::remove(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    // The shipped holder is valid, yet it must be absent too: one bad file refuses the whole load.
    EXPECT_EQ(Assets().Find<SoundHolder>("SoundHolder"), nullptr);  // nothing half-loaded
  }
}
