#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

namespace {

// Seconds per step: 6 frames make 0.1 s and 24 make 0.4 s.
constexpr float kFrame = 1 / 60.f;

// Sources on the null output: no voice carries them, they run on the frame clock.
class SilentSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);  // before the device first opens
    world.RegisterSceneJson("Empty", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
  }
  void TearDown() override {
    Audio::SetPaused(false);
    Audio::SetPauseInBackground(true);
    Audio::SetGroupVolume(AudioGroup::Music, 1);
    Audio::SetGroupVolume(AudioGroup::Effects, 1);
  }

  // The source gets a plain pointer; the test keeps ownership of the clip.
  AudioSource* NewSource(AudioClip* c, const char* name = "Speaker") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->clip = c;
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  // Members are destroyed in reverse order, so the clip goes before the world and its sources.
  // Teardown therefore relies on a dying clip letting go of the sources that use it.
  World world;
  // 22050 samples last 0.5 s at the default rate, so 30 frames at pitch 1 reach the end.
  std::unique_ptr<AudioClip> clip = AudioClip::FromSamples("half second", std::vector<float>(22050, 0.1f));
};

}  // namespace

TEST_F(SilentSourceTest, RunsItsClipOnTheFrameClock) {
  struct Case {
    const char* what;
    float pitch;
    bool loop;
    int frames;
    bool playing;
    // Position within the clip, not time elapsed: 54 frames at half speed are 0.9 s of game time
    // but 0.45 s of clip.
    float time;
  };
  // The position is frames / 60 * pitch, so 12 frames at pitch 2 give 0.4 s. The rows that run out
  // go one frame past the end (31 and 16 frames), so rounding in the summed steps can't decide
  // them, and a finished source reads 0. The loop plays 1.2 s in 72 frames: two rounds of 0.5 s
  // and 0.2 s into the third.
  const Case cases[] = {
      {"partway", 1, false, 24, true, 0.4f},
      {"run out", 1, false, 31, false, 0},
      {"twice as fast", 2, false, 12, true, 0.4f},
      {"twice as fast, run out", 2, false, 16, false, 0},
      {"half speed", 0.5f, false, 54, true, 0.45f},
      {"a loop goes round", 1, true, 72, true, 0.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource* s = NewSource(clip.get());
    s->pitch = c.pitch;
    s->loop = c.loop;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frames(c.frames);
    EXPECT_EQ(s->isPlaying(), c.playing);
    EXPECT_NEAR(s->time(), c.time, 1e-3f);
    Destroy(s->gameObject());
    // Gives the world a step to deal with the destroyed object before the next row makes its
    // source.
    Frames(1);
  }
}

// A recipe's sound is made on first use; a source without a voice plays it for its length all
// the same, whether or not the samples were made yet.
TEST_F(SilentSourceTest, RecipesPlayForTheirLengthBeforeTheirSoundIsMade) {
  struct Case {
    const char* what;
    const char* recipe;
    bool loop;
  };
  const Case cases[] = {
      {"set length", R"({"length": 0.5, "layers": [{"length": 1}]})", false},
      {"length found by rendering", R"({"layers": [{"length": 0.48, "envelope": {"release": 0.02}}]})", false},
      {"loop", R"({"loop": true, "length": 0.5, "layers": [{"length": 0.5}]})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundRecipe recipe;
    LoadContext ctx;
    const Json json = Json::parse(c.recipe);
    Fields f(json, "", ctx);
    recipe.Read(f);
    ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    AudioSource* s = NewSource(&recipe);
    s->loop = c.loop;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frames(24);
    EXPECT_TRUE(s->isPlaying());
    Frames(7);
    EXPECT_EQ(s->isPlaying(), c.loop);
    EXPECT_NEAR(recipe.length(), 0.5f, 1e-3f);
    Destroy(s->gameObject());
    Frames(1);
  }
}

TEST_F(SilentSourceTest, PauseHoldsTheTimeAndStopRewinds) {
  AudioSource* s = NewSource(clip.get());
  s->Play();
  Frames(12);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  Frames(60);  // far past the clip's end: a paused source never runs out
  EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  Frames(6);
  EXPECT_NEAR(s->time(), 0.3f, 1e-3f);
  s->Play();  // restarts
  // No step has run since Play, so the tolerance can be far tighter than for summed frames.
  // Without the restart the time would still be 0.3 s.
  EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
  Frames(6);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(SilentSourceTest, TheGamePausedStopsEveryClockButKeepsThemPlaying) {
  auto* listener = GameObject::Create("Ears")->AddComponent<AudioListener>();
  ASSERT_NE(listener, nullptr);
  AudioSource* s = NewSource(clip.get());
  s->Play();
  Frames(6);
  world.SendApplicationPause(true);  // the phone goes to the home screen
  EXPECT_TRUE(Audio::Paused());
  Frames(60);
  // Unlike Pause on a single source, the global pause leaves isPlaying true. The 60 frames are
  // twice the clip's length, so a clock that kept running would have finished it.
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
  world.SendApplicationPause(false);
  Frames(6);
  EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
}

// A game that holds its own sound for the background (Audio::SetPauseInBackground(false)): the
// listener leaves the pause alone both ways, so coming back cannot let go of the game's hold.
TEST_F(SilentSourceTest, AGameHoldingItsSoundKeepsTheListenerOutOfThePause) {
  GameObject::Create("Ears")->AddComponent<AudioListener>();
  Audio::SetPauseInBackground(false);
  for (bool held : {true, false}) {
    SCOPED_TRACE(held ? "the game holds its sound" : "the game plays on");
    Audio::SetPaused(held);
    world.SendApplicationPause(true);
    EXPECT_EQ(Audio::Paused(), held);
    world.SendApplicationPause(false);
    EXPECT_EQ(Audio::Paused(), held);
  }
}

TEST_F(SilentSourceTest, EachSourceIsHeardAtItsVolumeUnderItsGroups) {
  Json scene = Json::parse(R"({"objects": [{"name": "Music", "components": [
      {"type": "AudioSource", "group": "Music", "volume": 0.5}]}]})");
  world.RegisterSceneJson("Grouped", scene);
  ASSERT_TRUE(world.LoadSceneNow("Grouped"));
  AudioSource* music = world.ActiveScene()->Find("Music")->GetComponent<AudioSource>();
  ASSERT_EQ(music->group, AudioGroup::Music);
  AudioSource* effect = NewSource(clip.get());
  effect->volume = 0.8f;
  EXPECT_EQ(effect->group, AudioGroup::Effects) << "every source is an effect unless it says otherwise";
  Audio::SetGroupVolume(AudioGroup::Music, 0.4f);
  Audio::SetGroupVolume(AudioGroup::Effects, 1.5f);  // beyond the range: held at full
  EXPECT_FLOAT_EQ(music->gain(), 0.2f);
  EXPECT_FLOAT_EQ(effect->gain(), 0.8f);
  effect->mute = true;
  EXPECT_EQ(effect->gain(), 0);
  EXPECT_EQ(effect->deviceGain(), -1) << "no device voice on the null output";
}

