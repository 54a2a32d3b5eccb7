/*
 * Reads designer data from JSON into typed fields, and keeps the registries of component and asset
 * types and the database of loaded assets and templates. Values pass through the ReadBasic
 * overloads, which record a located message in the LoadContext on bad input instead of throwing.
 * LoadFolder drives the whole path: it parses templates, reads assets, installs the new set, runs
 * the queued resolutions and checks, optionally test-builds the templates, and puts the old set
 * back if an error was added. Types must be registered before loading, since names are looked up
 * in the registries as data is read.
 */
#include "engine/core/serialize.h"


#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/core/scene_builder.h"

namespace eng {
namespace fs = std::filesystem;

namespace {
// The objects and the component a pointer into a scene or template passes, by name:
// ` (object "Groups/G1", component EnemyGroup)`; empty when it passes none.
std::string NamesOnTheWay(const Json& root, const std::string& pointer) {
  std::string objects, component;
  const Json* node = &root;
  std::string key;  // the member whose array `node` is, while it is one
  // Starting at 1 skips the leading slash; an empty pointer never enters the loop and names
  // nothing.
  for (size_t start = 1; node && start <= pointer.size();) {
    size_t slash = pointer.find('/', start);
    if (slash == std::string::npos) slash = pointer.size();
    std::string token;
    for (size_t i = start; i < slash; ++i) {
      // Undoes PointerToken: "~1" becomes "/" and "~0" becomes "~".
      if (pointer[i] == '~' && i + 1 < slash) token += pointer[++i] == '1' ? '/' : '~';
      else token += pointer[i];
    }
    start = slash + 1;
    if (node->is_object()) {
      auto it = node->find(token);
      node = it == node->end() ? nullptr : &*it;
      key = token;
    } else if (node->is_array()) {
      char* end = nullptr;
      const unsigned long i = std::strtoul(token.c_str(), &end, 10);
      // The index must be all digits to its end and inside the array; otherwise the walk stops and
      // the names found so far are used.
      if (token.empty() || *end || i >= node->size()) break;
      node = &(*node)[i];
      if (!node->is_object()) break;
      if (key == "objects" || key == "children") {
        const auto name = node->find("name");
        const auto templ = node->find("template");
        const std::string shown = name != node->end() && name->is_string() ? name->get<std::string>()
                                  : templ != node->end() && templ->is_string() ? templ->get<std::string>() : "?";
        objects += (objects.empty() ? "" : "/") + QuoteText(shown);
        // A deeper object starts afresh, so a component named on an outer level is not reported as
        // belonging to it.
        component.clear();
      } else if (key == "components") {
        const auto type = node->find("type");
        component = type != node->end() && type->is_string() ? QuoteText(type->get<std::string>()) : "?";
      }
      // Forgotten once an element is entered, so an array is judged only by the member that
      // directly holds it.
      key.clear();
    } else {
      break;
    }
  }
  if (objects.empty() && component.empty()) return {};
  std::string out = " (";
  if (!objects.empty()) out += "object \"" + objects + "\"";
  // For "/components/0/range" in a template the result is " (component Light)", with no object
  // part, because the root is not reached through an array.
  if (!component.empty()) out += std::string(objects.empty() ? "" : ", ") + "component " + component;
  return out + ")";
}
}  // namespace

void LoadContext::Error(const std::string& pointer, const std::string& what) {
  // The first matching redirect wins. A prefix has to end at a token boundary, so "/components/1"
  // covers "/components/1/range" but not "/components/10/range".
  for (const Redirect& r : redirects)
    if (pointer.compare(0, r.prefix.size(), r.prefix) == 0 && (pointer.size() == r.prefix.size() || pointer[r.prefix.size()] == '/')) {
      // The part after the prefix is kept, so the message still names the exact field, now below
      // the override's own pointer.
      errors.push_back(r.file + ": " + r.pointer + pointer.substr(r.prefix.size()) + ": " + what);
      return;
    }
  errors.push_back(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what + (source ? NamesOnTheWay(*source, pointer) : ""));
}

// All resolutions run before the first check, so checks may rely on resolved references. A
// resolution queued by a check is not run by this call.
void LoadContext::Finish() {
  // A resolution may queue more work; run what is there until nothing is left.
  for (size_t i = 0; i < pending.size(); ++i) pending[i]();
  pending.clear();
  for (size_t i = 0; i < checks.size(); ++i) checks[i]();
  checks.clear();
}

// Escapes one key for use inside a JSON pointer, character by character so that an added "~" is
// not escaped again: "Body/Arm" becomes "Body~1Arm", and "a~1" becomes "a~01".
std::string PointerToken(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::string QuoteText(const std::string& text) {
  if (text.size() <= kMaxQuoted) return text;
  // Cut on a character boundary, not inside a UTF-8 sequence.
  size_t cut = kMaxQuoted;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // text[cut] is the first byte dropped, so stepping back to a character's first byte drops that
  // character whole. The ellipsis comes on top of the limit.
  return text.substr(0, cut) + "\u2026";
}

namespace {

// Writes JSON text until `out` holds more than `budget` characters; the rest is never visited.
void DumpSome(const Json& j, std::string& out, size_t budget) {
  // Strictly more than the budget: text that just fits is complete and stays uncut in QuoteText,
  // while an unfinished dump is always over the limit and so gets its ellipsis. That is why the
  // early returns may leave brackets open.
  if (out.size() > budget) return;
  if (j.is_array()) {
    out += '[';
    bool first = true;
    for (const Json& e : j) {
      if (out.size() > budget) return;
      if (!first) out += ',';
      first = false;
      DumpSome(e, out, budget);
    }
    out += ']';
  } else if (j.is_object()) {
    out += '{';
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (out.size() > budget) return;
      if (!first) out += ',';
      first = false;
      out += Json(QuoteText(it.key())).dump();
      out += ':';
      DumpSome(it.value(), out, budget);
    }
    out += '}';
  } else if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    // One byte more than the budget is enough to push the result over it. The cut may split a
    // UTF-8 sequence, on which the default strict handler would throw, so broken bytes are
    // replaced.
    out += Json(s.size() > budget ? s.substr(0, budget + 1) : s).dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    out += j.dump();
  }
}

}  // namespace

