// Animation clips: reading them from designer data (the format is described in anim.h),
// checking them, and sampling their curves.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/anim_internal.h"
#include "engine/core/json.h"

namespace eng {

namespace anim_detail {

// The names have to be accepted before RefuseUnknown runs, so a new member of a data object must
// be added to the list its Read passes here as well as being read there.
void RefuseUnknownMembers(Fields& f, std::initializer_list<const char*> known) {
  for (const char* k : known) f.Accept(k);
  f.RefuseUnknown();
}

}  // namespace anim_detail

using anim_detail::RefuseUnknownMembers;

namespace {

// Cubic Hermite between two keys with tangents in units per second.
template <typename T>
T Hermite(const T& p0, const T& m0, const T& p1, const T& m1, float dt, float s) {
  // The four weights blend the end values and the end tangents. At s = 0 only h00 is 1 and the
  // result is p0, at s = 1 only h01 is 1 and it is p1; halfway they are 0.5, 0.125, 0.5 and
  // -0.125.
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // s runs 0..1 over the segment while the tangents are per second, so both tangent terms are
  // scaled by dt; without it the slope at a key would depend on how far apart the keys are.
  return p0 * h00 + m0 * (h10 * dt) + p1 * h01 + m1 * (h11 * dt);
}

// Shared sampler of bone and property curves. The search needs keys in increasing time order,
// which CheckKeys enforces during Build.
template <typename Key, typename T>
T EvaluateKeys(const std::vector<Key>& keys, const std::vector<T>& tangents, Interpolation interp, float t) {
  if (keys.empty()) return T(0);
  // Outside the keyed range the curve holds its end value. These two tests also guarantee that the
  // search below lands on neither the first key nor the end, so both i - 1 and i are valid.
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // Finds the first key later than t. With keys at 0, 1 and 3 and t = 1.5 it is key 2, so a is key
  // 1, dt is 2 and s is 0.25; a t exactly on key 1 picks the same segment with s = 0.
  const auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
  const size_t i = size_t(it - keys.begin());
  const Key& a = keys[i - 1];
  const Key& b = keys[i];
  const float dt = b.time - a.time;
  // Keys in increasing order never get here; this keeps the division below from dividing by zero
  // when they are not.
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt;
  // A Smooth curve without one tangent per key, such as one that Build has not processed yet, is
  // sampled linearly instead of reading past its tangents.
  if (interp == Interpolation::Linear || tangents.size() != keys.size()) return a.value + (b.value - a.value) * s;
  return Hermite(a.value, tangents[i - 1], b.value, tangents[i], dt, s);
}

// Catmull-Rom tangents, flattened (per component) at a key that is a peak, a trough or the edge
// of a hold, so a curve never overshoots its keys: a bolt held back stays back, a lid that
// settles at -110 does not sag past it. The ends of a looping curve that spans the whole clip
// take their neighbours across the loop point, so a cycle has no kink where it wraps; other ends
// are flat, which eases one-shot moves in and out.
inline float Flatten(float before, float after, float tangent) { return before * after <= 0 ? 0.0f : tangent; }
// Each component is judged alone, so a key can be a peak on one axis and pass smoothly on another:
// steps (1, 2, 0) and (1, -1, 3) with tangent (1, 0.5, 1.5) give (1, 0, 0).
inline Vec3 Flatten(Vec3 before, Vec3 after, Vec3 tangent) {
  return {Flatten(before.x, after.x, tangent.x), Flatten(before.y, after.y, tangent.y), Flatten(before.z, after.z, tangent.z)};
}

// Writes exactly one tangent per key, the count EvaluateKeys demands before it uses them. The
// times are taken as already checked.
template <typename Key, typename T>
void SmoothTangents(const std::vector<Key>& keys, std::vector<T>& tangents, bool loop, float length) {
  const size_t n = keys.size();
  // Zero is the flat tangent, so the end keys need no further work unless the curve wraps.
  tangents.assign(n, T(0));
  if (n < 2) return;
  // An inner tangent is the slope between the two neighbours: values 0, 2, 6 at times 0, 1, 2 give
  // (6 - 0) / 2 = 3 at the middle key, kept because both steps rise.
  for (size_t i = 1; i + 1 < n; ++i) {
    const float span = keys[i + 1].time - keys[i - 1].time;
    if (span > 0)
      tangents[i] = Flatten(keys[i].value - keys[i - 1].value, keys[i + 1].value - keys[i].value,
                            (keys[i + 1].value - keys[i - 1].value) / span);
  }
  // Three keys are the least that leave an inner key to act as neighbour across the loop point.
  // The first and last key must sit on the clip's ends, within a small tolerance for rounding.
  const bool wraps = loop && n >= 3 && keys.front().time <= 1e-5f && std::fabs(keys.back().time - length) <= 1e-5f;
  if (wraps) {
    // The span joins the first segment to the last one: in a clip of length 2 with keys at 0, 0.5,
    // 1.5 and 2 it is 0.5 + 0.5 = 1. Both end keys get the same tangent, so the slope matches on
    // either side of the wrap.
    const float span = keys[1].time + (length - keys[n - 2].time);
    if (span > 0)
      tangents[0] = tangents[n - 1] = Flatten(keys[n - 1].value - keys[n - 2].value, keys[1].value - keys[0].value,
                                              (keys[1].value - keys[n - 2].value) / span);
  }
}

// Reports every bad key instead of stopping at the first. A key gets one message at most, since
// the order test runs only when its time is within the clip.
template <typename Key>
void CheckKeys(const std::vector<Key>& keys, float length, const std::string& where,
               const std::function<void(const std::string&, const std::string&)>& report) {
  if (keys.empty()) return report(where, "needs at least one key");
  for (size_t i = 0; i < keys.size(); ++i) {
    const float t = keys[i].time;
    const std::string at = where + "/" + std::to_string(i);
    // The finiteness test comes first because comparisons with NaN are false and would let it
    // through. The small slack accepts a last key that rounding pushed just past the length.
    if (!std::isfinite(t) || t < 0 || t > length + 1e-5f)
      report(at, "key time " + Str(t) + " is outside the clip (0.." + Str(length) + ")");
    else if (i > 0 && t <= keys[i - 1].time)
      report(at, "key times must increase");
  }
}

// These strings are also the member names Read looks up in the data and the last part of error
// paths, so changing one changes the data format.
const char* ChannelName(BoneChannel c) {
  switch (c) {
    case BoneChannel::Position: return "position";
    case BoneChannel::Rotation: return "rotation";
    case BoneChannel::Scale: return "scale";
  }
  return "?";
}

// [[t, x, y, z], ...] or [[t, v], ...] into keys; every problem names the key and the number.
template <typename Key>
void ReadKeys(Fields& f, const Json& j, const std::string& ptr, std::vector<Key>& out) {
  // The key type settles the expected width at compile time: a time plus three components, or a
  // time plus one value.
  constexpr bool vec = std::is_same_v<Key, Vec3Key>;
  constexpr size_t width = vec ? 4 : 2;
  if (!j.is_array()) return f.Context().Error(ptr, vec ? "expected an array of keys [time, x, y, z]" : "expected an array of keys [time, value]");
  out.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    const std::string kp = ptr + "/" + std::to_string(i);
    // A malformed key is reported and skipped, so out can be shorter than the array. Read does not
    // go on to Build in that case, so the shifted indices never reach a message.
    if (!k.is_array() || k.size() != width) {
      f.Context().Error(kp, vec ? "expected a key [time, x, y, z]" : "expected a key [time, value]");
      continue;
    }
    float v[4] = {0, 0, 0, 0};
    bool ok = true;
    // The loop carries on past a bad component so that each wrong entry of the key is reported at
    // its own index.
    for (size_t c = 0; c < width; ++c) {
      if (!k[c].is_number()) {
        f.Context().Error(kp + "/" + std::to_string(c), "expected a number, got " + k[c].dump());
        ok = false;
      } else {
        v[c] = k[c].get<float>();
      }
    }
    if (!ok) continue;
    Key key;
    key.time = v[0];
    // The choice must be made at compile time, because the value is a vector in one instantiation
    // and a single float in the other.
    if constexpr (vec) key.value = {v[1], v[2], v[3]};
    else key.value = v[1];
    out.push_back(key);
  }
}

}  // namespace

