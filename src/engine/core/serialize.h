#pragma once
// Designer data: the component and asset registries, and Fields, the reader that fills a
// component's or asset's fields from JSON. Every problem is recorded with the file and the JSON
// pointer of the field; a load with problems is refused as a whole.
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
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
  void Error(const std::string& pointer, const std::string& what);
  /// Resolves the references, then runs the checks.
  void Finish();
};

/// A key as one token of a JSON pointer ("~" and "/" escaped).
std::string PointerToken(const std::string& key);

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
    return obj_.is_object() && obj_.contains(name);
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
    if (!obj_.is_object() || !obj_.contains(name)) {
      if (required) ctx_.Error(ptr, "missing field");
      return;
    }
    ReadValue(obj_.at(name), value, ptr);
  }
  void Mismatch(const std::string& ptr, const char* expected, const Json& got);
  void Note(const char* name) const;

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
  /// Loads data/assets/**/*.json and the template files of data/templates/. On any problem
  /// nothing is kept, `errors` lists every problem (file, JSON pointer, what) and false returns.
  bool LoadFolder(const std::string& dataRoot, std::vector<std::string>& errors);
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
  void Clear();

 private:
  std::map<std::string, std::unique_ptr<Asset>> assets_;
  std::vector<Asset*> order_;
  std::map<std::string, std::pair<Json, std::string>> templates_;
};

/// The process-wide asset database (designer data lives as long as the process).
AssetDatabase& Assets();

// ---- Fields value readers ----

template <typename T>
void Fields::ReadValue(const Json& j, T& value, const std::string& ptr) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!j.is_boolean()) return Mismatch(ptr, "a boolean", j);
    value = j.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    if (!j.is_number_integer()) return Mismatch(ptr, "an integer", j);
    value = j.get<T>();
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!j.is_number()) return Mismatch(ptr, "a number", j);
    value = j.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return Mismatch(ptr, "a string", j);
    value = j.get<std::string>();
  } else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4>) {
    constexpr int n = T::length();
    if (!j.is_array() || int(j.size()) != n) return Mismatch(ptr, n == 2 ? "an array of 2 numbers" : n == 3 ? "an array of 3 numbers" : "an array of 4 numbers", j);
    for (int i = 0; i < n; ++i) {
      if (!j[i].is_number()) return Mismatch(ptr + "/" + std::to_string(i), "a number", j[i]);
      value[i] = j[i].get<float>();
    }
  } else if constexpr (std::is_same_v<T, Quat>) {
    Vec3 e{0};
    ReadValue(j, e, ptr);
    value = math::Euler(e);
  } else if constexpr (std::is_same_v<T, Color>) {
    if (j.is_string()) {
      if (!Color::FromHex(j.get<std::string>(), value)) ctx_.Error(ptr, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      float c[4] = {1, 1, 1, 1};
      for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return Mismatch(ptr + "/" + std::to_string(i), "a number", j[i]);
        c[i] = j[i].get<float>();
      }
      value = {c[0], c[1], c[2], c[3]};
    } else {
      return Mismatch(ptr, "a colour", j);
    }
  } else if constexpr (std::is_same_v<T, AnimationCurve>) {
    // [[time, value, inTangent, outTangent], ...] or [[time, value], ...] (tangents 0)
    if (!j.is_array()) return Mismatch(ptr, "an array of keys", j);
    value.keys.clear();
    for (size_t i = 0; i < j.size(); ++i) {
      const Json& k = j[i];
      if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return Mismatch(ptr + "/" + std::to_string(i), "a key [time, value(, in, out)]", k);
      Keyframe key;
      float* f[4] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
      for (size_t c = 0; c < k.size(); ++c) {
        if (!k[c].is_number()) return Mismatch(ptr + "/" + std::to_string(i) + "/" + std::to_string(c), "a number", k[c]);
        *f[c] = k[c].get<float>();
      }
      value.keys.push_back(key);
    }
  } else if constexpr (std::is_same_v<T, Ease>) {
    if (!j.is_string() || !EaseFromName(j.get<std::string>(), value)) return Mismatch(ptr, "an ease name such as \"OutQuad\"", j);
  } else if constexpr (std::is_enum_v<T>) {
    if constexpr (NamedEnum<T>) {
      if (j.is_string()) {
        const std::string s = j.get<std::string>();
        int i = 0;
        for (const char* n : EnumNames<T>::names) {
          if (s == n) { value = T(i); return; }
          ++i;
        }
        ctx_.Error(ptr, "unknown value " + j.dump());
        return;
      }
    }
    if (!j.is_number_integer()) return Mismatch(ptr, "an enumeration value", j);
    value = T(j.get<int>());
  } else if constexpr (std::is_same_v<T, TemplateRef>) {
    if (j.is_null()) { value.name.clear(); return; }
    if (!j.is_string()) return Mismatch(ptr, "a template name", j);
    value.name = j.get<std::string>();
    if (!Assets().FindTemplate(value.name)) ctx_.Error(ptr, "no template named \"" + value.name + "\"");
  } else if constexpr (IsAssetRef<T>::value) {
    using A = typename IsAssetRef<T>::type;
    if (j.is_null()) { value = {}; return; }
    if (!j.is_string()) return Mismatch(ptr, "an asset name", j);
    value.name = j.get<std::string>();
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
    if (j.is_null()) { value.Reset(); return; }
    if (!j.is_string()) return Mismatch(ptr, "an object path", j);
    // "Path/To/Object" or "Path/To/Object#TypeName" to pick one component of several.
    const std::string full = j.get<std::string>();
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
          if ((c = dynamic_cast<R*>(comp.get()))) break;
        }
        if (!c) { ctx->Error(ptr, "object \"" + full + "\" has no component of the type this field needs"); return; }
        *target = c;
      }
    });
  } else if constexpr (requires { value.push_back(std::declval<typename T::value_type>()); }) {
    if (!j.is_array()) return Mismatch(ptr, "an array", j);
    value.clear();
    value.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) ReadValue(j[i], value[i], ptr + "/" + std::to_string(i));
  } else if constexpr (Readable<T>) {
    if (!j.is_object()) return Mismatch(ptr, "an object", j);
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