// Quotes a value for a message. The dump stops soon after the limit, so a huge array is not
// written out in full just to be shortened.
std::string QuoteJson(const Json& j) {
  std::string out;
  DumpSome(j, out, kMaxQuoted);
  return QuoteText(out);
}

// Returns the reason a name is refused, or an empty string when it is acceptable. Callers put the
// text after "is refused: ", so it has to read on from there.
std::string AssetNameProblem(const std::string& name) {
  if (name.empty()) return "an empty name";
  if (name.find('\0') != std::string::npos) return "a name holds no NUL character";
  if (name.find('\\') != std::string::npos) return "a name uses \"/\", not a backslash";
  if (name[0] == '/') return "a name is no absolute path";
  // Catches a drive letter, with or without a slash after it: both "C:/x" and "C:x".
  if (name.size() > 1 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return "a name is no absolute path";
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    // Compares whole parts: "a/../b" is refused, while "a..b" and "..." pass.
    if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return "a name stays inside the data folder: no \"..\"";
    start = slash + 1;
  }
  return {};
}

namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Edits (insert, delete, replace, swap two neighbours) between two names, ignoring case.
size_t EditDistance(const std::string& a, const std::string& b) {
  const std::string x = Lower(a), y = Lower(b);
  // d[i][j] is the number of edits from the first i letters of x to the first j of y. The extra
  // row and column stand for the empty prefix, reached by deletions or insertions alone.
  std::vector<std::vector<size_t>> d(x.size() + 1, std::vector<size_t>(y.size() + 1));
  for (size_t i = 0; i <= x.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= y.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= x.size(); ++i)
    for (size_t j = 1; j <= y.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (x[i - 1] == y[j - 1] ? 0 : 1)});
      // A swap of neighbours counts as one edit, not two. For "lyaer" and "layer", d[3][3] comes
      // from d[1][1] + 1 = 1, and the matching "er" leaves the total at 1.
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[x.size()][y.size()];
}

