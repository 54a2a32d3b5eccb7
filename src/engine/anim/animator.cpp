// The Animator: parameter values, the playing state, crossfades, events, and the pose it writes.
//
// Binding (Awake, SetController, Rebind) does every name lookup once: each bone any clip of the
// controller animates gets a slot with the bone's object and its rest pose, each clip a table
// from its curves to those slots. A frame then only samples curves into slot arrays, blends them
// and writes them out. Every slot starts each sample at its rest pose, so a channel one clip
// animates and the next does not returns to rest instead of keeping whatever was last written;
// channels no clip of the controller animates are never written (physics or code own them).
#include <algorithm>
#include <cmath>

#include "engine/anim/anim_internal.h"

namespace eng {

namespace {

constexpr int kMaxLoopsPerFrame = 8;  // events of a stalled frame: at most this many passes each

uint8_t Bit(BoneChannel c) { return uint8_t(1u << int(c)); }

// Most keys turn a joint about one axis only, so zero angles skip their sine and cosine.
inline void SinCos(float a, float& s, float& c) {
  if (a == 0) {
    s = 0;
    c = 1;
  } else {
    s = std::sin(a);
    c = std::cos(a);
  }
}

// math::Euler (yaw · pitch · roll) multiplied out: sampling turns every rotation key into a
// quaternion every frame, and three axis-angle products with their normalisations were half
// the cost of a squad's animation.
Quat EulerQuat(Vec3 degrees) {
  const Vec3 h = degrees * (0.5f * math::kDeg2Rad);
  float cx, sx, cy, sy, cz, sz;
  SinCos(h.x, sx, cx);
  SinCos(h.y, sy, cy);
  SinCos(h.z, sz, cz);
  return Quat(cy * cx * cz + sy * sx * sz, cz * cy * sx + cx * sy * sz, cz * cx * sy - cy * sx * sz,
              cy * cx * sz - cz * sy * sx);
}

void CollectNames(GameObject* o, std::vector<std::pair<std::string, Ref<GameObject>>>& out) {
  for (Transform* c : o->transform.Children()) {
    out.emplace_back(c->gameObject()->name, Ref<GameObject>(c->gameObject()));
    CollectNames(c->gameObject(), out);
  }
}

// Crossfade weights move linearly over a fraction of a second: a normalised lerp (along the
// shorter way round) is indistinguishable from a slerp there and spares its acos and sines.
Quat Blend(Quat a, Quat b, float w) {
  if (glm::dot(a, b) < 0) b = -b;
  const Quat q = a * (1 - w) + b * w;
  const float len = glm::length(q);
  return len > 1e-6f ? q / len : a;
}

}  // namespace

void Animator::Read(Fields& f) {
  anim_detail::RefuseUnknownMembers(f, {"type", "enabled", "controller", "speed", "updateMode"});
  f("controller", controller);
  f("speed", speed);
  if (f.Has("updateMode")) {
    f("updateMode", updateMode_);
    modeOverridden_ = true;
  }
}

// Something may have set parameters before this Awake (another component's Awake, or code on an
// object not yet active); they were bound then and must not be reset now.
void Animator::Awake() { EnsureBound(); }

void Animator::SetController(AnimatorController* c) {
  controller.ptr = c;
  controller.name = c ? c->name : std::string();
  Bind(false);
}

void Animator::Rebind() { Bind(true); }

void Animator::EnsureBound() const {
  // Parameters may be set before the object is first activated (and so before Awake); the
  // lookups the getters need are made then, which is why this const member binds.
  const AnimatorController* want = controller.ptr;
  if (!bound_ || want != triedController_) {
    const_cast<Animator*>(this)->Bind(false);
  } else if (want && (want->Version() != triedVersion_ || (boundController_ && !want->Built()))) {
    // Changed in code since (rebuilt, or edited and not yet rebuilt): bind again, keeping the
    // parameters and the state. A controller that failed to build is not retried every frame.
    const_cast<Animator*>(this)->Bind(true);
  }
}

void Animator::Bind(bool keepState) {
  AnimatorController* c = controller.ptr;
  const bool sameController = c == boundController_ && bound_;
  keepState = keepState && sameController;
  bound_ = true;
  boundController_ = c;
  triedController_ = c;
  if (c && !c->Built()) {
    std::vector<std::string> problems;
    if (!c->Build(&problems)) {
      for (const auto& p : problems) LogError("Animator on ", name(), ": controller \"", c->name, "\" ", p);
      boundController_ = nullptr;
    }
  }
  triedVersion_ = c ? c->Version() : -1;
  if (!boundController_) c = nullptr;
  if (!c) {
    floats_.clear();
    ints_.clear();
    bones_.clear();
    props_.clear();
    clips_.clear();
    stateClip_.clear();
    transitionsFrom_.clear();
    lookup_.clear();
    current_ = {};
    fading_ = false;
    return;
  }
  if (!modeOverridden_) updateMode_ = c->updateMode;

  if (keepState) {
    // Parameters or states added since the last bind start from their defaults.
    for (size_t i = floats_.size(); i < c->parameters.size(); ++i) {
      const AnimatorParameter& p = c->parameters[i];
      floats_.push_back(p.defaultFloat);
      ints_.push_back(p.type == AnimatorParameterType::Int ? p.defaultInt : p.type == AnimatorParameterType::Bool ? int(p.defaultBool) : 0);
    }
    floats_.resize(c->parameters.size());
    ints_.resize(c->parameters.size());
    if (current_.state < 0 || current_.state >= int(c->states.size())) keepState = false;
    if (fading_ && (source_.state < 0 || source_.state >= int(c->states.size()))) fading_ = false;
  }
  if (!keepState) {
    floats_.assign(c->parameters.size(), 0);
    ints_.assign(c->parameters.size(), 0);
    for (size_t i = 0; i < c->parameters.size(); ++i) {
      const AnimatorParameter& p = c->parameters[i];
      floats_[i] = p.defaultFloat;
      ints_[i] = p.type == AnimatorParameterType::Int ? p.defaultInt : p.type == AnimatorParameterType::Bool ? int(p.defaultBool) : 0;
    }
    current_ = {c->DefaultStateIndex(), 0, true};
    fading_ = false;
  }

  lookup_.clear();
  lookup_.emplace_back(std::string(), Ref<GameObject>(gameObject()));
  CollectNames(gameObject(), lookup_);
  auto find = [&](const std::string& n) -> GameObject* {
    if (n.empty()) return gameObject();
    for (auto& [name, ref] : lookup_)
      if (!name.empty() && name == n) return ref.Get();
    return nullptr;
  };

  // Slots keep the rest pose recorded when a bone was first bound: a Rebind in the middle of a
  // move must not take the moved pose for the rest.
  std::vector<BoneSlot> old = std::move(bones_);
  bones_.clear();
  props_.clear();
  clips_.clear();
  stateClip_.assign(c->states.size(), -1);
  transitionsFrom_.assign(c->states.size() + 1, {});
  for (size_t i = 0; i < c->transitions.size(); ++i)
    transitionsFrom_[size_t(c->transitions[i].fromIndex + 1)].push_back(int(i));
  std::string missing;
  auto boneSlot = [&](const std::string& bone) {
    for (size_t i = 0; i < bones_.size(); ++i)
      if (bones_[i].name == bone) return int(i);
    BoneSlot s;
    s.name = bone;
    GameObject* o = find(bone);
    s.object = o;
    if (!o) {
      missing += (missing.empty() ? "\"" : ", \"") + bone + "\"";
    } else {
      s.restPosition = o->transform.localPosition;
      s.restRotation = o->transform.localRotation;
      s.restScale = o->transform.localScale;
      for (const BoneSlot& prev : old)
        if (prev.name == bone && prev.object == o) {
          s.restPosition = prev.restPosition;
          s.restRotation = prev.restRotation;
          s.restScale = prev.restScale;
        }
    }
    bones_.push_back(std::move(s));
    return int(bones_.size() - 1);
  };
  auto propSlot = [&](const PropertyCurve& pc) {
    for (size_t i = 0; i < props_.size(); ++i)
      if (props_[i].object == pc.object && props_[i].component == pc.component && props_[i].property == pc.property) return int(i);
    PropertySlot s;
    s.object = pc.object;
    s.component = pc.component;
    s.property = pc.property;
    if (GameObject* o = find(pc.object)) {
      for (const auto& comp : o->Components()) {
        if (!pc.component.empty() && comp->TypeName() != pc.component) continue;
        auto* animated = dynamic_cast<IAnimatedFloats*>(comp.get());
        if (!animated) continue;
        if (float* target = animated->AnimatedFloat(pc.property)) {
          s.owner = comp.get();
          s.target = target;
          s.rest = *target;
          break;
        }
      }
    }
    if (!s.target) missing += (missing.empty() ? "\"" : ", \"") + pc.object + "." + pc.property + "\"";
    props_.push_back(std::move(s));
    return int(props_.size() - 1);
  };

  for (size_t si = 0; si < c->states.size(); ++si) {
    AnimationClip* clip = c->states[si].clip.ptr;
    if (!clip) continue;
    if (!clip->Built()) {
      std::vector<std::string> problems;
      if (!clip->Build(&problems)) {
        for (const auto& p : problems) LogError("Animator on ", name(), ": clip \"", clip->name, "\" ", p);
        continue;
      }
    }
    int bi = -1;
    for (size_t k = 0; k < clips_.size(); ++k)
      if (clips_[k].clip == clip) bi = int(k);
    if (bi < 0) {
      ClipBinding b;
      b.clip = clip;
      for (const BoneCurve& curve : clip->curves) {
        const int slot = boneSlot(curve.bone);
        bones_[slot].channels |= Bit(curve.channel);
        b.curveSlots.push_back(slot);
      }
      for (const PropertyCurve& pc : clip->properties) b.propertySlots.push_back(propSlot(pc));
      clips_.push_back(std::move(b));
      bi = int(clips_.size() - 1);
    }
    stateClip_[si] = bi;
  }
  if (!missing.empty())
    LogWarning("Animator on ", name(), ": controller \"", c->name, "\" animates ", missing, ", not found under the object");

  for (Pose* p : {&poseA_, &poseB_, &snapshot_, &out_}) {
    p->position.resize(bones_.size());
    p->rotation.resize(bones_.size());
    p->scale.resize(bones_.size());
    p->value.resize(props_.size());
  }
  // A frozen pose no longer lines up with slots that were just rebuilt: finish that fade now.
  if (!keepState || fadeFromSnapshot_) {
    if (fadeFromSnapshot_) fading_ = false;
    fadeFromSnapshot_ = false;
  }
}

Transform* Animator::FindBone(std::string_view bone) const {
  EnsureBound();
  for (const auto& [n, ref] : lookup_)
    if (!n.empty() && n == bone) return ref ? &ref->transform : nullptr;
  return nullptr;
}

// ---- parameters ----

int Animator::Param(std::string_view n, AnimatorParameterType type, const char* call) const {
  EnsureBound();
  const AnimatorController* c = boundController_;
  const int i = c ? c->FindParameter(n) : -1;
  std::string problem;
  if (!c) problem = "it has no controller that builds";
  else if (i < 0) problem = Str("controller \"", c->name, "\" has no parameter \"", n, "\"");
  else if (c->parameters[i].type != type &&
           !(type == AnimatorParameterType::Bool && c->parameters[i].type == AnimatorParameterType::Trigger && std::string_view(call) == "GetBool"))
    problem = Str("\"", n, "\" is a ", EnumNames<AnimatorParameterType>::names[int(c->parameters[i].type)], " parameter");
  if (problem.empty()) return i;
  // Said once per parameter and call: a unit asking every frame must not flood the log.
  const std::string key = Str(call, ":", n);
  if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
    warned_.push_back(key);
    LogWarning("Animator on ", name(), ": ", call, "(\"", n, "\") ignored: ", problem);
  }
  return -1;
}

