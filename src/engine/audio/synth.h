#pragma once
// Sound recipes as read from designer data, and the synthesiser that renders them (private to
// the audio module; designers see the format in data/assets/sounds/README.md).
//
// A recipe is a list of layers mixed together. A layer makes events: one, or one per note of
// its sequence, each repeated as asked. An event is an oscillator (or noise) shaped by the
// layer's envelope, then its formants and filters, then its drive. The mix then goes through
// the recipe's drive, echo and reverb. A looping recipe folds everything that rings past its
// length back onto its start, so the loop joins without a click. Last the mix is levelled so
// its loudest sample sits at `peak`.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/serialize.h"

namespace eng::synth {

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterKind { Lowpass, Highpass, Bandpass };
enum class EnvelopeShape { Adsr, Exp };

/// A value that moves over an event: one number, or points spread evenly over the sweep time,
/// gliding exponentially from one to the next (every point above 0).
struct Sweep {
  std::vector<float> points{440.0f};
  float At(float t01) const;
};

/// ADSR: rises over attack, falls to sustain over decay, holds while the gate is open, then
/// releases. Exp: rises over attack and dies away exponentially, -60 dB after decay seconds.
struct Envelope {
  EnvelopeShape shape = EnvelopeShape::Adsr;
  float attack = 0.005f, decay = 0, sustain = 1, release = 0.02f;
  void Read(Fields& f);
};

struct Filter {
  FilterKind type = FilterKind::Lowpass;
  Sweep freq{{1000.0f}};
  float q = 0.707f;
  void Read(Fields& f);
};

/// One resonance of a voice: a band-pass in a parallel bank.
struct Formant {
  Sweep freq{{800.0f}};
  float q = 8;
  float gain = 1;
  void Read(Fields& f);
};

/// Vibrato (depth in semitones) or tremolo (depth 0..1 of the volume).
struct Wobble {
  float rate = 5, depth = 0;
  void Read(Fields& f);
};

/// The event played `count` times, `every` seconds apart, each time louder by `gain` and
/// higher by `pitch` (as factors).
struct Repeat {
  int count = 1;
  float every = 0.1f;
  float gain = 1, pitch = 1;
  void Read(Fields& f);
};

struct Echo {
  float delay = 0.25f, feedback = 0.35f, mix = 0.35f, damp = 0.3f;
  void Read(Fields& f);
};

struct Reverb {
  float time = 1.2f, mix = 0.25f, damp = 0.4f;
  void Read(Fields& f);
};

/// One note of a sequence, times in seconds from the layer's start.
struct Note {
  float start = 0, length = 0;
  float freq = 0;  // 0: the layer's own frequency ("x" hits)
  float velocity = 1;
};

struct Layer {
  Wave wave = Wave::Sine;
  Sweep freq;
  float sweepTime = 0;  // 0: over the whole event
  float bend = 0;       // semitones over the sweep time, on top of the freq points
  float duty = 0.5f;
  float start = 0;
  float length = 0;  // ADSR gate of a layer without notes
  float volume = 1;
  Envelope envelope;
  std::vector<Filter> filters;
  std::vector<Formant> formants;
  float drive = 0;
  Wobble vibrato, tremolo;
  float jitter = 0;  // semitones of slow random pitch wander (voices)
  std::string notes;
  float tempo = 120;
  float gate = 0.9f;
  Repeat repeat;
  int seed = 0;

  std::vector<Note> sequence;  // parsed from `notes`
  void Read(Fields& f);
};

struct Recipe {
  int rate = 44100;
  float length = 0;  // 0: as long as the layers and effects ring
  bool loop = false;
  float peak = 0.9f;
  std::vector<Layer> layers;
  float drive = 0;
  Echo echo;
  bool hasEcho = false;
  Reverb reverb;
  bool hasReverb = false;
  void Read(Fields& f);
};

/// What a recipe may ask of rendering: its rendered length in seconds, the number of events
/// (notes times repeats, over every layer) and their summed length, the work rendering does.
inline constexpr float kMaxRecipeSeconds = 60;
inline constexpr size_t kMaxRecipeEvents = 4096;
inline constexpr float kMaxRecipeEventSeconds = 600;
/// Empty when the recipe keeps within those bounds, else which one it passes.
std::string BoundsProblem(const Recipe& recipe);

/// Reads and checks a recipe; problems go to the load context. True when it can be rendered.
bool ReadRecipe(Fields& f, Recipe& out);
/// Renders the recipe to mono samples at its rate (the same samples every time); empty when
/// the recipe renders silence.
std::vector<float> Render(const Recipe& recipe);
/// The number of samples Render makes, when the recipe fixes it (a loop, or a set length); 0
/// when it depends on where the sound dies away, which only rendering finds.
size_t SampleCount(const Recipe& recipe);
/// True when no layer can make a sound (every layer at volume 0, or only silent notes), so the
/// recipe renders silence whatever else it says.
bool Silent(const Recipe& recipe);
/// Parses a note sequence ("C4:1 E4+G4:0.5 r:1 x:0.25:0.6"); false with `error` naming the token.
bool ParseNotes(const std::string& text, float tempo, float gate, std::vector<Note>& out, std::string& error);

}  // namespace eng::synth

namespace eng {
template <> struct EnumNames<synth::Wave> {
  static constexpr const char* names[] = {"sine", "square", "saw", "triangle", "noise"};
};
template <> struct EnumNames<synth::FilterKind> {
  static constexpr const char* names[] = {"lowpass", "highpass", "bandpass"};
};
template <> struct EnumNames<synth::EnvelopeShape> {
  static constexpr const char* names[] = {"adsr", "exp"};
};
}  // namespace eng
