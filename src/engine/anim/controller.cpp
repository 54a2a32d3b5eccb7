// Animator controllers: state machines read from designer data (the format is described in
// anim.h) or built in code, checked and resolved to indices once so that Animators never look
// names up while they play.
#include <cmath>
#include <cstdlib>

#include "engine/anim/anim_internal.h"
#include "engine/core/json.h"

namespace eng {

using anim_detail::RefuseUnknownMembers;

namespace {

// Strips spaces and tabs only. Blank text returns early, since there is no first character to cut
// from.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The whole text must be a number: "0.5" passes, "0.5x" fails because strtof stops early, and
// "nan" or "1e99" fail the finite test. out may be overwritten even when the result is false.
bool ParseNumber(const std::string& text, float& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

// Indexes the name table by the enum's value, so the names must stay in the order of the
// enumerators.
const char* ParameterTypeName(AnimatorParameterType t) { return EnumNames<AnimatorParameterType>::names[int(t)]; }

}  // namespace

void AnimatorParameter::Read(Fields& f) {
  RefuseUnknownMembers(f, {"name", "type", "default"});
  f.Required("name", name);
  // The type has to be read before the default, because it decides which of the default fields the
  // value goes into.
  f.Required("type", type);
  switch (type) {
    case AnimatorParameterType::Trigger:
      if (f.Has("default")) f.Context().Error(f.Pointer() + "/default", "a trigger has no default (it starts unset)");
      break;
    case AnimatorParameterType::Bool: f("default", defaultBool); break;
    case AnimatorParameterType::Float: f("default", defaultFloat); break;
    case AnimatorParameterType::Int: f("default", defaultInt); break;
  }
}

void AnimatorState::Read(Fields& f) {
  RefuseUnknownMembers(f, {"name", "clip", "speed", "speedParameter", "loop"});
  f.Required("name", name);
  f.Required("clip", clip);
  f("speed", speed);
  f("speedParameter", speedParameter);
  // loop is assigned only when the data has the member; otherwise the state keeps the value it
  // had.
  if (f.Has("loop")) {
    bool l = false;
    f("loop", l);
    loop = l;
  }
}

void AnimatorTransition::Read(Fields& f) {
  RefuseUnknownMembers(f, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
  f.Required("from", from);
  f.Required("to", to);
  // Conditions are kept as text here. Build parses them, since that needs the controller's
  // parameter list.
  std::vector<std::string> texts;
  f("conditions", texts);
  conditions.clear();
  for (auto& t : texts) conditions.push_back({std::move(t)});
  // Presence is recorded separately from the value, so an exit time of 0 is still a real exit
  // time.
  hasExitTime = f.Has("exitTime");
  f("exitTime", exitTime);
  f("duration", duration);
  f("offset", offset);
  f("canTransitionToSelf", canTransitionToSelf);
}

// The one default fills all three typed fields, so the type may be changed afterwards: 2.7 becomes
// 2.7 as a float, 2 as an int (the fraction is cut off) and true as a bool.
AnimatorParameter& AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float defaultValue) {
  built_ = false;
  AnimatorParameter& p = parameters.emplace_back();
  p.name = std::move(name);
  p.type = type;
  p.defaultFloat = defaultValue;
  p.defaultInt = int(defaultValue);
  p.defaultBool = defaultValue != 0;
  return p;
}

// The clip is linked by pointer, with its name copied alongside. A null clip leaves the state
// without one, which Build reports unless it is set before then.
AnimatorState& AnimatorController::AddState(std::string name, AnimationClip* clip, float speed) {
  built_ = false;
  AnimatorState& s = states.emplace_back();
  s.name = std::move(name);
  s.clip.ptr = clip;
  if (clip) s.clip.name = clip->name;
  s.speed = speed;
  return s;
}

// States are given by name and may be added later than the transition; Build resolves the names to
// indices.
AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to, std::vector<std::string> conds,
                                                      float duration) {
  built_ = false;
  AnimatorTransition& t = transitions.emplace_back();
  t.from = std::move(from);
  t.to = std::move(to);
  for (auto& c : conds) t.conditions.push_back({std::move(c)});
  t.duration = duration;
  return t;
}

// Returns the first match, or -1. Build's duplicate check relies on getting the first one.
int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return int(i);
  return -1;
}

int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