// The tangents come from Build, so after changing keys or interpolation Build has to run again
// before sampling.
Vec3 BoneCurve::Evaluate(float t) const { return EvaluateKeys(keys, tangents_, interpolation, t); }
float PropertyCurve::Evaluate(float t) const { return EvaluateKeys(keys, tangents_, interpolation, t); }

// Only the shape is checked here; whether the time lies within the clip is left to Build, which
// knows the length.
void AnimationEvent::Read(Fields& f) {
  RefuseUnknownMembers(f, {"time", "function", "int", "float", "string"});
  f.Required("time", time);
  f.Required("function", functionName);
  f("int", intParameter);
  f("float", floatParameter);
  f("string", stringParameter);
}

// Nothing is checked at this point. Clearing built_ marks the clip as needing another Build, which
// validates the keys and computes the tangents.
BoneCurve& AnimationClip::AddCurve(std::string bone, BoneChannel channel, std::vector<Vec3Key> keys, Interpolation interpolation,
                                   bool relative) {
  built_ = false;
  BoneCurve& c = curves.emplace_back();
  c.bone = std::move(bone);
  c.channel = channel;
  c.keys = std::move(keys);
  c.interpolation = interpolation;
  c.relative = relative;
  return c;
}

PropertyCurve& AnimationClip::AddProperty(std::string object, std::string component, std::string property,
                                          std::vector<FloatKey> keys, Interpolation interpolation) {
  built_ = false;
  PropertyCurve& c = properties.emplace_back();
  c.object = std::move(object);
  c.component = std::move(component);
  c.property = std::move(property);
  c.keys = std::move(keys);
  c.interpolation = interpolation;
  return c;
}

