/*
 * Turns a pack key or a bare clip into an AudioSource playing on a new object. The calls that take
 * a key pick a random option of its pack first; every play call then ends in Spawn, which builds
 * the object, sets up the source and starts it. Sounds for the listener go through
 * SpawnAtListener, which hangs them under the main camera, while world sounds hand Spawn a
 * position or an emitter. Read checks the designer data, and Init makes the holder the default and
 * applies the stored volumes.
 */
#include "game/services/sound_holder.h"

#include "game/data/progress.h"

namespace game {


void SoundOption::Read(Fields& f) {
  f("clip", clip);
  f("volume", volume);
  // The range is tested in the positive and then negated, so that a NaN, which fails every
  // comparison, is reported too.
  if (!(volume >= 0 && volume <= 1)) f.Context().Error(f.Pointer() + "/volume", "must be within 0..1");
}

void SoundPack::Read(Fields& f) {
  f.Required("key", key);
  f("sounds", sounds);
}

void WorldSounds::Read(Fields& f) {
  f.Required("minDistance", minDistance);
  f.Required("maxDistance", maxDistance);
  f.Required("rolloff", rolloff);
  // With a minDistance of 0 the fade formula would give silence at every distance beyond it. A
  // maxDistance equal to minDistance is allowed and means no fading, as does a rolloff of 0.
  if (!(minDistance > 0)) f.Context().Error(f.Pointer() + "/minDistance", "must be above 0");
  if (!(maxDistance >= minDistance)) f.Context().Error(f.Pointer() + "/maxDistance", "must not be below minDistance");
  if (!(rolloff >= 0)) f.Context().Error(f.Pointer() + "/rolloff", "must not be negative");
}

SoundHolder::~SoundHolder() = default;

void SoundHolder::Read(Fields& f) {
  f("soundPacks", soundPacks);
  // The game plays the first pack of a key: a second one could never be heard.
  for (size_t i = 0; i < soundPacks.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (soundPacks[k].key == soundPacks[i].key && !soundPacks[i].key.empty()) {
        // The error sits on the later pack and names the first with that key: if packs 0, 1 and 2
        // share one, packs 1 and 2 each get one error, both pointing at 0. Empty keys are not
        // compared.
        f.Context().Error(f.Pointer() + "/soundPacks/" + std::to_string(i) + "/key",
                          "the sound pack \"" + soundPacks[i].key + "\" is already defined at " + f.Pointer() + "/soundPacks/" + std::to_string(k));
        break;
      }
  f.Required("worldSounds", worldSounds);
}

void SoundHolder::Init() {
  Claim(this);
  ApplyVolumeSettings();
}

GameObject* FindMainCameraObject() {
  if (!World::Exists()) return nullptr;
  GameObject* found = nullptr;
  World::Current().ForEachObject([&](GameObject* o) {
    // The walk isn't stopped at a match, so the test on found is what keeps the first one.
    if (!found && o->tag == "MainCamera") found = o;
  }, false);
  return found;
}

const SoundPack* SoundHolder::GetSoundPack(const std::string& packName) const {
  // The first pack of that key only: a later one with the same key is never reached.
  for (const SoundPack& p : soundPacks)
    if (p.key == packName) return &p;
  // A key the data lacks would otherwise just go unheard; once is enough to find it.
  if (reportedMissing_.insert(packName).second)
    LogError("Sound: no sound pack \"", packName, "\" in ", name.empty() ? "the SoundHolder" : "SoundHolder \"" + name + "\"",
             "; it plays nothing");
  return nullptr;
}

const SoundOption* SoundHolder::GetRandomSound(const std::string& key) const {
  const SoundPack* pack = GetSoundPack(key);
  // An empty pack must leave here, as there is no element to index. Below, the upper bound has to
  // be exclusive: 3 sounds need an index of 0, 1 or 2.
  if (!pack || pack->sounds.empty()) return nullptr;
  return &pack->sounds[size_t(Random::Range(0, int(pack->sounds.size())))];
}

// The choice is made before the clip is checked and is not repeated: a pack with one usable option
// out of two stays silent whenever the other is drawn.
const SoundOption* SoundHolder::Pick(const std::string& packName) const {
  const SoundOption* option = GetRandomSound(packName);
  return option && option->clip ? option : nullptr;
}

AudioSource* SoundHolder::Spawn(const SoundOption* option, bool isLoop, bool pitch, Transform* parent,
                                const Vec3* position, bool inWorld, AudioGroup group) {
  if (!option || !option->clip) return nullptr;
  AudioClip* clip = option->clip.Get();
  GameObject* player = GameObject::Create("AudioPlayer", parent);
  if (!player) return nullptr;  // no scene to put it in
  if (position) player->transform.SetPosition(*position);
  auto* source = player->AddComponent<AudioSource>();
  source->clip = clip;
  source->volume = option->volume;
  source->loop = isLoop;
  source->group = group;
  // Gives a pitch between 0.9 and 1.1, so that repeated sounds don't all come out alike.
  if (pitch) source->pitch = 1 + Random::Range(-0.1f, 0.1f);
  if (inWorld) {
    source->spatialBlend = 1;
    source->minDistance = worldSounds.minDistance;
    source->maxDistance = worldSounds.maxDistance;
    source->rolloff = worldSounds.rolloff;
  }
  source->Play();
  if (!isLoop) Destroy(player, clip->length());
  return source;
}

AudioSource* SoundHolder::SpawnSoundSource(AudioClip* clip, float volume, bool isLoop, bool pitch) {
  return SpawnAtListener(clip, volume, isLoop, pitch, AudioGroup::Effects);
}

AudioSource* SoundHolder::SpawnAtListener(AudioClip* clip, float volume, bool isLoop, bool pitch, AudioGroup group) {
  // A temporary option is enough, because Spawn takes the clip and volume from it before returning
  // and keeps no pointer to it.
  SoundOption option;
  option.clip.ptr = clip;
  option.volume = volume;
  GameObject* camera = FindMainCameraObject();
  return Spawn(&option, isLoop, pitch, camera ? &camera->transform : nullptr, nullptr, false, group);
}

AudioGroup SoundHolder::GroupOf(const std::string& packName) {
  return packName == sounds::kBackgroundMusic ? AudioGroup::Music : AudioGroup::Effects;
}

void SoundHolder::ApplyVolumeSettings() {
  // The settings are percentages: 75 becomes 0.75. The cast comes before the division, since whole
  // numbers would give 0 for anything below 100.
  Audio::SetGroupVolume(AudioGroup::Music, float(progress::Get(Stored::MusicVolume)) / 100);
  Audio::SetGroupVolume(AudioGroup::Effects, float(progress::Get(Stored::EffectsVolume)) / 100);
}

AudioSource* SoundHolder::PlayClip(AudioClip* clip) { return SpawnSoundSource(clip, 1, false, false); }

AudioSource* SoundHolder::PlayFromSoundPack(const std::string& packName, bool isLoop, bool pitch) {
  const SoundOption* option = Pick(packName);
  // The option is dereferenced here, so a failed pick has to be caught first; the two world
  // variants pass it on and leave the check to Spawn.
  return option ? SpawnAtListener(option->clip.Get(), option->volume, isLoop, pitch, GroupOf(packName)) : nullptr;
}

AudioSource* SoundHolder::PlayFromSoundPackAt(const std::string& packName, Vec3 position, bool isLoop, bool pitch) {
  return Spawn(Pick(packName), isLoop, pitch, nullptr, &position, true, GroupOf(packName));
}

AudioSource* SoundHolder::PlayFromSoundPackOn(const std::string& packName, GameObject* emitter, bool isLoop,
                                              bool pitch) {
  // This must come before the emitter's transform is used. The fallback is a flat sound at the
  // listener, not a world sound at the origin.
  if (!emitter) return PlayFromSoundPack(packName, isLoop, pitch);
  return Spawn(Pick(packName), isLoop, pitch, &emitter->transform, nullptr, true, GroupOf(packName));
}

LONGSHOT_ASSET(SoundHolder);

}  // namespace game
