/*
 * Reads and writes the tutorial stage through the level controller while one exists, and through
 * stored progress otherwise. SecondUnitTutorial builds on that reading, so it works in both
 * situations. The rest helps with display: a press pulse, card pictures and number text.
 */
#include "game/progression/screen_helpers.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "game/data/cards.h"
#include "game/data/game_data.h"
#include "game/data/lvl_data.h"
#include "game/data/progress.h"
#include "game/flow/game_manager.h"

namespace game::screens {

namespace {
// Set only by the developer's `--screen` (see LiftTabRefusals); the game itself never lifts it.
bool refusalsLifted = false;
}  // namespace

bool TabRefusalsLifted() { return refusalsLifted; }
void LiftTabRefusals(bool lifted) { refusalsLifted = lifted; }

int TutorialStage() {
  if (GameManager* gm = GameManager::Instance()) return gm->TutorialStage();
  const GameData* data = GameData::Default();
  // The value lies far above the stages the screens test for, so checks such as stage 1 or stages
  // 2 to 4 do not match.
  if (data && data->disableTutorial) return kNoTutorial;
  return progress::Get(Stored::TutorialStage);
}

void SetTutorialStage(int stage) {
  if (GameManager* gm = GameManager::Instance()) return gm->SetTutorialStage(stage);
  const GameData* data = GameData::Default();
  if (data && data->disableTutorial) return;
  progress::Set(Stored::TutorialStage, stage);
}

bool SecondUnitTutorial(bool withMoney) {
  const LvlData* lvl = LvlData::Instance();
  const int preview = lvl ? lvl->PreviewIndex : 0;
  if (preview == 1 || TutorialStage() != 6 || progress::Get(Stored::UnitUnlocked, 1) != 1) return false;
  if (!withMoney) return true;
  const UnitCard* second = cards::At(1);
  return second && GameData::GetPlayerMoney() >= second->Price;
}

void PulseButton(GameObject* button, float rest) {
  if (!button) return;
  auto pulse = tween::NewSequence();
  // Both targets come from `rest`, not from the current scale, so quick presses cannot add up:
  // with rest 0.5 it goes to 0.55 and back to 0.5.
  pulse->Append(tween::Scale(button, 1.1f * rest, 0.1f)->SetEase(Ease::InOutBounce)->shared_from_this());
  pulse->Append(tween::Scale(button, rest, 0.15f)->SetEase(Ease::InOutBounce)->shared_from_this());
  // Real time keeps the pulse moving while the start screen holds the time scale at 0.
  pulse->SetRealTime()->SetTarget(button);
}

void ShowCardIcon(Graphic* picture, const UnitCard& card) {
  // The cast gives null for a null picture too, which is then skipped.
  if (auto* preview = dynamic_cast<ModelPreview*>(picture)) preview->model = card.Icon.name;
}

std::string OneDecimal(float v) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(1) << v;
  return out.str();
}

}  // namespace game::screens
