/*
 * Builds the tree of game objects and keeps ownership, scene and active state in step as it
 * changes. Each object is owned by one list, its parent's children_ or its scene's roots_, and
 * moving it means moving its unique_ptr between such lists; parent_ and owner_ are plain back
 * pointers. Create, SetParent and SetActive end in PropagateActive, which walks the subtree and
 * tells the World about each object whose state flips. World poses are not stored but worked out
 * from the local ones up the parent chain.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <typeinfo>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

// ---- component types ----

int detail::NextLookupId() {
  // Ids run up from 0 without gaps because Learn uses them as indexes into offsets_.
  static int next = 0;
  return next++;
}

void ComponentType::Learn(int lookupId, std::ptrdiff_t offset) {
  // Ids in between that this type has not been asked about yet are filled with kUnknown, so they
  // stay distinct from a learnt offset.
  if (size_t(lookupId) >= offsets_.size()) offsets_.resize(size_t(lookupId) + 1, kUnknown);
  offsets_[size_t(lookupId)] = offset;
}

namespace {
// One record per concrete class and Component part (a class that holds Component twice has two);
// facts about C++ types, the same for every world, kept to the end of the program so components
// freed during shutdown can still be looked up.
ComponentType* ComponentTypeOf(Component& c) {
  using Key = std::pair<const std::type_info*, std::ptrdiff_t>;
  static auto* known = new std::map<Key, std::unique_ptr<ComponentType>>();
  // Casting to void* gives the start of the complete object, so this is how many bytes into it the
  // Component part lies. It needs a fully built component: during construction the dynamic type
  // would still be a base class.
  const std::ptrdiff_t toTop =
      reinterpret_cast<const char*>(&c) - static_cast<const char*>(dynamic_cast<const void*>(&c));
  auto& slot = (*known)[Key{&typeid(c), toTop}];
  if (!slot) slot = std::make_unique<ComponentType>();
  return slot.get();
}
}  // namespace

// ---- Transform ----

Transform* Transform::GetChild(size_t i) const { return i < children_.size() ? &children_[i]->transform : nullptr; }

std::vector<Transform*> Transform::Children() const {
  std::vector<Transform*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(&c->transform);
  return out;
}

// The list that owns this object: its parent's children, else its scene's roots, else null when it
// has neither. Callers move the unique_ptr in and out of it, so the pointer must be fetched again
// once parent_ or the scene changes.
std::vector<std::unique_ptr<GameObject>>* SiblingsOf(const Transform& t) {
  if (t.parent_) return &t.parent_->children_;
  if (t.owner_->scene()) return &t.owner_->scene()->roots_;
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  const auto* list = SiblingsOf(*this);
  if (!list) return 0;
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].get() == owner_) return int(i);
  return 0;
}

void Transform::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<GameObject>>* list = SiblingsOf(*this);
  if (!list) return;
  auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == owner_; });
  if (it == list->end()) return;
  std::unique_ptr<GameObject> self = std::move(*it);
  list->erase(it);
  // The index counts places after the removal: moving A to 2 in A, B, C leaves B, C and inserts at
  // the end, giving B, C, A. Too large an index means last, a negative one first.
  index = std::clamp(index, 0, int(list->size()));
  list->insert(list->begin() + index, std::move(self));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // Starts at the new parent itself, so parenting an object to itself is refused too. A cycle
  // would make every walk up the parents endless.
  for (Transform* p = newParent; p; p = p->parent_)
    if (p == this) {
      LogError("SetParent: ", owner_->name, " cannot become a child of its own descendant");
      return;
    }
  // Read before parent_ changes, as all three are computed through the old parent.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();

  // Take ownership out of the old list.
  std::unique_ptr<GameObject> self;
  if (auto* from = SiblingsOf(*this)) {
    auto it = std::find_if(from->begin(), from->end(), [&](const auto& p) { return p.get() == owner_; });
    if (it != from->end()) {
      self = std::move(*it);
      from->erase(it);
    }
  }
  // Nothing has been changed yet at this point, so the object keeps its old parent and scene.
  if (!self) {
    LogError("SetParent: ", owner_->name, " is not owned by a scene");
    return;
  }

  parent_ = newParent;
  Scene* target = nullptr;
  if (newParent) {
    newParent->children_.push_back(std::move(self));
    target = newParent->owner_->scene();
  } else {
    target = owner_->scene() ? owner_->scene() : (World::Exists() ? World::Current().ActiveScene() : nullptr);
    if (target) target->roots_.push_back(std::move(self));
  }
  if (target != owner_->scene()) owner_->SetSceneRecursive(target);

  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    const Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1};
    // Local scale is world scale over the parent's, axis by axis: 6 under a parent of 2 becomes 3.
    // An axis where the parent's scale is 0 keeps the world value rather than divide by zero.
    localScale = Vec3{ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // Activity comes last, so that the World is told of a change only once parent, scene and pose
  // are settled. An object without a parent counts as active only if it has a scene.
  const bool parentActive = newParent ? newParent->owner_->activeInHierarchy() : (target != nullptr);
  owner_->PropagateActive(parentActive);
}

// Follows one child name per path part: "arm/hand" looks for "arm" among the children, then "hand"
// below it. The first child with a matching name is taken and there is no going back to try a
// namesake. Null when a part is not found; an empty path or a trailing slash looks for a child
// with an empty name.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name == part) {
        next = &c->transform;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

// A transform counts as a child of itself, since the walk starts at this.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Recomputed up to the root on each call, so the cost grows with depth; callers that transform
// many points do better to keep the matrix.
Mat4 Transform::localToWorldMatrix() const {
  const Mat4 local = math::TRS(localPosition, localRotation, localScale);
  return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// An object's own rotation and scale do not move its origin, so the parent's matrix is enough.
Vec3 Transform::position() const {
  return parent_ ? Vec3(parent_->localToWorldMatrix() * Vec4(localPosition, 1)) : localPosition;
}

void Transform::SetPosition(Vec3 p) {
  localPosition = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
}

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation : localRotation; }

void Transform::SetRotation(Quat q) {
  // World rotation is parent times local, so local is the parent's inverse times world.
  // Normalizing keeps rounding errors from building up.
  localRotation = parent_ ? glm::normalize(math::Inverse(parent_->rotation()) * q) : q;
}

// A plain product per axis that takes no account of rotations between the levels.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale : localScale; }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
// The 0 in w leaves out the translation, where the 1 used for points lets it in.
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }

void Transform::LookAt(Vec3 worldPoint, Vec3 up) {
  const Vec3 d = worldPoint - position();
  // A target closer than 1e-6 gives no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  SetRotation(math::LookRotation(d, up));
}

// ---- GameObject ----

GameObject::GameObject(std::string n) : name(std::move(n)) { transform.owner_ = this; }

GameObject::~GameObject() {
  // Children and components go first, children-first, so their refs die before ours.
  transform.children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto obj = std::make_unique<GameObject>(name);
  GameObject* raw = obj.get();
  World& w = World::Current();
  Scene* scene = parent ? parent->gameObject()->scene() : w.ActiveScene();
  if (parent) {
    raw->transform.parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else if (scene) {
    scene->roots_.push_back(std::move(obj));
  } else {
    LogError("GameObject::Create(", name, "): no scene is loaded");
    return nullptr;
  }
  raw->SetSceneRecursive(scene);
  raw->PropagateActive(parent ? parent->gameObject()->activeInHierarchy() : true);
  return raw;
}

// Keeps the first match in visiting order, but the visit still runs over the remaining objects, so
// the cost does not drop with an early hit. Null when no name matches.
GameObject* GameObject::Find(const std::string& name) {
  GameObject* found = nullptr;
  World::Current().ForEachObject([&](GameObject* o) {
    if (!found && o->name == name) found = o;
  }, false);
  return found;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Under an inactive parent only activeSelf_ changes; the object takes effect when the parent is
  // activated and passes its state down.
  const bool parentActive = transform.parent_ ? transform.parent_->owner_->activeInHierarchy() : scene_ != nullptr;
  PropagateActive(parentActive);
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : transform.children_) c->SetSceneRecursive(s);
}

// Parent first on the way in; children first on the way out.
void GameObject::PropagateActive(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !destroying_;
  if (now == activeInHierarchy_) {
    // Children are visited even when this object's state holds, so each can settle its own against
    // it.
    for (auto& c : transform.children_) c->PropagateActive(now);
    return;
  }
  if (now) {
    activeInHierarchy_ = true;
    if (World::Exists()) World::Current().OnObjectActivated(this);
    // Indexed, with the size read on each turn, because a child appended while another is being
    // activated may reallocate the vector and would break a range loop.
    for (size_t i = 0; i < transform.children_.size(); ++i) transform.children_[i]->PropagateActive(true);
  } else {
    for (size_t i = 0; i < transform.children_.size(); ++i) transform.children_[i]->PropagateActive(false);
    activeInHierarchy_ = false;
    if (World::Exists()) World::Current().OnObjectDeactivated(this);
  }
}

Component* GameObject::AddComponentInternal(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Owner and type are filled in before the component is awoken, so its start-up code can already
  // use them. On an inactive object it is not awoken here.
  raw->owner_ = this;
  raw->type_ = ComponentTypeOf(*raw);
  components_.push_back(std::move(c));
  if (activeInHierarchy_ && World::Exists()) World::Current().AwakeComponent(raw);
  return raw;
}

// ---- Component ----

Component::~Component() = default;

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored in any case, but the callbacks wait until the component is awoken on an
  // active object.
  if (!owner_ || !owner_->activeInHierarchy() || !awoken_) return;
  if (enabled && !enabledCalled_) {
    // Set before the call, so that a component disabling itself inside OnEnable still gets its
    // matching OnDisable.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineId Component::StartCoroutine(Routine r) { return World::Current().StartRoutine(this, std::move(r)); }
void Component::StopCoroutine(RoutineId id) { World::Current().StopRoutine(id); }
void Component::StopAllCoroutines() { World::Current().StopRoutines(this); }

// ---- free functions ----

void Destroy(GameObject* obj, float delay) {
  if (!obj) return;
  if (delay > 0) World::Current().DestroyLater(obj, delay);
  else World::Current().MarkDestroy(obj);
}

void Destroy(Component* c) {
  if (c) World::Current().MarkDestroy(c);
}

void DontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  // The whole tree moves, even when called on a child, because scenes own only root objects.
  Transform& root = *obj->transform.root();
  World& w = World::Current();
  if (root.gameObject()->scene() == w.DontDestroyScene()) return;
  // Move the root object into the scene that single loads never clear.
  Scene* from = root.gameObject()->scene();
  if (!from) return;
  auto& roots = from->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& p) { return p.get() == root.gameObject(); });
  if (it == roots.end()) return;
  std::unique_ptr<GameObject> self = std::move(*it);
  roots.erase(it);
  GameObject* raw = self.get();
  w.DontDestroyScene()->roots_.push_back(std::move(self));
  // The active state needs no update: the object stays a root with a scene before and after.
  raw->SetSceneRecursive(w.DontDestroyScene());
}

}  // namespace eng
