/*
 * Plays clips through OpenAL and keeps the device's listener where the current AudioListener
 * stands. Play records the clip, state and clock before it asks for a voice, so a source that gets
 * none still runs. Refresh settles whether the sound has ended and runs before state or time is
 * read; LateUpdate then hands back a finished voice or sends it the current settings. While a
 * voice is held its own offset is the true position, and time_ takes over once ReleaseVoice has
 * copied it.
 */
#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/device.h"
#include "engine/core/world.h"

namespace eng {

// A source carries its sound in one of two ways. With a device voice, the device says whether
// it still plays and where it is. Without one (no device, or every voice busy) the source runs
// its clip against the frame clock itself, so isPlaying and time behave the same either way.

AudioSource::AudioSource() { AudioDevice::Get().AddSource(this); }

AudioSource::~AudioSource() {
  ReleaseVoice();
  AudioDevice::Get().RemoveSource(this);
}

// Errors are reported but the values read stay in the fields, so gain and SyncVoice clamp again
// before use.
void AudioSource::Read(Fields& f) {
  f("clip", clipRef_);
  f("volume", volume);
  f("pitch", pitch);
  f("loop", loop);
  f("playOnAwake", playOnAwake);
  f("mute", mute);
  f("spatialBlend", spatialBlend);
  f("minDistance", minDistance);
  f("maxDistance", maxDistance);
  f("rolloff", rolloff);
  f("group", group);
  LoadContext& ctx = f.Context();
  if (volume < 0 || volume > 1) ctx.Error(f.Pointer() + "/volume", "must be within 0..1");
  if (spatialBlend < 0 || spatialBlend > 1) ctx.Error(f.Pointer() + "/spatialBlend", "must be within 0..1");
  if (pitch < 0) ctx.Error(f.Pointer() + "/pitch", "must not be negative");
  if (minDistance <= 0) ctx.Error(f.Pointer() + "/minDistance", "must be above 0");
  if (maxDistance < minDistance) ctx.Error(f.Pointer() + "/maxDistance", "must not be below minDistance");
  // Negated so that NaN is refused too; rolloff < 0 would let it pass.
  if (!(rolloff >= 0)) ctx.Error(f.Pointer() + "/rolloff", "must not be negative");
}

void AudioSource::Awake() {
  // Designer references are resolved by now (scenes and templates resolve before Awake).
  if (clipRef_) clip = clipRef_.Get();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

float AudioSource::ClipLength() const { return playing_ ? playing_->length() : 0.0f; }

// Restarts from 0 even when already playing. playing_ holds the clip that was started, so
// assigning another clip changes nothing until the next Play.
void AudioSource::Play() {
  Stop();
  if (!clip || !clip->HasSound() || !isActiveAndEnabled()) return;
  playing_ = clip;
  state_ = State::Playing;
  time_ = 0;
  clock_ = AudioDevice::Clock();

  AudioDevice& device = AudioDevice::Get();
  if (!device.Open()) return;
  const unsigned buffer = device.BufferFor(*clip);
  if (!buffer) return;
  voice_ = device.NewVoice();
  if (!voice_) return;
  alSourcei(voice_, AL_BUFFER, ALint(buffer));
  // Before the start, so the first samples already have the right gain and place.
  SyncVoice();
  alSourcePlay(voice_);
}

void AudioSource::Stop() {
  // Comes first because it may write state_ and time_, which are reset below.
  ReleaseVoice();
  state_ = State::Stopped;
  time_ = 0;
  playing_ = nullptr;
}

void AudioSource::Pause() {
  // Counts the time up to now, and lets a one-shot that has just ended stop instead of pausing.
  Refresh();
  if (state_ != State::Playing) return;
  if (voice_) alSourcePause(voice_);
  state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Leaves the paused stretch out: paused at 2 s for 10 s, a silent source resumes at 2 s, not 12
  // s.
  clock_ = AudioDevice::Clock();
  if (voice_) alSourcePlay(voice_);
}

bool AudioSource::isPlaying() const {
  Refresh();
  return state_ == State::Playing;
}

float AudioSource::time() const {
  Refresh();
  if (voice_ && state_ != State::Stopped) {
    ALfloat seconds = 0;
    alGetSourcef(voice_, AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  return float(time_);
}

void AudioSource::SetTime(float seconds) {
  Refresh();
  // With nothing started the length is 0, so a seek lands on 0.
  seconds = std::clamp(seconds, 0.0f, ClipLength());
  if (voice_) alSourcef(voice_, AL_SEC_OFFSET, seconds);
  time_ = seconds;
  clock_ = AudioDevice::Clock();
}

// Const so that the getters can call it. An ended voice is only marked stopped here; LateUpdate
// gives it back.
void AudioSource::Refresh() const {
  if (state_ != State::Playing) return;
  if (voice_) {
    ALint st = AL_PLAYING;
    alGetSourcei(voice_, AL_SOURCE_STATE, &st);
    if (st == AL_STOPPED) {  // a one-shot that ran out
      state_ = State::Stopped;
      time_ = 0;
    }
    return;
  }
  const double now = AudioDevice::Clock();
  const double dt = now - clock_;
  // Moved on even while the device is paused, or the whole pause would be added at once
  // afterwards.
  clock_ = now;
  if (dt <= 0 || AudioDevice::Get().Paused()) return;
  time_ += dt * std::max(pitch, 0.0f);
  const double length = ClipLength();
  if (time_ < length) return;
  if (loop && length > 0) {
    // Copes with several laps in one step: 2.5 s into a 1 s clip becomes 0.5 s.
    time_ = std::fmod(time_, length);
  } else {
    state_ = State::Stopped;
    time_ = 0;
  }
}

void AudioSource::ReleaseVoice() {
  if (!voice_) return;
  // Carry on silently from where the voice was (the device is closing, or the sound ended).
  if (state_ != State::Stopped) {
    ALint st = AL_STOPPED;
    alGetSourcei(voice_, AL_SOURCE_STATE, &st);
    ALfloat seconds = 0;
    alGetSourcef(voice_, AL_SEC_OFFSET, &seconds);
    if (st == AL_STOPPED) {
      state_ = State::Stopped;
      time_ = 0;
    } else {
      time_ = seconds;
    }
    // The clock stood still while the voice played. Without this, a voice released after 3 s at
    // pitch 1 would jump to 6 s at the next Refresh.
    clock_ = AudioDevice::Clock();
  }
  AudioDevice::Get().FreeVoice(voice_);
  voice_ = 0;
  // SyncVoice skips values equal to the last sent; -1 matches no clamped pitch or 0/1 flag, so the
  // next voice gets them afresh.
  sentGain_ = sentPitch_ = -1;
  sentLoop_ = sentRelative_ = -1;
}

// Without goingAway only the playback ends, and the source can play the same clip again.
void AudioSource::ForgetClip(const AudioClip* gone, bool goingAway) {
  if (playing_ == gone) Stop();
  if (goingAway && clip == gone) clip = nullptr;
  if (goingAway && clipRef_.ptr == gone) clipRef_ = {};
}

void AudioSource::LateUpdate() {
  Refresh();
  if (state_ == State::Stopped) ReleaseVoice();
  else if (voice_) SyncVoice();
}

float AudioSource::gain() const {
  return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f) * AudioDevice::Get().GroupVolume(group);
}

float AudioSource::deviceGain() const {
  if (!voice_) return -1;
  ALfloat g = -1;
  alGetSourcef(voice_, AL_GAIN, &g);
  return g;
}

void AudioSource::SyncVoice() {
  const float heard = gain();
  if (heard != sentGain_) alSourcef(voice_, AL_GAIN, sentGain_ = heard);
  const float rate = std::max(pitch, 0.0f);
  if (rate != sentPitch_) alSourcef(voice_, AL_PITCH, sentPitch_ = rate);
  if (int(loop) != sentLoop_) alSourcei(voice_, AL_LOOPING, (sentLoop_ = int(loop)) ? AL_TRUE : AL_FALSE);

  // A 2D voice rides on the listener. A 3D one stands in the world and the device works out
  // the panning and fading from the listener's pose; a partly 3D one is drawn towards the
  // listener by its share.
  const AudioListener* listener = AudioDevice::Get().Listener();
  // Without a listener even a 3D source plays as 2D, at the origin relative to the listener.
  const bool placed = spatialBlend > 0 && listener && gameObject();
  if (int(!placed) != sentRelative_) alSourcei(voice_, AL_SOURCE_RELATIVE, (sentRelative_ = int(!placed)) ? AL_TRUE : AL_FALSE);
  Vec3 at{0};
  if (placed) {
    const Vec3 ears = listener->transform().position();
    // A source 8 units away with a blend of 0.25 is placed 2 units from the ears, in the same
    // direction.
    at = AudioDevice::ToDevice(ears + (transform().position() - ears) * std::min(spatialBlend, 1.0f));
  }
  alSource3f(voice_, AL_POSITION, at.x, at.y, at.z);
  alSourcef(voice_, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.001f));
  alSourcef(voice_, AL_MAX_DISTANCE, std::max(maxDistance, minDistance));
  alSourcef(voice_, AL_ROLLOFF_FACTOR, std::max(rolloff, 0.0f));
}

// ---- listener ----

AudioListener::~AudioListener() { AudioDevice::Get().RemoveListener(this); }

void AudioListener::OnEnable() {
  AudioDevice& device = AudioDevice::Get();
  device.AddListener(this);
  // Placed at once, so sounds started before the next LateUpdate are heard from here. Only the
  // device's current listener may set the pose.
  if (device.Listener() == this) device.PlaceListener(transform());
}

void AudioListener::LateUpdate() {
  AudioDevice& device = AudioDevice::Get();
  if (device.Listener() == this) device.PlaceListener(transform());
}

void AudioListener::OnDisable() { AudioDevice::Get().RemoveListener(this); }

void AudioListener::OnApplicationPause(bool paused) {
  if (AudioDevice::Get().pauseInBackground) Audio::SetPaused(paused);
}

LONGSHOT_COMPONENT(AudioSource);
LONGSHOT_COMPONENT(AudioListener);

}  // namespace eng
