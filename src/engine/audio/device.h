#pragma once
// The process's audio device and the book-keeping around it (private to the audio module).
// Everything runs on the game thread.
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace eng {

class AudioDevice {
 public:
  /// The one device service; the device itself opens on the first Open().
  static AudioDevice& Get();

  /// Opens the device the first time; afterwards says whether sound really comes out.
  bool Open();
  /// Makes every later Open find no device (see Audio::StaySilent).
  void StaySilent();
  bool Live() const { return live_; }
  const std::string& Name() const { return name_; }
  void Close();

  /// The device's copy of the clip, made on first use; 0 when silent or the clip is empty.
  unsigned BufferFor(AudioClip& clip);
  /// A clip changes or goes away: sources drop it and its device copy is freed.
  void ForgetClip(AudioClip& clip, bool goingAway);

  /// A device source for one sound, 0 when silent or out of voices.
  unsigned NewVoice();
  void FreeVoice(unsigned voice);

  void AddSource(AudioSource* s) { sources_.push_back(s); }
  void RemoveSource(AudioSource* s);
  void AddListener(AudioListener* l) { listeners_.push_back(l); }
  void RemoveListener(AudioListener* l);
  /// The listener sources are placed against (nullptr: sources sound as 2D).
  AudioListener* Listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
  /// Hands the listener's pose to the device.
  void PlaceListener(const Transform& ears);

  void SetVolume(float v);
  float Volume() const { return volume_; }
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  void SetGroupVolume(AudioGroup group, float v);
  float GroupVolume(AudioGroup group) const { return groupVolume_[size_t(group)]; }
  bool pauseInBackground = true;

  /// The clock silent sources run on: the world's real time (what a device would play against).
  static double Clock();

  /// A world point or direction in the device's frame: the world is left-handed with z
  /// forward, OpenAL right-handed looking down -z.
  static Vec3 ToDevice(Vec3 world) { return {world.x, world.y, -world.z}; }

 private:
  AudioDevice() = default;

  bool opened_ = false;
  bool live_ = false;
  bool warnedVoices_ = false;
  std::string name_;
  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  bool float32_ = false;
  float volume_ = 1;
  bool paused_ = false;
  float groupVolume_[2] = {1, 1};  // by AudioGroup
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<AudioClip*> uploaded_;  // clips with a device copy
};

}  // namespace eng