std::string NearestName(const std::string& name, const std::vector<std::string>& known) {
  // Close enough to be the same word mistyped: one slip per five letters, at least one.
  const size_t limit = 1 + name.size() / 5;
  std::string best;
  // Starting one above the limit means that only names within it are taken, and the result stays
  // empty otherwise. "enabeld" has 7 letters, so its limit is 2, and "enabled" is found at
  // distance 1.
  size_t bestDistance = limit + 1;
  for (const std::string& k : known) {
    const size_t d = EditDistance(name, k);
    // Strictly less, so on a tie the name asked for first wins.
    if (d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

// Records a name as known, once each and in the order of first asking. RefuseUnknown later uses
// the list both to accept keys and to suggest spellings.
void Fields::Note(const char* name) const {
  if (std::find(asked_.begin(), asked_.end(), name) == asked_.end()) asked_.emplace_back(name);
}

// Call it after all reading is done: a key counts as known only if something has asked for it by
// then.
void Fields::RefuseUnknown() {
  // refused_ makes a second call do nothing, so no key is reported twice.
  if (refused_ || anyKey_ || !obj_.is_object()) return;
  refused_ = true;
  for (auto it = obj_.begin(); it != obj_.end(); ++it) {
    if (std::find(asked_.begin(), asked_.end(), it.key()) != asked_.end()) continue;
    std::string what = "unknown field \"" + it.key() + "\"";
    const std::string nearest = NearestName(it.key(), asked_);
    if (!nearest.empty()) what += " (did you mean \"" + nearest + "\"?)";
    ctx_.Error(pointer_ + "/" + PointerToken(it.key()), what);
  }
}

// Keeps integers apart from other numbers, so that a message such as "expected an integer, got a
// number 1.5" makes sense.
static std::string TypeOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Builds messages such as: expected a boolean, got a string "yes". The caller's value is not
// touched here.
void Fields::Mismatch(const std::string& ptr, const char* expected, const Json& got) {
  ctx_.Error(ptr, std::string("expected ") + expected + ", got " + TypeOf(got) + " " + QuoteJson(got));
}

namespace {
// A JSON number as a float field holds it: false when it lies beyond what a float holds.
bool FloatOf(const Json& j, float& out) {
  const double d = j.get<double>();
  // The negated comparison also refuses NaN, which compares false with everything. 1e39 is
  // refused, as a float ends near 3.4e38, and out then keeps its old value.
  if (!(std::fabs(d) <= double(std::numeric_limits<float>::max()))) return false;
  out = float(d);
  return true;
}
std::string OutOfFloatRange(const Json& j) { return "the number " + QuoteJson(j) + " is out of range for this field"; }
}  // namespace

// Null means there is no such member. A member written as null comes back as a pointer to a JSON
// null, so the two cases stay distinct.
const Json* Fields::Member(const char* name) const {
  if (!obj_.is_object()) return nullptr;
  auto it = obj_.find(name);
  return it == obj_.end() ? nullptr : &*it;
}

bool Fields::IsNull(const Json& j) { return j.is_null(); }
// Points into j itself, or is null when j is no string; it must not outlive the JSON.
const std::string* Fields::StringOf(const Json& j) { return j.get_ptr<const std::string*>(); }
bool Fields::IsArray(const Json& j) { return j.is_array(); }
bool Fields::IsObject(const Json& j) { return j.is_object(); }
std::size_t Fields::Size(const Json& j) { return j.size(); }
// i must be below Size(j): indexing a const array is not bounds-checked.
const Json& Fields::Element(const Json& j, std::size_t i) { return j[i]; }

bool Fields::ReadInteger(const Json& j, long long& value, const std::string& ptr, const char* expected) {
  // Goes by how the number was written: 3 is accepted, 3.0 is not.
  if (!j.is_number_integer()) {
    Mismatch(ptr, expected, j);
    return false;
  }
  // Numbers too large for a signed 64-bit value are stored unsigned and would wrap in the
  // conversion: 18446744073709551615 would read as -1.
  if (j.is_number_unsigned() && j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
    ctx_.Error(ptr, "the number " + QuoteJson(j) + " is out of range for this field");
    return false;
  }
  value = j.get<long long>();
  return true;
}

// Both bounds are included: with 0..255, 255 passes and 256 is reported together with the range.
bool Fields::IntegerInRange(long long value, long long lo, long long hi, const std::string& ptr) {
  if (value >= lo && value <= hi) return true;
  ctx_.Error(ptr, "the number " + std::to_string(value) + " is out of range for this field (" + std::to_string(lo) + ".." +
                      std::to_string(hi) + ")");
  return false;
}

// The result tells whether j was a string, not whether the name was known. False records no error
// and leaves index alone, for the caller to deal with; an unknown name returns true with index -1
// and its error recorded. Check index before using it.
bool Fields::ReadEnumName(const Json& j, const char* const* names, std::size_t count, int& index, const std::string& ptr) {
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  for (std::size_t i = 0; i < count; ++i)
    if (s == names[i]) {
      index = int(i);
      return true;
    }
  index = -1;
  ctx_.Error(ptr, "unknown value " + QuoteJson(j));
  return true;
}

void Fields::ReadBasic(const Json& j, bool& value, const std::string& ptr) {
  // Nothing is converted: 0, 1 and "true" are all refused, and value keeps what it had.
  if (!j.is_boolean()) return Mismatch(ptr, "a boolean", j);
  value = j.get<bool>();
}

void Fields::ReadBasic(const Json& j, float& value, const std::string& ptr) {
  if (!j.is_number()) return Mismatch(ptr, "a number", j);
  if (!FloatOf(j, value)) ctx_.Error(ptr, OutOfFloatRange(j));
}

void Fields::ReadBasic(const Json& j, double& value, const std::string& ptr) {
  if (!j.is_number()) return Mismatch(ptr, "a number", j);
  value = j.get<double>();  // the parser refuses what a double can't hold
}

void Fields::ReadBasic(const Json& j, std::string& value, const std::string& ptr) {
  if (!j.is_string()) return Mismatch(ptr, "a string", j);
  value = j.get<std::string>();
}

namespace {
template <typename V>
void ReadVector(const Json& j, V& value, const std::string& ptr, Fields& f,
                void (Fields::*mismatch)(const std::string&, const char*, const Json&)) {
  constexpr int n = V::length();
  if (!j.is_array() || int(j.size()) != n)
    return (f.*mismatch)(ptr, n == 2 ? "an array of 2 numbers" : n == 3 ? "an array of 3 numbers" : "an array of 4 numbers", j);
  // Components are stored as they are read, so [1, 2, "x"] sets the first two, reports the third
  // at ptr/2 and leaves it as it was.
  for (int i = 0; i < n; ++i) {
    if (!j[i].is_number()) return (f.*mismatch)(ptr + "/" + std::to_string(i), "a number", j[i]);
    if (!FloatOf(j[i], value[i])) return f.Context().Error(ptr + "/" + std::to_string(i), OutOfFloatRange(j[i]));
  }
}
}  // namespace

void Fields::ReadBasic(const Json& j, Vec2& value, const std::string& ptr) { ReadVector(j, value, ptr, *this, &Fields::Mismatch); }
void Fields::ReadBasic(const Json& j, Vec3& value, const std::string& ptr) { ReadVector(j, value, ptr, *this, &Fields::Mismatch); }
void Fields::ReadBasic(const Json& j, Vec4& value, const std::string& ptr) { ReadVector(j, value, ptr, *this, &Fields::Mismatch); }

void Fields::ReadBasic(const Json& j, Quat& value, const std::string& ptr) {
  // The JSON holds three Euler angles, not four quaternion components. Angles that could not be
  // read stay 0, and value is overwritten all the same.
  Vec3 e{0};
  ReadBasic(j, e, ptr);
  value = math::Euler(e);
}

void Fields::ReadBasic(const Json& j, Color& value, const std::string& ptr) {
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>(), value)) ctx_.Error(ptr, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + QuoteJson(j));
  } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha defaults to 1 for a three-number colour. The numbers are gathered here first, so a bad
    // one leaves value unchanged.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return Mismatch(ptr + "/" + std::to_string(i), "a number", j[i]);
      if (!FloatOf(j[i], c[i])) return ctx_.Error(ptr + "/" + std::to_string(i), OutOfFloatRange(j[i]));
    }
    value = {c[0], c[1], c[2], c[3]};
  } else {
    return Mismatch(ptr, "a colour", j);
  }
}

