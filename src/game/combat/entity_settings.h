#pragma once
// Designer combat settings of one combatant, held by value in its object template.
#include "game/common.h"

namespace game {

/// JSON (inside an Entity's "humanSettings"): {"speed": 3, "hp": 100, "damage": 10,
/// "attackDelay": 0.5, "attackDelayLong": 2, "delayLongEvery": 3, "attackRange": 12,
/// "hpTemplate": "HPBar"}
struct EntitySettings {
  float speed = 0;           // world units per second
  int hp = 0;                // starting and maximum hit points
  int damage = 0;            // hit points one shot takes
  float attackDelay = 0;     // short pause after a shot; also paces the shooting animation
  float attackDelayLong = 0; // long pause after every delayLongEvery-th shot (<= 0: none)
  int delayLongEvery = 0;    // shots between long pauses (<= 0: none)
  float attackRange = 0;     // horizontal shooting distance
  TemplateRef hpTemplate;    // the hit-point display created above the entity

  void Read(Fields& f) {
    f("speed", speed);
    f("hp", hp);
    f("damage", damage);
    f("attackDelay", attackDelay);
    f("attackDelayLong", attackDelayLong);
    f("delayLongEvery", delayLongEvery);
    f("attackRange", attackRange);
    f("hpTemplate", hpTemplate);
  }
};

/// Adds: "detectionRange", "unreachable", "superUnreachable", "covering", "shootHostage".
struct HumanSettings : EntitySettings {
  float detectionRange = 0;      // radius of the target search
  bool unreachable = false;      // placed out of the other side's walking reach (+15 ranges)
  bool superUnreachable = false; // a second such mark (+15 more, no range test)
  bool covering = false;         // always kneels while attacking
  bool shootHostage = false;     // an enemy that aims at the hostages instead of the squad

  void Read(Fields& f) {
    EntitySettings::Read(f);
    f("detectionRange", detectionRange);
    f("unreachable", unreachable);
    f("superUnreachable", superUnreachable);
    f("covering", covering);
    f("shootHostage", shootHostage);
  }
};

}  // namespace game
