// Reading sound recipes from designer data. Every field is checked here, with the JSON pointer
// of the field at fault, so that rendering never meets a value it can't handle.
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <sstream>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

namespace eng {
namespace synth {
namespace {

// The field may itself be a path, such as "tremolo/depth" or "freq/2". The fault is noted and
// reading carries on, so one load can report several; ReadRecipe later sees that the error count
// has grown.
void Fault(Fields& f, const std::string& field, const std::string& what) {
  f.Context().Error(f.Pointer() + "/" + field, what);
}

// A typo in a recipe would otherwise just go unheard.
void OnlyKnown(Fields& f, std::initializer_list<const char*> names) {
  // RefuseUnknown runs before the caller reads its fields, so a new field must be added to the
  // caller's list as well as to its reads.
  for (const char* n : names) f.Accept(n);
  f.RefuseUnknown();
}

// Both ends are allowed. NaN needs its own test because it compares false with either bound.
void InRange(Fields& f, const char* field, float v, float lo, float hi) {
  if (v < lo || v > hi || std::isnan(v)) {
    std::ostringstream s;
    s << "must be within " << lo << ".." << hi << ", got " << v;
    Fault(f, field, s.str());
  }
}

// Like InRange, but the lower bound itself is refused. Writing the test as !(v > lo) catches NaN
// as well.
void Above(Fields& f, const char* field, float v, float lo, float hi) {
  if (!(v > lo) || v > hi) {
    std::ostringstream s;
    s << "must be above " << lo << " and at most " << hi << ", got " << v;
    Fault(f, field, s.str());
  }
}

// A single number becomes a sweep of one point, an array one point per element. The sweep is
// assigned only once all points have passed, so an absent or faulty field leaves it as it was.
void ReadSweep(Fields& f, const char* field, Sweep& sweep, float lo, float hi) {
  if (!f.Has(field)) return;
  const Json& j = f.Raw().at(field);
  std::vector<float> points;
  if (j.is_number()) {
    points.push_back(j.get<float>());
  } else if (j.is_array() && !j.empty()) {
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return Fault(f, std::string(field) + "/" + std::to_string(i), "expected a number");
      points.push_back(j[i].get<float>());
    }
  } else {
    return Fault(f, field, "expected a number or an array of numbers");
  }
  for (size_t i = 0; i < points.size(); ++i) {
    if (points[i] < lo || points[i] > hi) {
      std::ostringstream s;
      s << "must be within " << lo << ".." << hi << ", got " << points[i];
      // For an array the pointer names the element: a bad third value of freq is reported at
      // "freq/2".
      Fault(f, j.is_array() ? std::string(field) + "/" + std::to_string(i) : field, s.str());
      return;
    }
  }
  sweep.points = std::move(points);
}

// "C4", "F#3", "Bb5" -> Hz; 0 when it isn't a note name.
float NoteFrequency(const std::string& name) {
  // The shortest note is a letter and a digit; this also makes name[1] a real character below.
  if (name.size() < 2) return 0;
  // Semitones above C, because octave numbers change at C: A and B stand first in the table but
  // last in the octave.
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  const char letter = char(std::toupper(static_cast<unsigned char>(name[0])));
  if (letter < 'A' || letter > 'G') return 0;
  int semi = kSemis[letter - 'A'];
  size_t at = 1;
  // The semitone may leave 0..11 here, and the sum below still comes out right: "Cb4" has semi -1,
  // giving 12 * 5 - 1 = 59, the same as B3.
  if (name[at] == '#') ++semi, ++at;
  else if (name[at] == 'b') --semi, ++at;
  if (at >= name.size()) return 0;
  int octave = 0;
  bool negative = false;
  if (name[at] == '-') negative = true, ++at;
  if (at >= name.size()) return 0;
  for (; at < name.size(); ++at) {
    if (!std::isdigit(static_cast<unsigned char>(name[at]))) return 0;
    octave = octave * 10 + (name[at] - '0');
    if (octave > 99) return 0;  // no such octave; more digits would overflow the count
  }
  if (negative) octave = -octave;
  if (octave > 9) return 0;
  // MIDI numbering, with A4 as 69 at 440 Hz: "A4" gives 12 * 5 + 9 = 69, and "C4" gives 60, nine
  // semitones lower, about 261.6 Hz.
  const int midi = 12 * (octave + 1) + semi;
  return 440.0f * std::exp2(float(midi - 69) / 12.0f);
}

// The whole text must be a number, so "1.5x" fails. strtof also accepts "inf" and "nan", which
// isfinite turns away.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end && *end == '\0' && std::isfinite(out);
}

}  // namespace

