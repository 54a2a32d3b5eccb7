#pragma once
// Game objects, transforms, components and safe references.
//
// Ownership: a Scene owns its root objects, an object owns its children and its components.
// Destroy() never frees at once: the object is freed at the end of the frame, after which every
// Ref to it (or to one of its components) reads as empty.
#include <cstddef>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace eng {

class Component;
class GameObject;
class Scene;
class World;
class Fields;
struct Collision;
class Collider;
class SceneBuilder;

/// What lookups have learnt about one concrete component class: for each type asked about, where
/// that base or interface sits from the Component part, or that the class is not one. Shared by
/// every component of the class, so the cast runs once per (class, type) for the whole program.
class ComponentType {
 public:
  static constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();  // not asked yet
  static constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::max();     // not one

  std::ptrdiff_t OffsetOf(int lookupId) const {
    return size_t(lookupId) < offsets_.size() ? offsets_[size_t(lookupId)] : kUnknown;
  }
  void Learn(int lookupId, std::ptrdiff_t offset);

 private:
  std::vector<std::ptrdiff_t> offsets_;  // by lookup id
};

namespace detail {
int NextLookupId();
/// A small number per C++ type that lookups ask about, handed out on first use.
template <typename T>
int LookupId() {
  static const int id = NextLookupId();
  return id;
}
}  // namespace detail

/// Shared liveness flag: the object clears it as it is freed.
struct LifeToken {
  bool alive = true;
};

/// Base of everything a Ref can point at.
class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

 private:
  std::shared_ptr<LifeToken> life_;
};

/// Handle to an object or component that reads as empty once the target has been freed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { ptr_ = nullptr; life_.reset(); }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

/// Position, rotation and scale relative to the parent, and the ordered children.
class Transform {
 public:
  Vec3 localPosition{0};
  Quat localRotation{1, 0, 0, 0};
  Vec3 localScale{1};

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const;
  /// Children in order (owned by their objects).
  std::vector<Transform*> Children() const;
  /// Index among the parent's children (or the scene's roots).
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  /// Re-parents; with worldPositionStays the world pose is kept. nullptr makes it a scene root.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  /// Child by name, or by a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* ancestor) const;
  Transform* root();

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 position() const;
  void SetPosition(Vec3 p);
  Quat rotation() const;
  void SetRotation(Quat q);
  /// Lossy world scale (product of local scales).
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
  void SetEulerAngles(Vec3 e) { SetRotation(math::Euler(e)); }
  Vec3 localEulerAngles() const { return math::EulerAngles(localRotation); }
  void SetLocalEulerAngles(Vec3 e) { localRotation = math::Euler(e); }
  Vec3 forward() const { return rotation() * math::kForward; }
  Vec3 right() const { return rotation() * math::kRight; }
  Vec3 up() const { return rotation() * math::kUp; }
  void SetPositionAndRotation(Vec3 p, Quat q) { SetPosition(p); SetRotation(q); }

  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return math::Inverse(rotation()) * d; }
  Vec3 TransformVector(Vec3 v) const;
  void LookAt(Vec3 worldPoint, Vec3 up = math::kUp);
  void Translate(Vec3 delta) { SetPosition(position() + delta); }
  void Rotate(Vec3 eulerDegrees) { localRotation = localRotation * math::Euler(eulerDegrees); }

 private:
  friend class GameObject;
  friend class Scene;
  friend std::vector<std::unique_ptr<GameObject>>* SiblingsOf(const Transform& t);
  friend class SceneBuilder;
  GameObject* owner_ = nullptr;
  Transform* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
};

