#pragma once
// What the layers below the sniper ask of it. The sniper sits above combat and above the level
// controller (it reads their state every frame); these few calls go the other way.
#include "game/common.h"
#include "game/data/singleton.h"

namespace game {

class Entity;

/// The sniper's side of the combat and of the attempt; PlayerController implements it and claims
/// the place when it claims its own.
class ISniper : public Singleton<ISniper> {
 public:
  virtual ~ISniper() = default;
  /// PlayerController.gameStart: the player has started the attempt.
  virtual bool GameStarted() const = 0;
  /// PlayerController.HeadshotCount of this attempt.
  virtual int Headshots() const = 0;
  virtual void StartGame() = 0;
  /// The rounds of bullet kind `kind` an attempt of this level starts with.
  virtual int LoadedRounds(int kind) const = 0;
  virtual void AddRound(int kind) = 0;
  /// An enemy's attack is about to kill the squad's last unit.
  virtual void FailCam(Entity* targetUnit) = 0;
  /// A money case has broken at `position`, paying `reward`.
  virtual void DoMoneyCaseText(Vec3 position, int reward) = 0;

 protected:
  void ClaimSniper() { Claim(this); }
  void ReleaseSniper() { Release(); }
};

}  // namespace game
