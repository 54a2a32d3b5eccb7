#pragma once
// Animation: keyframed clips of named bones, state machines that pick and blend them, and the
// Animator component that plays a state machine on an object's bones.
//
//   AnimationClip        asset: curves per bone (local position / Euler rotation / scale keys)
//                        and per opted-in component float, plus events at clip times
//   AnimatorController   asset: parameters, states (one clip each), transitions, default state
//   Animator             component: parameter values, the playing state, crossfades, and the
//                        pose written to the bones under its object every frame
//
// There are no skinned meshes: a model is primitives hung on bones that are plain GameObjects,
// found by name under the Animator's object.
//
// When it runs: the Animator evaluates in LateUpdate, after every Update, routine and tween of
// the frame, so parameters set anywhere during the frame show in that frame's pose. Code that
// adds to the animated pose (aim offsets, look-at) subscribes to Animator::posed, which is raised
// right after the pose is written; then the frame's animation events are raised, in time order,
// so a shot fired from an event leaves the muzzle where the aimed pose put it.
//
// Humanoid rig. Soldiers, enemies and hostages are built on these bones, named exactly so (".L"
// is the unit's own left, on -x). Local rest offsets are from the parent bone; every rest local
// rotation is identity, so in the rest pose each bone's axes are the unit's: y up, z forward
// (the face, the toes and a held barrel point +z), x to the unit's right. The unit stands on its
// local origin (the Animator's object, between the feet) facing +z, 1.8 units tall.
//
//   Hips        (0, 0.95, 0)       pelvis; its position is animated (bob, kneeling drop)
//     Spine       (0, 0.10, 0)
//       Chest       (0, 0.22, 0)
//         Neck        (0, 0.25, 0)
//           Head        (0, 0.08, 0)     top of the head at 1.80
//         UpperArm.L  (-0.20, 0.20, 0)   shoulder; the arm hangs straight down (-y)
//           LowerArm.L  (0, -0.28, 0)    elbow
//             Hand.L      (0, -0.26, 0)  wrist; a one-handed weapon hangs here
//         UpperArm.R  (0.20, 0.20, 0)
//           LowerArm.R  (0, -0.28, 0)
//             Hand.R      (0, -0.26, 0)  the weapon hand (rifle, pistol, bat)
//     UpperLeg.L  (-0.10, -0.05, 0)     hip joint; the leg hangs straight down
//       LowerLeg.L  (0, -0.42, 0)        knee
//         Foot.L      (0, -0.42, 0)      ankle, 0.06 above the ground; the foot reaches +z
//     UpperLeg.R  (0.10, -0.05, 0)
//       LowerLeg.R  (0, -0.42, 0)
//         Foot.R      (0, -0.42, 0)
//
// A held weapon lies along its hand's +z (muzzle or bat tip), its top toward the hand's +y: the
// shooting clips turn Hand.R so a rifle or pistol fixed that way points at the target.
//
// Rotation signs in clips (Euler degrees, yaw·pitch·roll as everywhere): a negative x swings a
// hanging limb forward (a raised arm, a thigh stepping out, a forearm bending up at the elbow);
// a positive x bends the knee back and leans the spine forward; +y turns to the unit's right;
// an arm raised out sideways is -z on the left and +z on the right.
// Props: the money case's lid is "Lid" (hinged at its back edge: x goes 0 -> -110 to open), the
// rifle body's moving parts are "Bolt" (slides along -z) and "Magazine" (drops along -y), and a
// scenery prop's moving part is "Door".
//
// Designer data (data/assets/anim/*.json; every member is checked, a misspelt one is refused):
//   {"type": "AnimationClip", "name": "Humanoid.ShootRifle", "length": 0.5, "loop": true,
//    "bones": {"Hand.R": {"rotation": [[0, -80, 0, 10], [0.05, -84, 0, 10], [0.5, -80, 0, 10]]},
//              "Hips": {"position": [[0, 0, 0.95, 0]], "interpolation": "Linear"},
//              "Bolt": {"position": [[0, 0, 0, 0], [0.2, 0, 0, -0.07]], "relative": true}},
//    "properties": [{"object": "Muzzle", "component": "Light", "property": "intensity", "keys": [[0, 4], [0.1, 0]]}],
//    "events": [{"time": 0.05, "function": "Attack", "int": 0, "float": 0, "string": ""}]}
//   Keys are [seconds, x, y, z] (rotations in Euler degrees) or [seconds, value]; interpolation
//   "Smooth" (the default) or "Linear"; "relative" curves move a bone from its rest pose.
//
//   {"type": "AnimatorController", "name": "RifleBody", "readme": "what the game sets",
//    "updateMode": "GameTime" | "UnscaledTime", "defaultState": "Ready",
//    "parameters": [{"name": "Reload", "type": "Trigger"}, {"name": "Reload Speed", "type": "Float", "default": 1}],
//    "states": [{"name": "Ready", "clip": "RifleBody.Ready"},
//               {"name": "Reload", "clip": "RifleBody.Reload", "speed": 1, "speedParameter": "Reload Speed", "loop": false}],
//    "transitions": [{"from": "Ready", "to": "Reload", "conditions": ["Reload"], "duration": 0},
//                    {"from": "Reload", "to": "Ready", "exitTime": 1, "duration": 0.1},
//                    {"from": "Any State", "to": "Ready", "conditions": ["!Armed", "Heat > 0.5"],
//                     "canTransitionToSelf": false, "offset": 0}]}
//   Parameter types: Trigger, Bool, Float, Int. Conditions: "Name" (trigger set / bool true),
//   "!Name" (bool false), "Name > 1.5", "Name < 1.5" (floats, ints), "Name == 2", "Name != 2" (ints).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"