// Walks the words with a running start time in seconds. At tempo 120 a beat is 0.5 s, so with gate
// 0.5 the text "C4 r:2 E4+G4:0.5" puts C4 at 0 for 0.25 s, rests for 1 s, then starts E4 and G4
// together at 1.5 for 0.125 s each. On failure out may hold the notes read before the bad token.
bool ParseNotes(const std::string& text, float tempo, float gate, std::vector<Note>& out, std::string& error) {
  out.clear();
  const float beat = 60.0f / tempo;
  float at = 0;
  std::istringstream words(text);
  int index = 0;
  for (std::string token; words >> token;) {
    // Bar lines are counted too, so the number in an error is the word's place in the text as
    // written.
    ++index;
    if (token == "|") continue;  // bar lines, for the reader
    std::vector<std::string> parts;
    std::stringstream ps(token);
    for (std::string p; std::getline(ps, p, ':');) parts.push_back(p);
    const auto bad = [&](const std::string& why) {
      error = "token " + std::to_string(index) + " \"" + token + "\": " + why;
      return false;
    };
    if (parts.empty() || parts.size() > 3 || parts[0].empty()) return bad("expected pitch[:beats[:velocity]]");
    float beats = 1, velocity = 1;
    if (parts.size() > 1 && (!ParseNumber(parts[1], beats) || beats <= 0)) return bad("beats must be a number above 0");
    if (parts.size() > 2 && (!ParseNumber(parts[2], velocity) || velocity < 0 || velocity > 4))
      return bad("velocity must be a number within 0..4");
    if (parts[0] != "r") {
      std::stringstream cs(parts[0]);
      for (std::string pitch; std::getline(cs, pitch, '+');) {
        float freq = 0;
        // "x" is tested first because it keeps a frequency of 0, the value NoteFrequency uses for
        // a name it can't read.
        if (pitch != "x" && (freq = NoteFrequency(pitch)) <= 0)
          return bad("\"" + pitch + "\" is not a note (C4, F#3, Bb5), \"x\" or \"r\"");
        // The gate shortens only how long the note is held; the next one still starts after the
        // full beats.
        out.push_back({at, beats * beat * gate, freq, velocity});
      }
    }
    at += beats * beat;
  }
  // Reached by a text of nothing but rests and bar lines.
  if (out.empty()) {
    error = "the sequence has no note";
    return false;
  }
  return true;
}

void Envelope::Read(Fields& f) {
  OnlyKnown(f, {"shape", "attack", "decay", "sustain", "release"});
  f("shape", shape);
  f("attack", attack);
  f("decay", decay);
  f("sustain", sustain);
  f("release", release);
  InRange(f, "attack", attack, 0, 10);
  InRange(f, "decay", decay, 0, 10);
  InRange(f, "sustain", sustain, 0, 1);
  InRange(f, "release", release, 0, 10);
  // Attack and release may be 0 for either shape, but an exp envelope lasts its attack and decay,
  // so it needs some decay.
  if (shape == EnvelopeShape::Exp && decay <= 0) Fault(f, "decay", "an exp envelope needs a decay above 0");
}