TEST_F(SilentSourceTest, NothingPlaysWithoutAClipOrWhileDisabled) {
  AudioSource* none = NewSource(nullptr);
  none->Play();
  EXPECT_FALSE(none->isPlaying());

  // A clip without samples counts as nothing to play, just like a null clip.
  auto empty = AudioClip::FromSamples("empty", {});
  AudioSource* silent = NewSource(empty.get());
  silent->Play();
  EXPECT_FALSE(silent->isPlaying());

  AudioSource* off = NewSource(clip.get());
  // Disabled before Play, so Play has no effect. The next source is the other way round: it is
  // already playing when its component is disabled, and that stops it.
  off->gameObject()->SetActive(false);
  off->Play();
  EXPECT_FALSE(off->isPlaying());

  AudioSource* stopped = NewSource(clip.get());
  stopped->Play();
  stopped->SetEnabled(false);
  EXPECT_FALSE(stopped->isPlaying());
}

TEST_F(SilentSourceTest, ClipsThatChangeOrGoAwayLeaveNoSourceHangingOnThem) {
  auto doomed = AudioClip::FromSamples("doomed", std::vector<float>(44100, 0.1f));
  AudioSource* a = NewSource(doomed.get());
  AudioSource* b = NewSource(clip.get());
  a->Play();
  b->Play();
  doomed.reset();
  // The dying clip clears the pointer in the source that used it, so later code sees null instead
  // of freed memory. The other source has its own clip and plays on.
  EXPECT_EQ(a->clip, nullptr);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());

  clip->SetData(std::vector<float>(4410, 0.2f), 44100);  // new sound: the old one stops
  EXPECT_EQ(b->clip, clip.get());
  EXPECT_FALSE(b->isPlaying());
  b->Play();
  // The new clip lasts six frames: after three it is halfway, and four more take it one frame past
  // the end.
  Frames(3);
  EXPECT_TRUE(b->isPlaying());
  Frames(4);  // 0.1 s now
  EXPECT_FALSE(b->isPlaying());
}

