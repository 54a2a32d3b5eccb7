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

}  // namespace eng