void Filter::Read(Fields& f) {
  OnlyKnown(f, {"type", "freq", "q"});
  f("type", type);
  ReadSweep(f, "freq", freq, 10, 20000);
  f("q", q);
  InRange(f, "q", q, 0.1f, 50);
}

void Formant::Read(Fields& f) {
  OnlyKnown(f, {"freq", "q", "gain"});
  ReadSweep(f, "freq", freq, 50, 10000);
  f("q", q);
  f("gain", gain);
  InRange(f, "q", q, 0.5f, 50);
  InRange(f, "gain", gain, 0, 4);
}

void Wobble::Read(Fields& f) {
  OnlyKnown(f, {"rate", "depth"});
  f("rate", rate);
  f("depth", depth);
  InRange(f, "rate", rate, 0, 100);
  InRange(f, "depth", depth, 0, 24);
}

// A gap, gain or pitch factor of exactly 0 is refused, hence Above rather than InRange.
void Repeat::Read(Fields& f) {
  OnlyKnown(f, {"count", "every", "gain", "pitch"});
  f("count", count);
  f("every", every);
  f("gain", gain);
  f("pitch", pitch);
  if (count < 1 || count > 256) Fault(f, "count", "must be within 1..256");
  Above(f, "every", every, 0, 30);
  Above(f, "gain", gain, 0, 4);
  Above(f, "pitch", pitch, 0, 4);
}

void Echo::Read(Fields& f) {
  OnlyKnown(f, {"delay", "feedback", "mix", "damp"});
  f("delay", delay);
  f("feedback", feedback);
  f("mix", mix);
  f("damp", damp);
  InRange(f, "delay", delay, 0.005f, 2);
  // The limit stays short of 1, where an echo would repeat without fading.
  InRange(f, "feedback", feedback, 0, 0.95f);
  InRange(f, "mix", mix, 0, 1);
  InRange(f, "damp", damp, 0, 1);
}

void Reverb::Read(Fields& f) {
  OnlyKnown(f, {"time", "mix", "damp"});
  f("time", time);
  f("mix", mix);
  f("damp", damp);
  InRange(f, "time", time, 0.05f, 10);
  InRange(f, "mix", mix, 0, 1);
  InRange(f, "damp", damp, 0, 0.99f);
}

// Reads all the fields first, since the checks at the end compare them with each other: notes, an
// exp envelope and length each have a say in how long the layer lasts.
void Layer::Read(Fields& f) {
  OnlyKnown(f, {"wave", "freq", "sweepTime", "bend", "duty", "start", "length", "volume", "envelope", "filters",
                "formants", "drive", "vibrato", "tremolo", "jitter", "notes", "tempo", "gate", "repeat", "seed"});
  f("wave", wave);
  ReadSweep(f, "freq", freq, 1, 20000);
  f("sweepTime", sweepTime);
  f("bend", bend);
  f("duty", duty);
  f("start", start);
  f("length", length);
  f("volume", volume);
  f("envelope", envelope);
  f("filters", filters);
  f("formants", formants);
  f("drive", drive);
  f("vibrato", vibrato);
  f("tremolo", tremolo);
  f("jitter", jitter);
  f("notes", notes);
  f("tempo", tempo);
  f("gate", gate);
  f("repeat", repeat);
  f("seed", seed);
  InRange(f, "sweepTime", sweepTime, 0, 30);
  InRange(f, "bend", bend, -60, 60);
  InRange(f, "duty", duty, 0.01f, 0.99f);
  InRange(f, "start", start, 0, 60);
  InRange(f, "length", length, 0, 60);
  InRange(f, "volume", volume, 0, 4);
  InRange(f, "drive", drive, 0, 50);
  InRange(f, "jitter", jitter, 0, 12);
  Above(f, "tempo", tempo, 10, 600);
  Above(f, "gate", gate, 0, 1);
  // Wobble::Read accepts depths up to 24, so the tighter limit for a tremolo has to be applied
  // here.
  if (tremolo.depth > 1) Fault(f, "tremolo/depth", "a tremolo depth is a share of the volume, within 0..1");

  if (!notes.empty()) {
    // Has tells a length the designer wrote from the member's default, so only a written one is at
    // fault.
    if (f.Has("length")) Fault(f, "length", "a layer with notes takes its length from them");
    std::string error;
    // Parsed here, so that a bad note is reported at load; the notes end up in sequence with their
    // times in seconds.
    if (!ParseNotes(notes, tempo, gate, sequence, error)) Fault(f, "notes", error);
  } else if (f.Has("tempo") || f.Has("gate")) {
    Fault(f, f.Has("tempo") ? "tempo" : "gate", "only a layer with notes has a tempo or a gate");
  }
  if (envelope.shape == EnvelopeShape::Exp) {
    if (f.Has("length")) Fault(f, "length", "an exp envelope lasts its attack and decay; leave the length out");
  } else if (notes.empty() && length <= 0) {
    Fault(f, "length", "an ADSR layer without notes needs a length above 0 (how long it holds)");
  }
}