/// The list that owns this transform's object: the parent's children or the scene's roots.
std::vector<std::unique_ptr<GameObject>>* SiblingsOf(const Transform& t);

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  Transform transform;
  int layer = 0;
  std::string tag;

  /// Creates an object as a root of the active scene (or under `parent`), active at once.
  static GameObject* Create(const std::string& name, Transform* parent = nullptr);
  /// The first active object with this name in any loaded scene.
  static GameObject* Find(const std::string& name);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  Scene* scene() const { return scene_; }
  bool IsDestroying() const { return destroying_; }

  /// Adds a component; its Awake and OnEnable run at once when the object is active.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AddComponentInternal(std::move(c));
    return raw;
  }
  Component* AddComponentInternal(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  template <typename T> T* GetComponent() const;
  template <typename T> std::vector<T*> GetComponents() const;
  /// Self first, then ancestors; inactive objects are searched only on request.
  template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
  /// Self first, then descendants depth first; inactive objects only on request.
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

 private:
  friend class Transform;
  friend class Scene;
  friend class World;
  friend class Component;
  friend void DontDestroyOnLoad(GameObject* obj);
  void PropagateActive(bool parentActive);
  void SetSceneRecursive(Scene* s);
  template <typename T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const;

  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when placed into a scene while active
  bool destroying_ = false;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

/// Base of every behaviour. The hooks run in this order: Awake (creation, or first activation),
/// OnEnable, Start (once, before the first Update), Update, LateUpdate, OnDisable, OnDestroy.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const { return owner_->transform; }
  const std::string& name() const { return owner_->name; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

  template <typename T> T* GetComponent() const { return owner_->GetComponent<T>(); }
  template <typename T> T* GetComponentInParent(bool inactive = false) const { return owner_->GetComponentInParent<T>(inactive); }
  template <typename T> T* GetComponentInChildren(bool inactive = false) const { return owner_->GetComponentInChildren<T>(inactive); }
  template <typename T> std::vector<T*> GetComponentsInChildren(bool inactive = false) const { return owner_->GetComponentsInChildren<T>(inactive); }

  /// Starts a staged routine owned by this component; it runs at once up to its first wait.
  RoutineId StartCoroutine(Routine r);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  /// This component as a T (its own class, a base class or an interface), or nullptr: what
  /// dynamic_cast answers, remembered per concrete class so the common case neither casts nor
  /// compares type names.
  template <typename T> inline T* As();

  /// Registered type name (set by the registry; empty for components added by code).
  const std::string& TypeName() const { return typeName_; }

  /// Reads designer fields from scene or template data.
  virtual void Read(Fields&) {}
  /// Whether CopyFields can stand in for Read: false for the types whose fields may name objects
  /// of their own tree, which read their data again for every copy of a template.
  virtual bool CopiesFields() const { return false; }
  /// Takes the designer fields of `from`, a component of the same type built from the same data,
  /// instead of reading them again (a template copied for another instance).
  virtual void CopyFields(const Component& /*from*/) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Physics reports (delivered after the fixed step that produced them).
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

 private:
  friend class GameObject;
  friend class World;
  friend class Scene;
  friend void SetComponentTypeName(Component&, const std::string&);
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroying_ = false;
  int worldIndex_ = -1;         // slot in the world's update list
  ComponentType* type_ = nullptr;  // set once the component is added to an object
  std::string typeName_;
};

/// Marks an object (and its subtree) or a component for destruction at the end of this frame,
/// or after `delay` seconds of game time.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c);
/// Keeps a root object alive across single-scene loads.
void DontDestroyOnLoad(GameObject* obj);

template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <typename T> T* FindObjectOfType(bool includeInactive = false);

// ---- template implementations ----

namespace detail {
// The first time a class is asked about T: cast once and remember where T sits.
template <typename T>
[[gnu::noinline]] std::ptrdiff_t LearnOffset(Component* c, ComponentType& type, int id) {
  T* t = dynamic_cast<T*>(c);
  const std::ptrdiff_t offset =
      t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : ComponentType::kNotA;
  type.Learn(id, offset);
  return offset;
}
}  // namespace detail

template <typename T>
T* Component::As() {
  if (!type_) [[unlikely]] return dynamic_cast<T*>(this);  // not on an object yet
  const int id = detail::LookupId<std::remove_cv_t<T>>();
  std::ptrdiff_t offset = type_->OffsetOf(id);
  if (offset == ComponentType::kUnknown) [[unlikely]] offset = detail::LearnOffset<T>(this, *type_, id);
  if (offset == ComponentType::kNotA) return nullptr;
  return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + offset);
}

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (!c->destroying_)
      if (T* t = c->As<T>()) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (!c->destroying_)
      if (T* t = c->As<T>()) out.push_back(t);
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform; t; t = t->parent()) {
    const GameObject* o = t->gameObject();
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (T* c = o->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool first) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (c->destroying_) continue;
    if (T* t = c->As<T>()) {
      out.push_back(t);
      if (first) return;
    }
  }
  for (const auto& child : transform.children_) {
    child->CollectInChildren(out, includeInactive, first);
    if (first && !out.empty()) return;
  }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

}  // namespace eng
