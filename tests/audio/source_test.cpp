#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

using namespace eng;

namespace {

constexpr float kFrame = 1 / 60.f;

// Sources on the null output: no voice carries them, they run on the frame clock.
class SilentSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 1);  // before the device first opens
    world.RegisterSceneJson("Empty", Json::object());
    ASSERT_TRUE(world.LoadSceneNow("Empty"));
  }
  void TearDown() override { Audio::SetPaused(false); }

  AudioSource* NewSource(AudioClip* c, const char* name = "Speaker") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    s->clip = c;
    return s;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kFrame);
  }

  World world;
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
    float time;
  };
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
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.1f, 1e-3f);
  world.SendApplicationPause(false);
  Frames(6);
  EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
}

TEST_F(SilentSourceTest, NothingPlaysWithoutAClipOrWhileDisabled) {
  AudioSource* none = NewSource(nullptr);
  none->Play();
  EXPECT_FALSE(none->isPlaying());

  auto empty = AudioClip::FromSamples("empty", {});
  AudioSource* silent = NewSource(empty.get());
  silent->Play();
  EXPECT_FALSE(silent->isPlaying());

  AudioSource* off = NewSource(clip.get());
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
  EXPECT_EQ(a->clip, nullptr);
  EXPECT_FALSE(a->isPlaying());
  EXPECT_TRUE(b->isPlaying());

  clip->SetData(std::vector<float>(4410, 0.2f), 44100);  // new sound: the old one stops
  EXPECT_EQ(b->clip, clip.get());
  EXPECT_FALSE(b->isPlaying());
  b->Play();
  Frames(3);
  EXPECT_TRUE(b->isPlaying());
  Frames(4);  // 0.1 s now
  EXPECT_FALSE(b->isPlaying());
}

TEST_F(SilentSourceTest, DesignerSourcesPlayOnAwakeAndWhenEnabledAgain) {
  Assets().Clear();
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
  };
  const Case cases[] = {{"volume", "1.5"}, {"spatialBlend", "-0.1"}, {"pitch", "-1"}, {"minDistance", "0"}, {"maxDistance", "0.5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Log::Clear();
    const std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", ")") + c.field +
                              "\": " + c.value + "}]}]}";
    world.RegisterSceneJson("Bad", Json::parse(scene));
    EXPECT_FALSE(world.LoadSceneNow("Bad", LoadSceneMode::Additive));
    EXPECT_TRUE(Log::Contains(std::string("/objects/0/components/0/") + c.field + ": must")) << c.field;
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
    World world;
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
    auto clip = AudioClip::FromSamples("tick", std::vector<float>(441, 0.5f));
    for (int i = 0; i < 5; ++i) {
      auto* s = GameObject::Create("S")->AddComponent<AudioSource>();
      s->clip = clip.get();
      s->Play();
    }
    for (int i = 0; i < 3; ++i) world.Step(kFrame);
    Audio::SetVolume(0.5f);
    if (Audio::HasDevice() || !Audio::DeviceName().empty()) {
      std::fprintf(stderr, "a device opened on the null output\n");
      std::exit(2);
    }
  }
  const int warnings = CountAudioWarnings();
  if (warnings != 1) std::fprintf(stderr, "%d audio warnings\n", warnings);
  std::exit(warnings == 1 ? 0 : 1);
}

// With OpenAL's wave writer as the device, sound really comes out: a 3D source to the right of
// the listener lands in the right channel, and the source ends when the device has played it.
[[noreturn]] void PlayIntoWaveFile(const std::string& folder) {
  const std::string wav = folder + "/out.wav", conf = folder + "/alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                         "hrtf = false\n[wave]\nfile = " << wav << "\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  auto fail = [](const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
  };
  {
    World world;
    world.RegisterSceneJson("Empty", Json::object());
    world.LoadSceneNow("Empty");
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    GameObject* speaker = GameObject::Create("Speaker");
    speaker->transform.localPosition = {5, 0, 0};  // x is right
    std::vector<float> tone(17640);                // 0.4 s of 440 Hz
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * float(i) / 44100);
    auto clip = AudioClip::FromSamples("tone", tone);
    auto* s = speaker->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->spatialBlend = 1;
    s->minDistance = 5;
    s->Play();
    if (!Audio::HasDevice()) fail("no device on the wave writer");
    if (!s->isPlaying()) fail("the source didn't start");
    for (int i = 0; i < 45; ++i) {  // 0.75 s of real time
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
      world.Step(kFrame);
    }
    if (s->isPlaying()) fail("the source still plays after its clip");
    Audio::Shutdown();  // finishes the file
  }
  std::ifstream in(wav, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t data = bytes.find("data");
  if (bytes.size() < 44 || data == std::string::npos || bytes[22] != 2 || bytes[34] != 16) fail("not a stereo 16-bit file");
  double left = 0, right = 0;
  size_t frames = 0;
  for (size_t at = data + 8; at + 4 <= bytes.size(); at += 4, ++frames) {
    const auto sample = [&](size_t i) { return double(int16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8))) / 32768; };
    left += sample(at) * sample(at);
    right += sample(at + 2) * sample(at + 2);
  }
  if (frames < 44100 / 2) fail("only " + std::to_string(frames) + " frames written");
  left = std::sqrt(left / double(frames));
  right = std::sqrt(right / double(frames));
  if (right < 0.02 || right < 2 * left) fail("left " + std::to_string(left) + ", right " + std::to_string(right));
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::exit(0);
}

}  // namespace

TEST(AudioDeviceDeathTest, WithoutADeviceTheGameWarnsOnceAndGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the device not yet opened
  EXPECT_EXIT(RunSilently(), testing::ExitedWithCode(0), "");
}

TEST(AudioDeviceDeathTest, TheWaveWriterReceivesTheSound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string folder = (std::filesystem::temp_directory_path() / "longshot-wave-XXXXXX").string();
  ASSERT_NE(mkdtemp(folder.data()), nullptr);
  EXPECT_EXIT(PlayIntoWaveFile(folder), testing::ExitedWithCode(0), "");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