void Fields::ReadBasic(const Json& j, AnimationCurve& value, const std::string& ptr) {
  // [[time, value, inTangent, outTangent], ...] or [[time, value], ...] (tangents 0)
  if (!j.is_array()) return Mismatch(ptr, "an array of keys", j);
  // The keys read replace any default curve instead of adding to it. After an error the keys
  // before the bad one remain.
  value.keys.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& k = j[i];
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return Mismatch(ptr + "/" + std::to_string(i), "a key [time, value(, in, out)]", k);
    Keyframe key;
    // Maps a position in the key to its member; a two-number key fills only time and value.
    float* f[4] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
    for (size_t c = 0; c < k.size(); ++c) {
      const std::string at = ptr + "/" + std::to_string(i) + "/" + std::to_string(c);
      if (!k[c].is_number()) return Mismatch(at, "a number", k[c]);
      if (!FloatOf(k[c], *f[c])) return ctx_.Error(at, OutOfFloatRange(k[c]));
    }
    value.keys.push_back(key);
  }
}

void Fields::ReadBasic(const Json& j, Ease& value, const std::string& ptr) {
  // The type test has to come first, because get throws on anything but a string.
  if (!j.is_string() || !EaseFromName(j.get<std::string>(), value)) return Mismatch(ptr, "an ease name such as \"OutQuad\"", j);
}

