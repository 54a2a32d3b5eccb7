#pragma once
// The unit card panel that slides up over the squad card screen when a card is tapped: the
// card's turning unit model, name, description and level, what the next upgrade changes (damage
// per second and hit points, now and after it), the price and a buy / upgrade button. The card
// rules are cards:: (game/data/cards.h), the same as the screen's; the panel differs only in its
// button's tutorial handling. Its animations run on real time (the menus stand at time scale 0).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ui.h"
#include "game/combat/entity_settings.h"
#include "game/common.h"
#include "game/data/game_data.h"

namespace game {

/// JSON: {"type": "UnitCardInfoPanel", "Previews": ["Models/Rifleman#ModelPreview", ...],
///   "PreviewParent": "Models", "Panel": "Panel#RectTransform", "Icon": "Panel/Icon#ModelPreview",
///   "BG": "BG#Image", "Name": "...#Text", "Description": ..., "Level": ..., "DamageOld": ...,
///   "DamageNew": ..., "HPOld": ..., "HPNew": ..., "Action": ..., "Price": ..., "Button": "...#Image",
///   "CloseButton": "...#Button", "menuPreviews": "...", "levelFormat": "LVL.{0}", "openY": 235.72,
///   "hiddenY": -1000}. The button pulses around the scale the designer gave it.
/// `Previews` holds one ModelPreview per card preview index, each showing a Preview* template
/// whose Entity carries the unit's base values. The panel's object starts inactive; Open shows it.
class UnitCardInfoPanel : public Component {
 public:
  /// The background's alpha while open, and the length of the opening and closing, real seconds.
  static constexpr float kBGAlpha = 0.92f, kAnimTime = 0.25f;

  // ---- fields, in the designer's order ----
  std::vector<Ref<ModelPreview>> Previews;  // index = card PreviewIndex
  Ref<GameObject> PreviewParent;            // scaled in and out with the panel
  Ref<RectTransform> Panel;                 // the sliding panel
  Ref<Graphic> Icon;                        // a ModelPreview shows the card's Icon
  Ref<Graphic> BG;                          // full-screen dimming
  Ref<Text> Name, Description, Level;
  Ref<Text> DamageOld, DamageNew, HPOld, HPNew;
  Ref<Text> Action, Price;
  Ref<Image> Button;  // buy / upgrade; "_Desaturation" 1 greys it out
  // The close control (optional: Escape and the phone's back button close the panel too).
  Ref<eng::Button> CloseButton;
  // The main menu's 3D previews, which give way to the panel's model while it is open; the main
  // menu hands its previews' parent over when the panel's file cannot name it.
  Ref<GameObject> menuPreviews;
  std::string levelFormat = "LVL.{0}";
  // Where the panel rests open and hidden: its anchored vertical position in its layout.
  float openY = 235.72f, hiddenY = -1000;

  void Read(Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  /// Escape (the phone's back button) closes the panel.
  void Update() override;

  /// Shows the card (it must be one of AllCards; another is refused with an error) and plays
  /// the opening animation.
  void Open(UnitCard* card);
  /// Plays the closing animation, then hides the panel.
  void Close();
  /// The button: pulses it, and unless refused pays and buys or upgrades the shown card.
  void BuyOrUpgradeCard();
  void UpdateUI();

  // The card rules, as on the squad card screen (both call cards::).
  bool IsUnlocked(int index) const;
  bool IsOwned(int index) const;
  int GetLevel(int index) const;
  int GetPrice(int index) const;
  int GetActiveCard(int slot) const;
  /// Into the first empty squad slot, then the screen and this panel are refreshed.
  void EnableCard(int index);

  /// Attacks per second: 1 / attackDelay, or with a long pause every delayLongEvery shots the
  /// burst's shots over its whole length (0 when the delays give no rate).
  static float AttackRate(const EntitySettings& s);

  // ---- read-only views for the bot and tests ----
  UnitCard* OpenedCard() const { return openedCard; }
  int OpenedCardIndex() const { return openedCardIndex; }
  /// Open and not closing.
  bool IsOpen() const;
  bool Closing() const { return closing_; }

 private:
  /// The base values of the unit a preview shows: its private instance's Entity when it has
  /// one (drawn with GL), else those of its template, read once without waking it.
  const EntitySettings* BaseValues(ModelPreview* preview);

  UnitCard* openedCard = nullptr;
  int openedCardIndex = -1;
  bool closing_ = false;
  float buttonScale_ = 1;  // the button's resting scale
  std::shared_ptr<Sequence> anim_;
  std::map<std::string, EntitySettings> baseValues_;  // by template name
  EntitySettings instanceValues_;
  Ref<eng::Button> button_;
  int clickId_ = 0, closeId_ = 0;
};

}  // namespace game
