#pragma once
// The game's sound packs: designer data owned by one SoundHolder asset. A component asks for a
// sound by its pack key (game/names.h lists them) and gets a short-lived object that plays one
// randomly chosen clip of that pack:
//
//   SoundHolder::Default()->PlayFromSoundPack(sounds::kPlayerShoot, false, true);  // at the listener
//   SoundHolder::Default()->PlayFromSoundPackAt(sounds::kBarrelExplosion, barrelPosition);
//   SoundHolder::Default()->PlayFromSoundPackOn(sounds::kHeli, helicopter, true);  // rides along
//
// Music and interface sounds play at the listener, the same in both ears. Sounds of the world
// (gunshots, blasts, hits, screams, the rotor) are placed where they happen and heard from the
// main camera, panned and fading with distance as the holder's worldSounds say.
//
// The background music is in the music group of sources, every other sound in the effects
// group: each follows the player's volume setting for it (Stored::MusicVolume, EffectsVolume).
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "game/data/data_holder.h"
#include "game/data/singleton.h"
#include "game/names.h"

namespace game {

/// One clip a pack may play, and how loud.
struct SoundOption {
  AssetRef<AudioClip> clip;  // may be empty: the option then plays nothing
  float volume = 1;          // 0..1
  void Read(Fields& f);
};

/// Interchangeable clips under one key, the name the game plays them by.
struct SoundPack {
  std::string key;
  std::vector<SoundOption> sounds;
  void Read(Fields& f);
};

/// How a sound placed in the world fades with its distance from the listener: full volume up
/// to minDistance, then minDistance / (minDistance + rolloff x (distance - minDistance)),
/// fading no further past maxDistance.
struct WorldSounds {
  float minDistance = 1;
  float maxDistance = 500;
  float rolloff = 1;
  void Read(Fields& f);
};

/// JSON: {"type": "SoundHolder", "name": "SoundHolder",
///        "worldSounds": {"minDistance": 12, "maxDistance": 250, "rolloff": 1},
///        "soundPacks": [{"key": "Hit", "sounds": [{"clip": "sfx_hit_1", "volume": 0.8}, ...]}, ...]}
class SoundHolder : public DataHolder, public Singleton<SoundHolder> {
 public:
  /// The last holder whose Init ran (nullptr before any, and once that holder is gone).
  static SoundHolder* Default() { return Instance(); }

  std::vector<SoundPack> soundPacks;
  WorldSounds worldSounds;

  ~SoundHolder() override;
  void Read(Fields& f) override;
  /// Makes this holder the Default.
  void Init() override;

  /// Plays one random option of the first pack with the key `packName` on a new "AudioPlayer"
  /// object under the main camera (a root object without one), as a 2D sound at the option's
  /// volume; with `pitch` set the pitch is varied by up to 0.1 either way.
  /// One-shots destroy themselves after the clip's length in game time; loops live until their
  /// parent or scene goes. nullptr for an unknown key (logged once per key), an empty pack or an
  /// option without a clip. The source belongs to the scene: keep it as a Ref.
  AudioSource* PlayFromSoundPack(const std::string& packName, bool isLoop = false, bool pitch = false);
  /// The same, but placed in the world at `position` on a root "AudioPlayer" object.
  AudioSource* PlayFromSoundPackAt(const std::string& packName, Vec3 position, bool isLoop = false, bool pitch = false);
  /// The same, placed on `emitter` (a child of it, following it as it moves, gone with it); at
  /// the listener when `emitter` is nullptr.
  AudioSource* PlayFromSoundPackOn(const std::string& packName, GameObject* emitter, bool isLoop = false,
                                   bool pitch = false);

  /// The first pack with that key; nullptr (and one error line the first time) for a key that
  /// no pack has.
  const SoundPack* GetSoundPack(const std::string& packName) const;
  /// A random option of that pack; nullptr for an unknown key or an empty pack.
  const SoundOption* GetRandomSound(const std::string& key) const;
  /// The group a pack's sources play in: music for the background music, effects otherwise.
  static AudioGroup GroupOf(const std::string& packName);
  /// Sets the music and effects group volumes from the stored settings (done by Init, and by
  /// the settings screen as they change).
  static void ApplyVolumeSettings();
  /// Plays `clip` at the listener at volume 1, once, without a pitch change.
  AudioSource* PlayClip(AudioClip* clip);
  /// Plays `clip` at the listener (see PlayFromSoundPack); nullptr without a clip or a scene.
  AudioSource* SpawnSoundSource(AudioClip* clip, float volume, bool isLoop, bool pitch);

 private:
  const SoundOption* Pick(const std::string& packName) const;
  AudioSource* Spawn(const SoundOption* option, bool isLoop, bool pitch, Transform* parent, const Vec3* position,
                     bool inWorld, AudioGroup group);
  AudioSource* SpawnAtListener(AudioClip* clip, float volume, bool isLoop, bool pitch, AudioGroup group);

  mutable std::set<std::string> reportedMissing_;
};

/// The object sounds are heard at: the first active object tagged "MainCamera" in the loaded
/// scenes (the render module's Camera will carry that tag on its main camera), or nullptr.
GameObject* FindMainCameraObject();

}  // namespace game