TEST_F(SilentSourceTest, DesignerSourcesPlayOnAwakeAndWhenEnabledAgain) {
  Assets().Clear();
  // Added before the scene loads, because the scene refers to the clip by name and the source must
  // hold it once loading is done.
  Assets().Add(AudioClip::FromSamples("test_radio_clip", std::vector<float>(44100, 0.1f)));
  world.RegisterSceneJson("Room", Json::parse(R"({"objects": [
      {"name": "Radio", "components": [{"type": "AudioSource", "clip": "test_radio_clip", "loop": true, "volume": 0.5,
                                        "spatialBlend": 1, "minDistance": 2}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "clip": "test_radio_clip", "playOnAwake": false}]}]})"));
  ASSERT_TRUE(world.LoadSceneNow("Room"));
  auto* radio = GameObject::Find("Radio")->GetComponent<AudioSource>();
  auto* quiet = GameObject::Find("Quiet")->GetComponent<AudioSource>();
  EXPECT_EQ(radio->clip, Assets().Find<AudioClip>("test_radio_clip"));
  EXPECT_TRUE(radio->loop);
  EXPECT_FLOAT_EQ(radio->volume, 0.5f);
  EXPECT_FLOAT_EQ(radio->spatialBlend, 1);
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_FALSE(quiet->isPlaying());

  // Moves the radio to 0.5 s of its 1 s clip, so that a time of zero after enabling it again
  // proves a restart.
  Frames(30);
  radio->gameObject()->SetActive(false);
  EXPECT_FALSE(radio->isPlaying());
  radio->gameObject()->SetActive(true);
  EXPECT_TRUE(radio->isPlaying());
  EXPECT_NEAR(radio->time(), 0.0f, 1e-6f);
  Assets().Clear();  // the clip goes while the scene still plays it
  EXPECT_FALSE(radio->isPlaying());
}

TEST_F(SilentSourceTest, DesignerFieldsOutOfRangeRefuseTheScene) {
  struct Case {
    const char* field;
    const char* value;
    const char* says;
  };
  const Case cases[] = {{"volume", "1.5", ": must"}, {"spatialBlend", "-0.1", ": must"}, {"pitch", "-1", ": must"},
                        {"minDistance", "0", ": must"}, {"maxDistance", "0.5", ": must"}, {"rolloff", "-1", ": must"},
                        {"group", "\"Voice\"", ": unknown value"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Log::Clear();
    const std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", ")") + c.field +
                              "\": " + c.value + "}]}]}";
    world.RegisterSceneJson("Bad", Json::parse(scene));
    EXPECT_FALSE(world.LoadSceneNow("Bad", LoadSceneMode::Additive));
    EXPECT_TRUE(Log::Contains(std::string("/objects/0/components/0/") + c.field + c.says)) << c.field;
  }
}

