#include "engine/audio/device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {
namespace {

ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

// While the device opens, the sound backends print their own complaints straight to stderr
// (ALSA's card probing above all). They are kept as debug lines instead, so that a machine
// without sound shows the single warning of AudioDevice::Open and nothing else.
class StderrCapture {
 public:
  StderrCapture() {
    // Text already buffered belongs to the real stderr, so it is flushed before descriptor 2 is
    // redirected.
    std::fflush(stderr);
    file_ = std::tmpfile();
    if (!file_) return;
    saved_ = dup(2);
    if (saved_ < 0 || dup2(fileno(file_), 2) < 0) {
      // With saved_ back at -1, Finish knows that nothing was redirected and returns empty text.
      if (saved_ >= 0) close(saved_);
      saved_ = -1;
    }
  }
  ~StderrCapture() { Finish(); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Puts stderr back and returns what was caught. It may run twice, as Open calls it and then the
  // destructor does: the second call finds saved_ at -1 and file_ null and does nothing.
  std::string Finish() {
    std::string text;
    if (saved_ >= 0) {
      // Flushed while descriptor 2 still points at the file; later, the buffered text would come
      // out on the real stderr.
      std::fflush(stderr);
      dup2(saved_, 2);
      close(saved_);
      saved_ = -1;
      std::rewind(file_);
      char buf[512];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text.append(buf, n);
    }
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return text;
  }

 private:
  FILE* file_ = nullptr;
  int saved_ = -1;
};

void CloseAtExit() { AudioDevice::Get().Close(); }

}  // namespace

AudioDevice& AudioDevice::Get() {
  // Never freed: clips and sources may be torn down by static destructors after exit handlers.
  static AudioDevice* device = new AudioDevice();
  return *device;
}

// Without a world the clock stands at 0, so sources can still ask for it during setup and
// teardown.
double AudioDevice::Clock() { return World::Exists() ? World::Current().realtime() : 0.0; }

void AudioDevice::StaySilent() {
  if (opened_) return;
  // Setting opened_ while live_ stays false makes every later Open return false at its first line.
  opened_ = true;
  LogInfo("Audio: no output device is opened in this run; sounds play silently");
}

bool AudioDevice::Open() {
  if (opened_) return live_;
  // Set before the attempt, so a failure is remembered too: the warning appears once and the
  // device isn't probed again.
  opened_ = true;

  ALCdevice* dev = nullptr;
  std::string backendText;
  {
    StderrCapture capture;
    dev = alcOpenDevice(nullptr);
    backendText = capture.Finish();
  }
  std::istringstream lines(backendText);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) LogDebug("Audio backend: ", line);

  std::string reason;
  if (!dev) {
    reason = "no audio output device was found";
  } else {
    // OpenAL Soft's null output opens like a device but plays nowhere: treat it as none, so
    // sources follow the frame clock exactly instead of a mixer thread's.
    const char* full = alcIsExtensionPresent(dev, "ALC_ENUMERATE_ALL_EXT") ? alcGetString(dev, ALC_ALL_DEVICES_SPECIFIER)
                                                                          : alcGetString(dev, ALC_DEVICE_SPECIFIER);
    name_ = full ? full : "";
    if (name_ == "No Output") {
      alcCloseDevice(dev);
      dev = nullptr;
      reason = "the null audio output is selected";
    }
  }
  ALCcontext* ctx = nullptr;
  if (dev) {
    ctx = alcCreateContext(dev, nullptr);
    if (!ctx || !alcMakeContextCurrent(ctx)) {
      if (ctx) alcDestroyContext(ctx);
      alcCloseDevice(dev);
      dev = nullptr;
      ctx = nullptr;
      reason = "the audio device \"" + name_ + "\" could not start";
    }
  }
  if (!dev) {
    name_.clear();
    LogWarning("Audio: ", reason, "; the game runs without sound");
    return false;
  }

  device_ = dev;
  context_ = ctx;
  live_ = true;
  // Decides in BufferFor whether samples are uploaded as floats or converted to 16 bits first.
  float32_ = alIsExtensionPresent("AL_EXT_FLOAT32");
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  // From here on, state set before the device existed is handed to it: the volume, the listener's
  // pose and the pause.
  alListenerf(AL_GAIN, volume_);
  if (const AudioListener* ears = Listener()) PlaceListener(ears->transform());
  if (paused_) {
    // SetPaused returns early when nothing changes, so the flag is cleared first to make the call
    // reach the new device.
    paused_ = false;
    SetPaused(true);
  }
  LogInfo("Audio: output on \"", name_, "\"");
  // The wave writer finishes its file header only when the device closes.
  std::atexit(CloseAtExit);
  return true;
}

void AudioDevice::Close() {
  if (!live_) {
    opened_ = true;  // after Shutdown nothing reopens the device
    return;
  }
  // The loop walks a copy of the list, so it holds even if the list changes under it. The voices
  // go first because a buffer in use by one can't be deleted.
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->ReleaseVoice();
  for (AudioClip* c : uploaded_) {
    ALuint b = c->buffer_;
    alDeleteBuffers(1, &b);
    c->buffer_ = 0;
  }
  uploaded_.clear();
  // The context must no longer be current when it is destroyed.
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(Ctx(context_));
  alcCloseDevice(Dev(device_));
  context_ = device_ = nullptr;
  live_ = false;
  name_.clear();
}

