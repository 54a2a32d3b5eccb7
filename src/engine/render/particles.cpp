// Particle simulation. It runs in Update on the game clock, with or without GL, so effects age,
// finish and destroy their objects the same way headless.
#include "engine/render/render_internal.h"

#include "engine/core/json.h"

namespace eng {

void ParticleSystem::Burst::Read(Fields& f) {
  f("time", time);
  f("count", count);
}

// The range and gradient fields are read only when their key is present, so an absent one keeps
// its current value. Each is handed its own JSON path, built from this object's pointer.
void ParticleSystem::Read(Fields& f) {
  Renderer::Read(f);
  f("duration", duration);
  f("looping", looping);
  f("useUnscaledTime", useUnscaledTime);
  f("playOnAwake", playOnAwake);
  const std::string p = f.Pointer();
  if (f.Has("startLifetime")) FloatRange::FromJson(f, f.Raw().at("startLifetime"), p + "/startLifetime", startLifetime);
  if (f.Has("startSpeed")) FloatRange::FromJson(f, f.Raw().at("startSpeed"), p + "/startSpeed", startSpeed);
  if (f.Has("startSize")) FloatRange::FromJson(f, f.Raw().at("startSize"), p + "/startSize", startSize);
  f("startColor", startColor);
  f("gravity", gravity);
  f("drag", drag);
  f("maxParticles", maxParticles);
  f("rateOverTime", rateOverTime);
  f("bursts", bursts);
  f("shape", shape);
  f("radius", radius);
  f("angle", angle);
  f("boxSize", boxSize);
  f("simulationSpace", simulationSpace);
  f("stopAction", stopAction);
  f("sizeOverLifetime", sizeOverLifetime);
  if (f.Has("colorOverLifetime")) Gradient::FromJson(f, f.Raw().at("colorOverLifetime"), p + "/colorOverLifetime", colorOverLifetime);
  if (f.Has("texture")) texture = render_detail::ReadTexture(f, f.Raw().at("texture"), p + "/texture");
  // nextBurst_ only walks forward through the list, so a burst placed after a later one would be
  // held up. The stable sort keeps bursts of equal time in their written order.
  std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
}

void ParticleSystem::Awake() {
  castShadows = false;
  // Sorted here as well, because code can fill the public list without going through Read. Must
  // come before Play, which already consumes the bursts due at time 0.
  std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
  if (playOnAwake) Play();
}

void ParticleSystem::Update() {
  Simulate((useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * timeScaleMultiplier);
}

// Restarts the emission clock but leaves live particles alone; call Clear first for an empty
// start.
void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
  // Armed even if nothing is ever emitted, so an effect without particles still runs its stop
  // action when its duration ends.
  stopActionDue_ = true;
  // Bursts at time 0 come out at once, so an effect spawned this frame shows this frame.
  while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0) Emit(bursts[nextBurst_++].count);
}

// The stop action does not run here: a later Simulate runs it once no particle is left, which with
// `clear` is the next one.
void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