// ---- the device itself, each in a process of its own: it opens once per process ----

namespace {

int CountAudioWarnings() {
  int n = 0;
  for (const LogLine& line : Log::Lines())
    if (line.level == LogLevel::Warning && line.text.rfind("Audio:", 0) == 0) ++n;
  return n;
}

// Without a device the game goes on silently, saying so exactly once.
[[noreturn]] void RunSilently() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  Log::Clear();
  {
    // The inner scope ends before the warnings are counted, so those logged while the world is
    // torn down count too.
    World world;
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
    auto clip = AudioClip::FromSamples("tick", std::vector<float>(441, 0.5f));
    // Five sources start, so a warning given on each Play would show up as five.
    for (int i = 0; i < 5; ++i) {
      auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
      s->clip = clip.get();
      s->Play();
    }
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    Audio::SetVolume(0.5f);
    // The null output must count as no device at all. Exit code 2 tells this failure from a wrong
    // number of warnings, which exits with 1.
    if (Audio::HasDevice() || !Audio::DeviceName().empty()) {
      std::fprintf(stderr, "a device opened on the null output\n");
      std::exit(2);
    }
  }
  const int warnings = CountAudioWarnings();
  if (warnings != 1) std::fprintf(stderr, "%d audio warnings\n", warnings);
  std::exit(warnings == 1 ? 0 : 1);
}

// One source heard by one listener through OpenAL's wave writer, which records what the device
// plays into a stereo file, so the placing of sounds can be measured.
struct Placement {
  const char* what;
  Vec3 ears{0};        // the listener's position
  float earsYaw = 0;   // degrees about up; 0 looks along +z with +x on the right
  Vec3 speaker{0};     // the source's position
  float spatialBlend = 1;
  float minDistance = 5, maxDistance = 500, rolloff = 1;
};

struct Heard {
  double left = 0, right = 0;
  // Adds the channels by power, so the loudness of a sound can be compared however it is split
  // between them: 0.3 and 0.4 give 0.5.
  double level() const { return std::sqrt(left * left + right * right); }
};

constexpr size_t kToneSamples = 13230;  // the test tone: 0.3 s at 44.1 kHz

// The device of this process records into `wav` (before it first opens).
void UseWaveWriter(const std::string& wav) {
  const std::string conf = wav + ".conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                         "hrtf = false\n[wave]\nfile = " << wav << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
}

[[noreturn]] void PlayIntoWaveFile(const Placement& p, const std::string& wav) {
  UseWaveWriter(wav);
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
  };
  {
    World world;
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
    GameObject* ears = GameObject::Create("Ears");
    ears->transform.SetPositionAndRotation(p.ears, math::Euler(0, p.earsYaw, 0));
    ears->AddComponent<AudioListener>();
    GameObject* speaker = GameObject::Create("Speaker");
    speaker->transform.localPosition = p.speaker;
    std::vector<float> tone(kToneSamples);  // 440 Hz
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * float(i) / 44100);
    auto clip = AudioClip::FromSamples("tone", tone);
    auto* s = speaker->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->spatialBlend = p.spatialBlend;
    s->minDistance = p.minDistance;
    s->maxDistance = p.maxDistance;
    s->rolloff = p.rolloff;
    s->Play();
    if (!Audio::HasDevice()) fail("no device on the wave writer");
    if (!s->isPlaying()) fail("the source didn't start");
    // The wave writer mixes on its own thread in real time, so a busy machine only makes it
    // late: wait for the clip to end (it lasts 0.3 s) rather than for a fixed time, then a little
    // more so the file holds its silent tail.
    const auto started = std::chrono::steady_clock::now();
    while (s->isPlaying() && std::chrono::steady_clock::now() - started < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      world.Step(kFrame);
    }
    if (s->isPlaying()) fail("the source still plays 20 s after its 0.3 s clip");
    for (int i = 0; i < 6; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      world.Step(kFrame);
    }
    Audio::Shutdown();  // finishes the file
  }
  std::exit(0);
}

