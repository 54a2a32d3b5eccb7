#pragma once
// Helpers shared by the animation module's files (not part of its interface).
#include <initializer_list>
#include <string>

#include "engine/anim/anim.h"

namespace eng::anim_detail {

/// Refuses every member of the object that is not in `known`: a misspelt "exitTme" would
/// otherwise be ignored without a word.
void RefuseUnknownMembers(Fields& f, std::initializer_list<const char*> known);

}  // namespace eng::anim_detail
