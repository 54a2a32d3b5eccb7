// SDL window, GL context, event pump, pause handling and frame pacing (haptics: vibration.cpp).
#include "engine/platform/platform.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <thread>

#include "engine/core/log.h"

namespace eng {
namespace {

// Runs the window, the GL context and the frame loop's outer steps on top of SDL, or only the
// state behind them in headless mode. Init sets up one Platform and publishes it through
// gInstance. BeginFrame then turns SDL and injected events into Input calls, size changes and
// pause flags, WaitForNextFrame paces the loop and returns the time step, and Present swaps. The
// sizes live in gScreen, which the Screen functions read and UpdateSizes refreshes, so pointer
// positions are converted with the latest sizes. Shutdown undoes Init and may be followed by
// another Init.
Platform* gInstance = nullptr;

// Starts with usable sizes, so the Screen functions never divide by zero or return an empty area
// before Init has run. The drawable is counted in pixels, the window in the desktop's points, and
// dpi is the ratio between them.
struct ScreenState {
  int drawableWidth = 1280, drawableHeight = 720;
  PixelRect area{0, 0, 1280, 720};  // the game area in the drawable
  int windowWidth = 1280, windowHeight = 720;
  float dpi = 1;
  SafeInsets insets;
  int bannerHeight = 0;
};
ScreenState gScreen;  // the one screen the game is shown on
bool gCursorVisible = true;  // what the game wants; SDL is told whenever its video runs

// SDL finger ids are large and per device; the game sees small ids from 1 up (0 is the mouse).
std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> gFingers;

// Finds the small id of a finger, or gives a new finger the lowest free one: with 1 and 3 in use
// the next is 2. With create false an unknown finger yields -1, which is how moves and lifts of a
// finger that was never let in are dropped.
int MapFinger(SDL_TouchID device, SDL_FingerID finger, bool create) {
  auto key = std::make_pair(device, finger);
  if (auto it = gFingers.find(key); it != gFingers.end()) return it->second;
  if (!create) return -1;
  int id = 1;
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (const auto& [k, v] : gFingers)
      if (v == id) taken = true;
    if (!taken) break;
  }
  gFingers[key] = id;
  return id;
}

// Keys outside this list give nullopt and never reach Input. Android's back key arrives as Escape,
// so the game handles both in one place.
std::optional<Key> MapKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    case SDLK_F1: return Key::F1;
    case SDLK_F12: return Key::F12;
    default: return std::nullopt;
  }
}

// Face buttons are named by their place on the pad, not by their letter. The triggers are missing
// here because SDL reports them as axes; Input makes button presses of them.
std::optional<PadButton> MapPadButton(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::Right;
    default: return std::nullopt;
  }
}

using Clock = std::chrono::steady_clock;
// The steady clock does not jump when the system time is set, but its starting point is arbitrary,
// so only differences between two readings mean anything.
uint64_t NowNanos() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

}  // namespace

