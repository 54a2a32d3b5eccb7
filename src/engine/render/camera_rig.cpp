// Camera rigs chosen by priority, and the brain that moves a camera onto the live one.
#include "engine/render/render_internal.h"

namespace eng {
using namespace render_detail;

namespace {
uint64_t gRigStamp = 0;  // orders enables and raises: the latest wins a tie
}

void CameraRig::Read(Fields& f) {
  f("priority", priority);
  f("fieldOfView", fieldOfView);
  f("blendTime", blendTime);
  if (blendTime < 0) f.Error("blendTime must not be negative");
  if (fieldOfView <= 0 || fieldOfView >= 180) f.Error("fieldOfView must lie between 0 and 180 degrees");
}

void CameraRig::OnEnable() {
  stamp_ = ++gRigStamp;
  seenPriority_ = priority;
  Enlist<CameraRig>(this);
}
void CameraRig::OnDisable() { Delist<CameraRig>(this); }
CameraRig::~CameraRig() { Delist<CameraRig>(this); }

CameraRig* CameraRig::Live() {
  CameraRig* best = nullptr;
  for (CameraRig* r : LiveList<CameraRig>()) {
    if (!r->isActiveAndEnabled()) continue;
    // A priority written by code since the last look counts as raised when it went up.
    if (r->priority > r->seenPriority_) r->stamp_ = ++gRigStamp;
    r->seenPriority_ = r->priority;
    if (!best || r->priority > best->priority || (r->priority == best->priority && r->stamp_ > best->stamp_)) best = r;
  }
  return best;
}

void CameraBrain::LateUpdate() {
  Camera* cam = GetComponent<Camera>();
  CameraRig* live = CameraRig::Live();
  if (!cam || !live) {
    current_ = nullptr;
    blendDuration_ = blendElapsed_ = 0;
    return;
  }
  Transform& t = transform();
  if (live != current_.Get()) {
    const bool first = !current_;
    current_ = live;
    // Blend from wherever the camera is now, so a switch in the middle of a blend stays smooth.
    fromPosition_ = t.position();
    fromRotation_ = t.rotation();
    fromFieldOfView_ = cam->fieldOfView;
    blendElapsed_ = 0;
    blendDuration_ = first ? 0 : std::max(live->blendTime, 0.0f);
  } else {
    blendElapsed_ += Time::unscaledDeltaTime();
  }
  const Transform& rt = live->transform();
  const float k = blendDuration_ > 0 ? Evaluate(Ease::InOutCubic, math::Clamp01(blendElapsed_ / blendDuration_)) : 1.0f;
  t.SetPositionAndRotation(math::Lerp(fromPosition_, rt.position(), k), math::Slerp(fromRotation_, rt.rotation(), k));
  cam->fieldOfView = math::Lerp(fromFieldOfView_, live->fieldOfView, k);
}

LONGSHOT_COMPONENT(CameraRig);
LONGSHOT_COMPONENT(CameraBrain);

}  // namespace eng
