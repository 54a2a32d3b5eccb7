/*
 * Turns scene and template JSON into trees of objects that no scene holds yet. BuildObject
 * recurses: it starts from an empty object or a template instance, hooks it to its parent, then
 * lays the JSON's own members, components and children on top. Mistakes are recorded in the
 * LoadContext, and building goes on wherever it can, so one pass reports many of them; a caller
 * must look at the errors as well as at the result. BuildObject leaves references queued in the
 * context, while BuildTemplateTree also resolves them before it returns.
 */
#include "engine/core/scene_builder.h"

#include <algorithm>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace eng {

static void ReadTransformMembers(Fields& f, GameObject& o) {
  f("name", o.name);
  // Starts from the object's present flag rather than from true, because the object may be a
  // template instance whose root was built inactive.
  bool active = o.activeSelf();
  f("active", active);
  // Not yet placed in a scene: just record the flag, activation happens when attached.
  o.SetActive(active);
  f("layer", o.layer);
  if (o.layer < 0 || o.layer > 31) f.Context().Error(f.Pointer() + "/layer", "layer must be 0..31");
  f("tag", o.tag);
  f("position", o.transform.localPosition);
  f("rotation", o.transform.localRotation);
  // One number scales all axes alike: 2 gives (2, 2, 2). It needs its own branch because the
  // vector reader takes only an array of three.
  if (f.Has("scale") && f.Raw()["scale"].is_number()) {
    float s = 1;
    f.ReadValue(f.Raw()["scale"], s, f.Pointer() + "/scale");
    o.transform.localScale = Vec3{s};
  } else {
    f("scale", o.transform.localScale);
  }
}

void BuildComponent(const Json& cj, const std::string& cptr, LoadContext& ctx, GameObject& o) {
  if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) return ctx.Error(cptr + "/type", "missing component type");
  const std::string type = cj["type"].get<std::string>();
  std::unique_ptr<Component> c = CreateComponent(type);
  if (!c) return ctx.Error(cptr + "/type", "unknown component type \"" + type + "\"");
  Fields fields(cj, cptr, ctx);
  fields.Accept("type");
  bool enabled = true;
  fields("enabled", enabled);
  c->Read(fields);
  // Must follow Read: the names asked for while reading are the list the JSON's keys are checked
  // against.
  fields.RefuseUnknown();
  c->SetEnabled(enabled);
  o.AddComponentInternal(std::move(c));  // not in a scene yet: no Awake
}

static void BuildComponents(const Json& list, const std::string& ptr, LoadContext& ctx, GameObject& o) {
  if (!list.is_array()) return ctx.Error(ptr, "expected an array of components");
  // An entry that fails is reported and skipped. Pointers use its place in the JSON list, so later
  // errors still name the right entry.
  for (size_t i = 0; i < list.size(); ++i) BuildComponent(list[i], ptr + "/" + std::to_string(i), ctx, o);
}

// Applies "overrides" to a copy of a template tree before it is built. Problems found later in a
// patched component are the instance's: `built` (the context the copy is built in) sends them to
// the override that made them.
static void ApplyOverrides(Json& tree, const Json& overrides, const std::string& ptr, LoadContext& ctx, LoadContext& built) {
  if (!overrides.is_object()) return ctx.Error(ptr, "expected an object of overrides");
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    std::string key = it.key(), path, type = key;
    // Splits at the last colon: "Body/Arm:Light" gives path "Body/Arm" and type "Light", and
    // "A:B:Light" gives path "A:B". Without a colon the path stays empty and the template's root
    // is meant.
    if (const size_t colon = key.rfind(':'); colon != std::string::npos) {
      path = key.substr(0, colon);
      type = key.substr(colon + 1);
    }
    Json* node = &tree;
    std::string nodePtr;  // where `node` is in the template file
    size_t start = 0;
    // Goes down one name per round and takes the first child that matches. The search sees the
    // template's raw JSON, so objects that a nested template would bring in are not found. A
    // missing name leaves node null, which ends in the error below.
    while (node && !path.empty() && start <= path.size()) {
      const size_t slash = path.find('/', start);
      const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      Json* next = nullptr;
      if (node->contains("children") && (*node)["children"].is_array()) {
        Json& children = (*node)["children"];
        for (size_t i = 0; i < children.size(); ++i)
          if (children[i].value("name", std::string()) == part) {
            next = &children[i];
            nodePtr += "/children/" + std::to_string(i);
            break;
          }
      }
      node = next;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    Json* comp = nullptr;
    if (node && node->contains("components") && (*node)["components"].is_array()) {
      Json& components = (*node)["components"];
      for (size_t i = 0; i < components.size(); ++i)
        if (components[i].value("type", std::string()) == type) {
          comp = &components[i];
          // With this entry, a problem at /components/1/range of the patched copy is reported at
          // .../overrides/Light/range in the file that holds the override.
          built.redirects.push_back({nodePtr + "/components/" + std::to_string(i), ctx.file, ptr + "/" + PointerToken(key)});
          break;
        }
    }
    if (!comp) {
      ctx.Error(ptr + "/" + PointerToken(key), "the template has no component \"" + type + "\"" + (path.empty() ? "" : " at \"" + path + "\""));
      continue;
    }
    // A JSON merge patch: nested objects merge member by member, null removes a member, and an
    // array replaces the old one whole.
    comp->merge_patch(it.value());
  }
}

