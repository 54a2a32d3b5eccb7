#include "game/services/sound_holder.h"

namespace game {

SoundHolder* SoundHolder::Default = nullptr;

void AudioOption::Read(Fields& f) {
  f("clip", clip);
  f("volume", volume);
  if (!(volume >= 0 && volume <= 1)) f.Context().Error(f.Pointer() + "/volume", "must be within 0..1");
}

void SoundPack::Read(Fields& f) {
  f.Required("name", name);
  f("options", options);
}

SoundHolder::~SoundHolder() {
  if (Default == this) Default = nullptr;
}

void SoundHolder::Read(Fields& f) { f("soundPacks", soundPacks); }

void SoundHolder::Init() { Default = this; }

GameObject* FindMainCameraObject() {
  if (!World::Exists()) return nullptr;
  GameObject* found = nullptr;
  World::Current().ForEachObject([&](GameObject* o) {
    if (!found && o->tag == "MainCamera") found = o;
  }, false);
  return found;
}

AudioSource* SoundHolder::PlayFromSoundPack(const std::string& name, bool isLoop, bool pitch) {
  // The first pack of that name only: a later one with the same name is never reached.
  const SoundPack* pack = nullptr;
  for (const SoundPack& p : soundPacks)
    if (p.name == name) {
      pack = &p;
      break;
    }
  if (!pack || pack->options.empty()) return nullptr;

  const AudioOption& option = pack->options[size_t(Random::Range(0, int(pack->options.size())))];
  AudioClip* clip = option.clip.Get();
  if (!clip) return nullptr;

  GameObject* camera = FindMainCameraObject();
  GameObject* player = GameObject::Create("AudioPlayer", camera ? &camera->transform : nullptr);
  if (!player) return nullptr;  // no scene to put it in
  auto* source = player->AddComponent<AudioSource>();
  source->clip = clip;
  source->volume = option.volume;
  source->loop = isLoop;
  if (pitch) source->pitch = 1 + Random::Range(-0.1f, 0.1f);
  source->Play();
  if (!isLoop) Destroy(player, clip->length());
  return source;
}

LONGSHOT_ASSET(SoundHolder);

}  // namespace game
