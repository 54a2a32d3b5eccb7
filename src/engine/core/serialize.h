#pragma once
// Designer data: the component and asset registries, and Fields, the reader that fills a
// component's or asset's fields from JSON. Every problem is recorded with the file and the JSON
// pointer of the field; a load with problems is refused as a whole.
//
// The JSON library is only declared here: it is most of what a game file would otherwise compile.
// Code that builds or walks JSON itself includes engine/core/json.h.
#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

using Json = nlohmann::json;

/// A designer data record loaded with the game and never freed (tuning, cards, sound packs).
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
  const std::string& TypeName() const { return typeName_; }
  virtual void Read(Fields&) {}

 private:
  friend class AssetDatabase;
  std::string typeName_;
};

/// Reference to an asset by name, resolved when the referring data loads.
template <typename T>
struct AssetRef {
  T* ptr = nullptr;
  std::string name;
  T* Get() const { return ptr; }
  T* operator->() const { return ptr; }
  explicit operator bool() const { return ptr != nullptr; }
};

/// Reference to an object template (data/templates/<name>.json) by name.
struct TemplateRef {
  std::string name;
  explicit operator bool() const { return !name.empty(); }
};

/// Reference to an object of the same scene or template by path ("Level/Group 1").
/// For Ref<T> with T a component, the component is looked up on that object.
struct LoadContext {
  std::string file;
  std::vector<std::string> errors;
  std::vector<std::function<void()>> pending;  // reference resolution, after the tree is built
  std::vector<std::function<void()>> checks;   // checks of the data as a whole, once every reference is resolved
  GameObject* root = nullptr;                  // template root: paths are relative to it
  Scene* scene = nullptr;                      // scene being loaded: paths start at its roots
  /// A part of a template that an instance patched with its overrides: a problem found under
  /// `prefix` is reported in `file` under `pointer`, where the designer wrote the override.
  struct Redirect {
    std::string prefix, file, pointer;
  };
  std::vector<Redirect> redirects;
  /// The templates being instanced around this build, outermost first, and how deep in objects
  /// it starts: a template that contains itself is a cycle, a tree too deep is refused.
  std::vector<std::string> templateChain;
  int depth = 0;
  /// The JSON the pointers point into, when it is a scene or a template: an error then also names
  /// the objects and the component on its way ("Groups/G1", EnemyGroup), not only their indices.
  const Json* source = nullptr;
  void Error(const std::string& pointer, const std::string& what);
  /// Resolves the references, then runs the checks.
  void Finish();
};

/// A key as one token of a JSON pointer ("~" and "/" escaped).
std::string PointerToken(const std::string& key);

// Bounds on the shape of designer data. A file nested deeper than kMaxJsonNesting is refused
// while it is read, before anything walks it; objects under objects (children, and the objects
// of template instances inside templates) go at most kMaxObjectNesting deep.
inline constexpr int kMaxJsonNesting = 160;
inline constexpr int kMaxObjectNesting = 64;
/// The most entries a list field holds.
inline constexpr std::size_t kMaxListLength = 65536;
/// An error message quotes a value up to this many characters, then "…".
inline constexpr std::size_t kMaxQuoted = 60;

/// What is wrong with a name the data uses to pick a file below the data folder (a texture, an
/// audio clip, a font, a template, a scene): empty for a good name. A name is no path out of the
/// folder: not empty, not absolute, no ".." part, no backslash, no NUL.
std::string AssetNameProblem(const std::string& name);
/// Parses designer JSON text, refusing text nested deeper than kMaxJsonNesting before the parser
/// recurses into it; false with `error` naming `path` and the problem. Never throws.
bool ParseJsonText(const std::string& text, const std::string& path, Json& out, std::string& error);
/// A value as JSON text for an error message: at most kMaxQuoted characters, then "…".
std::string QuoteJson(const Json& j);
/// A text for an error message: at most kMaxQuoted characters, then "…".
std::string QuoteText(const std::string& text);

GameObject* ResolvePath(const LoadContext& ctx, const std::string& path);