namespace eng {

/// The humanoid bone names, parents before children.
inline constexpr const char* kHumanoidBones[] = {
    "Hips",       "Spine",      "Chest",  "Neck",       "Head",       "UpperArm.L", "LowerArm.L", "Hand.L",
    "UpperArm.R", "LowerArm.R", "Hand.R", "UpperLeg.L", "LowerLeg.L", "Foot.L",     "UpperLeg.R", "LowerLeg.R",
    "Foot.R"};

/// Creates the humanoid bones above as bare objects at their rest offsets under `root`, for
/// the model builder to hang primitives on (and for tests and tools); returns Hips.
Transform* CreateHumanoidBones(Transform& root);

class Animator;
class AnimationClip;

enum class Interpolation { Linear, Smooth };
template <> struct EnumNames<Interpolation> {
  static constexpr const char* names[] = {"Linear", "Smooth"};
};

enum class BoneChannel { Position, Rotation, Scale };

/// A key of a bone channel: position, Euler degrees or scale at `time` seconds.
struct Vec3Key {
  float time = 0;
  Vec3 value{0};
};

struct FloatKey {
  float time = 0;
  float value = 0;
};

/// Keys of one channel of one bone ("" is the Animator's own object). Rotations interpolate
/// their Euler angles, so a key may turn more than 180 degrees from the one before. A relative
/// curve moves the bone from its rest pose (added position, rotation after the rest rotation,
/// multiplied scale): props whose parts sit wherever their model puts them use those.
struct BoneCurve {
  std::string bone;
  BoneChannel channel = BoneChannel::Rotation;
  Interpolation interpolation = Interpolation::Smooth;
  bool relative = false;
  std::vector<Vec3Key> keys;
  /// Value at `t` (clamped to the first and last key). Smooth tangents exist once the clip is built.
  Vec3 Evaluate(float t) const;

 private:
  friend class AnimationClip;
  std::vector<Vec3> tangents_;
};

/// A float field of a component that implements IAnimatedFloats, on the bone named `object`.
struct PropertyCurve {
  std::string object;     // bone name; "" is the Animator's own object
  std::string component;  // registered type name; "" takes the first component that knows the property
  std::string property;
  Interpolation interpolation = Interpolation::Smooth;
  std::vector<FloatKey> keys;
  float Evaluate(float t) const;

 private:
  friend class AnimationClip;
  std::vector<float> tangents_;
};

/// A call a clip makes at a moment of its timeline (the shot of a shooting clip).
struct AnimationEvent {
  float time = 0;
  std::string functionName;
  int intParameter = 0;
  float floatParameter = 0;
  std::string stringParameter;
  /// Filled in when raised: the clip and the Animator playing it.
  const AnimationClip* clip = nullptr;
  Animator* animator = nullptr;
  void Read(Fields& f);
};

/// Components on the Animator's object that implement this receive its clips' events.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void OnAnimationEvent(const AnimationEvent& e) = 0;
};

/// Components implement this to let clips drive some of their float fields by name.
class IAnimatedFloats {
 public:
  virtual ~IAnimatedFloats() = default;
  /// The field animated under `property`, or nullptr; asked once per bind, so it must stay valid.
  virtual float* AnimatedFloat(std::string_view property) = 0;
};

/// A keyframed clip. Data: see data/assets/anim/; code: add curves and events, then Build().
class AnimationClip : public Asset {
 public:
  float length = 1;  // seconds
  bool loop = false;
  std::vector<BoneCurve> curves;
  std::vector<PropertyCurve> properties;
  std::vector<AnimationEvent> events;  // kept in time order by Build