void Animator::SetTrigger(std::string_view n) {
  if (const int i = Param(n, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0) ints_[i] = 1;
}
void Animator::ResetTrigger(std::string_view n) {
  if (const int i = Param(n, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0) ints_[i] = 0;
}
void Animator::SetBool(std::string_view n, bool value) {
  if (const int i = Param(n, AnimatorParameterType::Bool, "SetBool"); i >= 0) ints_[i] = value;
}
bool Animator::GetBool(std::string_view n) const {
  const int i = Param(n, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && ints_[i] != 0;
}
void Animator::SetFloat(std::string_view n, float value) {
  if (const int i = Param(n, AnimatorParameterType::Float, "SetFloat"); i >= 0) floats_[i] = value;
}
float Animator::GetFloat(std::string_view n) const {
  const int i = Param(n, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? floats_[i] : 0.0f;
}
void Animator::SetInt(std::string_view n, int value) {
  if (const int i = Param(n, AnimatorParameterType::Int, "SetInt"); i >= 0) ints_[i] = value;
}
int Animator::GetInt(std::string_view n) const {
  const int i = Param(n, AnimatorParameterType::Int, "GetInt");
  return i >= 0 ? ints_[i] : 0;
}
bool Animator::HasParameter(std::string_view n) const {
  EnsureBound();
  return boundController_ && boundController_->FindParameter(n) >= 0;
}

// ---- states ----

double Animator::StateLength(int state) const {
  const AnimationClip* clip = boundController_->states[state].clip.ptr;
  return clip && clip->length > 0 ? double(clip->length) : 1.0;
}

float Animator::StateSpeed(int state) const {
  const AnimatorState& s = boundController_->states[state];
  const float mult = s.speedParameterIndex >= 0 ? floats_[s.speedParameterIndex] : 1.0f;
  return std::max(0.0f, s.speed * mult);
}

const std::string& Animator::CurrentStateName() const {
  static const std::string none;
  EnsureBound();
  if (!boundController_ || current_.state < 0) return none;
  return boundController_->states[current_.state].name;
}

float Animator::NormalizedTime() const {
  EnsureBound();
  if (!boundController_ || current_.state < 0) return 0;
  return float(current_.time / StateLength(current_.state));
}

bool Animator::IsInTransition() const { return fading_; }

float Animator::TransitionProgress() const {
  return fading_ && fadeDuration_ > 0 ? math::Clamp01(fadeElapsed_ / fadeDuration_) : 0.0f;
}

bool Animator::Play(std::string_view state, float normalizedTime) {
  EnsureBound();
  const int s = boundController_ ? boundController_->FindState(state) : -1;
  if (s < 0) {
    LogWarning("Animator on ", name(), ": Play(\"", state, "\"): no such state");
    return false;
  }
  current_ = {s, double(std::max(0.0f, normalizedTime)) * StateLength(s), true};
  fading_ = false;
  return true;
}

bool Animator::CrossFade(std::string_view state, float duration, float normalizedTime) {
  EnsureBound();
  const int s = boundController_ ? boundController_->FindState(state) : -1;
  if (s < 0) {
    LogWarning("Animator on ", name(), ": CrossFade(\"", state, "\"): no such state");
    return false;
  }
  StartTransition(s, std::max(0.0f, duration), std::max(0.0f, normalizedTime));
  return true;
}

void Animator::StartTransition(int state, float duration, float offset) {
  const Playback next{state, double(offset) * StateLength(state), true};
  if (duration <= 0) {
    current_ = next;
    fading_ = false;
    return;
  }
  if (fading_) {
    // Interrupted: fade on from the in-between pose reached so far, frozen.
    CurrentPose(snapshot_);
    fadeFromSnapshot_ = true;
  } else {
    source_ = current_;
    fadeFromSnapshot_ = false;
  }
  current_ = next;
  fading_ = true;
  fadeElapsed_ = 0;
  fadeDuration_ = duration;
}

// ---- the frame ----

void Animator::LateUpdate() {
  Evaluate(updateMode_ == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::Evaluate(float dt) {
  EnsureBound();
  if (!boundController_ || current_.state < 0) return;
  const double step = std::max(0.0, double(dt) * double(speed));
  const double lengthBefore = StateLength(current_.state);
  const double ntBefore = current_.time / lengthBefore;
  if (fading_) {
    fadeElapsed_ += float(step);
    if (!fadeFromSnapshot_) Advance(source_, step * StateSpeed(source_.state), false);
  }
  Advance(current_, step * StateSpeed(current_.state), true);
  const double ntAfter = current_.time / lengthBefore;
  if (fading_ && fadeElapsed_ >= fadeDuration_) fading_ = false;

  CheckTransitions(ntBefore, ntAfter);

  CurrentPose(out_);
  WritePose(out_);
  if (posed.Count()) posed.Invoke(this);
  RaiseEvents();
}

void Animator::Advance(Playback& p, double dt, bool raiseEvents) {
  // A state that has not moved yet keeps its entry moment due, so a paused unit (time scale 0)
  // raises its time-0 event when it actually starts, once.
  if (dt <= 0) return;
  const double before = p.time, after = p.time + dt;
  const bool fresh = p.fresh;
  p.time = after;
  p.fresh = false;
  if (!raiseEvents) return;
  const int bi = stateClip_[p.state];
  if (bi < 0) return;
  const AnimationClip* clip = clips_[bi].clip;
  if (clip->events.empty()) return;
  const double len = StateLength(p.state);
  const bool loops = boundController_->states[p.state].Loops();
  // An event at clip time e is due at e, e + len, e + 2 len... (looping) or at e alone, within
  // (before, after] — or [before, after] on the first step, which is how time-0 events fire.
  for (const AnimationEvent& e : clip->events) {
    const double et = e.time;
    if (!loops) {
      if ((fresh ? before <= et : before < et) && et <= after) pending_.push_back({et, 0, &e});
      continue;
    }
    long first = fresh ? long(std::ceil((before - et) / len)) : long(std::floor((before - et) / len)) + 1;
    long last = long(std::floor((after - et) / len));
    first = std::max(first, 0L);
    last = std::min(last, first + kMaxLoopsPerFrame - 1);
    for (long k = first; k <= last; ++k) pending_.push_back({double(k) * len + et, k, &e});
  }
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const int v = ints_[c.parameter];
    const float x = c.isFloat ? floats_[c.parameter] : float(v);
    bool ok = false;
    switch (c.mode) {
      case ConditionMode::TriggerSet:
      case ConditionMode::True: ok = v != 0; break;
      case ConditionMode::False: ok = v == 0; break;
      case ConditionMode::Greater: ok = x > c.threshold; break;
      case ConditionMode::Less: ok = x < c.threshold; break;
      case ConditionMode::Equals: ok = v == int(c.threshold); break;
      case ConditionMode::NotEquals: ok = v != int(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double before, double after) const {
  if (!t.hasExitTime) return true;
  const double e = t.exitTime;
  // Below 1 on a looping state the exit point comes round every loop; only its crossing counts,
  // so a condition that becomes true late waits for the next loop instead of cutting the cycle.
  if (e < 1 && boundController_->states[current_.state].Loops())
    return std::floor(before - e) < std::floor(after - e);
  return after >= e;
}

void Animator::CheckTransitions(double ntBefore, double ntAfter) {
  const AnimatorController& c = *boundController_;
  for (int pass = 0; pass < 2; ++pass) {
    const bool any = pass == 0;
    if (!any && fading_) return;  // the state being faded to waits for the fade to finish
    for (const int index : transitionsFrom_[any ? 0 : current_.state + 1]) {
      const AnimatorTransition& t = c.transitions[index];
      if (any && t.toIndex == current_.state && !t.canTransitionToSelf) continue;
      if (!ExitTimeReached(t, ntBefore, ntAfter) || !ConditionsHold(t)) continue;
      for (const AnimatorCondition& cond : t.conditions)
        if (cond.mode == ConditionMode::TriggerSet) ints_[cond.parameter] = 0;
      StartTransition(t.toIndex, t.duration, t.offset);
      return;
    }
  }
}

// ---- poses ----

void Animator::ResetPose(Pose& pose) const {
  for (size_t i = 0; i < bones_.size(); ++i) {
    pose.position[i] = bones_[i].restPosition;
    pose.rotation[i] = bones_[i].restRotation;
    pose.scale[i] = bones_[i].restScale;
  }
  for (size_t i = 0; i < props_.size(); ++i) pose.value[i] = props_[i].rest;
}

void Animator::Sample(const Playback& p, Pose& out) const {
  ResetPose(out);
  const int bi = stateClip_[p.state];
  if (bi < 0) return;
  const ClipBinding& b = clips_[bi];
  const double len = StateLength(p.state);
  const bool loops = boundController_->states[p.state].Loops();
  const float t = float(loops ? std::fmod(p.time, len) : std::min(p.time, len));
  const AnimationClip& clip = *b.clip;
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const int slot = b.curveSlots[i];
    const BoneCurve& curve = clip.curves[i];
    const Vec3 v = curve.Evaluate(t);
    // The pose holds the rest values here, which relative curves build on.
    switch (curve.channel) {
      case BoneChannel::Position: out.position[slot] = curve.relative ? out.position[slot] + v : v; break;
      case BoneChannel::Rotation: out.rotation[slot] = curve.relative ? out.rotation[slot] * EulerQuat(v) : EulerQuat(v); break;
      case BoneChannel::Scale: out.scale[slot] = curve.relative ? out.scale[slot] * v : v; break;
    }
  }
  for (size_t i = 0; i < clip.properties.size(); ++i) out.value[b.propertySlots[i]] = clip.properties[i].Evaluate(t);
}

void Animator::CurrentPose(Pose& out) {
  if (!fading_) return Sample(current_, out);
  // `out` may be the snapshot itself (an interrupted fade interrupted again): each slot reads
  // its own `from` value before writing it, so that is safe.
  const Pose& from = fadeFromSnapshot_ ? snapshot_ : poseA_;
  if (!fadeFromSnapshot_) Sample(source_, poseA_);
  Sample(current_, poseB_);
  const Pose& to = poseB_;
  const float w = TransitionProgress();
  for (size_t i = 0; i < bones_.size(); ++i) {
    out.position[i] = from.position[i] + (to.position[i] - from.position[i]) * w;
    out.rotation[i] = Blend(from.rotation[i], to.rotation[i], w);
    out.scale[i] = from.scale[i] + (to.scale[i] - from.scale[i]) * w;
  }
  for (size_t i = 0; i < props_.size(); ++i) out.value[i] = from.value[i] + (to.value[i] - from.value[i]) * w;
}

void Animator::WritePose(const Pose& pose) {
  for (size_t i = 0; i < bones_.size(); ++i) {
    GameObject* o = bones_[i].object.Get();
    if (!o) continue;
    const uint8_t ch = bones_[i].channels;
    Transform& t = o->transform;
    if (ch & Bit(BoneChannel::Position)) t.localPosition = pose.position[i];
    if (ch & Bit(BoneChannel::Rotation)) t.localRotation = pose.rotation[i];
    if (ch & Bit(BoneChannel::Scale)) t.localScale = pose.scale[i];
  }
  for (size_t i = 0; i < props_.size(); ++i)
    if (props_[i].target && props_[i].owner) *props_[i].target = pose.value[i];
}

void Animator::RaiseEvents() {
  if (pending_.empty()) return;
  std::stable_sort(pending_.begin(), pending_.end(), [](const PendingEvent& a, const PendingEvent& b) {
    return a.at != b.at ? a.at < b.at : a.pass < b.pass;
  });
  // A handler may Play, CrossFade or even advance this Animator: it works on a fresh list.
  std::vector<PendingEvent> due;
  due.swap(pending_);
  GameObject* self = gameObject();
  for (const PendingEvent& p : due) {
    AnimationEvent e = *p.event;
    e.animator = this;
    bool received = false;
    for (IAnimationEventReceiver* r : self->GetComponents<IAnimationEventReceiver>()) {
      auto* comp = dynamic_cast<Component*>(r);
      if (comp && !comp->isActiveAndEnabled()) continue;
      received = true;
      r->OnAnimationEvent(e);
    }
    if (!received) {
      const std::string key = "event:" + e.functionName;
      if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
        warned_.push_back(key);
        LogWarning("Animator on ", name(), ": event \"", e.functionName, "\" of clip \"", e.clip ? e.clip->name : "?",
                   "\" has no receiver on the object");
      }
    }
  }
  if (pending_.empty()) {  // keep the buffer for the next frame
    due.clear();
    pending_.swap(due);
  }
}

LONGSHOT_COMPONENT(Animator);

}  // namespace eng