namespace Screen {
// Gives the largest centred area whose shape stays between the two aspect limits. If the widest
// aspect were 2, a 3000x1000 drawable would get a 2000x1000 area at x 500, with a bar of 500 on
// each side. Sizes below 1 are raised first, so the division holds and the result is never empty.
PixelRect FitGameArea(int dw, int dh) {
  dw = std::max(1, dw), dh = std::max(1, dh);
  const double aspect = double(dw) / double(dh);
  int w = dw, h = dh;
  if (aspect < kNarrowestAspect) h = std::max(1, int(std::lround(double(dw) / kNarrowestAspect)));
  else if (aspect > kWidestAspect) w = std::max(1, int(std::lround(double(dh) * kWidestAspect)));
  // Integer halves: when an odd number of pixels is left over, the far side's bar is one pixel
  // wider.
  return {(dw - w) / 2, (dh - h) / 2, w, h};
}
int width() { return gScreen.area.width; }
int height() { return gScreen.area.height; }
int drawableWidth() { return gScreen.drawableWidth; }
int drawableHeight() { return gScreen.drawableHeight; }
PixelRect gameArea() { return gScreen.area; }
// Writes out even when the point lies in a bar, because callers still need a position for a drag
// that leaves the area. The result then has negative or too large coordinates. Points exactly on
// the border count as inside.
bool DrawableToGame(Vec2 p, Vec2& out) {
  const PixelRect& a = gScreen.area;
  out = p - Vec2{float(a.x), float(a.y)};
  return out.x >= 0 && out.y >= 0 && out.x <= float(a.width) && out.y <= float(a.height);
}
int windowWidth() { return gScreen.windowWidth; }
int windowHeight() { return gScreen.windowHeight; }
float dpiScale() { return gScreen.dpi; }
// Makes the whole drawable the game area, without bars. The window size is derived by rounding:
// 1000 pixels at a scale of 1.5 are 667 points. A scale of zero or less is taken as 1.
void SetSize(int width, int height, float dpiScale) {
  if (dpiScale <= 0) dpiScale = 1;
  gScreen.drawableWidth = std::max(1, width);
  gScreen.drawableHeight = std::max(1, height);
  gScreen.area = {0, 0, gScreen.drawableWidth, gScreen.drawableHeight};
  gScreen.dpi = dpiScale;
  gScreen.windowWidth = std::max(1, int(float(gScreen.drawableWidth) / dpiScale + 0.5f));
  gScreen.windowHeight = std::max(1, int(float(gScreen.drawableHeight) / dpiScale + 0.5f));
}
// SetSize has to run first: it resets the area to the full drawable and clamps the sizes that the
// fit is then computed from.
void SetDrawableSize(int dw, int dh, float dpiScale) {
  SetSize(dw, dh, dpiScale);
  gScreen.area = FitGameArea(gScreen.drawableWidth, gScreen.drawableHeight);
}
// Measured from the game area's lower left corner, not the drawable's, and y grows upwards, so the
// bottom inset becomes y. A 1280x720 area with insets of 50 left and right, 30 top and 20 bottom
// gives 50, 20, 1180x670. Insets larger than the area still leave one pixel.
PixelRect safeArea() {
  const PixelRect& a = gScreen.area;
  const SafeInsets& in = gScreen.insets;
  const int left = std::min(in.left, a.width - 1), bottom = std::min(in.bottom, a.height - 1);
  return {left, bottom, std::max(1, a.width - left - in.right), std::max(1, a.height - bottom - in.top)};
}
SafeInsets safeInsets() { return gScreen.insets; }
void SetSafeInsets(SafeInsets in) {
  gScreen.insets = {std::max(0, in.left), std::max(0, in.top), std::max(0, in.right), std::max(0, in.bottom)};
}
// Limited on reading, not on setting: at least one row is left for the content, and a window that
// grows again gets back the full height asked for.
int bannerHeight() { return std::min(gScreen.bannerHeight, safeArea().height - 1); }
void SetBannerHeight(int pixels) { gScreen.bannerHeight = std::max(0, pixels); }
PixelRect bannerArea() {
  const PixelRect safe = safeArea();
  return {safe.x, safe.y, safe.width, std::max(0, bannerHeight())};
}
// The banner sits at the bottom of the safe area, so the content moves up by its height and
// shrinks by the same: a safe area at y 20, 670 high, with a banner of 100 leaves y 120 and height
// 570.
PixelRect contentArea() {
  PixelRect r = safeArea();
  const int banner = std::max(0, bannerHeight());
  r.y += banner, r.height -= banner;
  return r;
}
}  // namespace Screen

namespace Cursor {
// May be called before the video is up: the wish is stored, and Init passes it to SDL once the
// window exists.
void SetVisible(bool visible) {
  gCursorVisible = visible;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
bool visible() { return gCursorVisible; }
}  // namespace Cursor

Platform::Platform() = default;
Platform::~Platform() { Shutdown(); }
Platform* Platform::Instance() { return gInstance; }

// A remembered place is used only while its title bar's corner is on a display that is still
// there: a monitor unplugged since must not leave the window out of sight.
static bool OnADisplay(int x, int y, int width, int height) {
  // A window smaller than 64 on one side is tested with that side's length. On a 1920 wide display
  // at 0, a wide window may start at x 1856 at most.
  const int grab = std::min(64, std::min(width, height));
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(d, &b) != 0) continue;
    if (x >= b.x && y >= b.y && x + grab <= b.x + b.w && y + grab <= b.y + b.h) return true;
  }
  return false;
}

