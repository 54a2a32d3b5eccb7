/*
 * Keeps the standing pause reasons as bits in one mask and acts only when it leaves or returns to
 * zero: the first hold stops world time and sound, the last release restores them.
 */
#include "game/services/game_pause.h"

#include "engine/audio/audio.h"

namespace game {

LONGSHOT_COMPONENT(GamePause);

namespace {
unsigned Bit(PauseReason r) { return static_cast<unsigned>(r); }
}  // namespace

void GamePause::Awake() { Claim(this); }

void GamePause::OnDestroy() {
  // The world going away with a hold standing (a test, the end of the run) leaves nothing held.
  if (reasons_) Resume();
  reasons_ = 0;
  Singleton<GamePause>::Release();
}

void GamePause::Hold(PauseReason reason) {
  GamePause* pause = Instance();
  if (!pause) {
    GameObject* go = GameObject::Create("Game Pause");
    DontDestroyOnLoad(go);
    pause = go->AddComponent<GamePause>();
  }
  // Stop runs only on an empty mask; a second run would record the sound as already paused, and
  // the last release would leave it so. With Menu (1) and Ad (2) held the mask is 3; releasing
  // Menu leaves 2, still paused.
  if (!pause->reasons_) pause->Stop();
  pause->reasons_ |= Bit(reason);
}

void GamePause::Release(PauseReason reason) {
  GamePause* pause = Instance();
  if (!pause || !(pause->reasons_ & Bit(reason))) return;
  pause->reasons_ &= ~Bit(reason);
  if (!pause->reasons_) pause->Resume();
}

bool GamePause::Held() { return Instance() && Instance()->reasons_ != 0; }
bool GamePause::Held(PauseReason reason) { return Instance() && (Instance()->reasons_ & Bit(reason)); }

void GamePause::Stop() {
  World::Current().HoldTime(true);
  soundWasPaused_ = Audio::Paused();
  Audio::SetPaused(true);
}

void GamePause::Resume() {
  World::Current().HoldTime(false);
  Audio::SetPaused(soundWasPaused_);
}

}  // namespace game