namespace {
// Counts one level of objects while a subtree builds.
struct Deeper {
  explicit Deeper(LoadContext& c) : ctx(c) { ++ctx.depth; }
  ~Deeper() { --ctx.depth; }
  LoadContext& ctx;
};
}  // namespace

std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& ptr, LoadContext& ctx, Transform* parent) {
  if (!j.is_object()) {
    ctx.Error(ptr, "expected an object");
    return nullptr;
  }
  if (ctx.depth >= kMaxObjectNesting) {
    ctx.Error(ptr, "objects nested deeper than " + std::to_string(kMaxObjectNesting) + " levels (children and template instances)");
    return nullptr;
  }
  // Lives until the function returns, so each early return below lowers the depth again.
  const Deeper deeper(ctx);
  std::unique_ptr<GameObject> obj;
  if (j.contains("template")) {
    if (!j["template"].is_string()) {
      ctx.Error(ptr + "/template", "expected a template name");
      return nullptr;
    }
    const std::string name = j["template"].get<std::string>();
    if (const std::string problem = AssetNameProblem(name); !problem.empty()) {
      ctx.Error(ptr + "/template", "the template name " + QuoteJson(j["template"]) + " is refused: " + problem);
      return nullptr;
    }
    const Json* tree = Assets().FindTemplate(name);
    if (!tree) {
      ctx.Error(ptr + "/template", "no template named " + QuoteJson(j["template"]));
      return nullptr;
    }
    if (std::find(ctx.templateChain.begin(), ctx.templateChain.end(), name) != ctx.templateChain.end()) {
      // Built on, it would contain itself without end.
      std::string cycle;
      // The chain lists the templates being built, outermost first. With X, A, B in it and A asked
      // for again, the message reads "A -> B -> A".
      for (auto it = std::find(ctx.templateChain.begin(), ctx.templateChain.end(), name); it != ctx.templateChain.end(); ++it)
        cycle += *it + " -> ";
      ctx.Error(ptr + "/template", "the templates contain each other: " + cycle + name);
      return nullptr;
    }
    // Problems inside the template are reported under its own file. The depth carries over, so the
    // nesting limit counts through templates too.
    LoadContext inner;
    inner.file = Assets().TemplateFile(name);
    inner.templateChain = ctx.templateChain;
    inner.templateChain.push_back(name);
    inner.depth = ctx.depth;
    const Json* overrides = j.contains("overrides") ? &j["overrides"] : nullptr;
    obj = BuildTemplateInstance(name, *tree, overrides, inner, [&](Json& patched) {
      const size_t before = ctx.errors.size();
      ApplyOverrides(patched, *overrides, ptr + "/overrides", ctx, inner);
      // Only errors added by this patch refuse it; earlier ones in ctx don't count.
      return ctx.errors.size() == before;
    });
    // Comes before the null check, so the reasons for a failed instance reach the caller.
    ctx.errors.insert(ctx.errors.end(), inner.errors.begin(), inner.errors.end());
    if (!obj) return nullptr;
  } else {
    obj = std::make_unique<GameObject>();
  }
  // Placed under the parent now so paths and world poses mean something while fields read.
  SceneBuilder::SetParentPointer(obj->transform, parent);
  Fields members(j, ptr, ctx);
  members.Accept("template");
  members.Accept("overrides");
  ReadTransformMembers(members, *obj);
  if (members.Has("components")) BuildComponents(j["components"], ptr + "/components", ctx, *obj);
  if (members.Has("children")) {
    const Json& children = j["children"];
    if (!children.is_array()) {
      ctx.Error(ptr + "/children", "expected an array of objects");
    } else {
      for (size_t i = 0; i < children.size(); ++i) {
        // The child already points at its parent while its fields are read, but the parent lists
        // it only once it is complete. A null child has its error recorded and is left out.
        auto child = BuildObject(children[i], ptr + "/children/" + std::to_string(i), ctx, &obj->transform);
        if (child) SceneBuilder::AppendChild(obj->transform, std::move(child));
      }
    }
  }
  members.RefuseUnknown();
  return obj;
}

std::unique_ptr<GameObject> BuildTemplateTree(const Json& tree, LoadContext& ctx) {
  auto root = BuildObject(tree, "", ctx, nullptr);
  if (!root) return nullptr;
  // Set before Finish, because ResolvePath starts relative paths at ctx.root.
  ctx.root = root.get();
  ctx.Finish();
  return root;
}

}  // namespace eng
