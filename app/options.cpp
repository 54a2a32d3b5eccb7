#include "options.h"

#include <cstdlib>
#include <cstring>

namespace {
bool ToInt(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && end != s;
}
bool ToFloat(const char* s, float& out) {
  char* end = nullptr;
  out = std::strtof(s, &end);
  return end && *end == '\0' && end != s;
}
}  // namespace

const char* UsageText() {
  return "Usage: longshot [options]\n"
         "\n"
         "  --headless            run without a window, GL or sound\n"
         "  --frames N            headless: run N frames, then print a JSON summary and exit\n"
         "  --scene NAME          start with scene NAME instead of Main\n"
         "  --screenshot FILE     render offscreen and write a PNG after --after seconds\n"
         "  --after SECONDS       game seconds to run before the screenshot (default 1)\n"
         "  --size WxH            window or screenshot size (default 1280x720)\n"
         "  --profile DIR         keep progress in DIR instead of the per-user data folder\n"
         "  --data DIR            read designer data (scenes, templates, assets) from DIR\n"
         "  --seed S              seed the random service (runs with a seed repeat exactly)\n"
         "  --version             print the version\n"
         "  --help                print this help\n";
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    long n = 0;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      if (!ToInt(v, n) || n < 0) return error = "--frames needs a whole number of frames, got " + std::string(v), false;
      o.frames = int(n);
    } else if (a == "--profile") {
      const char* v = value("--profile");
      if (!v) return false;
      o.profile = v;
    } else if (a == "--data") {
      const char* v = value("--data");
      if (!v) return false;
      o.data = v;
    } else if (a == "--seed") {
      const char* v = value("--seed");
      if (!v) return false;
      if (!ToInt(v, n) || n < 0) return error = "--seed needs a non-negative integer, got " + std::string(v), false;
      o.seed = unsigned(n);
    } else if (a == "--scene") {
      const char* v = value("--scene");
      if (!v) return false;
      o.scene = v;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--after") {
      const char* v = value("--after");
      if (!v) return false;
      if (!ToFloat(v, o.after) || o.after < 0) return error = "--after needs seconds, got " + std::string(v), false;
    } else if (a == "--size") {
      const char* v = value("--size");
      if (!v) return false;
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192)
        return error = "--size needs WIDTHxHEIGHT, got " + std::string(v), false;
      o.width = w;
      o.height = h;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}