void Recipe::Read(Fields& f) {
  OnlyKnown(f, {"type", "name", "rate", "length", "loop", "peak", "layers", "drive", "echo", "reverb"});
  f("rate", rate);
  f("length", length);
  f("loop", loop);
  f("peak", peak);
  f.Required("layers", layers);
  f("drive", drive);
  // The presence is kept apart because the echo and reverb members exist with their values whether
  // or not the recipe names them.
  hasEcho = f.Has("echo");
  f("echo", echo);
  hasReverb = f.Has("reverb");
  f("reverb", reverb);
  if (rate != 22050 && rate != 44100) Fault(f, "rate", "must be 22050 or 44100");
  InRange(f, "length", length, 0, 30);
  Above(f, "peak", peak, 0, 1);
  InRange(f, "drive", drive, 0, 50);
  // Only a list that is there but empty is reported here; a missing one is left to Required above.
  if (f.Has("layers") && layers.empty()) Fault(f, "layers", "a recipe needs at least one layer");
  if (loop && length <= 0) Fault(f, "length", "a looping recipe needs its length (the loop's period)");
}

// Compares error counts instead of asking for none, because the context may already hold errors
// from elsewhere in the file.
bool ReadRecipe(Fields& f, Recipe& out) {
  const size_t before = f.Context().errors.size();
  out.Read(f);
  return f.Context().errors.size() == before;
}

}  // namespace synth

void SoundRecipe::Read(Fields& f) {
  auto recipe = std::make_shared<synth::Recipe>();
  // The bounds and silence checks below see only a recipe whose fields have all passed. Any return
  // before SetLater leaves the clip's sound as it was.
  if (!synth::ReadRecipe(f, *recipe)) return;
  if (const std::string problem = synth::BoundsProblem(*recipe); !problem.empty()) return f.Error(problem);
  if (synth::Silent(*recipe)) return f.Error("the recipe renders silence");
  // Rendering waits for the first use: loading the packs at start-up only reads them.
  const std::string where = f.Context().file + ": " + (f.Pointer().empty() ? "/" : f.Pointer());
  // Lets length() answer without rendering; 0 stands for a length only the rendering tells.
  const size_t count = synth::SampleCount(*recipe);
  const int rate = recipe->rate;
  // The function is kept in this clip's own later_, which ties it to the object it captures. The
  // recipe is shared because a std::function must be copyable, and where is copied since the
  // Fields may be gone by the time the sound is made.
  SetLater(
      [this, recipe, where] {
        std::vector<float> samples = synth::Render(*recipe);
        if (samples.empty()) LogError(where, ": the sound \"", name, "\" renders silence; it plays nothing");
        return samples;
      },
      count, rate);
}

LONGSHOT_ASSET(SoundRecipe);

}  // namespace eng