class Fields {
 public:
  Fields(const Json& obj, std::string pointer, LoadContext& ctx) : obj_(obj), pointer_(std::move(pointer)), ctx_(ctx) {}

  /// Optional field: a missing member keeps the value already there.
  template <typename T> void operator()(const char* name, T& value) { Read(name, value, false); }
  /// Required field: a missing member is an error.
  template <typename T> void Required(const char* name, T& value) { Read(name, value, true); }
  /// Whether the member is there. A name asked about counts as read: it is no unknown field.
  bool Has(const char* name) const {
    Note(name);
    return Member(name) != nullptr;
  }
  /// A field the data may carry that nothing reads: data of that shape still loads.
  void Accept(const char* name) { Note(name); }
  /// For a reader whose keys are free-form (parameter names it checks itself): no key is unknown.
  void AcceptAnyKey() { anyKey_ = true; }
  /// Refuses every member of the object that no read, Has or Accept asked for, naming the nearest
  /// known name. The loaders call it after each component's, asset's and record's Read; a Read
  /// may call it earlier. Only the first call reports.
  void RefuseUnknown();
  const Json& Raw() const { return obj_; }
  const std::string& Pointer() const { return pointer_; }
  LoadContext& Context() { return ctx_; }
  void Error(const std::string& what) { ctx_.Error(pointer_, what); }

  template <typename T> void ReadValue(const Json& j, T& value, const std::string& ptr);

 private:
  template <typename T> void Read(const char* name, T& value, bool required) {
    Note(name);
    const std::string ptr = pointer_ + "/" + name;
    const Json* member = Member(name);
    if (!member) {
      if (required) ctx_.Error(ptr, "missing field");
      return;
    }
    ReadValue(*member, value, ptr);
  }
  void Mismatch(const std::string& ptr, const char* expected, const Json& got);
  void Note(const char* name) const;
  const Json* Member(const char* name) const;  // nullptr when missing or the node is no object

  // Values of a fixed shape, read in serialize.cpp where the JSON library is complete.
  void ReadBasic(const Json& j, bool& value, const std::string& ptr);
  void ReadBasic(const Json& j, float& value, const std::string& ptr);
  void ReadBasic(const Json& j, double& value, const std::string& ptr);
  void ReadBasic(const Json& j, std::string& value, const std::string& ptr);
  void ReadBasic(const Json& j, Vec2& value, const std::string& ptr);
  void ReadBasic(const Json& j, Vec3& value, const std::string& ptr);
  void ReadBasic(const Json& j, Vec4& value, const std::string& ptr);
  void ReadBasic(const Json& j, Quat& value, const std::string& ptr);
  void ReadBasic(const Json& j, Color& value, const std::string& ptr);
  void ReadBasic(const Json& j, AnimationCurve& value, const std::string& ptr);
  void ReadBasic(const Json& j, Ease& value, const std::string& ptr);
  void ReadBasic(const Json& j, TemplateRef& value, const std::string& ptr);
  /// An integer member; false (with the mismatch recorded as `expected`) when it is none.
  bool ReadInteger(const Json& j, long long& value, const std::string& ptr, const char* expected);
  /// False (with the problem recorded) when `value` lies outside lo..hi.
  bool IntegerInRange(long long value, long long lo, long long hi, const std::string& ptr);
  /// A name for an enumeration: its index in `names`, or -1 with the problem recorded. False
  /// when the node is no string (the caller may accept a number instead).
  bool ReadEnumName(const Json& j, const char* const* names, std::size_t count, int& index, const std::string& ptr);
  // The little of a node's shape the templates below look at.
  static bool IsNull(const Json& j);
  static const std::string* StringOf(const Json& j);  // nullptr when the node is no string
  static bool IsArray(const Json& j);
  static bool IsObject(const Json& j);
  static std::size_t Size(const Json& j);
  static const Json& Element(const Json& j, std::size_t i);

