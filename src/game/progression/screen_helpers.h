#pragma once
// What the screens between levels share: the tutorial stage read and written with or without a
// level controller, the second-unit tutorial condition, the button pulse and number formats.
#include <string>

#include "engine/ui/ui.h"
#include "game/common.h"
#include "game/data/game_data.h"

namespace game::screens {

/// The tutorial stage read when tutorials are switched off.
inline constexpr int kNoTutorial = 10000;

/// The tutorial stage: the level controller's when there is one, else the stored stage (10000
/// with tutorials switched off, as the controller reads it).
int TutorialStage();
void SetTutorialStage(int stage);

/// While set, the tabs between the screens refuse nothing: a developer looking at a screen the
/// tutorial would not let them reach (`--screen` with `--dev`). Off unless set.
bool TabRefusalsLifted();
void LiftTabRefusals(bool lifted);

/// The tutorial that sends the player to buy the second unit: stage 6, card 1 unlocked, and a
/// level whose preview is not the second unit's (LvlData PreviewIndex is not 1). With
/// `withMoney`, also that the stored money pays card 1's Price.
bool SecondUnitTutorial(bool withMoney);

/// A press's pulse on real time: to 1.1 × `rest` over 0.1 s, back to `rest` over 0.15 s, both
/// in-out bounce. `rest` is the object's resting scale (uniform).
void PulseButton(GameObject* button, float rest = 1);

/// "0.0": one decimal with "." as the decimal point, whatever the process's locale.
std::string OneDecimal(float v);

/// A card picture shows the card's Icon: a ModelPreview renders that template; any other
/// graphic keeps what the designer gave it.
void ShowCardIcon(Graphic* picture, const UnitCard& card);

/// Shows or hides the object when it is set.
inline void Show(const Ref<GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace game::screens