// Works while stopped too, and re-arms the stop action. Particles over the cap are dropped, not
// owed: with 490 alive and maxParticles 500, Emit(30) adds 10.
void ParticleSystem::Emit(int count) {
  stopActionDue_ = true;
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
  Vec3 pos{0}, dir{0, 0, 1};
  switch (shape) {
    case ParticleShape::Sphere:
      pos = Random::InsideUnitSphere() * radius;
      // A point almost at the centre has no usable direction to normalise, so a random one is
      // taken.
      dir = glm::length(pos) > 1e-5f ? glm::normalize(pos) : Random::OnUnitSphere();
      break;
    case ParticleShape::Cone: {
      // Uniform over the cap of directions within `angle` of the local forward (+z).
      const float cosMax = std::cos(math::Clamp(angle, 0.0f, 180.0f) * math::kDeg2Rad);
      // Equal steps of cosine cover equal areas of a sphere, whereas a uniform angle would crowd
      // the axis. For angle 25, cz lies between about 0.906 and 1.
      const float cz = Random::Range(cosMax, 1.0f);
      const float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
      const float phi = Random::Range(0.0f, 2 * math::kPi);
      dir = {sz * std::cos(phi), sz * std::sin(phi), cz};
      const Vec2 disc = Random::InsideUnitCircle() * radius;
      pos = {disc.x, disc.y, 0};
      break;
    }
    case ParticleShape::Box:
      pos = Vec3{Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f), Random::Range(-0.5f, 0.5f)} * boxSize;
      break;
  }
  Particle p;
  const float speed = startSpeed.Pick();
  // World particles take the transform once, at birth, and are left behind when the object moves.
  // Local ones stay relative to it, and WorldPosition applies the current transform.
  if (simulationSpace == SimulationSpace::World) {
    const Transform& t = transform();
    p.position = t.TransformPoint(pos);
    p.velocity = t.TransformDirection(dir) * speed;
  } else {
    p.position = pos;
    p.velocity = dir * speed;
  }
  // The floor keeps age / lifetime finite when the range yields zero or less.
  p.lifetime = std::max(1e-3f, startLifetime.Pick());
  p.startSize = startSize.Pick();
  p.rotation = Random::Range(0.0f, 360.0f);
  p.startColor = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  // Existing particles move first; those born this step start fresh.
  Vec3 g = Vec3{0, -9.81f * gravity, 0};
  // Local velocities need gravity in local axes, so that particles still fall down in the world
  // when the object is rotated.
  if (simulationSpace == SimulationSpace::Local) g = transform().InverseTransformDirection(g);
  // Clamped at zero so a long step stops a particle instead of reversing it: drag 5 with dt 0.25
  // gives -0.25, taken as 0.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  // Removing the dead before emitting frees their room under maxParticles in this same step.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (playing_) {
    time_ += dt;
    for (;;) {
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= time_) Emit(bursts[nextBurst_++].count);
      // The fraction carries over: rate 10 at dt 0.25 owes 2.5, so 2 come out now and 3 in the
      // next step.
      emitCarry_ += rateOverTime * dt;
      dt = 0;  // the rate is owed once per step, bursts may come around again below
      const int n = int(emitCarry_);
      emitCarry_ -= float(n);
      Emit(n);
      if (time_ < duration) break;
      // A duration of zero or less must end here even when looping, since subtracting it would
      // never bring time_ below it.
      if (!looping || duration <= 0) {
        playing_ = false;
        break;
      }
      // Keeps the overshoot: with duration 1, reaching 1.25 wraps to 0.25, and the next pass fires
      // the bursts due by then. A step spanning several loops repeats this for each.
      time_ -= duration;
      nextBurst_ = 0;
    }
  }

  // Waits until emission has ended and the last particle is gone. The flag is cleared first, so
  // the action runs once per Play or Emit rather than on every idle step.
  if (stopActionDue_ && !isPlaying()) {
    stopActionDue_ = false;
    if (stopAction == StopAction::Destroy) Destroy(gameObject());
    else if (stopAction == StopAction::Disable) gameObject()->SetActive(false);
  }
}

// The curve is sampled at the fraction of life spent and scales the start size: age 0.25 of
// lifetime 0.5 samples it at 0.5.
float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
  return p.startSize * (sizeOverLifetime.Empty() ? 1.0f : sizeOverLifetime.Evaluate(t));
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  if (colorOverLifetime.Empty()) return p.startColor;
  const Color g = colorOverLifetime.Evaluate(p.lifetime > 0 ? p.age / p.lifetime : 1);
  return {p.startColor.r * g.r, p.startColor.g * g.g, p.startColor.b * g.b, p.startColor.a * g.a};
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return simulationSpace == SimulationSpace::World ? p.position : transform().TransformPoint(p.position);
}

LONGSHOT_COMPONENT(ParticleSystem);

}  // namespace eng
