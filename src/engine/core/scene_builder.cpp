#include "engine/core/scene_builder.h"

#include <set>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

static bool ReadTransformMembers(const Json& j, const std::string& ptr, LoadContext& ctx, GameObject& o) {
  Fields f(j, ptr, ctx);
  f("name", o.name);
  bool active = o.activeSelf();
  f("active", active);
  // Not yet placed in a scene: just record the flag, activation happens when attached.
  o.SetActive(active);
  f("layer", o.layer);
  if (o.layer < 0 || o.layer > 31) ctx.Error(ptr + "/layer", "layer must be 0..31");
  f("tag", o.tag);
  f("position", o.transform.localPosition);
  f("rotation", o.transform.localRotation);
  if (j.contains("scale") && j["scale"].is_number()) o.transform.localScale = Vec3{j["scale"].get<float>()};
  else f("scale", o.transform.localScale);
  return true;
}

static void BuildComponents(const Json& list, const std::string& ptr, LoadContext& ctx, GameObject& o) {
  if (!list.is_array()) return ctx.Error(ptr, "expected an array of components");
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& cj = list[i];
    const std::string cptr = ptr + "/" + std::to_string(i);
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      ctx.Error(cptr + "/type", "missing component type");
      continue;
    }
    const std::string type = cj["type"].get<std::string>();
    std::unique_ptr<Component> c = CreateComponent(type);
    if (!c) {
      ctx.Error(cptr + "/type", "unknown component type \"" + type + "\"");
      continue;
    }
    Fields fields(cj, cptr, ctx);
    bool enabled = true;
    fields("enabled", enabled);
    c->Read(fields);
    c->SetEnabled(enabled);
    o.AddComponentInternal(std::move(c));  // not in a scene yet: no Awake
  }
}

// Applies "overrides" to a copy of a template tree before it is built.
static void ApplyOverrides(Json& tree, const Json& overrides, const std::string& ptr, LoadContext& ctx) {
  if (!overrides.is_object()) return ctx.Error(ptr, "expected an object of overrides");
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    std::string key = it.key(), path, type = key;
    if (const size_t colon = key.rfind(':'); colon != std::string::npos) {
      path = key.substr(0, colon);
      type = key.substr(colon + 1);
    }
    Json* node = &tree;
    size_t start = 0;
    while (node && !path.empty() && start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      Json* next = nullptr;
      if (node->contains("children") && (*node)["children"].is_array())
        for (Json& c : (*node)["children"])
          if (c.value("name", std::string()) == part) {
            next = &c;
            break;
          }
      node = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    Json* comp = nullptr;
    if (node && node->contains("components") && (*node)["components"].is_array())
      for (Json& c : (*node)["components"])
        if (c.value("type", std::string()) == type) {
          comp = &c;
          break;
        }
    if (!comp) {
      ctx.Error(ptr + "/" + key, "the template has no component \"" + type + "\"" + (path.empty() ? "" : " at \"" + path + "\""));
      continue;
    }
    comp->merge_patch(it.value());
  }
}

std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& ptr, LoadContext& ctx, Transform* parent) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object");
    return nullptr;
  }
  std::unique_ptr<GameObject> obj;
  if (j.contains("template")) {
    if (!j["template"].is_string()) {
      ctx.Error(ptr + "/template", "expected a template name");
      return nullptr;
    }
    const std::string name = j["template"].get<std::string>();
    const Json* tree = Assets().FindTemplate(name);
    if (!tree) {
      ctx.Error(ptr + "/template", "no template named \"" + name + "\"");
      return nullptr;
    }
    LoadContext inner;
    inner.file = Assets().TemplateFile(name);
    if (j.contains("overrides")) {
      Json patched = *tree;
      ApplyOverrides(patched, j["overrides"], ptr + "/overrides", ctx);
      obj = BuildTemplateTree(patched, inner);
    } else {
      obj = BuildTemplateTree(*tree, inner);
    }
    ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
    if (!obj) return nullptr;
  } else {
    obj = std::make_unique<GameObject>();
  }
  // Placed under the parent now so paths and world poses mean something while fields read.
  SceneBuilder::SetParentPointer(obj->transform, parent);
  ReadTransformMembers(j, ptr, ctx, *obj);
  if (j.contains("components")) BuildComponents(j["components"], ptr + "/components", ctx, *obj);
  if (j.contains("children")) {
    const Json& children = j["children"];
    if (!children.is_array()) {
      ctx.Error(ptr + "/children", "expected an array of objects");
    } else {
      for (size_t i = 0; i < children.size(); ++i) {
        auto child = BuildObject(children[i], ptr + "/children/" + std::to_string(i), ctx, &obj->transform);
        if (child) SceneBuilder::AppendChild(obj->transform, std::move(child));
      }
    }
  }
  static const std::set<std::string> known = {"name", "active", "layer", "tag", "position", "rotation",
                                              "scale", "components", "children", "template", "overrides"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key())) ctx.Error(ptr + "/" + it.key(), "unknown object member");
  return obj;
}

std::unique_ptr<GameObject> BuildTemplateTree(const Json& tree, LoadContext& ctx) {
  auto root = BuildObject(tree, "", ctx, nullptr);
  if (!root) return nullptr;
  ctx.root = root.get();
  for (auto& resolve : ctx.pending) resolve();
  ctx.pending.clear();
  return root;
}

}  // namespace eng