bool AnimatorController::Build(std::vector<std::string>* problems) {
  return Build([&](const std::string& at, const std::string& what) {
    if (problems) problems->push_back(at + ": " + what);
  });
}

// Resolves names to indices while it checks, and carries on after a problem so that one run
// reports them all. After a failure some indices may be new and others -1, so they are meaningful
// only when built_ is true.
bool AnimatorController::Build(const Report& report) {
  bool ok = true;
  auto fail = [&](const std::string& at, const std::string& what) {
    ok = false;
    report(at, what);
  };

  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string at = "/parameters/" + std::to_string(i);
    // A lookup that returns an earlier index means the name is taken: with "speed" at 0 and 3,
    // entry 3 is the one reported.
    if (parameters[i].name.empty()) fail(at + "/name", "a parameter needs a name");
    else if (FindParameter(parameters[i].name) != int(i)) fail(at + "/name", "a parameter named \"" + parameters[i].name + "\" already exists");
  }

  if (states.empty()) fail("/states", "a controller needs at least one state");
  for (size_t i = 0; i < states.size(); ++i) {
    AnimatorState& s = states[i];
    const std::string at = "/states/" + std::to_string(i);
    if (s.name.empty()) fail(at + "/name", "a state needs a name");
    else if (s.name == kAnyState) fail(at + "/name", "\"Any State\" is reserved for transitions from every state");
    else if (FindState(s.name) != int(i)) fail(at + "/name", "a state named \"" + s.name + "\" already exists");
    // Clips named in data resolve after the whole folder is read (and report themselves).
    if (!s.clip.ptr && s.clip.name.empty()) fail(at + "/clip", "a state needs a clip");
    if (!std::isfinite(s.speed)) fail(at + "/speed", "expected a finite speed");
    // Reset first, so that a rebuild cannot keep an index from an earlier parameter list; -1
    // stands for no speed parameter.
    s.speedParameterIndex = -1;
    if (!s.speedParameter.empty()) {
      const int p = FindParameter(s.speedParameter);
      if (p < 0 || parameters[p].type != AnimatorParameterType::Float)
        fail(at + "/speedParameter", "no Float parameter named \"" + s.speedParameter + "\"");
      else
        s.speedParameterIndex = p;
    }
  }

  // Without a named default the first state is used. An unknown name fails the build but still
  // leaves 0 here instead of -1.
  defaultIndex_ = 0;
  if (!defaultState.empty()) {
    defaultIndex_ = FindState(defaultState);
    if (defaultIndex_ < 0) {
      fail("/defaultState", "no state named \"" + defaultState + "\"");
      defaultIndex_ = 0;
    }
  }

  for (size_t i = 0; i < transitions.size(); ++i) {
    AnimatorTransition& t = transitions[i];
    const std::string at = "/transitions/" + std::to_string(i);
    // In a controller that built, -1 means the transition starts from any state. A misspelt name
    // also leaves -1, but it fails the build.
    t.fromIndex = -1;
    if (t.from != kAnyState) {
      t.fromIndex = FindState(t.from);
      if (t.fromIndex < 0) fail(at + "/from", "no state named \"" + t.from + "\" (nor \"Any State\")");
    }
    // No special case for "Any State" here: the name is reserved, so no valid state has it and it
    // cannot be a target.
    t.toIndex = FindState(t.to);
    if (t.toIndex < 0) fail(at + "/to", "no state named \"" + t.to + "\"");
    if (!std::isfinite(t.duration) || t.duration < 0) fail(at + "/duration", "the crossfade must last 0 seconds or more");
    if (!std::isfinite(t.offset) || t.offset < 0 || t.offset > 1) fail(at + "/offset", "the offset is a normalized time, 0..1");
    if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0)) fail(at + "/exitTime", "the exit time must be 0 or more");
    if (!t.hasExitTime && t.conditions.empty())
      fail(at, "without conditions or an exit time the transition would be taken every frame");
    for (size_t k = 0; k < t.conditions.size(); ++k) {
      AnimatorCondition& c = t.conditions[k];
      const std::string cp = at + "/conditions/" + std::to_string(k);
      const std::string text = Trim(c.text);
      // Until an operator is found the whole text counts as the name, which is the form used for
      // triggers and bools.
      std::string name = text, value;
      bool negated = false;
      c.mode = ConditionMode::True;
      c.threshold = 0;
      bool compared = false;
      // Operators are tried in this order, not by position in the text. "ammo == 0" splits into
      // "ammo" and "0"; "speed >= 2" splits at ">" and leaves "= 2", which ParseNumber then
      // refuses.
      for (const char* op : {"==", "!=", ">", "<"}) {
        const size_t pos = text.find(op);
        if (pos == std::string::npos) continue;
        name = Trim(text.substr(0, pos));
        value = Trim(text.substr(pos + std::string(op).size()));
        c.mode = op[0] == '=' ? ConditionMode::Equals : op[0] == '!' ? ConditionMode::NotEquals
                 : op[0] == '>' ? ConditionMode::Greater : ConditionMode::Less;
        compared = true;
        break;
      }
      // Looked at only when no operator matched. The second Trim lets "! grounded" mean the same
      // as "!grounded".
      if (!compared && !name.empty() && name[0] == '!') {
        negated = true;
        name = Trim(name.substr(1));
      }
      c.parameter = FindParameter(name);
      if (c.parameter < 0) {
        fail(cp, "no parameter named \"" + name + "\" in \"" + c.text + "\"");
        continue;
      }
      const AnimatorParameterType type = parameters[c.parameter].type;
      c.isFloat = type == AnimatorParameterType::Float;
      const std::string kind = std::string(ParameterTypeName(type)) + " \"" + name + "\"";
      if (compared) {
        // The order of this chain matters: ParseNumber stores the threshold as it is tested, and
        // the whole-number check further down reads it.
        if (type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool) {
          fail(cp, kind + " is tested by name (\"" + name + "\" or \"!" + name + "\"), not compared");
        } else if (!ParseNumber(value, c.threshold)) {
          fail(cp, "expected a number after the comparison in \"" + c.text + "\"");
        } else if (type == AnimatorParameterType::Float &&
                   (c.mode == ConditionMode::Equals || c.mode == ConditionMode::NotEquals)) {
          fail(cp, kind + " compares with > or <, never exactly");
        } else if (type == AnimatorParameterType::Int && c.threshold != std::floor(c.threshold)) {
          // The threshold is held as a float for both kinds, so "2.0" is accepted for an Int and
          // "2.5" is not.
          fail(cp, kind + " compares with whole numbers");
        }
      } else if (type == AnimatorParameterType::Trigger) {
        if (negated) fail(cp, kind + " can only be tested for being set");
        c.mode = ConditionMode::TriggerSet;
      } else if (type == AnimatorParameterType::Bool) {
        c.mode = negated ? ConditionMode::False : ConditionMode::True;
      } else {
        // A Float or Int named on its own has no true or false reading, so it must come with an
        // operator.
        fail(cp, kind + " needs a comparison such as \"" + name + " > 0.5\"");
      }
    }
  }
  built_ = ok;
  // Only a successful build raises the version, so a failed one leaves the number unchanged.
  if (ok) ++version_;
  return ok;
}

