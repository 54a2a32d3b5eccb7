/*
 * Checks that clips survive being saved and loaded as WAV files, and that files which can't be
 * used are refused with a message that says why. Write puts files together byte by byte, so
 * loading is tested against bytes that SaveWav had no part in, including formats it is not asked
 * for here. Each test works in a temporary directory of its own, which the fixture holds.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/core/json.h"
#include "support/temp_dir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class WavTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
  std::string Path(const std::string& name) const { return dir_ / name; }

  // A WAV file from its parts: fmt fields, then any chunks in order.
  std::string Write(const std::string& name, uint16_t format, uint16_t channels, uint16_t bits,
                    const std::vector<std::pair<std::string, std::string>>& chunks) const {
    std::string body = "WAVE";
    auto chunk = [&](const std::string& id, const std::string& data) {
      body += id;
      // The stated size leaves out the pad byte: the 3 bytes of "odd" are stored as size 3
      // followed by 4 bytes.
      Put32(body, uint32_t(data.size()));
      body += data;
      if (data.size() & 1) body.push_back('\0');
    };
    std::string fmt;
    Put16(fmt, format);
    Put16(fmt, channels);
    Put32(fmt, 22050);
    // Bytes per second, then bytes per frame: 16-bit stereo gives 88200 and 4.
    Put32(fmt, 22050u * channels * bits / 8);
    Put16(fmt, uint16_t(channels * bits / 8));
    Put16(fmt, bits);
    chunk("fmt ", fmt);
    for (const auto& [id, data] : chunks) chunk(id, data);
    std::string file = "RIFF";
    // The RIFF size counts what follows it, so the WAVE id is included but not these first 8
    // bytes.
    Put32(file, uint32_t(body.size()));
    file += body;
    // The temporary stream closes at the end of the statement, so the file is complete when its
    // path is returned.
    std::ofstream(Path(name), std::ios::binary) << file;
    return Path(name);
  }
  static std::string Pcm16(std::initializer_list<int16_t> values) {
    std::string s;
    // The cast keeps the bit pattern of negative values: -32768 becomes 0x8000, written as 00 80.
    for (int16_t v : values) Put16(s, uint16_t(v));
    return s;
  }
  static void Put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xff));
    s.push_back(char(v >> 8));
  }
  static void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
  }

  TempDir dir_;
};

}  // namespace

TEST_F(WavTest, SavedClipReadsBackWithin16BitSteps) {
  std::vector<float> tone(4410);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.8f * std::sin(float(i) * 0.05f);
  tone[10] = 1.5f;  // beyond full scale: saved clipped
  auto clip = AudioClip::FromSamples("tone", tone, 22050);
  std::string error;
  ASSERT_TRUE(clip->SaveWav(Path("tone.wav"), error)) << error;

  AudioClip back;
  ASSERT_TRUE(back.LoadWav(Path("tone.wav"), error)) << error;
  EXPECT_EQ(back.frequency(), 22050);
  ASSERT_EQ(back.samples().size(), tone.size());
  EXPECT_NEAR(back.length(), 0.2f, 1e-6f);
  // The largest 16-bit value is 32767 / 32768, one step short of 1.0, so the clipped sample just
  // fits the tolerance.
  for (size_t i = 0; i < tone.size(); ++i) ASSERT_NEAR(back.samples()[i], std::clamp(tone[i], -1.0f, 1.0f), 1.0f / 32768) << i;  // one 16-bit step
}

TEST_F(WavTest, StereoIsMixedDownAndOtherChunksSkipped) {
  const std::string path = Write("stereo.wav", 1, 2, 16,
                                 {{"LIST", "odd"},  // odd size: padded to even
                                  {"data", Pcm16({16384, -16384, 16384, 16384, -32768, -32768})}});
  AudioClip clip;
  std::string error;
  ASSERT_TRUE(clip.LoadWav(path, error)) << error;
  ASSERT_EQ(clip.samples().size(), 3u);
  // Channels are averaged, not added: 16384 and -16384 cancel out, while two of 16384 stay at 0.5
  // where a sum would reach 1.
  EXPECT_FLOAT_EQ(clip.samples()[0], 0.0f);
  EXPECT_FLOAT_EQ(clip.samples()[1], 0.5f);
  EXPECT_FLOAT_EQ(clip.samples()[2], -1.0f);
}

TEST_F(WavTest, RefusesWhatItCannotPlayAndSaysWhy) {
  struct Case {
    std::string path;
    const char* says;
  };
  std::ofstream(Path("text.wav")) << "this is not a sound file";
  // Building the table also writes the files; missing.wav is the one left out.
  const Case cases[] = {
      {Path("missing.wav"), "cannot open file"},
      {Path("text.wav"), "not a WAV file"},
      {Write("8bit.wav", 1, 1, 8, {{"data", "\x80\x80"}}), "only 16-bit PCM WAV files are supported (this one is 8-bit PCM)"},
      {Write("float.wav", 3, 1, 32, {{"data", std::string(8, '\0')}}), "(this one is format 3)"},
      {Write("surround.wav", 1, 6, 16, {{"data", std::string(12, '\0')}}), "only mono or stereo"},
      {Write("nodata.wav", 1, 1, 16, {}), "no data chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(clip.LoadWav(c.path, error));
    // The message must start with the path, so it is clear which of many files was refused.
    EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Designer data names a WAV file beside the JSON file that declares it.
TEST_F(WavTest, AssetReadsItsFileBesideTheJson) {
  Write("glass.wav", 1, 1, 16, {{"data", Pcm16({0, 8192, 0, -8192})}});
  struct Case {
    const char* json;
    size_t samples;
    const char* error;  // nullptr: loads
  };
  const Case cases[] = {
      {R"({"file": "glass.wav"})", 4, nullptr},
      {R"({"file": "gone.wav"})", 0, "/file: "},
      {R"({})", 0, "/file: missing field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    LoadContext ctx;
    // This file is never created. Its folder is what matters, since glass.wav is looked up there.
    ctx.file = Path("sounds.json");
    AudioClip clip;
    const Json json = Json::parse(c.json);
    // The prefix places the clip at index 2 of an array, and it must come before the field in the
    // message, as in /2/file.
    Fields f(json, "/2", ctx);
    clip.Read(f);
    EXPECT_EQ(clip.samples().size(), c.samples);
    if (!c.error) {
      EXPECT_TRUE(ctx.errors.empty()) << ctx.errors.front();
    } else {
      // Exactly one error, so a missing field is not also reported as a file that can't be opened.
      ASSERT_EQ(ctx.errors.size(), 1u);
      EXPECT_NE(ctx.errors[0].find(std::string("sounds.json: /2") + c.error), std::string::npos) << ctx.errors[0];
    }
  }
}
