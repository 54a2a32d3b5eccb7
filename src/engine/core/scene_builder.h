#pragma once
// Builds object trees from scene and template JSON (private to the core module).
//
// An object:   {"name": "Crate", "active": true, "layer": 0, "tag": "", "position": [x, y, z],
//               "rotation": [pitch, yaw, roll], "scale": [x, y, z] or s,
//               "components": [{"type": "TypeName", "enabled": true, ...fields}],
//               "children": [object, ...]}
// A template instance: {"template": "Barrel", ...any of the object members above, which replace
//               the template root's; "components" and "children" are added;
//               "overrides": {"TypeName": {...fields}, "Child/Path:TypeName": {...fields}}}
#include <functional>
#include <memory>
#include <string>

#include "engine/core/serialize.h"

namespace eng {

/// Access to the tree internals the builder needs while objects are not yet in a scene.
class SceneBuilder {
 public:
  static void SetParentPointer(Transform& t, Transform* parent) { t.parent_ = parent; }
  static void AppendChild(Transform& parent, std::unique_ptr<GameObject> child) { parent.children_.push_back(std::move(child)); }
};

bool ParseJsonFile(const std::string& path, Json& out, std::string& error);
/// Builds one object (and its subtree) of a scene; references resolve later through ctx.pending.
std::unique_ptr<GameObject> BuildObject(const Json& j, const std::string& ptr, LoadContext& ctx, Transform* parent);
/// Builds a whole template; its own references (relative to its root) are resolved before return.
std::unique_ptr<GameObject> BuildTemplateTree(const Json& tree, LoadContext& ctx);
/// Builds one component of `o` from its JSON (type, enabled, fields).
void BuildComponent(const Json& cj, const std::string& cptr, LoadContext& ctx, GameObject& o);
/// An instance of the template `name` (whose tree is `tree`) as BuildTemplateTree builds it, with
/// `overrides` (may be null) applied by `patch` to a copy of the tree (false when they were
/// refused). The first instance of each template and overrides is built from the JSON; later ones
/// are copied from what that build made while the world and the templates stay (template_copy.cpp).
std::unique_ptr<GameObject> BuildTemplateInstance(const std::string& name, const Json& tree, const Json* overrides, LoadContext& ctx,
                                                  const std::function<bool(Json&)>& patch = nullptr);

}  // namespace eng