void Fields::ReadBasic(const Json& j, TemplateRef& value, const std::string& ptr) {
  // An explicit null means no template and is not an error.
  if (j.is_null()) { value.name.clear(); return; }
  if (!j.is_string()) return Mismatch(ptr, "a template name", j);
  // Stored before the checks, so a refused or unknown name stays in value; the recorded error is
  // what marks it.
  value.name = j.get<std::string>();
  if (const std::string problem = AssetNameProblem(value.name); !problem.empty())
    ctx_.Error(ptr, "the template name " + QuoteJson(j) + " is refused: " + problem);
  else if (!Assets().FindTemplate(value.name)) ctx_.Error(ptr, "no template named " + QuoteJson(j));
}

// Finds the object a path names, or null. With a root, "" and "." mean the root, "Body/Arm" is
// searched below it, and "/Groups/G1" goes to the scene without its slash. Without a root every
// path goes to the scene.
GameObject* ResolvePath(const LoadContext& ctx, const std::string& path) {
  if (ctx.root) {
    if (path.empty() || path == ".") return ctx.root;
    if (path[0] != '/') {
      Transform* t = ctx.root->transform.Find(path);
      return t ? t->gameObject() : nullptr;
    }
  }
  // Reached by a template built outside a scene when a path starts with "/": there is nothing to
  // search.
  if (!ctx.scene) return nullptr;
  std::string p = (!path.empty() && path[0] == '/') ? path.substr(1) : path;
  return ctx.scene->Find(p);
}

// ---- registries ----

static std::map<std::string, ComponentFactory>& ComponentTypes() {
  // Created on first use, so a registration made while static objects are still being initialised
  // finds the map ready.
  static std::map<std::string, ComponentFactory> types;
  return types;
}

// A name registered again replaces the earlier factory. The constant result lets a static
// variable's initialiser make the call.
bool RegisterComponentType(const std::string& name, ComponentFactory factory) {
  ComponentTypes()[name] = std::move(factory);
  return true;
}

// Null means the name is not registered. The factory itself must return a component, as it is
// dereferenced at once to store the type name.
std::unique_ptr<Component> CreateComponent(const std::string& name) {
  auto it = ComponentTypes().find(name);
  if (it == ComponentTypes().end()) return nullptr;
  auto c = it->second();
  SetComponentTypeName(*c, name);
  return c;
}

bool IsComponentType(const std::string& name) { return ComponentTypes().count(name) != 0; }

void SetComponentTypeName(Component& c, const std::string& name) { c.typeName_ = name; }

static std::map<std::string, AssetFactory>& AssetTypes() {
  static std::map<std::string, AssetFactory> types;
  return types;
}

bool RegisterAssetType(const std::string& name, AssetFactory factory) {
  AssetTypes()[name] = std::move(factory);
  return true;
}

AssetDatabase& Assets() {
  static AssetDatabase db;  // designer data lives as long as the process
  return db;
}

// ---- AssetDatabase ----

AssetDatabase::AssetDatabase() = default;
AssetDatabase::~AssetDatabase() = default;

// Takes ownership and files the asset under its name, which must be set beforehand. An asset
// already there is freed, so pointers to it go stale.
Asset* AssetDatabase::Add(std::unique_ptr<Asset> asset) {
  Asset* raw = asset.get();
  auto& slot = assets_[asset->name];
  // Has to happen before the slot is overwritten: order_ holds plain pointers, and the old asset
  // is freed on the next line.
  if (slot) std::erase(order_, slot.get());
  slot = std::move(asset);
  order_.push_back(raw);
  // Raised with each change to the content, so a number remembered from earlier shows that the
  // data has changed since.
  ++generation_;
  return raw;
}

Asset* AssetDatabase::FindAsset(const std::string& name) const {
  auto it = assets_.find(name);
  return it == assets_.end() ? nullptr : it->second.get();
}

