#include "engine/core/template_copy.h"

#include "engine/core/json.h"
#include "engine/core/scene_builder.h"
#include "engine/core/world.h"

namespace eng {

std::unique_ptr<TemplateCopies> NewTemplateCopies() { return std::make_unique<TemplateCopies>(); }

namespace {

using Node = TemplateCopy::Node;
using Part = TemplateCopy::Part;

// Instances with the same overrides build the same tree.
std::string CopyKey(const std::string& name, const Json* overrides) { return overrides ? name + "\n" + overrides->dump() : name; }

// A copied template's description placed inside another's: its load contexts follow the ones
// the outer template already has.
Node Shifted(const Node& n, int offset) {
  Node out = n;
  for (int& c : out.rootOf) c += offset;
  for (Part& p : out.parts) p.context += offset;
  for (Node& child : out.children) child = Shifted(child, offset);
  return out;
}

// Describes `obj`, built from `node` (at `ptr` of load context `context`). False when the build
// made something the JSON does not account for (a Read that adds objects or components, an
// instance patched by overrides): such a template is always built from its JSON.
bool Describe(const Json& node, const std::string& ptr, const GameObject& obj, int context, bool stable, TemplateCopies& copies,
              TemplateCopy& out, Node& n) {
  n.name = obj.name;
  n.tag = obj.tag;
  n.active = obj.activeSelf();
  n.layer = obj.layer;
  n.position = obj.transform.localPosition;
  n.rotation = obj.transform.localRotation;
  n.scale = obj.transform.localScale;
  const auto& built = obj.Components();
  const std::vector<Transform*> children = obj.transform.Children();
  size_t nextPart = 0, nextChild = 0;
  if (node.contains("template")) {
    if (!node["template"].is_string()) return false;
    auto it = copies.byName.find(CopyKey(node["template"].get<std::string>(), node.contains("overrides") ? &node["overrides"] : nullptr));
    if (it == copies.byName.end() || !it->second.copyable) return false;
    const TemplateCopy& inner = it->second;
    const int offset = int(out.files.size());
    out.files.insert(out.files.end(), inner.files.begin(), inner.files.end());
    const Node shifted = Shifted(inner.root, offset);
    n.rootOf = shifted.rootOf;
    n.parts = shifted.parts;
    n.children = shifted.children;
    nextPart = n.parts.size();
    nextChild = n.children.size();
    if (nextPart > built.size() || nextChild > children.size()) return false;
  }
  if (node.contains("components")) {
    const Json& list = node["components"];
    for (size_t i = 0; i < list.size(); ++i, ++nextPart) {
      if (nextPart >= built.size()) return false;
      const Component& c = *built[nextPart];
      Part p;
      p.type = c.TypeName();
      p.enabled = c.enabled();
      // Only the copying types are made here: a component may claim a place (a singleton) as
      // it is made and give it up as it goes.
      if (c.CopiesFields()) {
        std::shared_ptr<Component> copy = CreateComponent(p.type);
        if (!copy) return false;
        copy->CopyFields(c);
        p.source = std::move(copy);
      } else {
        if (stable) {
          p.json = &list[i];
        } else {
          p.owned = std::make_shared<const Json>(list[i]);
          p.json = p.owned.get();
        }
        p.pointer = ptr + "/components/" + std::to_string(i);
        p.context = context;
      }
      n.parts.push_back(std::move(p));
    }
  }
  if (nextPart != built.size()) return false;
  if (node.contains("children")) {
    const Json& list = node["children"];
    for (size_t i = 0; i < list.size(); ++i, ++nextChild) {
      if (nextChild >= children.size()) return false;
      if (!Describe(list[i], ptr + "/children/" + std::to_string(i), *children[nextChild]->gameObject(), context, stable, copies,
                    out, n.children.emplace_back()))
        return false;
    }
  }
  return nextChild == children.size();
}

struct Copier {
  std::vector<LoadContext*> contexts;
  std::vector<GameObject*> roots;