  const Json& obj_;
  std::string pointer_;
  LoadContext& ctx_;
  mutable std::vector<std::string> asked_;  // every name a read asked for, present or not
  bool anyKey_ = false;
  bool refused_ = false;
};

/// Enumerations read from their names: specialise EnumNames<E>::names in the enum's header.
template <typename E> struct EnumNames;
template <typename E> concept NamedEnum = requires { EnumNames<E>::names; };
template <typename T> struct IsAssetRef : std::false_type {};
template <typename A> struct IsAssetRef<AssetRef<A>> : std::true_type { using type = A; };
template <typename T> struct IsRef : std::false_type {};
template <typename R> struct IsRef<Ref<R>> : std::true_type { using type = R; };
template <typename T> concept Readable = requires(T t, Fields& f) { t.Read(f); };

// ---- registries ----

using ComponentFactory = std::function<std::unique_ptr<Component>()>;
bool RegisterComponentType(const std::string& name, ComponentFactory factory);
std::unique_ptr<Component> CreateComponent(const std::string& name);
bool IsComponentType(const std::string& name);
void SetComponentTypeName(Component& c, const std::string& name);

using AssetFactory = std::function<std::unique_ptr<Asset>()>;
bool RegisterAssetType(const std::string& name, AssetFactory factory);

/// Every designer asset and template, loaded from a data folder.
class AssetDatabase {
 public:
  AssetDatabase();
  ~AssetDatabase();
  /// Loads data/assets/**/*.json and the template files of data/templates/. On any problem
  /// nothing is kept, `errors` lists every problem (file, JSON pointer, what) and false returns.
  /// Every template is built once to check it, unless `buildTemplates` is off (for data known
  /// to have passed that check before: its templates still load, and build when instanced).
  bool LoadFolder(const std::string& dataRoot, std::vector<std::string>& errors, bool buildTemplates = true);
  /// Adds an asset made by code (tests, procedural data). The database owns it.
  Asset* Add(std::unique_ptr<Asset> asset);
  Asset* FindAsset(const std::string& name) const;
  template <typename T> T* Find(const std::string& name) const { return dynamic_cast<T*>(FindAsset(name)); }
  template <typename T> std::vector<T*> All() const {
    std::vector<T*> out;
    for (const auto& a : order_)
      if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
    return out;
  }
  /// Template JSON by name; nullptr when unknown.
  const Json* FindTemplate(const std::string& name) const;
  void AddTemplate(const std::string& name, Json tree, const std::string& file = "<code>");
  const std::string& TemplateFile(const std::string& name) const;
  /// Changes whenever a template or an asset may have changed (added, replaced, loaded, cleared).
  uint64_t generation() const { return generation_; }
  void Clear();

 private:
  std::map<std::string, std::unique_ptr<Asset>> assets_;
  std::vector<Asset*> order_;
  std::map<std::string, std::pair<Json, std::string>> templates_;
  uint64_t generation_ = 0;
};

/// The process-wide asset database (designer data lives as long as the process).
AssetDatabase& Assets();

// ---- Fields value readers ----

