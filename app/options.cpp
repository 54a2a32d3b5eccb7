/*
 * Turns the program's arguments into an Options record and refuses values and combinations that
 * cannot work. Parsing has two stages: a loop over the arguments that checks each value by itself,
 * then a row of rules about options that exclude or need one another. The rules come after the
 * loop, so the order of options on the command line does not matter to them. Both stages stop at
 * the first problem, leaving one message in the caller's error string. Several rules recognise an
 * option as given by its field having left its default, so the defaults in Options are part of the
 * logic here.
 */
#include "options.h"

#include "game/data/graphics.h"
#include "game/progression/menu_button.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Accepts text only if strtol consumed all of it: "12" passes, "12x" stops at the x and fails, and
// text without digits fails because end stays at s. Leading blanks and a sign are allowed. A
// number too large for long comes back as the nearest limit of long, not as a failure, so the
// range is the caller's to check. The out value is written even when the result is false.
bool ToInt(const char* s, long& out) {
  char* end = nullptr;
  out = std::strtol(s, &end, 10);
  return end && *end == '\0' && end != s;
}
// The same whole-text test as ToInt, for decimals. strtof also reads words such as "inf" and
// "nan", so a true result does not promise a finite number. The out value is overwritten on
// failure too, which matters where a caller passes a field of Options directly.
bool ToFloat(const char* s, float& out) {
  char* end = nullptr;
  out = std::strtof(s, &end);
  return end && *end == '\0' && end != s;
}
}  // namespace

// Returns a string literal, so the caller must not free it. The defaults quoted in the text
// (1280x720, 300 seconds, 5 seeds and so on) are typed in by hand and not taken from Options; a
// default changed there has to be changed here as well.
const char* UsageText() {
  return "Usage: longshot [options]\n"
         "\n"
         "  --headless            run without a window, GL or sound\n"
         "  --frames N            headless: run N frames, then print a JSON summary and exit\n"
         "  --scene NAME          start with scene NAME instead of Main\n"
         "  --screen NAME         open a screen of the main scene through the menu's tabs: menu, board\n"
         "                        (the merge board), squad (the squad cards), \"card N\" (the panel of\n"
         "                        card N); with --dev the tutorial's refusals are lifted for it\n"
         "  --screenshot FILE     render offscreen and write a PNG after --after seconds\n"
         "  --after SECONDS       game seconds to run before the screenshot (default 1)\n"
         "  --size WxH            window or screenshot size (default 1280x720)\n"
         "  --gles                draw through OpenGL ES 3.0 (the phones' GL) instead of desktop GL 3.3\n"
         "  --screenshot-at WHEN  --autoplay --screenshot FILE: the bot plays offscreen and the picture is\n"
         "                        taken when it comes to WHEN: scope (the last frame before its first\n"
         "                        shot, the scope up on a head) or bulletcam (a bullet camera near its target)\n"
         "  --autostart           start the level without the menu; the squad fights without the sniper;\n"
         "                        prints one JSON line with the result (with --headless: no window;\n"
         "                        with --screenshot: offscreen, a picture --after seconds into the fight)\n"
         "  --autoplay            a bot plays the level through touches (start, aim at heads, shoot,\n"
         "                        finish); one JSON line per attempt (with --headless: no window)\n"
         "  --attempts N          --autoplay: attempts in a row, each reloading the main scene (default 1)\n"
         "  --level INDEX         play the level with this index of the level list (stored as the last level)\n"
         "  --quality Q           graphics quality low, medium or high (stored like the settings screen's)\n"
         "  --max-seconds T       --autostart, --autoplay: game seconds before an attempt is a timeout\n"
         "                        (default 300)\n"
         "  --profile DIR         keep progress in DIR instead of the per-user data folder\n"
         "  --data DIR            read designer data (scenes, templates, assets) from DIR\n"
         "  --seed S              seed the random service (runs with a seed repeat exactly)\n"
         "  --ads fill=F,delay=D,fail=P,reward=R\n"
         "                        the local ad network: fill rate 0..1 (default 0.9), load delay in\n"
         "                        seconds (0.3), show failure rate 0..1 (0); reward=0: the bot leaves\n"
         "                        rewarded offers alone; banner=0: no bottom banner (shown by\n"
         "                        default, never with --promo)\n"
         "  --dev                 the menus' developer actions (money, unlocked units) work\n"
         "  --promo               promotional-level mode (the \"Main AD\" scene) with its pointer hand\n"
         "  --exit-at-menu        exit at the first frame the menu can be pressed; print the milliseconds\n"
         "                        since the process started as one JSON line\n"
         "  --profile-frames      at exit, print to stderr one JSON line {\"frame_profile\": ...}: the mean\n"
         "                        and 99th-percentile milliseconds of each phase of the frame and of\n"
         "                        the whole frame over the run\n"
         "  --safe-area L,T,R,B   simulate a notch and rounded corners: the safe area is the game area\n"
         "                        less these insets in pixels (left, top, right, bottom)\n"
         "  --check-layout        lay out every screen at 1280x720, 2400x1080, 1024x768 and 720x1280,\n"
         "                        each also with a notch (or with --safe-area), and check overlaps, texts\n"
         "                        that do not fit and the safe area; one line per problem and exit 1,\n"
         "                        else one JSON line (with --screenshot DIR: a picture of each screen;\n"
         "                        with --level: that level's screens)\n"
         "  --check-levels        check every level of the list (it loads; every enemy can be seen from a\n"
         "                        helicopter stop; nobody starts in a wall or in the air; cover exits and\n"
         "                        way points stand on ground and can be walked to), then let the bot play\n"
         "                        each level --seeds times from the progress a player would have there; one\n"
         "                        line per problem, one JSON line per level and a summary; exit 1 when a\n"
         "                        check fails or a level is won in fewer than 60 % of its seeds\n"
         "  --seeds N             --check-levels: attempts per level (default 5; 0: the checks only, no play)\n"
         "  --out DIR             --check-levels: where levels.csv and levels.svg go (default: here)\n"
         "  --version             print the version\n"
         "  --help                print this help\n";
}

