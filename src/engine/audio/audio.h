#pragma once
// Sound: clips (16-bit WAV files, or synthesised from designer recipes), sources that play them
// from objects, and the listener that hears them.
//
// The audio device is opened once per process, the first time something needs it. Without a
// device (none found, OpenAL's null output chosen, or a run that asked for none) the game runs
// silently, and every source keeps its playing state and time against the frame clock, so game
// logic that waits for a sound to end works the same with or without speakers.
//
// 2D sources sound on the listener itself, the same in both ears wherever they are. 3D sources
// are placed in the world at their object's position; the device hears them from the listener's
// position and orientation, panned between the ears and fading with distance (inverse distance,
// clamped: full volume up to minDistance, then minDistance / (minDistance + rolloff * (d -
// minDistance)), no further fading past maxDistance). Clips are mono: only mono sound is placed.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/serialize.h"

namespace eng {

namespace synth {
struct Recipe;
}

/// Mono PCM sound. Designer data names clips by asset name; code can make them from samples.
class AudioClip : public Asset {
 public:
  AudioClip();
  ~AudioClip() override;

  /// A clip made by code from mono samples in -1..1 at `frequency` samples per second.
  static std::unique_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples, int frequency = 44100);
  /// Replaces the sound; sources playing the old sound stop.
  void SetData(std::vector<float> samples, int frequency);
  /// Reads a 16-bit PCM WAV file (stereo is mixed down); on failure `error` names the file and the fault.
  bool LoadWav(const std::string& path, std::string& error);
  /// Writes the clip as a mono 16-bit PCM WAV file.
  bool SaveWav(const std::string& path, std::string& error) const;

  /// The sound, made now if it is still to be made (see SetLater).
  const std::vector<float>& samples() const {
    if (later_) Settle();
    return samples_;
  }
  /// Samples per second.
  int frequency() const { return frequency_; }
  /// Length in seconds; exact without making a sound still to be made when its length is known.
  float length() const;
  /// False for a clip with no sound; a sound still to be made counts as one.
  bool HasSound() const { return later_ || !samples_.empty(); }

  /// {"type": "AudioClip", "name": ..., "file": "glass.wav"}: a WAV file beside the JSON file.
  void Read(Fields& f) override;

 protected:
  /// Replaces the sound with one `make` makes the first time the samples are needed; `count` is
  /// the number of samples it will make, or 0 when only making them tells.
  void SetLater(std::function<std::vector<float>()> make, size_t count, int frequency);

 private:
  friend class AudioDevice;
  void Settle() const;  // makes the sound left for later
  // The clip is logically const while its sound is made on first use.
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> later_;
  size_t laterCount_ = 0;
  int frequency_ = 44100;
  unsigned buffer_ = 0;  // the device's copy, made the first time the clip plays
};

/// A clip synthesised from a designer recipe: layers of oscillators or noise with envelopes,
/// sweeps, filters and note sequences, mixed and levelled (format in
/// data/assets/sounds/README.md). A recipe with a bad field is refused like any designer data
/// as it loads; the samples are made the first time they are needed (playing it, or asking the
/// length of one whose length only its sound tells), so loading the packs only reads them.
class SoundRecipe : public AudioClip {
 public:
  void Read(Fields& f) override;
  /// Makes the sound now rather than on first use (the same samples either way).
  void Synthesise() const { samples(); }
};

/// The volume group a source belongs to: each group has its own volume under the master volume
/// (the player's music and effects settings).
enum class AudioGroup { Effects, Music };
template <> struct EnumNames<AudioGroup> {
  static constexpr const char* names[] = {"Effects", "Music"};
};