template <typename T>
void Fields::ReadValue(const Json& j, T& value, const std::string& ptr) {
  if constexpr (std::is_same_v<T, bool> || std::is_floating_point_v<T> || std::is_same_v<T, std::string> ||
                std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                std::is_same_v<T, Quat> || std::is_same_v<T, Color> || std::is_same_v<T, AnimationCurve> ||
                std::is_same_v<T, Ease> || std::is_same_v<T, TemplateRef>) {
    ReadBasic(j, value, ptr);
  } else if constexpr (std::is_integral_v<T>) {
    long long v = 0;
    constexpr long long lo = static_cast<long long>(std::numeric_limits<T>::min());
    constexpr long long hi = static_cast<unsigned long long>(std::numeric_limits<T>::max()) >
                                     static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                                 ? std::numeric_limits<long long>::max()
                                 : static_cast<long long>(std::numeric_limits<T>::max());
    if (ReadInteger(j, v, ptr, "an integer") && IntegerInRange(v, lo, hi, ptr)) value = static_cast<T>(v);
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (NamedEnum<T>) {
      int i = -1;
      constexpr std::size_t count = std::size(EnumNames<T>::names);
      if (ReadEnumName(j, EnumNames<T>::names, count, i, ptr)) {
        if (i >= 0) value = T(i);
        return;
      }
    }
    long long v = 0;
    if (ReadInteger(j, v, ptr, "an enumeration value") &&
        IntegerInRange(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), ptr))
      value = T(int(v));
  } else if constexpr (IsAssetRef<T>::value) {
    using A = typename IsAssetRef<T>::type;
    if (IsNull(j)) { value = {}; return; }
    const std::string* name = StringOf(j);
    if (!name) return Mismatch(ptr, "an asset name", j);
    value.name = *name;
    value.ptr = nullptr;
    // Assets may refer to assets defined later in the folder: resolve once everything is read.
    LoadContext* ctx = &ctx_;
    T* target = &value;
    ctx_.pending.push_back([ctx, target, ptr] {
      Asset* a = Assets().FindAsset(target->name);
      target->ptr = dynamic_cast<A*>(a);
      if (!a) ctx->Error(ptr, "no asset named \"" + target->name + "\"");
      else if (!target->ptr) ctx->Error(ptr, "asset \"" + target->name + "\" is a " + a->TypeName() + ", not the type this field needs");
    });
  } else if constexpr (IsRef<T>::value) {
    using R = typename IsRef<T>::type;
    if (IsNull(j)) { value.Reset(); return; }
    const std::string* text = StringOf(j);
    if (!text) return Mismatch(ptr, "an object path", j);
    // "Path/To/Object" or "Path/To/Object#TypeName" to pick one component of several.
    const std::string full = *text;
    const size_t hash = full.find('#');
    const std::string path = full.substr(0, hash);
    const std::string type = hash == std::string::npos ? std::string() : full.substr(hash + 1);
    LoadContext* ctx = &ctx_;
    T* target = &value;
    ctx_.pending.push_back([ctx, target, path, type, full, ptr] {
      GameObject* o = ResolvePath(*ctx, path);
      if (!o) { ctx->Error(ptr, "no object at path \"" + path + "\""); return; }
      if constexpr (std::is_same_v<R, GameObject>) {
        *target = o;
      } else {
        R* c = nullptr;
        for (const auto& comp : o->Components()) {
          if (!type.empty() && comp->TypeName() != type) continue;
          if ((c = comp->As<R>())) break;
        }
        if (!c) { ctx->Error(ptr, "object \"" + full + "\" has no component of the type this field needs"); return; }
        *target = c;
      }
    });
  } else if constexpr (requires { value.push_back(std::declval<typename T::value_type>()); }) {
    if (!IsArray(j)) return Mismatch(ptr, "an array", j);
    const std::size_t n = Size(j);
    if (n > kMaxListLength) return ctx_.Error(ptr, "a list of " + std::to_string(n) + " entries; at most " + std::to_string(kMaxListLength));
    value.clear();
    value.resize(n);
    for (size_t i = 0; i < n; ++i) ReadValue(Element(j, i), value[i], ptr + "/" + std::to_string(i));
  } else if constexpr (Readable<T>) {
    if (!IsObject(j)) return Mismatch(ptr, "an object", j);
    Fields nested(j, ptr, ctx_);
    value.Read(nested);
    nested.RefuseUnknown();
  } else {
    static_assert(sizeof(T) == 0, "Fields cannot read this type");
  }
}

}  // namespace eng

/// Registers a component type under its C++ name, so scenes and templates can name it.
#define LONGSHOT_COMPONENT(Type) \
  static const bool Type##_registered_ = ::eng::RegisterComponentType(#Type, [] { return std::unique_ptr<::eng::Component>(new Type()); })
/// Registers a designer asset type under its C++ name.
#define LONGSHOT_ASSET(Type) \
  static const bool Type##_asset_registered_ = ::eng::RegisterAssetType(#Type, [] { return std::unique_ptr<::eng::Asset>(new Type()); })
