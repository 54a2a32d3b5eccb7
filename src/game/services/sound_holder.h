#pragma once
// The game's sound packs: designer data owned by one SoundHolder asset. A component asks for a
// sound by its pack name and gets a short-lived object that plays one randomly chosen clip of
// that pack:
//
//   SoundHolder::Default->PlayFromSoundPack("Shot");
//   heliLoop = SoundHolder::Default->PlayFromSoundPack("Heli", true);
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "game/flow/data_holder.h"

namespace game {

/// One clip a pack may play, and how loud.
struct AudioOption {
  AssetRef<AudioClip> clip;
  float volume = 1;  // 0..1
  void Read(Fields& f);
};

/// Interchangeable clips under one name, the key the game plays them by.
struct SoundPack {
  std::string name;
  std::vector<AudioOption> options;
  void Read(Fields& f);
};

class SoundHolder : public DataHolder {
 public:
  /// The last holder whose Init ran (nullptr before any, and once that holder is gone).
  static SoundHolder* Default;

  std::vector<SoundPack> soundPacks;

  ~SoundHolder() override;
  void Read(Fields& f) override;
  /// Makes this holder the Default.
  void Init() override;

  /// Plays one random option of the first pack called `name` on a new "AudioPlayer" object under
  /// the main camera (a root object without one), at the option's volume; with `pitch` set the
  /// pitch is varied by up to 0.1 either way.
  /// One-shots destroy themselves after the clip's length in game time; loops live until their
  /// parent or scene goes. nullptr, silently, for an unknown name, an empty pack or an option
  /// without a clip. The source belongs to the scene: keep it as a Ref.
  AudioSource* PlayFromSoundPack(const std::string& name, bool isLoop = false, bool pitch = false);
};

/// The object sounds are heard at: the first active object tagged "MainCamera" in the loaded
/// scenes (the render module's Camera will carry that tag on its main camera), or nullptr.
GameObject* FindMainCameraObject();

}  // namespace game