  void Read(Fields& f) override;
  BoneCurve& AddCurve(std::string bone, BoneChannel channel, std::vector<Vec3Key> keys,
                      Interpolation interpolation = Interpolation::Smooth, bool relative = false);
  PropertyCurve& AddProperty(std::string object, std::string component, std::string property,
                             std::vector<FloatKey> keys, Interpolation interpolation = Interpolation::Smooth);
  AnimationEvent& AddEvent(float time, std::string functionName);
  /// Checks the clip, orders events and works out the smooth tangents; false with `problems`
  /// (JSON-pointer-like paths such as "/events/2/time: ...") when it is unusable.
  bool Build(std::vector<std::string>* problems = nullptr);
  bool Built() const { return built_; }

 private:
  using Report = std::function<void(const std::string& pointer, const std::string& what)>;
  bool Build(const Report& report);
  bool built_ = false;
  // Data paths of the curves and events ("/bones/Hips/position"), for problem reports.
  std::vector<std::string> curveOrigins_, propertyOrigins_, eventOrigins_;
};

enum class AnimatorParameterType { Trigger, Bool, Float, Int };
template <> struct EnumNames<AnimatorParameterType> {
  static constexpr const char* names[] = {"Trigger", "Bool", "Float", "Int"};
};

enum class AnimatorUpdateMode { GameTime, UnscaledTime };
template <> struct EnumNames<AnimatorUpdateMode> {
  static constexpr const char* names[] = {"GameTime", "UnscaledTime"};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultFloat = 0;  // Float
  int defaultInt = 0;      // Int
  bool defaultBool = false;  // Bool
  void Read(Fields& f);
};

enum class ConditionMode { TriggerSet, True, False, Greater, Less, Equals, NotEquals };

/// One condition of a transition, written as text: "Shoot" (trigger set / bool true), "!Run"
/// (bool false), "Speed > 0.1", "Speed < 0.1", "Ammo == 0", "Ammo != 0", "Ammo > 2".
struct AnimatorCondition {
  std::string text;
  // Worked out by the controller's Build:
  int parameter = -1;
  ConditionMode mode = ConditionMode::True;
  float threshold = 0;
  bool isFloat = false;  // compares the parameter's float value (else its int / bool value)
};

struct AnimatorState {
  std::string name;
  AssetRef<AnimationClip> clip;
  float speed = 1;
  std::string speedParameter;  // a Float parameter that multiplies `speed`; "" for none
  std::optional<bool> loop;    // unset: as the clip says; false plays once and holds the end
  int speedParameterIndex = -1;  // worked out by Build
  bool Loops() const { return loop ? *loop : (clip && clip->loop); }
  void Read(Fields& f);
};

inline constexpr const char* kAnyState = "Any State";

struct AnimatorTransition {
  std::string from;  // a state name, or kAnyState
  std::string to;
  std::vector<AnimatorCondition> conditions;
  /// With an exit time the transition waits for the source state's normalized time: below 1 on
  /// a looping state it is the point in each loop, otherwise the time from which it may go.
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0.1f;  // crossfade seconds (of Animator time, not scaled by state speeds)
  float offset = 0;       // normalized time the destination starts at
  bool canTransitionToSelf = false;  // Any-State transitions only
  int fromIndex = -1, toIndex = -1;  // worked out by Build; fromIndex -1 is Any State
  void Read(Fields& f);
};

/// A state machine of clips, shared by every Animator that plays it.
class AnimatorController : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // "" is the first state
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::GameTime;
  std::string readme;        // what the game sets, for whoever writes against this controller

  void Read(Fields& f) override;
  AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
  AnimatorState& AddState(std::string name, AnimationClip* clip, float speed = 1);
  AnimatorTransition& AddTransition(std::string from, std::string to, std::vector<std::string> conditions,
                                    float duration = 0.1f);
  /// Resolves names to indices and checks every reference; false with `problems` (pointer: what).
  bool Build(std::vector<std::string>* problems = nullptr);
  bool Built() const { return built_; }

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  int DefaultStateIndex() const { return defaultIndex_; }
  /// Goes up with every successful Build, so Animators playing it know to bind again.
  int Version() const { return version_; }

 private:
  using Report = std::function<void(const std::string& pointer, const std::string& what)>;
  bool Build(const Report& report);
  bool built_ = false;
  int defaultIndex_ = 0;
  int version_ = 0;
};

/// Plays an AnimatorController on the bones under its object.
///
/// Parameters: a trigger stays set until a transition that tests it is taken (that consumes it)
/// or ResetTrigger; bools, floats and ints keep their values. Each frame the playing state
/// advances by the frame time (game or unscaled) x speed x the state's speed (x its speed
/// parameter); negative speeds hold. Then one transition may start: Any-State transitions first,
/// then the playing state's, in data order, the first whose conditions all hold. While a
/// crossfade runs only Any-State transitions are checked; one that interrupts fades on from the
/// pose the crossfade had reached. Events are raised only by the state being entered or played,
/// not by the one fading out, at most 8 passes of a loop per frame (a stalled frame). A call that
/// names no parameter of the controller, or one of another type, is ignored with one warning.
class Animator : public Component {
 public:
  AssetRef<AnimatorController> controller;
  /// Multiplies the playback of every state and crossfade.
  float speed = 1;