// Tries desktop GL before GLES, and each with the requested multisampling before none. On success
// window_ and glContext_ are both set; on failure both are null, since a window whose context
// failed is destroyed before the next attempt.
bool Platform::CreateContext() {
  struct Attempt {
    bool gles;
    int samples;
  };
  const int msaa = config_.msaaSamples;
  const Attempt attempts[] = {{false, msaa}, {false, 0}, {true, msaa}, {true, 0}};
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  for (const Attempt& a : attempts) {
    // With no multisampling requested, the second and fourth attempts would repeat the first and
    // third, so they are skipped.
    if (a.samples == 0 && msaa == 0 && &a != &attempts[0] && &a != &attempts[2]) continue;
    if (config_.forceGLES && !a.gles) continue;
    // The attributes are global in SDL and would otherwise carry over from the attempt before.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // sprite masks
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.samples);
    // The pixel format is chosen with the window, so each attempt gets a window of its own.
    int x = int(SDL_WINDOWPOS_CENTERED), y = int(SDL_WINDOWPOS_CENTERED);
    if (config_.positioned && OnADisplay(config_.x, config_.y, config_.width, config_.height)) x = config_.x, y = config_.y;
    window_ = SDL_CreateWindow(config_.title.c_str(), x, y, config_.width, config_.height, flags);
    if (!window_) {
      LogDebug("platform: window (", a.gles ? "GLES 3.0" : "GL 3.3 core", ", msaa ", a.samples, ") failed: ", SDL_GetError());
      continue;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (glContext_) {
      gles_ = a.gles;
      LogInfo("platform: ", a.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core", " context, msaa ", a.samples, ", ",
              config_.width, "x", config_.height);
      return true;
    }
    LogDebug("platform: GL context (", a.gles ? "GLES 3.0" : "GL 3.3 core", ", msaa ", a.samples, ") failed: ", SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  return false;
}

bool Platform::Init(const PlatformConfig& config) {
  // A second Init on the same object first releases what the earlier one held, while the old
  // members still describe it.
  Shutdown();
  config_ = config;
  quit_ = paused_ = focusLost_ = minimized_ = background_ = mouseDown_ = fullscreen_ = false;
  injected_.clear();
  presentCount_ = 0;
  lastFrameTicks_ = 0;
  // Headless starts no SDL video and has no window: sizes come straight from the config, and a
  // refresh rate of 0 means there is no display to wait for.
  if (config_.mode == PlatformMode::Headless) {
    Screen::SetDrawableSize(config_.width, config_.height, 1);
    refreshRate_ = 0;
    initialized_ = true;
    gInstance = this;
    return true;
  }

  // The hints come before SDL_InitSubSystem; the video driver in particular is picked there and
  // cannot be changed afterwards.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a touch, not also a mouse
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // and the mouse is finger 0 through our own path
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (config_.mode == PlatformMode::Offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    LogError("platform: SDL video failed to start: ", SDL_GetError());
    return false;
  }
  sdlVideo_ = true;
  // A missing controller subsystem is only logged. The code that shuts down therefore asks
  // SDL_WasInit before quitting it.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    LogDebug("platform: no game controller support: ", SDL_GetError());

  if (!CreateContext()) {
    LogError("platform: no OpenGL 3.3 core or OpenGL ES 3.0 context could be created: ", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    sdlVideo_ = false;
    return false;
  }
  SDL_GL_MakeCurrent(window_, glContext_);
  if (SDL_GL_SetSwapInterval(config_.vsync ? 1 : 0) != 0 && config_.vsync)
    LogDebug("platform: vsync unavailable: ", SDL_GetError());
  // Runs while initialized_ is still false, so the first measurement fills gScreen without
  // reporting a resize.
  UpdateSizes();
  UpdateRefreshRate();
  SDL_ShowCursor(gCursorVisible ? SDL_ENABLE : SDL_DISABLE);  // hidden before the window opened
  initialized_ = true;
  gInstance = this;
  return true;
}

// Each step clears what it released, so a second call, such as the destructor's after an explicit
// one, finds nothing left to do. The order matters: controllers close before their subsystem
// quits, and the context goes before its window.
void Platform::Shutdown() {
  if (gInstance == this) gInstance = nullptr;
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  controllers_.clear();
  if (glContext_) {
    // Listeners run while the context still exists, the last moment at which they can delete their
    // GL objects.
    contextDestroying.Invoke();
    SDL_GL_DeleteContext(glContext_);
  }
  glContext_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (sdlVideo_) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    sdlVideo_ = false;
  }
  gFingers.clear();
  initialized_ = false;
}

// Reads both sizes back from SDL, as a window of 1280 points may have 2560 pixels, which gives a
// dpi of 2.
void Platform::UpdateSizes() {
  if (!window_) return;
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (dw <= 0 || dh <= 0) dw = ww, dh = wh;
  const PixelRect before = Screen::gameArea();
  // The scale of 1 is a placeholder: it makes the window size equal to the drawable's, and the
  // next lines replace both with the measured values.
  Screen::SetDrawableSize(dw, dh, 1);
  gScreen.windowWidth = std::max(1, ww);
  gScreen.windowHeight = std::max(1, wh);
  gScreen.dpi = float(gScreen.drawableWidth) / float(gScreen.windowWidth);
  const PixelRect& area = gScreen.area;
  // Listeners hear of the game area's size, not the window's. A window that is widened beyond the
  // widest aspect only gets broader bars, and nothing is sent.
  if (initialized_ && (area.width != before.width || area.height != before.height)) resized.Invoke(area.width, area.height);
}

// Leaves 0 when the rate is unknown, which WaitForNextFrame takes as a reason to pace frames
// itself.
void Platform::UpdateRefreshRate() {
  refreshRate_ = 0;
  if (!window_) return;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) refreshRate_ = std::max(0, mode.refresh_rate);
}

// Acts only on a change, so BeginFrame can call it every frame. paused_ is set before anyone is
// told, and the world hears of it before the listeners of pauseChanged.
void Platform::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  LogInfo(paused ? "platform: paused" : "platform: resumed");
  lastFrameTicks_ = 0;  // the time spent away is not game time
  if (World::Exists()) World::Current().SendApplicationPause(paused);
  pauseChanged.Invoke(paused);
}

