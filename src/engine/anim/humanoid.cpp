// The humanoid rig the game's units are built on (names and rest offsets as listed in anim.h).
#include "engine/anim/anim.h"

namespace eng {

namespace {
struct RigBone {
  const char* name;
  const char* parent;
  Vec3 rest;
};
// Parents before children, in the order of kHumanoidBones.
const RigBone kRig[] = {
    {"Hips", nullptr, {0, 0.95f, 0}},          {"Spine", "Hips", {0, 0.10f, 0}},
    {"Chest", "Spine", {0, 0.22f, 0}},         {"Neck", "Chest", {0, 0.25f, 0}},
    {"Head", "Neck", {0, 0.08f, 0}},           {"UpperArm.L", "Chest", {-0.20f, 0.20f, 0}},
    {"LowerArm.L", "UpperArm.L", {0, -0.28f, 0}}, {"Hand.L", "LowerArm.L", {0, -0.26f, 0}},
    {"UpperArm.R", "Chest", {0.20f, 0.20f, 0}},   {"LowerArm.R", "UpperArm.R", {0, -0.28f, 0}},
    {"Hand.R", "LowerArm.R", {0, -0.26f, 0}},  {"UpperLeg.L", "Hips", {-0.10f, -0.05f, 0}},
    {"LowerLeg.L", "UpperLeg.L", {0, -0.42f, 0}}, {"Foot.L", "LowerLeg.L", {0, -0.42f, 0}},
    {"UpperLeg.R", "Hips", {0.10f, -0.05f, 0}},   {"LowerLeg.R", "UpperLeg.R", {0, -0.42f, 0}},
    {"Foot.R", "LowerLeg.R", {0, -0.42f, 0}},
};
// Compares the counts only; names and order must be kept in step by hand.
static_assert(std::size(kRig) == std::size(kHumanoidBones));
}  // namespace

// Builds the skeleton under root in one pass over kRig and returns the transform of the first row,
// Hips. It returns nullptr as soon as one object can't be created.
Transform* CreateHumanoidBones(Transform& root) {
  Transform* made[std::size(kRig)] = {};
  for (size_t i = 0; i < std::size(kRig); ++i) {
    Transform* parent = &root;
    // Only earlier rows are searched, so a parent listed after its child would go unfound and
    // leave the bone hanging on root. "Head" at i = 4 finds "Neck" at p = 3; Hips has no parent
    // name and stays on root.
    for (size_t p = 0; p < i; ++p)
      if (kRig[i].parent && std::string_view(kRig[i].parent) == kRig[p].name) parent = made[p];
    GameObject* o = GameObject::Create(kRig[i].name, parent);
    if (!o) return nullptr;
    o->transform.localPosition = kRig[i].rest;
    made[i] = &o->transform;
  }
  return made[0];
}

}  // namespace eng
