#pragma once
// Every name the game's code asks the designer data for, in one place: the sound packs it plays
// and the scenes it loads by name. Templates and assets are only ever reached through designer
// references (TemplateRef, AssetRef), which the data load checks itself, so none is named here.
//
// Code uses these constants rather than writing a name out, and the data tests walk the lists
// below against the shipped data, so a pack or scene renamed on either side is caught there
// instead of falling silent in the game.

namespace game {

namespace sounds {
inline constexpr const char kBackgroundMusic[] = "Background Music";  // looped, every main-scene load
inline constexpr const char kHeli[] = "Heli";                          // looped rotor, from the helicopter
inline constexpr const char kGunShoot[] = "GunShoot";                  // a combatant fires a gun
inline constexpr const char kRifleShoot[] = "RifleShoot";              // a combatant fires a rifle
inline constexpr const char kSmgShoot[] = "SmgShoot";                  // ... a submachine gun
inline constexpr const char kShotgunShoot[] = "ShotgunShoot";          // ... a shotgun
inline constexpr const char kPlayerShoot[] = "Player Shoot";           // the sniper fires
inline constexpr const char kHit[] = "Hit";                            // a sniper bullet hits a body
inline constexpr const char kHeadshot[] = "Headshot";                  // ... a head
inline constexpr const char kHeadshotVoice[] = "HeadshotVoice";        // the shout with the headshot banner
inline constexpr const char kScream[] = "Scream";                      // a sniper bullet kills
inline constexpr const char kReload[] = "Reload";                      // the rifle reloads
inline constexpr const char kBarrelExplosion[] = "BarrelExplosion";
inline constexpr const char kWinMoney[] = "WinMoney";                  // a money case opens; the first cash icon
inline constexpr const char kWin[] = "Win";
inline constexpr const char kLose[] = "Lose";
inline constexpr const char kBuy[] = "Buy";
inline constexpr const char kClick[] = "Click";
inline constexpr const char kMerge1[] = "Merge1";  // merge board: a part picked up, flying back, installing
inline constexpr const char kMerge2[] = "Merge2";  // merge board: two parts merge, installing
}  // namespace sounds

/// Every sound pack code plays; the shipped SoundHolder must hold each of them.
inline constexpr const char* kSoundPackNames[] = {
    sounds::kBackgroundMusic, sounds::kHeli,       sounds::kGunShoot,       sounds::kRifleShoot,
    sounds::kPlayerShoot,     sounds::kHit,        sounds::kHeadshot,       sounds::kHeadshotVoice,
    sounds::kScream,          sounds::kReload,     sounds::kBarrelExplosion, sounds::kWinMoney,
    sounds::kWin,             sounds::kLose,       sounds::kBuy,            sounds::kClick,
    sounds::kMerge1,          sounds::kMerge2,     sounds::kSmgShoot,       sounds::kShotgunShoot,
};

namespace scenes {
inline constexpr const char kMain[] = "Main";
inline constexpr const char kMainPromo[] = "Main AD";  // the main scene in promotional-level mode
}  // namespace scenes

/// A scene code loads by name; `promoOnly` ones are asked for only with GameData's usePromoLevels.
struct SceneName {
  const char* name;
  bool promoOnly;
};
inline constexpr SceneName kSceneNames[] = {{scenes::kMain, false}, {scenes::kMainPromo, true}};

}  // namespace game
