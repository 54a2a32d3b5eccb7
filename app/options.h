#pragma once
#include <optional>
#include <string>

#include "engine/platform/platform.h"
#include "game/names.h"
#include "game/services/ad_service.h"

// The command line of the longshot program.
struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool dev = false;              // --dev: the developer actions of the menus work
  bool promo = false;            // --promo: promotional-level mode and its pointer hand, as if the data said so
  bool exitAtMenu = false;       // --exit-at-menu: exit at the first frame the menu can be pressed
  bool profileFrames = false;    // --profile-frames: each phase's mean and 99th percentile on stderr at exit
  bool gles = false;             // --gles: draw through OpenGL ES 3.0, as a phone does
  bool sizeGiven = false;        // --size was given: it wins over the remembered window size
  int frames = -1;              // headless: frames to run (-1: until the run ends on its own)
  std::string profile;          // data folder override
  std::string data;             // designer-data folder override
  std::optional<unsigned> seed;
  std::string scene = game::scenes::kMain;
  std::string screen;           // a screen of the main scene to open once it is up (--screen)
  std::string screenshot;       // write a PNG after `after` game seconds
  std::string screenshotAt;     // --screenshot-at: with --autoplay, the moment pictured (scope, bulletcam)
  float after = 1.0f;
  int width = 1280, height = 720;
  bool autostart = false;       // start the stored (or --level) level and let the squad fight alone
  int level = -1;               // --level: the level index to store before the main scene loads
  int quality = -1;             // --quality: the graphics quality to store (game::Quality), -1: leave it
  bool autoplay = false;        // the bot plays `attempts` attempts through injected touches
  int attempts = 1;
  float maxSeconds = 300;       // game seconds before an attempt counts as a timeout
  std::optional<eng::SafeInsets> safeArea;  // --safe-area: a simulated notch, game-area pixels
  bool checkLayout = false;     // --check-layout: every screen at every shape, checked
  bool checkLevels = false;     // --check-levels: every level of the list checked, then played by the bot
  int seeds = 5;                // --check-levels: seeds (attempts) the bot plays each level with
  std::string out;              // --check-levels: folder for levels.csv and levels.svg (default: here)
  game::AdConfig ads;           // --ads: how the local ad network behaves
  long monkey = 0;              // --monkey N: random input events to send (0: no monkey)
};

/// Parses argv; false with a message for bad arguments.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();