// Options that are not given keep what the caller had in o, and a repeated option takes its last
// value. After a false result o may be partly filled, because the values before the bad one are
// already stored. The refusals use the comma operator: "return error = text, false" first assigns
// the message, then returns false.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  // Options::seeds starts at 5, so its value cannot tell an explicit "--seeds 5" from no option at
  // all. This flag can, and the rule about --check-levels further down needs to know.
  bool seedsGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Fetches the argument after the current option and moves i onto it, so the loop's own ++i
    // then steps past the value. Call it once per option: a second call would swallow another
    // argument. The next argument is taken whatever it looks like, even if it starts with dashes.
    // With argc 3 and the option at index 2 there is nothing left, so the message is set and null
    // returned.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return argv[++i];
    };
    long n = 0;
    // The plain switches take no value and only set a flag. --help and --version do not end the
    // parsing, so a bad option after them still makes the whole call fail.
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--dev") o.dev = true;
    else if (a == "--promo") o.promo = true;
    else if (a == "--exit-at-menu") o.exitAtMenu = true;
    else if (a == "--profile-frames") o.profileFrames = true;
    else if (a == "--gles") o.gles = true;
    else if (a == "--check-layout") o.checkLayout = true;
    else if (a == "--check-levels") o.checkLevels = true;
    else if (a == "--monkey") {
      const char* v = value("--monkey");
      if (!v) return false;
      // The lower limit of 1 matters later: 0 in Options means no monkey, so "monkey > 0" is the
      // test for the option having been given.
      if (!ToInt(v, n) || n < 1 || n > 100000000) return error = "--monkey needs a whole number of events (1 or more), got " + std::string(v), false;
      o.monkey = n;
    } else if (a == "--seeds") {
      const char* v = value("--seeds");
      if (!v) return false;
      // 0 is valid here and asks for the level checks without any play.
      if (!ToInt(v, n) || n < 0 || n > 1000) return error = "--seeds needs a whole number of seeds (0 to 1000), got " + std::string(v), false;
      o.seeds = int(n);
      seedsGiven = true;
    } else if (a == "--out") {
      const char* v = value("--out");
      if (!v) return false;
      o.out = v;
    }
    else if (a == "--safe-area") {
      const char* v = value("--safe-area");
      if (!v) return false;
      eng::SafeInsets in;
      // Catches a character left over after the fourth number. "0,40,0,20" converts four items and
      // passes; "0,40,0,20x" also fills tail, makes the count 5 and is refused. The character
      // itself is never read.
      char tail = 0;
      if (std::sscanf(v, "%d,%d,%d,%d%c", &in.left, &in.top, &in.right, &in.bottom, &tail) != 4 || in.left < 0 || in.top < 0 ||
          in.right < 0 || in.bottom < 0 || in.left > 8192 || in.top > 8192 || in.right > 8192 || in.bottom > 8192)
        return error = "--safe-area needs four pixel insets LEFT,TOP,RIGHT,BOTTOM (0 or more), got " + std::string(v), false;
      // Stored only after all four insets passed, so a refused value leaves the optional empty.
      // Four zeros still count as a given safe area.
      o.safeArea = in;
    }
    else if (a == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      // Refusing negative numbers keeps -1 free to mean "not given"; the rules below rely on it
      // when they test "frames >= 0", which makes "--frames 0" count as given.
      if (!ToInt(v, n) || n < 0) return error = "--frames needs a whole number of frames, got " + std::string(v), false;
      o.frames = int(n);
    } else if (a == "--autostart") {
      o.autostart = true;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--attempts") {
      const char* v = value("--attempts");
      if (!v) return false;
      if (!ToInt(v, n) || n < 1 || n > 100000) return error = "--attempts needs a whole number of attempts (1 or more), got " + std::string(v), false;
      o.attempts = int(n);
    } else if (a == "--quality") {
      const char* v = value("--quality");
      if (!v) return false;
      game::Quality q;
      if (!game::graphics::QualityNamed(v, q)) return error = "--quality needs low, medium or high, got " + std::string(v), false;
      // Kept as an int and not as the enum, so that -1 in Options can stand for leaving the stored
      // quality alone.
      o.quality = int(q);
    } else if (a == "--level") {
      const char* v = value("--level");
      if (!v) return false;
      if (!ToInt(v, n) || n < 0 || n > 100000) return error = "--level needs a level index (0 or more), got " + std::string(v), false;
      o.level = int(n);
    } else if (a == "--max-seconds") {
      const char* v = value("--max-seconds");
      if (!v) return false;
      // Written as !(x > 0) and not x <= 0 because every comparison with NaN is false: this form
      // refuses "nan", the other would let it through. The upper limit refuses "inf".
      if (!ToFloat(v, o.maxSeconds) || !(o.maxSeconds > 0) || o.maxSeconds > 1e6f)
        return error = "--max-seconds needs a positive number of seconds, got " + std::string(v), false;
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
      // The optional records that a seed was given apart from its value, so seed 0 is a real seed
      // and not the absence of one.
      o.seed = unsigned(n);
    } else if (a == "--ads") {
      const char* v = value("--ads");
      if (!v) return false;
      // Parse is handed the error string, so this branch adds no message of its own.
      if (!game::AdConfig::Parse(v, o.ads, error)) return false;
    } else if (a == "--scene") {
      const char* v = value("--scene");
      if (!v) return false;
      o.scene = v;
    } else if (a == "--screen") {
      const char* v = value("--screen");
      if (!v) return false;
      // The name has to arrive as one argument, so "card 3" needs quotes in a shell; unquoted, the
      // 3 would be read as an unknown option.
      if (!game::IsScreenName(v)) return error = "--screen needs a screen name (menu, board, squad or \"card N\"), got " + std::string(v), false;
      o.screen = v;
    } else if (a == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return false;
      o.screenshot = v;
    } else if (a == "--screenshot-at") {
      const char* v = value("--screenshot-at");
      if (!v) return false;
      if (std::strcmp(v, "scope") != 0 && std::strcmp(v, "bulletcam") != 0)
        return error = "--screenshot-at needs scope or bulletcam, got " + std::string(v), false;
      o.screenshotAt = v;
    } else if (a == "--after") {
      const char* v = value("--after");
      if (!v) return false;
      if (!ToFloat(v, o.after) || o.after < 0) return error = "--after needs seconds, got " + std::string(v), false;
    } else if (a == "--size") {
      const char* v = value("--size");
      if (!v) return false;
      // Locals hold the size until both numbers passed, so a refused --size does not leave half of
      // a new size in Options. Each side must lie between 16 and 8192.
      int w = 0, h = 0;
      if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 || h > 8192)
        return error = "--size needs WIDTHxHEIGHT, got " + std::string(v), false;
      o.width = w;
      o.height = h;
      // Needed because "--size 1280x720" equals the defaults and could not be recognised from
      // width and height.
      o.sizeGiven = true;
    } else {
      // There are no positional arguments: a bare word ends up here just like a misspelt option.
      error = "unknown option " + a;
      return false;
    }
  }
  if (o.profileFrames && (o.checkLayout || o.checkLevels))
    return error = "--profile-frames times the frames of one run; --check-layout and --check-levels run many", false;
  // The scene is compared with its default, so "--scene Main" spelled out is accepted.
  // --screenshot is left out of the test on purpose of use: in this mode it names the folder for
  // the pictures.
  if (o.checkLayout && (o.autostart || o.autoplay || o.headless || !o.screen.empty() || o.frames >= 0 || o.scene != game::scenes::kMain ||
                        !o.profile.empty()))
    return error = "--check-layout visits every screen itself, as a fresh profile sees it; it takes only --data, --safe-area, "
                   "--level, --seed and --screenshot DIR", false;
  // This also settles --check-layout together with --check-levels, which the rule above lets
  // through. o.seed is tested for presence, not value, so "--seed 0" is refused as well.
  if (o.checkLevels && (o.checkLayout || o.autostart || o.autoplay || o.headless || !o.screen.empty() || o.frames >= 0 ||
                        o.scene != game::scenes::kMain || !o.profile.empty() || o.level >= 0 || o.seed || !o.screenshot.empty()))
    return error = "--check-levels plays every level itself, from the progress the bot makes; it takes only --data, --seeds, "
                   "--out and --max-seconds", false;
  if (!o.checkLevels && (seedsGiven || !o.out.empty())) return error = "--seeds and --out go with --check-levels", false;
  if (o.monkey > 0 && (o.autostart || o.autoplay || o.checkLayout || o.checkLevels || o.exitAtMenu || o.frames >= 0 ||
                       !o.screen.empty() || !o.screenshot.empty()))
    return error = "--monkey plays every screen itself; it takes --headless, --seed, --profile, --data, --level, --dev, --ads "
                   "and --size", false;
  // Has to come before the mode name is chosen: from here on at most one of the two is set, so a
  // single name describes the run.
  if (o.autostart && o.autoplay) return error = "--autostart and --autoplay do not go together", false;
  const bool unattended = o.autostart || o.autoplay;
  // Only meaningful when unattended is true; with neither option given it still reads
  // "--autoplay", so use it only behind that test.
  const char* mode = o.autostart ? "--autostart" : "--autoplay";
  // Together with the next rule this ties the options both ways: --screenshot-at needs --autoplay
  // and a file, and --autoplay with a file needs --screenshot-at. "--autoplay --screenshot a.png"
  // passes here, since no moment was named, and is refused by the next rule.
  if (!o.screenshotAt.empty() && (!o.autoplay || o.screenshot.empty() || o.headless))
    return error = "--screenshot-at goes with --autoplay and --screenshot FILE (drawn offscreen, without --headless)", false;
  if (o.autoplay && !o.screenshot.empty() && o.screenshotAt.empty())
    return error = "--autoplay and --screenshot go together only with --screenshot-at", false;
  // Only --autostart needs this test: --autoplay with --screenshot and --headless has already been
  // refused by one of the two rules above.
  if (o.autostart && o.headless && !o.screenshot.empty())
    return error = "--autostart --screenshot draws offscreen; leave out --headless", false;
  if (unattended && !o.screen.empty()) return error = std::string(mode) + " plays from the start screen; --screen does not apply", false;
  if (o.promo && o.autoplay)
    return error = "--promo has no screens between levels and no finish button for the --autoplay bot; use --autostart", false;
  if (o.exitAtMenu && (unattended || o.frames >= 0 || !o.screen.empty()))
    return error = "--exit-at-menu ends at the menu; it does not go with --autostart, --autoplay, --frames or --screen", false;
  if (unattended && o.frames >= 0) return error = std::string(mode) + " runs until its attempts end; --frames does not apply", false;
  return true;
}