  void Read(Fields& f) override;
  /// Plays another controller (or none) from its default state, with its parameter defaults.
  void SetController(AnimatorController* c);
  AnimatorController* Controller() const { return controller.ptr; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  /// A bool's value, or whether a trigger is set.
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  int GetInt(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  /// Jumps to a state at a normalized time, dropping any crossfade; false for an unknown state.
  bool Play(std::string_view state, float normalizedTime = 0);
  /// Fades from the current pose to a state over `duration` seconds.
  bool CrossFade(std::string_view state, float duration, float normalizedTime = 0);
  /// The state playing, or being faded to during a crossfade; "" without a controller.
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
  /// Time in the current state over its clip length: 0.5 halfway, 2.25 a quarter into the third loop.
  float NormalizedTime() const;
  bool IsInTransition() const;
  /// Crossfade progress 0..1 (0 when not in transition).
  float TransitionProgress() const;

  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; modeOverridden_ = true; }

  /// Finds the bones (and animated fields) again, after the hierarchy under the object changed;
  /// the state plays on, and bones already bound keep the rest pose first recorded for them.
  void Rebind();
  /// The bone of that name under this object, from the lookup made at bind time.
  Transform* FindBone(std::string_view name) const;
  /// Advances by `dt` seconds (before `speed`) and writes the pose; LateUpdate does this with
  /// the frame time of the update mode.
  void Evaluate(float dt);

  /// Raised right after each frame's pose is written.
  Event<Animator*> posed;

  void Awake() override;
  void LateUpdate() override;

 private:
  struct Playback {
    int state = -1;
    double time = 0;  // clip seconds since entry (not wrapped)
    bool fresh = true;  // not advanced since entry: events at the entry time still due
  };
  struct BoneSlot {
    std::string name;
    Ref<GameObject> object;
    uint8_t channels = 0;  // bit per BoneChannel animated by some clip of the controller
    Vec3 restPosition{0}, restScale{1};
    Quat restRotation{1, 0, 0, 0};
  };
  struct PropertySlot {
    std::string object, component, property;
    Ref<Component> owner;
    float* target = nullptr;
    float rest = 0;
  };
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<int> curveSlots;     // per curve: bone slot
    std::vector<int> propertySlots;  // per property curve: property slot
  };
  struct Pose {
    std::vector<Vec3> position, scale;
    std::vector<Quat> rotation;
    std::vector<float> value;
  };
  struct PendingEvent {
    double at;
    long pass;  // which loop: the end of one comes before the start of the next
    const AnimationEvent* event;
  };

  void EnsureBound() const;
  void Bind(bool keepState);
  int Param(std::string_view name, AnimatorParameterType type, const char* call) const;
  float StateSpeed(int state) const;
  double StateLength(int state) const;
  void Advance(Playback& p, double dt, bool raiseEvents);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, double before, double after) const;
  void CheckTransitions(double ntBefore, double ntAfter);
  void StartTransition(int state, float duration, float offset);
  void ResetPose(Pose& pose) const;
  void Sample(const Playback& p, Pose& out) const;
  void CurrentPose(Pose& out);
  void WritePose(const Pose& pose);
  void RaiseEvents();

  mutable bool bound_ = false;
  bool modeOverridden_ = false;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::GameTime;
  const AnimatorController* boundController_ = nullptr;  // the one playing; null if none or broken
  const AnimatorController* triedController_ = nullptr;  // the last one bound, broken or not
  int triedVersion_ = -1;
  std::vector<float> floats_;
  std::vector<int> ints_;  // bools, triggers and ints (0/1 for bools and triggers)
  std::vector<BoneSlot> bones_;
  std::vector<PropertySlot> props_;
  std::vector<ClipBinding> clips_;
  std::vector<int> stateClip_;  // per state: index into clips_
  std::vector<std::vector<int>> transitionsFrom_;  // [0]: Any State, [s + 1]: state s; data order
  std::vector<std::pair<std::string, Ref<GameObject>>> lookup_;  // every name under the object
  Playback current_, source_;
  bool fading_ = false, fadeFromSnapshot_ = false;
  float fadeElapsed_ = 0, fadeDuration_ = 0;
  Pose poseA_, poseB_, snapshot_, out_;
  std::vector<PendingEvent> pending_;
  mutable std::vector<std::string> warned_;
};

}  // namespace eng
