#pragma once
// Template instances copied from the first build (private to the core module).
//
// A level holds dozens of combatants, each hundreds of objects from the same few templates, and
// every retry builds them again. The first build of a template reads its JSON; what it made is
// then described (objects, their members, and per component either a built copy to take fields
// from or the JSON to read again), and later instances are made from that description. A
// component whose type cannot copy its fields (CopyFields) reads its JSON again, in the context
// of its own template root, so references among its objects resolve in the new tree.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/serialize.h"

namespace eng {

struct TemplateCopy {
  struct Part {  // one component
    std::string type;
    bool enabled = true;
    std::shared_ptr<const Component> source;  // fields to copy; null: read `json` again
    const Json* json = nullptr;  // in the template or scene data, or in `owned`
    std::shared_ptr<const Json> owned;  // a copy, when the build read a patched tree that is gone
    std::string pointer;  // where `json` sits in its file
    int context = 0;      // index into `files`
  };
  struct Node {  // one object
    std::string name, tag;
    bool active = true;
    int layer = 0;
    Vec3 position{0}, scale{1};
    Quat rotation{1, 0, 0, 0};
    std::vector<int> rootOf;  // the load contexts whose root this object is
    std::vector<Part> parts;
    std::vector<Node> children;
  };
  const Json* tree = nullptr;  // the template JSON it was made from
  bool copyable = false;       // false: every instance builds from the JSON
  Node root;
  std::vector<std::string> files;  // one load context per template instanced in the tree; 0 is its own
};

struct TemplateCopies {
  uint64_t generation = 0;  // the asset database's, when these were made
  std::map<std::string, TemplateCopy> byName;
  std::map<std::string, TemplateCopy> scenes;  // the roots of each scene, under "objects"
};

/// The scene objects built from `objects` (the scene's array) described into `out`, or false.
bool DescribeScene(const Json& objects, const std::vector<GameObject*>& roots, TemplateCopy& out);
/// Builds the roots of a described scene into `roots`; `ctx` (the scene's) resolves their
/// references when the caller finishes it.
void CopyScene(const TemplateCopy& scene, LoadContext& ctx, std::vector<std::unique_ptr<GameObject>>& roots);

std::unique_ptr<TemplateCopies> NewTemplateCopies();

}  // namespace eng