// raw must point to an SDL_Event. Focus, minimise and background events only set flags here;
// BeginFrame weighs them together once the queue is empty, so a quick loss and return of focus
// within one frame causes no pause.
void Platform::HandleEvent(const void* raw) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  // Window points to drawable pixels, flipped so that y grows upwards, then into the game area.
  auto fromWindow = [](float x, float y) {
    // With a 1280x720 window on a 2560x1440 drawable without bars, a mouse at 100, 50 becomes 200,
    // 1340.
    const float sx = float(gScreen.drawableWidth) / float(gScreen.windowWidth);
    const float sy = float(gScreen.drawableHeight) / float(gScreen.windowHeight);
    Vec2 game;
    const bool inside = Screen::DrawableToGame({x * sx, float(gScreen.drawableHeight) - y * sy}, game);
    return std::make_pair(game, inside);
  };
  auto fromNormalised = [](float x, float y) {
    Vec2 game;
    // SDL gives finger positions as fractions of the window, so no window size is needed: y 0.25
    // on a 1440 high drawable becomes 1080.
    const bool inside = Screen::DrawableToGame({x * float(gScreen.drawableWidth), (1.0f - y) * float(gScreen.drawableHeight)}, game);
    return std::make_pair(game, inside);
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      background_ = true;
      break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateSizes(); break;
        // When the config does not ask for a pause, losing focus leaves the flag false and the
        // game runs on.
        case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = config_.pauseOnFocusLoss; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: UpdateRefreshRate(); break;
        case SDL_WINDOWEVENT_CLOSE: quit_ = true; break;
        default: break;
      }
      break;
    case SDL_DISPLAYEVENT: UpdateRefreshRate(); break;
    case SDL_FINGERDOWN: {
      // A finger that lands in a bar is no touch of the game, nor are its moves and lift.
      const auto [at, inside] = fromNormalised(e.tfinger.x, e.tfinger.y);
      if (inside) Input::InjectTouch(MapFinger(e.tfinger.touchId, e.tfinger.fingerId, true), TouchPhase::Began, at);
      break;
    }
    case SDL_FINGERMOTION:
      if (int id = MapFinger(e.tfinger.touchId, e.tfinger.fingerId, false); id > 0)
        Input::InjectTouch(id, TouchPhase::Moved, fromNormalised(e.tfinger.x, e.tfinger.y).first);
      break;
    case SDL_FINGERUP:
      if (int id = MapFinger(e.tfinger.touchId, e.tfinger.fingerId, false); id > 0) {
        // The lift is delivered even when it happens over a bar; otherwise the touch would stay
        // down in the game.
        Input::InjectTouch(id, TouchPhase::Ended, fromNormalised(e.tfinger.x, e.tfinger.y).first);
        // Frees the small id at once. If a new finger takes it in the same frame, Input holds its
        // Began back until the old touch has gone.
        gFingers.erase({e.tfinger.touchId, e.tfinger.fingerId});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Events SDL makes up from touches are ignored, as the finger events already cover them.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        const auto [at, inside] = fromWindow(float(e.button.x), float(e.button.y));
        // Remembers whether the press reached the game, so that a release is passed on only for a
        // press that was.
        mouseDown_ = inside;
        if (inside) Input::InjectMouseDown(at);
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        Input::InjectMouseUp(fromWindow(float(e.button.x), float(e.button.y)).first);
      }
      break;
    case SDL_MOUSEMOTION:
      // Sent with or without a button down: Input turns it into a move when touch 0 exists and
      // into a plain pointer position otherwise.
      if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectMouseMove(fromWindow(float(e.motion.x), float(e.motion.y)).first);
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which != SDL_TOUCH_MOUSEID) Input::InjectScroll(Vec2{e.wheel.preciseX, e.wheel.preciseY});
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // The desktop's fullscreen keys belong to the window, not to the game.
      if (e.type == SDL_KEYDOWN && !e.key.repeat &&
          (e.key.keysym.sym == SDLK_F11 ||
           ((e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT)))) {
        // Leaving the switch here keeps the press from the game. The key-up of Return still goes
        // to Input, which reports no release for a key it does not hold.
        SetFullscreen(!fullscreen_);
        break;
      }
      if (!e.key.repeat)
        if (auto k = MapKey(e.key.keysym.sym)) Input::InjectKey(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (auto b = MapPadButton(e.cbutton.button)) Input::InjectPadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      // SDL's sticks read y down; ours read y up like the game area.
      const float v = std::max(float(e.caxis.value) / 32767.0f, -1.0f);
      // v lies between -1 and 1 here: SDL's range reaches one step further down, and -32768 would
      // fall just below -1 without the clamp.
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: Input::InjectPadAxis(PadAxis::LeftX, v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: Input::InjectPadAxis(PadAxis::LeftY, -v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: Input::InjectPadAxis(PadAxis::RightX, v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: Input::InjectPadAxis(PadAxis::RightY, -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Input::InjectPadAxis(PadAxis::LeftTrigger, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::InjectPadAxis(PadAxis::RightTrigger, v); break;
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (size_t i = 0; i < controllers_.size(); ++i) {
        auto* c = static_cast<SDL_GameController*>(controllers_[i]);
        // On removal SDL names the controller by its instance id, while on arrival the same field
        // is a device index, so the open controllers are searched for a match.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == e.cdevice.which) {
          SDL_GameControllerClose(c);
          controllers_.erase(controllers_.begin() + long(i));
          break;
        }
      }
      break;
    default:
      break;
  }
}

// The zero sizes mark the entry as a system event; ApplyInjected tells the two kinds apart by the
// width.
void Platform::InjectSystemEvent(SystemEvent e) { injected_.push_back({e, 0, 0}); }

void Platform::InjectResize(int width, int height) {
  // The event value is only a filler. The lower bound of 16 also guarantees a width above 0,
  // without which the entry would be read as a loss of focus.
  injected_.push_back({SystemEvent::FocusLost, std::max(16, width), std::max(16, height)});
}

void Platform::ApplyInjected() {
  std::vector<Injected> events;
  // Taking the list first lets a resize listener inject more events while the loop runs; those
  // wait for the next frame.
  events.swap(injected_);
  for (const Injected& in : events) {
    if (in.width > 0) {
      if (window_) {
        SDL_SetWindowSize(window_, in.width, in.height);
        UpdateSizes();
      } else {
        // Without a window there is nothing for SDL to resize, so the size is set directly and
        // reported under the same rule as in UpdateSizes.
        const PixelRect before = Screen::gameArea();
        Screen::SetDrawableSize(in.width, in.height, 1);
        const PixelRect& area = Screen::gameArea();
        if (area.width != before.width || area.height != before.height) resized.Invoke(area.width, area.height);
      }
      continue;
    }
    switch (in.event) {
      case SystemEvent::FocusLost: focusLost_ = config_.pauseOnFocusLoss; break;
      case SystemEvent::FocusGained: focusLost_ = false; break;
      case SystemEvent::EnterBackground: background_ = true; break;
      case SystemEvent::EnterForeground: background_ = false; break;
    }
  }
}

// The order is part of the contract: events are gathered first, then the pause state is settled,
// and Input::Update comes last so that this frame already sees what was just queued.
void Platform::BeginFrame() {
  if (sdlVideo_) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e);
  }
  ApplyInjected();
  // One remaining reason keeps the game paused: a window that is restored but has not regained
  // focus stays paused if the config pauses on focus loss.
  SetPaused(focusLost_ || minimized_ || background_);
  if (World::Exists()) World::Current().displayRefreshRate = refreshRate_;
  Input::Update();
}

// Returns the step in seconds for the coming frame: 0 while paused, otherwise at most 0.1.
float Platform::WaitForNextFrame() {
  const uint64_t now = NowNanos();
  if (paused_) {
    // Nothing is drawn that anyone sees: sleep long and keep the game clock still.
    if (config_.mode == PlatformMode::Window) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lastFrameTicks_ = 0;
    return 0;
  }
  const int target = World::Exists() ? World::Current().targetFrameRate : 60;
  // The swap itself does the waiting when the target is at or above the display's rate. A target
  // of 120 on a 60 Hz display is left to vsync, while 30 on the same display needs the sleep
  // below.
  const bool vsyncPaces = config_.vsync && HasGL() && refreshRate_ > 0 && target >= refreshRate_;
  // The first frame, or the first after a pause, has no earlier time to measure from, so it gets
  // the nominal step, 1/60 s for a target of 60.
  if (lastFrameTicks_ == 0) {
    lastFrameTicks_ = now;
    return target > 0 ? 1.0f / float(target) : 1.0f / 60.0f;
  }
  uint64_t t = now;
  if (target > 0 && !vsyncPaces && config_.mode != PlatformMode::Headless) {
    // About 16.67 million nanoseconds at 60. With 10 ms left until due, the thread sleeps 8.5 ms
    // and yields through the rest.
    const uint64_t frame = uint64_t(1e9 / double(target));
    const uint64_t due = lastFrameTicks_ + frame;
    // Sleep the bulk, then spin the last stretch: sleep granularity is too coarse for 60 Hz.
    if (due > t + 2'000'000) std::this_thread::sleep_for(std::chrono::nanoseconds(due - t - 1'500'000));
    while ((t = NowNanos()) < due) std::this_thread::yield();
  }
  const float dt = float(double(t - lastFrameTicks_) * 1e-9);
  // Takes the real time, not the due time, so a late frame is not made up for by shorter ones
  // after it.
  lastFrameTicks_ = t;
  // After a stall of 2 s the game advances by 0.1 s and the rest is dropped, which spares it one
  // huge step.
  return std::min(dt, 0.1f);
}

// In fullscreen it returns the place saved on entering, so what the caller stores is the window to
// return to. False means there is no place to give and out should not be used.
bool Platform::WindowPlacement(PixelRect& out) const {
  if (!window_) return false;
  if (fullscreen_) {
    out = windowed_;
    return windowed_.width > 0;
  }
  SDL_GetWindowPosition(window_, &out.x, &out.y);
  SDL_GetWindowSize(window_, &out.width, &out.height);
  return true;
}

bool Platform::SetFullscreen(bool fullscreen) {
  if (!window_) return false;
  if (fullscreen == fullscreen_) return true;
  // Has to come before fullscreen_ changes; afterwards WindowPlacement would only hand back the
  // saved place instead of asking SDL.
  if (fullscreen) WindowPlacement(windowed_);
  if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LogWarning("platform: ", fullscreen ? "fullscreen" : "leaving fullscreen", " failed: ", SDL_GetError());
    return false;
  }
  fullscreen_ = fullscreen;
  // Sizes are refreshed at once, so listeners of fullscreenChanged already read the new ones, and
  // any resized call comes before theirs.
  UpdateSizes();
  fullscreenChanged.Invoke(fullscreen);
  return true;
}

void Platform::Present() {
  if (window_ && glContext_) SDL_GL_SwapWindow(window_);
  // Counts frames without a window too, so the number also advances in headless runs.
  ++presentCount_;
}

}  // namespace eng