void AnimatorController::Read(Fields& f) {
  // Counted before anything is read, so a problem in any member of this controller holds back the
  // reference checks, while errors already in the context do not.
  const size_t errorsBefore = f.Context().errors.size();
  RefuseUnknownMembers(f, {"type", "name", "readme", "updateMode", "defaultState", "parameters", "states", "transitions"});
  // The readme may be one string or lines of one.
  if (f.Has("readme") && f.Raw()["readme"].is_array()) {
    std::vector<std::string> lines;
    f("readme", lines);
    readme.clear();
    // The line break goes in front of a line only once readme has text: "a", "b" become "a\nb",
    // and empty lines at the start add nothing.
    for (const auto& l : lines) readme += (readme.empty() ? "" : "\n") + l;
  } else {
    f("readme", readme);
  }
  f("updateMode", updateMode);
  f("defaultState", defaultState);
  f("parameters", parameters);
  f.Required("states", states);
  f("transitions", transitions);
  // Shape problems already name the field; the reference checks would only repeat them.
  if (f.Context().errors.size() != errorsBefore) return;
  LoadContext& ctx = f.Context();
  const std::string base = f.Pointer();
  // Build's paths start at the controller, so the controller's own pointer is put in front to
  // locate the problem in the loaded data.
  Build([&](const std::string& at, const std::string& what) { ctx.Error(base + at, what); });
}

LONGSHOT_ASSET(AnimatorController);

}  // namespace eng