// Events can be added in any time order because Build sorts them. That sort moves elements, so the
// returned reference may name a different event after Build.
AnimationEvent& AnimationClip::AddEvent(float time, std::string functionName) {
  built_ = false;
  AnimationEvent& e = events.emplace_back();
  e.time = time;
  e.functionName = std::move(functionName);
  return e;
}

// A null list drops the messages, but the return value still tells whether the clip is valid.
bool AnimationClip::Build(std::vector<std::string>* problems) {
  return Build([&](const std::string& at, const std::string& what) {
    if (problems) problems->push_back(at + ": " + what);
  });
}

// Works in two phases: check everything and report every problem, then derive tangents, event
// order and back pointers only if nothing failed. A failed Build therefore leaves the curves and
// events as they were.
bool AnimationClip::Build(const Report& report) {
  bool ok = true;
  auto fail = [&](const std::string& at, const std::string& what) {
    ok = false;
    report(at, what);
  };
  // Clips built in code have no data paths: their problems name the vectors instead.
  auto origin = [](const std::vector<std::string>& o, size_t i, const char* list) {
    // The origin lists run parallel to the vectors while a clip is being read. An index beyond
    // them falls back to a path such as "/curves/2".
    return i < o.size() ? o[i] : std::string("/") + list + "/" + std::to_string(i);
  };
  if (!std::isfinite(length) || length <= 0) fail("/length", "the length must be above 0 seconds");
  // A negative length is already reported above; treating it as 0 gives the remaining checks a
  // sensible range to print.
  const float len = std::max(length, 0.0f);
  std::set<std::pair<std::string, int>> seen;
  for (size_t i = 0; i < curves.size(); ++i) {
    const BoneCurve& c = curves[i];
    const std::string at = origin(curveOrigins_, i, "curves");
    // In data the key array sits directly under the channel name, so key 3 is at
    // "/bones/hip/position/3", while a curve added in code has it at "/curves/0/keys/3".
    CheckKeys(c.keys, len, i < curveOrigins_.size() ? at : at + "/keys", fail);
    // A bone may have one curve per channel; the pair of bone name and channel is the identity,
    // whatever the interpolation or relative flag.
    if (!seen.insert({c.bone, int(c.channel)}).second)
      fail(at, "bone \"" + c.bone + "\" has a second " + ChannelName(c.channel) + " curve");
  }
  for (size_t i = 0; i < properties.size(); ++i) {
    const PropertyCurve& c = properties[i];
    const std::string at = origin(propertyOrigins_, i, "properties");
    if (c.property.empty()) fail(at + "/property", "names no property");
    CheckKeys(c.keys, len, at + "/keys", fail);
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const AnimationEvent& e = events[i];
    const std::string at = origin(eventOrigins_, i, "events");
    if (!std::isfinite(e.time) || e.time < 0 || e.time > len + 1e-5f)
      fail(at + "/time", "event time " + Str(e.time) + " is outside the clip (0.." + Str(len) + ")");
    if (e.functionName.empty()) fail(at + "/function", "names no function");
  }
  if (!ok) {
    built_ = false;
    return false;
  }
  for (BoneCurve& c : curves) {
    // Tangents are recomputed from scratch on each Build, and dropped for other modes so that none
    // survive a change of interpolation.
    if (c.interpolation == Interpolation::Smooth) SmoothTangents(c.keys, c.tangents_, loop, length);
    else c.tangents_.clear();
  }
  for (PropertyCurve& c : properties) {
    if (c.interpolation == Interpolation::Smooth) SmoothTangents(c.keys, c.tangents_, loop, length);
    else c.tangents_.clear();
  }
  // Events sharing a time keep their data order.
  std::stable_sort(events.begin(), events.end(), [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  for (AnimationEvent& e : events) e.clip = this;
  // The sort has broken the match between events and their origins, and later edits in code could
  // do the same for curves, so the data paths are dropped once the clip is valid.
  curveOrigins_.clear();
  propertyOrigins_.clear();
  eventOrigins_.clear();
  built_ = true;
  return true;
}

void AnimationClip::Read(Fields& f) {
  RefuseUnknownMembers(f, {"type", "name", "length", "loop", "bones", "properties", "events"});
  f.Required("length", length);
  f("loop", loop);
  // Reading replaces the clip's contents, so the vectors and their origin lists are emptied
  // together to stay parallel.
  curves.clear();
  properties.clear();
  events.clear();
  curveOrigins_.clear();
  propertyOrigins_.clear();
  eventOrigins_.clear();
  // The context may already hold errors from elsewhere, so the test at the end looks for growth
  // from this count, not for an empty list.
  const size_t errorsBefore = f.Context().errors.size();

  if (f.Has("bones")) {
    const Json& bones = f.Raw()["bones"];
    const std::string bp = f.Pointer() + "/bones";
    if (!bones.is_object()) {
      f.Context().Error(bp, "expected an object of bone names");
    } else {
      for (auto it = bones.begin(); it != bones.end(); ++it) {
        const std::string ptr = bp + "/" + PointerToken(it.key());
        Fields bone(it.value(), ptr, f.Context());
        if (!it.value().is_object()) {
          f.Context().Error(ptr, "expected an object with position, rotation or scale keys");
          continue;
        }
        RefuseUnknownMembers(bone, {"position", "rotation", "scale", "interpolation", "relative"});
        // One interpolation and one relative flag apply to all channels of the bone; without them
        // the curves are smooth and not relative.
        Interpolation interp = Interpolation::Smooth;
        bone("interpolation", interp);
        bool relative = false;
        bone("relative", relative);
        bool any = false;
        for (BoneChannel ch : {BoneChannel::Position, BoneChannel::Rotation, BoneChannel::Scale}) {
          if (!bone.Has(ChannelName(ch))) continue;
          any = true;
          const std::string cp = ptr + "/" + ChannelName(ch);
          std::vector<Vec3Key> keys;
          ReadKeys(bone, it.value()[ChannelName(ch)], cp, keys);
          AddCurve(it.key(), ch, std::move(keys), interp, relative);
          // Must follow each AddCurve so that the indices agree. The path leaves out this clip's
          // own pointer, which the callback given to Build puts in front.
          curveOrigins_.push_back("/bones/" + PointerToken(it.key()) + "/" + ChannelName(ch));
        }
        if (!any) f.Context().Error(ptr, "animates none of position, rotation, scale");
      }
    }
  }
  if (f.Has("properties")) {
    const Json& list = f.Raw()["properties"];
    const std::string lp = f.Pointer() + "/properties";
    if (!list.is_array()) {
      f.Context().Error(lp, "expected an array of property curves");
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string ptr = lp + "/" + std::to_string(i);
        Fields pf(list[i], ptr, f.Context());
        if (!list[i].is_object()) {
          f.Context().Error(ptr, "expected a property curve object");
          continue;
        }
        RefuseUnknownMembers(pf, {"object", "component", "property", "keys", "interpolation"});
        // Serves as a holder for the fields, so an omitted one keeps its default before
        // AddProperty copies them into the clip.
        PropertyCurve c;
        pf("object", c.object);
        pf("component", c.component);
        pf.Required("property", c.property);
        pf("interpolation", c.interpolation);
        if (pf.Has("keys")) ReadKeys(pf, list[i]["keys"], ptr + "/keys", c.keys);
        else f.Context().Error(ptr + "/keys", "missing field");
        AddProperty(c.object, c.component, c.property, std::move(c.keys), c.interpolation);
        propertyOrigins_.push_back("/properties/" + std::to_string(i));
      }
    }
  }
  f("events", events);
  // The origins are recorded in data order, before Build sorts the events.
  for (size_t i = 0; i < events.size(); ++i) eventOrigins_.push_back("/events/" + std::to_string(i));

  // Shape problems already name the field; checking the timeline on top of them only repeats them.
  if (f.Context().errors.size() != errorsBefore) return;
  LoadContext& ctx = f.Context();
  const std::string base = f.Pointer();
  // The result needs no handling here: problems land in the load context, and a failed Build
  // leaves built_ false.
  Build([&](const std::string& at, const std::string& what) { ctx.Error(base + at, what); });
}

LONGSHOT_ASSET(AnimationClip);

}  // namespace eng
