#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace eng::synth {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2 * kPi;
// Pitch, filter and tremolo settings move once per block of samples: far cheaper than per
// sample and well below anything the ear follows (0.36 ms at 44.1 kHz).
constexpr int kBlock = 16;

// The oscillator loops stay free of branches (min and max included) so that they vectorise;
// hence the arithmetic forms below. max(y, 0) is (y + |y|) / 2.
inline float PositivePart(float y) { return 0.5f * (y + std::abs(y)); }

// sin(2 pi p) for p in 0..1: folded onto a quarter turn, then a 7th-order series (error about
// 1e-4, far below anything heard).
inline float SinTurn(float p) {
  const float x = p - 0.5f;  // sin(2 pi p) = -sin(2 pi x)
  const float ax = std::abs(x);
  const float u = std::copysign(ax - 2 * PositivePart(ax - 0.25f), x);  // 0.5 - |x| past a quarter
  const float th = u * kTwoPi, th2 = th * th;
  return -th * (1 + th2 * (-1.0f / 6 + th2 * (1.0f / 120 + th2 * (-1.0f / 5040))));
}

struct Rng {
  uint32_t s;
  explicit Rng(uint32_t seed) : s(seed ? seed : 0x9e3779b9u) {}
  float Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return float(int32_t(s)) * (1.0f / 2147483648.0f);
  }
};

uint32_t Mix(uint32_t a, uint32_t b) {
  uint32_t h = a * 0x85ebca6bu ^ (b + 0x9e3779b9u + (a << 6) + (a >> 2));
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  return h;
}

// The correction that takes most of the aliasing out of a naive saw or square edge at phase 0
// (p: phase 0..1, invDt: samples per cycle). Non-zero only within a sample of the edge.
inline float PolyBlep(float p, float invDt) {
  const float after = 1 - (p * invDt - PositivePart(p * invDt - 1));     // 1 - min(p/dt, 1)
  const float before = 1 + ((p - 1) * invDt + PositivePart(-1 - (p - 1) * invDt));  // 1 + max((p-1)/dt, -1)
  return before * before - after * after;
}