unsigned AudioDevice::BufferFor(AudioClip& clip) {
  if (!live_ || clip.samples().empty()) return 0;
  if (clip.buffer_) return clip.buffer_;
  alGetError();
  ALuint b = 0;
  alGenBuffers(1, &b);
  if (alGetError() != AL_NO_ERROR) return 0;
  const std::vector<float>& s = clip.samples_;
  if (float32_) {
    alBufferData(b, AL_FORMAT_MONO_FLOAT32, s.data(), ALsizei(s.size() * sizeof(float)), clip.frequency_);
  } else {
    std::vector<int16_t> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i) pcm[i] = int16_t(std::clamp(std::lround(s[i] * 32768.0f), -32768L, 32767L));
    alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)), clip.frequency_);
  }
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b);
    LogError("Audio: clip \"", clip.name, "\" could not be handed to the device");
    return 0;
  }
  clip.buffer_ = b;
  uploaded_.push_back(&clip);
  return b;
}

void AudioDevice::ForgetClip(AudioClip& clip, bool goingAway) {
  // Sources first: a device buffer can't be freed while a source still holds it.
  for (AudioSource* s : std::vector<AudioSource*>(sources_)) s->ForgetClip(&clip, goingAway);
  if (clip.buffer_) {
    if (live_) {
      ALuint b = clip.buffer_;
      alDeleteBuffers(1, &b);
    }
    // With the handle at 0, the next BufferFor uploads the clip afresh instead of returning a
    // deleted buffer.
    clip.buffer_ = 0;
  }
  std::erase(uploaded_, &clip);
}

unsigned AudioDevice::NewVoice() {
  if (!live_) return 0;
  alGetError();
  ALuint v = 0;
  alGenSources(1, &v);
  if (alGetError() != AL_NO_ERROR) {
    // Running out of voices can happen again and again in a busy scene, so it is logged only once
    // per process.
    if (!warnedVoices_) LogWarning("Audio: the device has no free voice; further sounds play silently until one ends");
    warnedVoices_ = true;
    return 0;
  }
  return v;
}

void AudioDevice::FreeVoice(unsigned voice) {
  if (!live_ || !voice) return;
  ALuint v = voice;
  alSourceStop(v);
  // Detaching the buffer ends this voice's hold on it, so the clip's copy can be deleted
  // afterwards.
  alSourcei(v, AL_BUFFER, 0);
  alDeleteSources(1, &v);
}

void AudioDevice::RemoveSource(AudioSource* s) { std::erase(sources_, s); }

void AudioDevice::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

void AudioDevice::PlaceListener(const Transform& ears) {
  if (!live_) return;
  const Vec3 at = ToDevice(ears.position()), forward = ToDevice(ears.forward()), up = ToDevice(ears.up());
  alListener3f(AL_POSITION, at.x, at.y, at.z);
  // OpenAL takes six floats, forward first and then up. ToDevice has flipped z, so a listener
  // facing (0, 0, 1) in the world looks along (0, 0, -1) here.
  const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void AudioDevice::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (live_) alListenerf(AL_GAIN, volume_);
}

void AudioDevice::SetGroupVolume(AudioGroup group, float v) {
  groupVolume_[size_t(group)] = std::clamp(v, 0.0f, 1.0f);
  // At once, not at the next late update: a setting moved under a paused game is heard as it
  // resumes, and a test reads the voices straight away.
  for (AudioSource* s : sources_)
    if (s->voice_) s->SyncVoice();
}

// The order matters: sources are refreshed while paused_ is still false, so the time up to now
// counts, and on resuming their clocks restart at the present. Pausing at 10 s and resuming at 25
// s adds none of the 15 s between to a silent source.
void AudioDevice::SetPaused(bool paused) {
  if (paused == paused_) return;
  if (paused)
    for (AudioSource* s : sources_) s->Refresh();  // count the time played up to now
  paused_ = paused;
  if (!paused)
    for (AudioSource* s : sources_) s->clock_ = Clock();  // the pause itself doesn't count
  // Pausing the device is an optional extension, so its functions are looked up at run time and
  // may be null.
  if (live_ && alcIsExtensionPresent(Dev(device_), "ALC_SOFT_pause_device")) {
    auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(Dev(device_), "alcDevicePauseSOFT"));
    auto resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(Dev(device_), "alcDeviceResumeSOFT"));
    if (paused && pause) pause(Dev(device_));
    if (!paused && resume) resume(Dev(device_));
  }
}

namespace Audio {
bool HasDevice() { return AudioDevice::Get().Open(); }
std::string DeviceName() {
  AudioDevice::Get().Open();
  return AudioDevice::Get().Name();
}
void SetVolume(float volume) { AudioDevice::Get().SetVolume(volume); }
float Volume() { return AudioDevice::Get().Volume(); }
void SetPaused(bool paused) { AudioDevice::Get().SetPaused(paused); }
bool Paused() { return AudioDevice::Get().Paused(); }
void SetGroupVolume(AudioGroup group, float volume) { AudioDevice::Get().SetGroupVolume(group, volume); }
float GroupVolume(AudioGroup group) { return AudioDevice::Get().GroupVolume(group); }
void SetPauseInBackground(bool follow) { AudioDevice::Get().pauseInBackground = follow; }
bool PausesInBackground() { return AudioDevice::Get().pauseInBackground; }
void Shutdown() { AudioDevice::Get().Close(); }
void StaySilent() { AudioDevice::Get().StaySilent(); }
}  // namespace Audio

}  // namespace eng
