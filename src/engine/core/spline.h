#pragma once
// Spline paths and a follower: a Catmull-Rom curve through the path object's children (or
// through points given by code), walked at constant speed by arc length.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class SplinePath : public Component {
 public:
  /// Control points in the path object's local space; when empty, the children's positions.
  std::vector<Vec3> points;
  bool closed = false;

  void Read(Fields& f) override;
  /// World position at a fraction 0..1 of the path's length.
  Vec3 PositionAt(float fraction) const;
  /// World direction of travel (normalised) at a fraction.
  Vec3 TangentAt(float fraction) const;
  /// Length in world units.
  float Length() const;
  /// Rebuilds the length table (after moving control points).
  void Rebuild() const;

 private:
  std::vector<Vec3> WorldPoints() const;
  Vec3 Segment(const std::vector<Vec3>& p, float u) const;
  float ParamAt(float fraction) const;
  mutable std::vector<float> cumulative_;  // arc length at each table sample
  mutable std::vector<Vec3> cachedPoints_;
};

/// Moves its object along a SplinePath at `speed` world units per second of game time.
class PathFollower : public Component {
 public:
  Ref<SplinePath> path;
  float speed = 1;
  bool forward = true;
  bool follow = false;
  /// Whether the object turns to face its direction of travel.
  bool orient = true;
  /// How fast it turns towards the travel direction (higher is stiffer).
  float turnRate = 4;

  void Read(Fields& f) override;
  void Update() override;
  float Position() const { return fraction_; }
  /// Places the follower at a fraction 0..1 of the path (and moves the object there).
  void SetPosition(float fraction);
  /// True when following has run to the end it was heading for.
  bool AtEnd() const { return forward ? fraction_ >= 1 : fraction_ <= 0; }

 private:
  float fraction_ = 0;
};

}  // namespace eng