  std::unique_ptr<GameObject> Make(const Node& n, Transform* parent) {
    auto obj = std::make_unique<GameObject>(n.name);
    SceneBuilder::SetParentPointer(obj->transform, parent);
    obj->SetActive(n.active);  // not in a scene yet: only the flag
    obj->layer = n.layer;
    obj->tag = n.tag;
    obj->transform.localPosition = n.position;
    obj->transform.localRotation = n.rotation;
    obj->transform.localScale = n.scale;
    for (int c : n.rootOf) roots[size_t(c)] = obj.get();
    for (const Part& p : n.parts) {
      if (!p.source) {
        BuildComponent(*p.json, p.pointer, *contexts[size_t(p.context)], *obj);
        continue;
      }
      std::unique_ptr<Component> c = CreateComponent(p.type);
      c->CopyFields(*p.source);
      c->SetEnabled(p.enabled);
      obj->AddComponentInternal(std::move(c));
    }
    for (const Node& child : n.children) SceneBuilder::AppendChild(obj->transform, Make(child, &obj->transform));
    return obj;
  }
};

// Builds every root of `nodes` with `ctx` as load context 0; the inner templates' contexts are
// finished, `ctx` is left to the caller.
std::vector<std::unique_ptr<GameObject>> CopyRoots(const TemplateCopy& t, const Node* nodes, size_t count, LoadContext& ctx) {
  Copier copier;
  std::vector<std::unique_ptr<LoadContext>> owned;
  copier.contexts.push_back(&ctx);
  for (size_t i = 1; i < t.files.size(); ++i) {
    owned.push_back(std::make_unique<LoadContext>());
    owned.back()->file = t.files[i];
    copier.contexts.push_back(owned.back().get());
  }
  copier.roots.assign(t.files.size(), nullptr);
  std::vector<std::unique_ptr<GameObject>> out;
  for (size_t i = 0; i < count; ++i) out.push_back(copier.Make(nodes[i], nullptr));
  // As a build does: each template's references once its tree is whole, inner templates first.
  for (size_t i = t.files.size(); i-- > 1;) {
    LoadContext& inner = *copier.contexts[i];
    inner.root = copier.roots[i];
    inner.Finish();
    ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
  }
  return out;
}

std::unique_ptr<GameObject> Copy(const TemplateCopy& t, LoadContext& ctx) {
  std::unique_ptr<GameObject> root = std::move(CopyRoots(t, &t.root, 1, ctx).front());
  ctx.root = root.get();
  ctx.Finish();
  return root;
}

}  // namespace

std::unique_ptr<GameObject> BuildTemplateInstance(const std::string& name, const Json& tree, const Json* overrides, LoadContext& ctx,
                                                  const std::function<bool(Json&)>& patch) {
  Json patched;
  const Json* source = &tree;  // what the build reads
  bool clean = true;           // the overrides applied without a problem
  auto build = [&] {
    if (overrides) {
      patched = tree;
      if (patch) clean = patch(patched);
      source = &patched;
    }
    ctx.source = source;  // errors name the objects on their way
    return BuildTemplateTree(*source, ctx);
  };
  if (!World::Exists()) return build();
  TemplateCopies& copies = World::Current().templateCopies();
  if (copies.generation != Assets().generation()) {
    copies.byName.clear();
    copies.generation = Assets().generation();
  }
  const std::string key = CopyKey(name, overrides);
  if (auto it = copies.byName.find(key); it != copies.byName.end() && it->second.tree == &tree) {
    if (it->second.copyable) return Copy(it->second, ctx);
    return build();
  }
  std::unique_ptr<GameObject> obj = build();
  // A refused build is not remembered: it is refused again.
  if (!obj || !clean || !ctx.errors.empty()) return obj;
  TemplateCopy made;
  made.tree = &tree;
  made.files.push_back(ctx.file);
  made.copyable = Describe(*source, "", *obj, 0, !overrides, copies, made, made.root);
  if (made.copyable) made.root.rootOf.push_back(0);
  copies.byName[key] = std::move(made);
  return obj;
}

bool DescribeScene(const Json& objects, const std::vector<GameObject*>& roots, TemplateCopy& out) {
  if (!objects.is_array() || objects.size() != roots.size()) return false;
  TemplateCopies& copies = World::Current().templateCopies();
  out.files.assign(1, std::string());
  out.root.children.clear();
  for (size_t i = 0; i < roots.size(); ++i)
    if (!Describe(objects[i], "/objects/" + std::to_string(i), *roots[i], 0, true, copies, out, out.root.children.emplace_back()))
      return false;
  out.copyable = true;
  return true;
}

void CopyScene(const TemplateCopy& scene, LoadContext& ctx, std::vector<std::unique_ptr<GameObject>>& roots) {
  roots = CopyRoots(scene, scene.root.children.data(), scene.root.children.size(), ctx);
}

}  // namespace eng