// The gains the device's voices are given: each source's volume under its group's, as soon as a
// group's volume changes and for a source started afterwards.
[[noreturn]] void GroupGainsOnTheDevice(const std::string& wav) {
  UseWaveWriter(wav);
  int faults = 0;
  auto expect = [&faults](const char* what, float got, float want) {
    if (std::fabs(got - want) < 1e-5f) return;
    std::fprintf(stderr, "%s: gain %g, expected %g\n", what, got, want);
    ++faults;
  };
  {
    World world;
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
    auto clip = AudioClip::FromSamples("hum", std::vector<float>(44100, 0.1f));
    auto source = [&](const char* name, AudioGroup group, float volume) {
      auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
      s->clip = clip.get();
      s->group = group;
      s->volume = volume;
      s->loop = true;
      s->Play();
      return s;
    };
    AudioSource* music = source("Music", AudioGroup::Music, 0.5f);
    AudioSource* effect = source("Effect", AudioGroup::Effects, 0.8f);
    if (!Audio::HasDevice() || music->deviceGain() < 0 || effect->deviceGain() < 0) {
      std::fprintf(stderr, "no device voices on the wave writer\n");
      std::exit(3);
    }
    struct Step {
      float music, effects;
    };
    for (Step step : {Step{1, 1}, Step{0.4f, 1}, Step{0.4f, 0}, Step{0, 0.7f}, Step{1, 1}}) {
      Audio::SetGroupVolume(AudioGroup::Music, step.music);
      Audio::SetGroupVolume(AudioGroup::Effects, step.effects);
      for (int frame = 0; frame < 2; ++frame) {  // at once, and still after a frame
        expect("music", music->deviceGain(), 0.5f * step.music);
        expect("effect", effect->deviceGain(), 0.8f * step.effects);
        world.Step(kFrame);
      }
    }
    Audio::SetGroupVolume(AudioGroup::Effects, 0.25f);
    expect("an effect started later", source("Later", AudioGroup::Effects, 1)->deviceGain(), 0.25f);
    Audio::Shutdown();
  }
  std::exit(faults ? 1 : 0);
}

// RMS of each channel of a stereo 16-bit file; nullopt when it isn't one.
std::optional<Heard> Measure(const std::string& wav) {
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t data = bytes.find("data");
  if (bytes.size() < 44 || data == std::string::npos || bytes[22] != 2 || bytes[34] != 16) return std::nullopt;
  Heard h;
  size_t frames = 0;
  for (size_t at = data + 8; at + 4 <= bytes.size(); at += 4, ++frames) {
    const auto sample = [&](size_t i) { return double(int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8))) / 32768; };
    h.left += sample(at) * sample(at);
    h.right += sample(at + 2) * sample(at + 2);
  }
  if (frames < 44100 / 4) return std::nullopt;
  // Over the clip's length, not the file's: how long the device ran on after the clip (silence)
  // depends on how busy the machine was, the clip's energy does not.
  h.left = std::sqrt(h.left / double(kToneSamples));
  h.right = std::sqrt(h.right / double(kToneSamples));
  return h;
}

// The folder the cases write into. The death tests below run the test again from its start in a
// process of their own for each case, so the folder is handed down to them through the
// environment rather than made anew.
std::string WaveFolder() {
  if (const char* dir = std::getenv("LONGSHOT_TEST_WAVES")) return dir;
  std::string folder = (std::filesystem::temp_directory_path() / "longshot-wave-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs the string's own buffer. An empty
  // result tells the caller that it failed.
  if (!mkdtemp(folder.data())) return {};
  setenv("LONGSHOT_TEST_WAVES", folder.c_str(), 1);
  return folder;
}

}  // namespace