// The pointer leads into the database. Replacing the template changes what it shows, and clearing
// or reloading the set ends its life.
const Json* AssetDatabase::FindTemplate(const std::string& name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : &it->second.first;
}

void AssetDatabase::AddTemplate(const std::string& name, Json tree, const std::string& file) {
  templates_[name] = {std::move(tree), file};
  ++generation_;
}

const std::string& AssetDatabase::TemplateFile(const std::string& name) const {
  // Lets an unknown name return a reference that stays valid after the call.
  static const std::string none;
  auto it = templates_.find(name);
  return it == templates_.end() ? none : it->second.second;
}

void AssetDatabase::Clear() {
  assets_.clear();
  order_.clear();
  templates_.clear();
  ++generation_;
}

static std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  // A folder that doesn't exist counts as empty, not as an error.
  if (!fs::is_directory(dir, ec)) return files;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified; sorting gives the same asset order, and the same choice of
  // which duplicate is reported, on each run.
  std::sort(files.begin(), files.end());
  return files;
}

namespace {
// The deepest nesting of arrays and objects in JSON text, and the line where it first passes
// `limit` (0 when it never does). A plain scan, so that nothing recursive meets a deep file.
int TooDeepAt(const std::string& text, int limit) {
  int depth = 0, line = 1;
  // Brackets inside strings must not count, and an escaped quote must not end the string: in
  // "a\"[" the bracket is still text. Whether brackets match is left to the parser.
  bool inString = false, escaped = false;
  for (const char c : text) {
    if (c == '\n') ++line;
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return line;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return 0;
}
}  // namespace

bool ParseJsonText(const std::string& text, const std::string& path, Json& out, std::string& error) {
  if (const int line = TooDeepAt(text, kMaxJsonNesting)) {
    error = path + ": line " + std::to_string(line) + ": arrays and objects nested deeper than " + std::to_string(kMaxJsonNesting) +
            " levels";
    return false;
  }
  try {
    // A throw comes before the assignment, so out keeps its old value on failure.
    out = Json::parse(text);
  } catch (const Json::exception& e) {
    // A number too large for a double is an out_of_range, not a parse_error: both are the file's fault.
    std::string what = e.what();
    if (what.size() > 200) what = what.substr(0, 200) + "\u2026";
    error = path + ": not valid JSON: " + what;
    return false;
  }
  return true;
}

bool ParseJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open file";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseJsonText(ss.str(), path, out, error);
}

