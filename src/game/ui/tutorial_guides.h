#pragma once
// Tutorial guides: animated hands that show the player where to touch, and a bobbing 3D arrow
// above a point of the level. Each runs by itself while its object is active; a tutorial screen
// only switches the objects on and off.
//
// The hands are UI elements on an overlay canvas, so their world positions are screen pixels
// (origin bottom-left). The three floating hands share one tap animation: a press lowers the
// pivot and shrinks the hand, a release lifts it back (both with a bouncing ease).
#include "engine/ui/ui.h"
#include "game/common.h"

namespace game {

/// A hand drawn in place of the system cursor: it follows the pointer and squeezes while the
/// primary button is down. The cursor is hidden while it is active. Its tweens follow the time
/// scale. JSON: {"type": "FloatingHand"} on the hand's image.
class FloatingHand : public Component {
 public:
  Ref<RectTransform> _rt;
  bool _animatingIn = false;
  bool _shouldAnimateOut = true;  // so the first frame settles into the released pose

  /// Where the ray from the main camera through the pointer meets the horizontal plane at
  /// height 0.5; the zero vector without a main camera or when the ray never meets it.
  Vec3 GetPointerPosition() const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;
};

/// A hand tapping in place, about every 0.75 s, on real time (it keeps tapping in a pause).
/// JSON: {"type": "FloatingHandStatic"} on the hand's image.
class FloatingHandStatic : public Component {
 public:
  Ref<RectTransform> _rt;
  float timer = 0;
  bool ready = false;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void Tap();
};

/// A hand dragging from Position1 to Position2 over and over: a 0.5 s pause, a visible one-second
/// drag, then a one-second return while faded out. Real time throughout. Needs a CanvasGroup on
/// its own object. JSON: {"type": "FloatingHandSwiping", "Position1": "Board/Slot 3",
/// "Position2": "Board/Slot 5"}.
class FloatingHandSwiping : public Component {
 public:
  Ref<RectTransform> Position1;  // where the drag starts
  Ref<RectTransform> Position2;  // where the drag ends
  Ref<RectTransform> _rt;
  Ref<CanvasGroup> _group;
  bool _animatingIn = false;
  bool _shouldAnimateOut = true;
  Vec3 _position{0};   // the hand's current world position on the drag path
  bool _pressedIn = false;
  bool _released = false;
  bool _ready = false;
  SequencePtr _seq;    // the running drag cycle
  float _delay = 0;

  void Read(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void StartCycle();
};

/// A guiding hand that glides after the held pointer, copies a tap with a click animation at the
/// tapped point and can leave a trail of fading dots. Follows the time scale.
/// JSON: {"type": "TutorialHand", "_clickMoveTime": 0.3, "_handImage": "Hand",
///   "_useTrail": true, "_trailSpawnDistance": 40, "_trailLifeTime": 0.5,
///   "_trailImageTemplate": "TrailDot", "_trailHolder": "Trail"}; the dot template's root carries
/// an Image.
class TutorialHand : public Component {
 public:
  float _clickMoveTime = 0.3f;
  Ref<Image> _handImage;
  bool _useTrail = false;
  float _trailSpawnDistance = 40;
  float _trailLifeTime = 0.5f;
  TemplateRef _trailImageTemplate;
  Ref<GameObject> _trailHolder;
  float _distance = 0;
  Vec2 _targetPosition{0};
  Vec2 _clickPosition{0};
  SequencePtr _clickSeq;

  /// The colour with alpha a.
  static Color GetTargetColor(Color color, float a);

  void Read(Fields& f) override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void SpawnTrailDot(Vec3 at);
  void StartClick(Vec2 point);
};

/// A 3D arrow above a point of the level: it points down, faces the main camera from 1.5 units
/// nearer to it than where it was placed, and bobs between 0 and 1 unit above that point.
/// JSON: {"type": "TutorialPointer"}.
class TutorialPointer : public Component {
 public:
  Vec3 startPos{0};

  void Start() override;
  void LateUpdate() override;
};

}  // namespace game