TEST(AudioDeviceDeathTest, WithoutADeviceTheGameWarnsOnceAndGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the device not yet opened
  EXPECT_EXIT(RunSilently(), testing::ExitedWithCode(0), "");
}

TEST(AudioDeviceDeathTest, TheVoicesCarryTheGroupVolumes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process opens the device
  const bool made = !std::getenv("LONGSHOT_TEST_WAVES");
  const std::string folder = WaveFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EXIT(GroupGainsOnTheDevice(folder + "/groups.wav"), testing::ExitedWithCode(0), "");
  std::error_code ec;
  if (made) {
    unsetenv("LONGSHOT_TEST_WAVES");
    std::filesystem::remove_all(folder, ec);
  }
}

TEST(AudioDeviceDeathTest, WorldSoundsArePlacedAroundTheListenerAndFadeWithDistance) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // each case opens the device afresh
  enum Side { Left, Centre, Right };
  struct Case {
    Placement placement;
    Side side;
    float level;  // against the first case's
  };
  // The levels fit an inverse distance law with the distance held within min..max: min / (min +
  // rolloff * (distance - min)). At 20 with a minimum of 5 that is 5 / 20 = 0.25, and rolloff 0
  // makes it 1. At 80 with a maximum of 20 the distance counts as 20, again 0.25.
  const Case cases[] = {
      {{"to the right", {0, 0, 0}, 0, {5, 0, 0}}, Right, 1},
      {{"to the left", {0, 0, 0}, 0, {-5, 0, 0}}, Left, 1},
      {{"the listener turned round", {0, 0, 0}, 180, {5, 0, 0}}, Left, 1},
      {{"the listener moved past it", {10, 0, 0}, 0, {5, 0, 0}}, Left, 1},
      {{"straight ahead", {0, 0, 0}, 0, {0, 0, 5}}, Centre, 1},
      {{"a 2D source beside the listener", {0, 0, 0}, 0, {5, 0, 0}, 0}, Centre, 1},
      {{"four times as far", {0, 0, 0}, 0, {20, 0, 0}}, Right, 0.25f},
      {{"as far, without rolloff", {0, 0, 0}, 0, {20, 0, 0}, 1, 5, 500, 0}, Right, 1},
      {{"past the max distance", {0, 0, 0}, 0, {80, 0, 0}, 1, 5, 20}, Right, 0.25f},
  };
  const std::string folder = WaveFolder();
  ASSERT_FALSE(folder.empty());
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EXIT(PlayIntoWaveFile(cases[i].placement, folder + "/" + std::to_string(i) + ".wav"),
                testing::ExitedWithCode(0), "")
        << cases[i].placement.what;

  // Only the parent gets this far, since each child exits inside PlayIntoWaveFile.
  std::optional<Heard> reference = Measure(folder + "/0.wav");
  ASSERT_TRUE(reference);
  // Every level below is divided by this one, so a nearly silent reference would make the ratios
  // meaningless.
  ASSERT_GT(reference->level(), 0.05);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.placement.what);
    std::optional<Heard> h = Measure(folder + "/" + std::to_string(i) + ".wav");
    ASSERT_TRUE(h) << "no stereo recording";
    switch (c.side) {
      case Right: EXPECT_GT(h->right, 2 * h->left); break;
      case Left: EXPECT_GT(h->left, 2 * h->right); break;
      case Centre: EXPECT_NEAR(h->left / h->right, 1, 0.05); break;
    }
    // Centred cases are checked for balance only. For the others the tolerance is a tenth of the
    // expected level, so 0.25 may be off by 0.025.
    if (c.side != Centre) {
      EXPECT_NEAR(h->level() / reference->level(), c.level, 0.1 * c.level);
    }
  }
  // Unset so that a repeated run in this process makes a new folder instead of being handed the
  // path of a deleted one.
  unsetenv("LONGSHOT_TEST_WAVES");
  std::error_code ec;
  // With an error code the call doesn't throw, so a failed cleanup doesn't fail the test.
  std::filesystem::remove_all(folder, ec);
}