// Saturation: a rational tanh that reaches 1 at 3 and stays there.
inline float SoftClip(float x) {
  x = std::copysign(std::abs(x) - PositivePart(std::abs(x) - 3), x);
  const float x2 = x * x;
  return x * (27 + x2) / (27 + 9 * x2);
}

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps. Runs a
// whole block at a time with its state in registers.
struct Svf {
  float ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
  void Set(float cutoff, float q, float rate) {
    cutoff = std::clamp(cutoff, 10.0f, 0.45f * rate);
    const float g = std::tan(kPi * cutoff / rate);
    k = 1 / q;
    a1 = 1 / (1 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  template <FilterKind kKind>
  void Run(const float* in, float* out, int n, float gain) {
    float c1 = ic1, c2 = ic2;
    for (int i = 0; i < n; ++i) {
      const float v0 = in[i];
      const float v3 = v0 - c2;
      const float v1 = a1 * c1 + a2 * v3;
      const float v2 = c2 + a2 * c1 + a3 * v3;
      c1 = 2 * v1 - c1;
      c2 = 2 * v2 - c2;
      float y;
      if constexpr (kKind == FilterKind::Lowpass) y = v2;
      else if constexpr (kKind == FilterKind::Highpass) y = v0 - k * v1 - v2;
      else y = k * v1;  // band-pass with unity gain at the centre
      if (gain == 0) out[i] = y;
      else out[i] += gain * y;
    }
    ic1 = c1;
    ic2 = c2;
  }
  /// Filters in place.
  void Process(float* x, int n, FilterKind kind) {
    switch (kind) {
      case FilterKind::Lowpass: return Run<FilterKind::Lowpass>(x, x, n, 0);
      case FilterKind::Highpass: return Run<FilterKind::Highpass>(x, x, n, 0);
      case FilterKind::Bandpass: return Run<FilterKind::Bandpass>(x, x, n, 0);
    }
  }
  /// Adds the band-pass of `in`, times `gain`, to `out`.
  void AddBand(const float* in, float* out, int n, float gain) { Run<FilterKind::Bandpass>(in, out, n, gain); }
};

struct Event {
  float start = 0;  // seconds from the recipe's start
  float gate = 0;   // seconds the ADSR holds
  float freqScale = 1;
  float gain = 1;
  uint32_t seed = 0;
};

float EventSeconds(const Layer& layer, const Event& e) {
  const Envelope& env = layer.envelope;
  const float body = env.shape == EnvelopeShape::Exp ? env.attack + env.decay : e.gate + env.release;
  // Resonant filters ring for a moment after the envelope has closed.
  const float ring = layer.filters.empty() && layer.formants.empty() ? 0.0f : 0.01f;
  return body + ring;
}

std::vector<Event> EventsOf(const Layer& layer, uint32_t layerSeed) {
  std::vector<Event> base;
  if (!layer.sequence.empty()) {
    const float ref = layer.freq.points.front();
    for (const Note& n : layer.sequence)
      base.push_back({layer.start + n.start, n.length, n.freq > 0 ? n.freq / ref : 1.0f, n.velocity, 0});
  } else {
    base.push_back({layer.start, layer.length, 1, 1, 0});
  }
  std::vector<Event> out;
  out.reserve(base.size() * size_t(layer.repeat.count));
  float gain = 1, pitch = 1;
  for (int r = 0; r < layer.repeat.count; ++r) {
    for (const Event& b : base) {
      Event e = b;
      e.start += float(r) * layer.repeat.every;
      e.gain *= gain;
      e.freqScale *= pitch;
      e.seed = Mix(layerSeed, uint32_t(out.size()));
      out.push_back(e);
    }
    gain *= layer.repeat.gain;
    pitch *= layer.repeat.pitch;
  }
  return out;
}

// A straight segment from `from`, changing by `step` a sample, written from each sample's own
// index so that no sample waits on the one before.
void Ramp(float* out, int begin, int end, float from, float step) {
  for (int i = begin; i < end; ++i) out[i] = from + step * float(i - begin);
}

// The envelope of one event, sample by sample.
void FillEnvelope(const Envelope& env, const Event& e, int rate, float* out, int n) {
  const int a = std::min(n, std::max(1, int(env.attack * float(rate))));
  Ramp(out, 0, a, 0, 1.0f / float(a));
  int i = a;
  if (env.shape == EnvelopeShape::Exp) {
    // -60 dB after `decay` seconds, whole blocks at a time from a table of powers.
    const float k = std::pow(0.001f, 1.0f / std::max(1.0f, env.decay * float(rate)));
    float powers[kBlock];
    powers[0] = 1;
    for (int j = 1; j < kBlock; ++j) powers[j] = powers[j - 1] * k;
    const float stride = powers[kBlock - 1] * k;
    float v = 1;
    for (; i + kBlock <= n; i += kBlock, v *= stride)
      for (int j = 0; j < kBlock; ++j) out[i + j] = v * powers[j];
    for (; i < n; ++i, v *= k) out[i] = v;
    return;
  }
  const int gate = std::min(n, std::max(0, int(e.gate * float(rate))));
  if (env.decay > 0 && i < gate) {
    const int d = std::max(1, int(env.decay * float(rate)));
    const int stop = std::min(gate, i + d);
    Ramp(out, i, stop, 1, -(1 - env.sustain) / float(d));
    i = stop;
  }
  std::fill(out + std::min(i, gate), out + gate, env.sustain);
  i = std::max(i, gate);
  const float from = i > 0 ? out[i - 1] : 0.0f;
  const int r = std::max(1, int(env.release * float(rate)));
  const int stop = std::min(n, i + r);
  Ramp(out, i, stop, from, -from / float(r));
  std::fill(out + stop, out + n, 0.0f);
}

// One block of the oscillator; returns the phase for the next block. The phase of every
// sample is worked out from the block's start so the loops carry no dependence and vectorise.
float Oscillate(Wave wave, float phase, float dt, float duty, Rng& noise, float* out) {
  float p[kBlock];
  for (int i = 0; i < kBlock; ++i) {
    const float q = phase + float(i) * dt;
    p[i] = q - float(int(q));
  }
  const float invDt = 1 / dt;
  switch (wave) {
    case Wave::Sine:
      for (int i = 0; i < kBlock; ++i) out[i] = SinTurn(p[i]);
      break;
    case Wave::Triangle:
      for (int i = 0; i < kBlock; ++i) out[i] = 1 - 4 * std::abs(p[i] - 0.5f);
      break;
    case Wave::Saw:
      for (int i = 0; i < kBlock; ++i) out[i] = 2 * p[i] - 1 - PolyBlep(p[i], invDt);
      break;
    case Wave::Square:
      for (int i = 0; i < kBlock; ++i) {
        const float q = p[i] - duty + 1;  // phase from the falling edge
        const float fall = q - float(int(q));
        out[i] = std::copysign(1.0f, duty - p[i]) + PolyBlep(p[i], invDt) - PolyBlep(fall, invDt);
      }
      break;
    case Wave::Noise:
      for (int i = 0; i < kBlock; ++i) out[i] = noise.Next();
      break;
  }
  const float next = phase + float(kBlock) * dt;
  return next - float(int(next));
}

// Renders one event into `out`, which must have room for `n` rounded up to whole blocks.
void RenderEvent(const Layer& L, const Event& e, int rate, float* out, int n, std::vector<float>& env) {
  if (n <= 0) return;
  const int blocks = (n + kBlock - 1) / kBlock;
  env.resize(size_t(blocks * kBlock));
  FillEnvelope(L.envelope, e, rate, env.data(), n);
  std::fill(env.begin() + n, env.end(), 0.0f);

  const float fs = float(rate);
  const float sweepSeconds = L.sweepTime > 0 ? L.sweepTime : std::max(EventSeconds(L, e), 1e-3f);
  Rng noise(e.seed);
  Rng wander(e.seed ^ 0x51ed27u);
  float wanderAt = 0, wanderTo = 0;
  const int wanderEvery = std::max(1, rate / (50 * kBlock));  // a new target 50 times a second

  std::vector<Svf> filters(L.filters.size());
  std::vector<Svf> formants(L.formants.size());
  // Start every oscillator on a zero crossing, where there is one, so the onset doesn't click.
  float phase = L.wave == Wave::Saw ? 0.5f : L.wave == Wave::Triangle ? 0.25f : 0.0f;
  float block[kBlock], voiced[kBlock], gain[kBlock];

  for (int b = 0; b < blocks; ++b) {
    const int b0 = b * kBlock;
    const float t = float(b0) / fs;
    const float s01 = std::min(t / sweepSeconds, 1.0f);

    float freq = e.freqScale * L.freq.At(s01);
    if (L.bend != 0) freq *= std::exp2(L.bend * s01 / 12);
    if (L.vibrato.depth > 0) freq *= std::exp2(L.vibrato.depth / 12 * std::sin(kTwoPi * L.vibrato.rate * t));
    if (L.jitter > 0) {
      if (b % wanderEvery == 0) wanderTo = wander.Next();
      wanderAt += (wanderTo - wanderAt) * 0.08f;
      freq *= std::exp2(L.jitter / 12 * wanderAt);
    }
    const float dt = std::clamp(freq / fs, 1e-6f, 0.45f);

    for (size_t f = 0; f < filters.size(); ++f)
      if (b == 0 || L.filters[f].freq.points.size() > 1) filters[f].Set(L.filters[f].freq.At(s01), L.filters[f].q, fs);
    for (size_t f = 0; f < formants.size(); ++f)
      if (b == 0 || L.formants[f].freq.points.size() > 1) formants[f].Set(L.formants[f].freq.At(s01), L.formants[f].q, fs);

    phase = Oscillate(L.wave, phase, dt, L.duty, noise, block);

    const float* shape = env.data() + b0;
    for (int i = 0; i < kBlock; ++i) block[i] *= shape[i];
    if (!formants.empty()) {
      std::fill(voiced, voiced + kBlock, 0.0f);
      for (size_t f = 0; f < formants.size(); ++f) formants[f].AddBand(block, voiced, kBlock, L.formants[f].gain);
      std::copy(voiced, voiced + kBlock, block);
    }
    for (size_t f = 0; f < filters.size(); ++f) filters[f].Process(block, kBlock, L.filters[f].type);
    if (L.drive > 0) {
      const float drive = 1 + L.drive;
      for (int i = 0; i < kBlock; ++i) block[i] = SoftClip(block[i] * drive);
    }

    // Tremolo ramps across the block so the volume moves without steps.
    float g0 = e.gain * L.volume, g1 = g0;
    if (L.tremolo.depth > 0) {
      const float t1 = float(b0 + kBlock) / fs;
      g0 *= 1 - L.tremolo.depth * (0.5f - 0.5f * std::cos(kTwoPi * L.tremolo.rate * t));
      g1 *= 1 - L.tremolo.depth * (0.5f - 0.5f * std::cos(kTwoPi * L.tremolo.rate * t1));
    }
    const float step = (g1 - g0) / float(kBlock);
    for (int i = 0; i < kBlock; ++i) gain[i] = g0 + step * float(i);
    float* dst = out + b0;
    for (int i = 0; i < kBlock; ++i) dst[i] += block[i] * gain[i];
  }
}

void ApplyEcho(std::vector<float>& x, int rate, const Echo& e) {
  const size_t d = std::max<size_t>(1, size_t(e.delay * float(rate)));
  std::vector<float> line(d, 0.0f);
  float lp = 0;
  size_t at = 0;
  for (float& s : x) {
    const float delayed = line[at];
    lp += (delayed - lp) * (1 - e.damp);  // each repeat a little duller
    line[at] = s + lp * e.feedback;
    s += e.mix * delayed;
    if (++at == d) at = 0;
  }
}

// A small mono room: two all-passes smear the input, then a four-line feedback delay network
// mixed through a Hadamard matrix builds the dense tail. Each line's feedback is set so it
// falls 60 dB over the decay time, through a one-pole low-pass that dulls the tail as it goes.
//
// The lines run in stretches that never wrap and are shorter than any line, so everything a
// stretch reads was written before it: the four damping filters then run side by side and the
// mixing loop has no dependence from one sample to the next.
void ApplyReverb(std::vector<float>& x, int rate, const Reverb& r) {
  static constexpr int kLine[4] = {1433, 1601, 1867, 2053};
  static constexpr int kPass[2] = {347, 113};
  constexpr size_t kStretch = 64;
  const float scale = float(rate) / 44100.0f;

  // The all-passes too run in stretches no longer than their delay, so they vectorise.
  std::vector<float> in(x);
  for (int p = 0; p < 2; ++p) {
    std::vector<float> line(std::max<size_t>(8, size_t(float(kPass[p]) * scale)), 0.0f);
    const size_t len = line.size();
    for (size_t n0 = 0, at = 0; n0 < in.size();) {
      const size_t run = std::min(len - at, in.size() - n0);
      float* buf = line.data() + at;
      float* v = in.data() + n0;
      for (size_t j = 0; j < run; ++j) {
        const float y = buf[j] - 0.6f * v[j];
        buf[j] = v[j] + 0.6f * y;
        v[j] = y;
      }
      n0 += run;
      if ((at += run) == len) at = 0;
    }
  }

  size_t len[4], at[4] = {0, 0, 0, 0};
  float fb[4], lp[4] = {0, 0, 0, 0};
  std::vector<float> lines[4];
  for (int i = 0; i < 4; ++i) {
    len[i] = std::max(kStretch, size_t(float(kLine[i]) * scale));
    lines[i].assign(len[i], 0.0f);
    fb[i] = 0.5f * std::pow(10.0f, -3.0f * (float(len[i]) / float(rate)) / r.time);  // 0.5: Hadamard scale
  }
  const float damp = r.damp, keep = 1 - r.damp, mix = 0.5f * r.mix;
  float y[4][kStretch];
  for (size_t n0 = 0; n0 < x.size();) {
    size_t run = std::min(kStretch, x.size() - n0);
    for (int i = 0; i < 4; ++i) run = std::min(run, len[i] - at[i]);
    float* d0 = lines[0].data() + at[0];
    float* d1 = lines[1].data() + at[1];
    float* d2 = lines[2].data() + at[2];
    float* d3 = lines[3].data() + at[3];
    float l0 = lp[0], l1 = lp[1], l2 = lp[2], l3 = lp[3];
    for (size_t j = 0; j < run; ++j) {
      l0 = d0[j] * keep + l0 * damp;
      l1 = d1[j] * keep + l1 * damp;
      l2 = d2[j] * keep + l2 * damp;
      l3 = d3[j] * keep + l3 * damp;
      y[0][j] = l0;
      y[1][j] = l1;
      y[2][j] = l2;
      y[3][j] = l3;
    }
    lp[0] = l0, lp[1] = l1, lp[2] = l2, lp[3] = l3;
    const float* dry = in.data() + n0;
    float* out = x.data() + n0;
    for (size_t j = 0; j < run; ++j) {
      const float a = y[0][j] + y[1][j], b = y[0][j] - y[1][j], c = y[2][j] + y[3][j], d = y[2][j] - y[3][j];
      out[j] += mix * (d0[j] + d1[j] + d2[j] + d3[j]);
      d0[j] = dry[j] + fb[0] * (a + c);
      d1[j] = dry[j] + fb[1] * (b + d);
      d2[j] = dry[j] + fb[2] * (a - c);
      d3[j] = dry[j] + fb[3] * (b - d);
    }
    for (int i = 0; i < 4; ++i)
      if ((at[i] += run) == len[i]) at[i] = 0;
    n0 += run;
  }
}

float EchoTail(const Echo& e) {
  if (e.feedback <= 0.001f) return e.delay;
  const float repeats = std::ceil(std::log(0.001f) / std::log(e.feedback));
  return std::min(4.0f, e.delay * (repeats + 1));
}

}  // namespace

float Sweep::At(float t01) const {
  if (points.size() < 2) return points.empty() ? 440.0f : points.front();
  const float pos = std::clamp(t01, 0.0f, 1.0f) * float(points.size() - 1);
  const size_t i = std::min(size_t(pos), points.size() - 2);
  const float a = points[i], b = points[i + 1];
  return a * std::pow(b / a, pos - float(i));
}

namespace {

// How many samples hold `seconds` of a set length; Render and SampleCount must agree exactly.
size_t FixedSamples(float seconds, float fs) { return size_t(std::ceil(seconds * fs)) + 1; }
size_t LoopSamples(float period, float fs) { return std::max<size_t>(1, size_t(std::lround(period * fs))); }

}  // namespace

size_t SampleCount(const Recipe& recipe) {
  const float fs = float(recipe.rate);
  if (recipe.loop) return LoopSamples(recipe.length, fs);
  return recipe.length > 0 ? FixedSamples(recipe.length, fs) : 0;
}

bool Silent(const Recipe& recipe) {
  for (const Layer& L : recipe.layers) {
    if (!(L.volume > 0)) continue;
    if (L.sequence.empty()) return false;
    for (const Note& n : L.sequence)
      if (n.velocity > 0) return false;
  }
  return true;
}

namespace {
float TailSeconds(const Recipe& recipe) {
  float tail = 0;
  if (recipe.hasEcho) tail += EchoTail(recipe.echo);
  if (recipe.hasReverb) tail += recipe.reverb.time;
  return tail;
}

// The seconds Render makes before it trims the silent end, given where the last event ends.
float TotalSeconds(const Recipe& recipe, float end) {
  // A loop renders past its end so that whatever rings on can be folded back onto its start.
  return recipe.loop ? std::max(end, recipe.length) + TailSeconds(recipe) : (recipe.length > 0 ? recipe.length : end + TailSeconds(recipe));
}
}  // namespace

std::string BoundsProblem(const Recipe& recipe) {
  size_t events = 0;
  for (const Layer& L : recipe.layers)
    events += std::max<size_t>(1, L.sequence.size()) * size_t(std::max(1, L.repeat.count));
  if (events > kMaxRecipeEvents)
    return "the recipe plays " + std::to_string(events) + " notes and repeats; at most " + std::to_string(kMaxRecipeEvents);
  float end = 0, sum = 0;
  for (size_t li = 0; li < recipe.layers.size(); ++li) {
    const Layer& L = recipe.layers[li];
    for (const Event& e : EventsOf(L, 0)) {
      const float seconds = EventSeconds(L, e);
      end = std::max(end, e.start + seconds);
      sum += seconds;
    }
  }
  std::ostringstream s;
  if (const float total = TotalSeconds(recipe, end); !(total <= kMaxRecipeSeconds))
    s << "the recipe renders " << total << " s; at most " << kMaxRecipeSeconds << " s";
  else if (!(sum <= kMaxRecipeEventSeconds))
    s << "the recipe's notes and repeats last " << sum << " s together; at most " << kMaxRecipeEventSeconds << " s";
  return s.str();
}

std::vector<float> Render(const Recipe& recipe) {
  const int rate = recipe.rate;
  const float fs = float(rate);

  struct Planned {
    const Layer* layer;
    std::vector<Event> events;
  };
  std::vector<Planned> plan;
  float end = 0;
  for (size_t li = 0; li < recipe.layers.size(); ++li) {
    const Layer& L = recipe.layers[li];
    Planned p{&L, EventsOf(L, Mix(uint32_t(li) + 1, uint32_t(L.seed)))};
    for (const Event& e : p.events) end = std::max(end, e.start + EventSeconds(L, e));
    plan.push_back(std::move(p));
  }
  const float total = TotalSeconds(recipe, end);
  const size_t samples = FixedSamples(total, fs);
  std::vector<float> mix(samples + kBlock, 0.0f);  // events write whole blocks

  std::vector<float> env;
  for (const Planned& p : plan) {
    for (const Event& e : p.events) {
      const long first = std::lround(e.start * fs);
      if (first >= long(samples)) continue;
      const long n = std::min(long(std::ceil(EventSeconds(*p.layer, e) * fs)), long(samples) - first);
      RenderEvent(*p.layer, e, rate, mix.data() + first, int(n), env);
    }
  }
  mix.resize(samples);

  if (recipe.drive > 0)
    for (float& s : mix) s = SoftClip(s * (1 + recipe.drive));
  if (recipe.hasEcho) ApplyEcho(mix, rate, recipe.echo);
  if (recipe.hasReverb) ApplyReverb(mix, rate, recipe.reverb);

  if (recipe.loop) {
    const size_t len = LoopSamples(recipe.length, fs);
    for (size_t i = len; i < mix.size(); ++i) mix[i % len] += mix[i];
    mix.resize(len);
  }

  float peak = 0;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  if (!(peak > 0)) return {};  // silent: the caller refuses it
  const float gain = recipe.peak / peak;
  for (float& s : mix) s *= gain;

  if (!recipe.loop) {
    // Drop the inaudible end (below -60 dB of the peak), then close with a short fade.
    if (recipe.length <= 0) {
      size_t last = mix.size();
      const float floor = recipe.peak * 0.001f;
      while (last > 1 && std::abs(mix[last - 1]) < floor) --last;
      mix.resize(last);
    }
    const size_t fade = std::min(mix.size(), size_t(0.005f * fs));
    for (size_t i = 0; i < fade; ++i) mix[mix.size() - 1 - i] *= float(i) / float(fade);
  }
  return mix;
}

}  // namespace eng::synth