bool AssetDatabase::LoadFolder(const std::string& dataRoot, std::vector<std::string>& errors, bool buildTemplates) {
  // The caller's list may already hold errors; only those added during this call decide the
  // outcome.
  const size_t errorsBefore = errors.size();
  std::map<std::string, std::unique_ptr<Asset>> loaded;
  std::vector<Asset*> order;
  // Kept until the end, since the queued resolutions and checks run long after their file was
  // read. Each context sits behind a pointer, so its address stays the same while the vector
  // grows.
  std::vector<std::unique_ptr<LoadContext>> contexts;
  std::vector<std::pair<std::string, std::unique_ptr<Json>>> assetJson;  // keep JSON alive for pending refs
  std::map<std::string, std::string> definedAt;                           // asset name -> "file: pointer"

  // Templates first, so asset fields naming templates can be checked.
  std::map<std::string, std::pair<Json, std::string>> templates;
  for (const fs::path& file : JsonFilesUnder(fs::path(dataRoot) / "templates")) {
    Json j;
    std::string err;
    if (!ParseJsonFile(file.string(), j, err)) {
      errors.push_back(err);
      continue;
    }
    // Only the file name counts, not its subfolder: templates/props/Barrel.json is "Barrel" and
    // clashes with templates/old/Barrel.json.
    const std::string name = file.stem().string();
    if (templates.count(name))
      errors.push_back(file.string() + ": a template named \"" + name + "\" is already in " + templates[name].second);
    templates[name] = {std::move(j), file.string()};
  }
  // Set aside rather than dropped, so that a failed load can put it back.
  auto oldTemplates = std::move(templates_);
  templates_ = std::move(templates);  // visible to TemplateRef checks while assets read
  ++generation_;

  for (const fs::path& file : JsonFilesUnder(fs::path(dataRoot) / "assets")) {
    auto j = std::make_unique<Json>();
    std::string err;
    if (!ParseJsonFile(file.string(), *j, err)) {
      errors.push_back(err);
      continue;
    }
    auto ctx = std::make_unique<LoadContext>();
    ctx->file = file.string();
    // Reads one asset object. An error in its type or name drops the asset, while errors in its
    // fields are recorded and the asset is kept, so references to it still resolve and cause no
    // follow-up errors.
    auto readOne = [&](const Json& obj, const std::string& ptr, const std::string& defaultName) {
      if (!obj.is_object()) return ctx->Error(ptr, "expected an asset object");
      if (!obj.contains("type") || !obj["type"].is_string()) return ctx->Error(ptr + "/type", "missing asset type");
      const std::string type = obj["type"].get<std::string>();
      auto f = AssetTypes().find(type);
      if (f == AssetTypes().end()) return ctx->Error(ptr + "/type", "unknown asset type \"" + type + "\"");
      std::string name = defaultName;
      if (obj.contains("name")) {
        if (!obj["name"].is_string()) return ctx->Error(ptr + "/name", "expected a string");
        name = obj["name"].get<std::string>();
      }
      // Only a file holding a single object has a default name, its own file name; an element of
      // an array must state one.
      if (name.empty()) return ctx->Error(ptr + "/name", "missing asset name");
      if (const std::string problem = AssetNameProblem(name); !problem.empty())
        return ctx->Error(ptr + "/name", "the asset name " + QuoteJson(Json(name)) + " is refused: " + problem);
      if (loaded.count(name))
        return ctx->Error(ptr + (obj.contains("name") ? "/name" : ""), "an asset named \"" + name + "\" is already in " + definedAt[name]);
      // Remembered so that a later duplicate can say where the first one stands.
      definedAt[name] = ctx->file + ": " + (ptr.empty() ? "/" : ptr);
      auto asset = f->second();
      asset->name = name;
      asset->typeName_ = type;
      Fields fields(obj, ptr, *ctx);
      fields.Accept("type");
      fields.Accept("name");
      asset->Read(fields);
      fields.RefuseUnknown();
      // Taken before the move below empties the pointer; the asset itself stays at the same
      // address.
      order.push_back(asset.get());
      loaded[name] = std::move(asset);
    };
    if (j->is_array()) {
      for (size_t i = 0; i < j->size(); ++i) readOne((*j)[i], "/" + std::to_string(i), "");
    } else {
      readOne(*j, "", file.stem().string());
    }
    contexts.push_back(std::move(ctx));
    assetJson.emplace_back(file.string(), std::move(j));
  }

  // Resolve asset references against the new set.
  auto oldAssets = std::move(assets_);
  auto oldOrder = std::move(order_);
  assets_ = std::move(loaded);
  order_ = order;
  // Resolves the references of all files before any check runs, since a check may look at assets
  // from another file.
  for (auto& ctx : contexts) {
    for (size_t i = 0; i < ctx->pending.size(); ++i) ctx->pending[i]();
    ctx->pending.clear();
  }
  // Checks of the data as a whole see every asset with its references resolved.
  for (auto& ctx : contexts) ctx->Finish();
  // Templates must build: every component type known, every field well-formed.
  for (const auto& [name, entry] : templates_) {
    if (!buildTemplates) break;
    LoadContext ctx;
    ctx.file = entry.second;
    // Starting the chain with the template's own name catches one that contains itself at the
    // first nested use.
    ctx.templateChain.push_back(name);
    // With the source at hand, errors can also name the objects and component on the way to the
    // field.
    ctx.source = &entry.first;
    // Built only for its errors: the tree is freed at the end of each round.
    std::unique_ptr<GameObject> root = BuildTemplateTree(entry.first, ctx);
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
  }
  // Gathered last, because resolutions and checks add errors to these contexts as well.
  for (auto& ctx : contexts) errors.insert(errors.end(), ctx->errors.begin(), ctx->errors.end());

  if (errors.size() != errorsBefore) {  // refuse everything: nothing half-loaded is used
    // The old assets were moved aside, not copied, so after a failed load earlier pointers to them
    // are still valid.
    assets_ = std::move(oldAssets);
    order_ = std::move(oldOrder);
    templates_ = std::move(oldTemplates);
    // Raised again instead of set back, so that anything remembered during the failed load doesn't
    // pass for current.
    ++generation_;
    return false;
  }
  // After a successful load the previous assets are freed on return, so raw pointers to them must
  // not be kept across a reload.
  return true;
}

}  // namespace eng