/// Plays a clip from its object. 2D sources (spatialBlend 0) sound the same wherever they are;
/// 3D sources (1) are heard from where the object is; in between, the sound is drawn that share
/// of the way from the listener to the object. Without a listener every source sounds 2D.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClip* clip = nullptr;
  float volume = 1;        // 0..1
  float pitch = 1;         // playback rate: 2 plays an octave up and twice as fast
  bool loop = false;
  bool playOnAwake = true;  // plays whenever the source becomes enabled
  bool mute = false;
  float spatialBlend = 0;  // 0 = 2D .. 1 = 3D
  float minDistance = 1;   // 3D: full volume up to here, then fading with distance
  float maxDistance = 500;  // 3D: no further fading beyond here
  float rolloff = 1;       // 3D: how fast it fades past minDistance; 0 never fades
  AudioGroup group = AudioGroup::Effects;  // whose volume it follows (JSON "group": "Music")

  /// Starts the clip from the beginning, restarting it when it already plays.
  void Play();
  /// Stops and rewinds.
  void Stop();
  /// Holds the sound where it is; UnPause goes on from there.
  void Pause();
  void UnPause();
  /// True while the clip sounds: false when stopped or paused, and once a one-shot has run out.
  bool isPlaying() const;
  bool isPaused() const { return state_ == State::Paused; }
  /// Position in the clip in seconds.
  float time() const;
  void SetTime(float seconds);
  /// The gain the source plays at: its volume under its group's volume, 0 when muted.
  float gain() const;
  /// The gain the device voice carrying the sound was given; -1 while no voice carries it (no
  /// device, stopped, or every voice busy).
  float deviceGain() const;

  void Read(Fields& f) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  friend class AudioDevice;
  enum class State { Stopped, Playing, Paused };
  void Refresh() const;  // brings state and time up to date with the device or the frame clock
  void SyncVoice();      // pushes volume, pitch, loop and placement to the device voice
  void ReleaseVoice();
  void ForgetClip(const AudioClip* gone, bool goingAway);
  float ClipLength() const;

  AssetRef<AudioClip> clipRef_;        // the designer's clip, taken up in Awake
  const AudioClip* playing_ = nullptr;  // the clip started by the last Play
  mutable State state_ = State::Stopped;
  mutable double time_ = 0;   // seconds into the clip, while no device voice carries it
  mutable double clock_ = 0;  // frame clock when time_ was last brought up to date
  unsigned voice_ = 0;        // device source while one plays this
  float sentGain_ = -1, sentPitch_ = -1;
  int sentLoop_ = -1, sentRelative_ = -1;
};

/// Where sound is heard from: the device hears 3D sources from this object's position, looking
/// along its forward with its up as up, brought up to date every frame. With several, the first
/// one enabled is used.
class AudioListener : public Component {
 public:
  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  /// The game going to the background pauses every sound, unless the game holds its sound
  /// itself (Audio::SetPauseInBackground).
  void OnApplicationPause(bool paused) override;
};

namespace Audio {
/// Opens the device on first use; false when the game runs silently.
bool HasDevice();
/// Name of the output device, empty when silent.
std::string DeviceName();
/// Master volume 0..1 over every source (the player's sound setting).
void SetVolume(float volume);
float Volume();
/// Volume 0..1 of one group of sources, under the master volume (1 until set).
void SetGroupVolume(AudioGroup group, float volume);
float GroupVolume(AudioGroup group);
/// Whether the game going to the background pauses every sound (and coming back resumes it),
/// as AudioListener does by default. A game that holds its sound itself on the way to the
/// background switches it off, so coming back cannot resume a sound the game still holds.
void SetPauseInBackground(bool follow);
bool PausesInBackground();
/// Pauses or resumes every sound; paused sources keep isPlaying but their time stands still.
void SetPaused(bool paused);
bool Paused();
/// Stops every sound and closes the device (end of the run; also done at exit). Sources keep
/// tracking their state silently afterwards.
void Shutdown();
/// Never opens a device in this process (a run without a window): sources run on the frame
/// clock as they do on a machine without sound. Has no effect once a device is open.
void StaySilent();
}  // namespace Audio

}  // namespace eng
