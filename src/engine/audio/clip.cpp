/*
 * Keeps a clip's samples, makes them late when asked to, and converts them to and from 16-bit WAV
 * bytes. New sound goes in through SetData, which LoadWav, FromSamples and SetLater call: it makes
 * the sources and the device let go of the old sound before the samples change. SetLater then
 * leaves a function behind, and the first call of samples() has Settle run it. SaveWav and
 * length() read through samples() too, so they may set off that work.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/device.h"

namespace eng {

AudioClip::AudioClip() = default;

// The device service and the sources hold plain pointers to clips, so they must drop this one
// before its memory goes.
AudioClip::~AudioClip() { AudioDevice::Get().ForgetClip(*this, true); }

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples, int frequency) {
  auto clip = std::make_unique<AudioClip>();
  clip->name = std::move(name);
  clip->SetData(std::move(samples), frequency);
  return clip;
}

// ForgetClip comes first because BufferFor hands back an existing device buffer without looking at
// the samples; left in place, it would go on playing the old sound. The rate is raised to at least
// 1 since length() divides by it.
void AudioClip::SetData(std::vector<float> samples, int frequency) {
  AudioDevice::Get().ForgetClip(*this, false);
  later_ = nullptr;
  laterCount_ = 0;
  samples_ = std::move(samples);
  frequency_ = std::max(frequency, 1);
}

// SetData clears later_ and laterCount_, so both are set after it.
void AudioClip::SetLater(std::function<std::vector<float>()> make, size_t count, int frequency) {
  SetData({}, frequency);
  later_ = std::move(make);
  laterCount_ = count;
}

void AudioClip::Settle() const {
  // Taken out first: making the sound never comes back here.
  const std::function<std::vector<float>()> make = std::move(later_);
  // A moved-from std::function has no specified content; clearing it makes sure samples() sees
  // nothing left to make.
  later_ = nullptr;
  samples_ = make();
}

// A known count answers without making the sound: 22050 samples at 44100 per second give 0.5. A
// count of 0 means unknown, and then samples() makes the sound.
float AudioClip::length() const {
  const size_t count = later_ && laterCount_ ? laterCount_ : samples().size();
  return float(double(count) / frequency_);
}

// ---- WAV files ----

namespace {

// The top byte is widened before its shift, as 0x80 << 24 doesn't fit a signed int.
uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
  out.push_back(char(v & 0xff));
  out.push_back(char(v >> 8));
}

}  // namespace

// The clip is touched only by the SetData at the end, so a failed load leaves its earlier sound
// playing.
bool AudioClip::LoadWav(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open file";
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    error = path + ": not a WAV file";
    return false;
  }

  // Walk the chunks: "fmt " says what the samples are, "data" holds them; others are skipped.
  int channels = 0, rate = 0, bits = 0, format = 0;
  const unsigned char* data = nullptr;
  size_t dataSize = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint32_t chunk = U32(p + at + 4);
    const unsigned char* body = p + at + 8;
    // The loop condition keeps this subtraction from going below zero; a chunk that claims more
    // than the file holds is cut to what is there.
    const size_t avail = std::min<size_t>(chunk, size - at - 8);
    if (std::memcmp(p + at, "fmt ", 4) == 0 && avail >= 16) {
      format = U16(body);
      channels = U16(body + 2);
      rate = int(U32(body + 4));
      bits = U16(body + 14);
      if (format == 0xFFFE && avail >= 26) format = U16(body + 24);  // extensible: the sub-format
    } else if (std::memcmp(p + at, "data", 4) == 0) {
      data = body;
      dataSize = avail;  // a truncated file keeps what it has
    }
    // Chunks start on even offsets: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size_t(chunk) + (chunk & 1);
  }
  if (!format) {
    error = path + ": the WAV file has no format chunk";
    return false;
  }
  if (format != 1 || bits != 16) {
    error = path + ": only 16-bit PCM WAV files are supported (this one is " +
            (format == 1 ? std::to_string(bits) + "-bit PCM" : "format " + std::to_string(format)) + ")";
    return false;
  }
  if (channels < 1 || channels > 2 || rate <= 0) {
    error = path + ": only mono or stereo WAV files are supported";
    return false;
  }
  if (!data) {
    error = path + ": the WAV file has no data chunk";
    return false;
  }

  // Bytes short of a whole frame are dropped: 10 bytes of stereo make 2 frames.
  const size_t frames = dataSize / (2 * size_t(channels));
  std::vector<float> out(frames);
  for (size_t i = 0; i < frames; ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += float(int16_t(U16(data + 2 * (i * channels + c))));
    // Channels are averaged and scaled together: stereo 16384 and 0 give 16384 / 65536 = 0.25.
    out[i] = sum / (32768.0f * float(channels));
  }
  SetData(std::move(out), rate);
  return true;
}

bool AudioClip::SaveWav(const std::string& path, std::string& error) const {
  const std::vector<float>& samples = this->samples();
  const uint32_t dataBytes = uint32_t(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes of tag and size: 44 bytes of header less 8 is 36.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, uint32_t(frequency_));
  Put32(out, uint32_t(frequency_) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  // 1.0 scales to 32768, one more than 16 bits hold, so it is clamped to 32767; -1.0 fits exactly
  // as -32768.
  for (float s : samples) Put16(out, uint16_t(int16_t(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L))));
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file || !file.write(out.data(), std::streamsize(out.size()))) {
    error = path + ": cannot write file";
    return false;
  }
  return true;
}

void AudioClip::Read(Fields& f) {
  std::string file;
  f.Required("file", file);
  if (file.empty()) return;
  // The name is checked before it is joined to a path, so a refused one never reaches the file
  // system.
  if (const std::string problem = AssetNameProblem(file); !problem.empty())
    return f.Context().Error(f.Pointer() + "/file", "the clip file \"" + QuoteText(file) + "\" is refused: " + problem);
  const std::string path = (std::filesystem::path(f.Context().file).parent_path() / file).string();
  std::string error;
  if (!LoadWav(path, error)) f.Context().Error(f.Pointer() + "/file", error);
}

LONGSHOT_ASSET(AudioClip);

}  // namespace eng
