#pragma once
// The platform: the window and its GL context, the event pump, the screen size, touch, mouse and
// game controller input, desktop fullscreen, frame pacing and haptics.
//
// Coordinates: every input position is in pixels of the game area (the part of the GL
// framebuffer the game is drawn in, see Screen) with the origin at its BOTTOM-LEFT corner, x
// right, y up, the same as Camera::WorldToScreenPoint. The UI follows the same convention.
//
// Frame order: the Platform is an EngineSystem whose order (SystemOrder::Input) runs its
// BeginFrame (the event pump) before every other system's. A window loop reads:
//
//   Platform platform;
//   platform.Init({PlatformMode::Window, 1280, 720, "Longshot"});
//   world.AddSystem(&platform);
//   while (!platform.QuitRequested()) {
//     world.Step(platform.WaitForNextFrame());   // 0 while paused: game time stands still
//     platform.Present();
//   }
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

struct SDL_Window;

namespace eng {

enum class PlatformMode {
  Window,     // a desktop window (resizable, high-DPI) with a GL context
  Offscreen,  // SDL's offscreen video driver: a GL context without a display (tests, capture)
  Headless,   // no SDL video and no GL: everything runs as data, nothing is drawn
};

struct PlatformConfig {
  PlatformMode mode = PlatformMode::Window;
  int width = 1280;   // window size in screen points (any shape: the game area is fitted inside)
  int height = 720;
  std::string title = "Longshot";
  bool vsync = true;
  int msaaSamples = 4;          // 0 turns multisampling off; dropped when the driver refuses it
  bool pauseOnFocusLoss = true; // desktop: losing the focus pauses like a phone going to the background
  bool forceGLES = false;       // skip desktop GL: run the phones' GLES 3.0 path on a desktop
  // Where the window opens on the desktop (a remembered place); unset, or off every display, it
  // opens centred.
  bool positioned = false;
  int x = 0, y = 0;
};

/// A rectangle of whole pixels, origin bottom-left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

/// Insets from the game area's edges in pixels (a notch, rounded corners, a home bar).
struct SafeInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeInsets&) const = default;
};

/// The size of what is drawn, readable anywhere (headless too). Set by the platform.
///
/// The game is landscape only: it is drawn in a game area inside the window, the whole window
/// when its aspect lies between the two limits below, otherwise the largest centred rectangle
/// of the nearest limit with black bars around it. Everything the game, the UI and the cameras
/// see (width, height, touches, the safe area) is in pixels of that game area.
namespace Screen {
/// The narrowest and the widest aspect (width / height) the game is laid out for: from the
/// 4:3 of a tablet to the 2.4:1 of the tallest phones held sideways. Every screen is designed
/// and checked between these two, so nothing outside them is ever shown.
inline constexpr float kNarrowestAspect = 4.0f / 3.0f;
inline constexpr float kWidestAspect = 2.4f;
/// The game area for a drawable of this size: the largest centred rectangle whose aspect is
/// the drawable's clamped to the limits (the whole drawable when it is inside them).
PixelRect FitGameArea(int drawableWidth, int drawableHeight);

/// Game-area width and height in pixels: the screen the game is laid out on.
int width();
int height();
/// The whole drawable (framebuffer) in pixels, bars included.
int drawableWidth();
int drawableHeight();
/// Where the game area lies in the drawable.
PixelRect gameArea();
/// A drawable point (origin bottom-left) in game-area pixels; false when it lies in a bar.
bool DrawableToGame(Vec2 drawablePoint, Vec2& gamePoint);
/// Window size in screen points; differs from the drawable on high-DPI displays.
int windowWidth();
int windowHeight();
/// Drawable pixels per window point (1 on ordinary displays, 2 on most phones).
float dpiScale();
/// Overrides the game area's size directly, with no bars (tests without a Platform). Window
/// size = size / dpiScale.
void SetSize(int width, int height, float dpiScale = 1);
/// Sets the drawable's size and fits the game area in it, as the platform does.
void SetDrawableSize(int drawableWidth, int drawableHeight, float dpiScale = 1);

/// The part of the game area clear of notches and rounded corners, in game-area pixels: the
/// game area less the insets. A phone's system reports them; on desktop they are simulated
/// (--safe-area) and none by default.
PixelRect safeArea();
SafeInsets safeInsets();
/// Insets in game-area pixels; negative ones count as 0, and the rectangle left keeps at
/// least one pixel.
void SetSafeInsets(SafeInsets insets);

/// The banner's room: while an ad banner is up, a strip this many pixels high along the bottom
/// of the safe area is its own (0: no banner). The UI sets it from the banner it shows.
int bannerHeight();
/// Pixels; negative counts as 0, and the content area above keeps at least one pixel.
void SetBannerHeight(int pixels);
/// The strip the banner fills: the bottom of the safe area, as wide as it and bannerHeight()
/// high (empty, at the safe area's bottom edge, when no banner is up).
PixelRect bannerArea();
/// Where the screens lay their controls out: the safe area less the banner's strip.
PixelRect contentArea();
}  // namespace Screen

class Platform final : public EngineSystem {
 public:
  Platform();
  ~Platform() override;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  /// The platform that was initialised last and not shut down; nullptr when there is none.
  static Platform* Instance();

  /// Opens the window and the GL context (3.3 core, else GLES 3.0); headless opens nothing.
  /// False (with log lines) when the requested mode cannot be had; the platform is then unusable.
  bool Init(const PlatformConfig& config);
  bool Init(PlatformMode mode, int width = 1280, int height = 720, const std::string& title = "Longshot") {
    PlatformConfig c;
    c.mode = mode, c.width = width, c.height = height, c.title = title;
    return Init(c);
  }
  void Shutdown();
  bool IsInitialized() const { return initialized_; }

  PlatformMode mode() const { return config_.mode; }
  /// A GL context is current (Window and Offscreen once Init succeeded).
  bool HasGL() const { return glContext_ != nullptr; }
  /// The context is OpenGL ES (the fallback) rather than desktop core.
  bool IsGLES() const { return gles_; }
  /// "#version 330 core" or "#version 300 es": the first line every shader gets.
  const char* GlslVersionLine() const { return gles_ ? "#version 300 es\n" : "#version 330 core\n"; }
  SDL_Window* window() const { return window_; }

  // BeginFrame: pumps SDL events into the input state, reports resizes and pauses. A touch
  // (or mouse press) that begins in a bar beside the game area is not delivered at all.
  SystemOrder Order() const override { return SystemOrder::Input; }
  void BeginFrame() override;

  /// The user (or the OS) asked to close the game.
  bool QuitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  /// The game is in the background / minimised / unfocused: game time must not advance.
  bool IsPaused() const { return paused_; }
  /// Raised with true on pause and false on resume, right after the components heard of it
  /// (World::SendApplicationPause): the hook for services such as flushing saved data.
  Event<bool> pauseChanged;
  /// Raised on a game-area size change with its new width and height in pixels.
  Event<int, int> resized;
  /// Raised just before the GL context is destroyed (Shutdown): free GL objects now.
  Event<> contextDestroying;

  /// Desktop fullscreen (the window covers its display at the desktop's resolution) or a window.
  /// F11 and Alt+Enter toggle it. False when SDL refuses (and headless, where nothing changes).
  bool SetFullscreen(bool fullscreen);
  bool IsFullscreen() const { return fullscreen_; }
  /// Raised with the new state after every change, the keys' included: the hook for remembering it.
  Event<bool> fullscreenChanged;
  /// The window's place and size on the desktop when it is not fullscreen (while fullscreen, the
  /// place it had before), in screen points; false without a window.
  bool WindowPlacement(PixelRect& out) const;

  /// Refresh rate of the current display mode in Hz; 0 when unknown (and headless).
  int DisplayRefreshRate() const { return refreshRate_; }

  /// Frame pacing for the window loop: sleeps so that frames come at World::targetFrameRate
  /// (no extra sleep when vsync already paces at that rate), then returns the real seconds
  /// since the last call, clamped to 0.1 s. Returns 0 while paused.
  float WaitForNextFrame();
  /// Shows the drawn frame (buffer swap). Nothing happens headless.
  void Present();
  /// Frames presented so far.
  uint64_t PresentCount() const { return presentCount_; }

  /// What the system tells a running game, as tests and the monkey send it: queued and handled
  /// at the next BeginFrame exactly as the window's own events are (headless too, where a
  /// resize changes the screen size the game sees).
  enum class SystemEvent { FocusLost, FocusGained, EnterBackground, EnterForeground };
  void InjectSystemEvent(SystemEvent e);
  /// The window (headless: the drawable) becomes this many pixels; at least 16 each way.
  void InjectResize(int width, int height);

 private:
  void HandleEvent(const void* sdlEvent);
  void UpdateSizes();
  void UpdateRefreshRate();
  void SetPaused(bool paused);
  bool CreateContext();
  void ApplyInjected();

  PlatformConfig config_;
  bool initialized_ = false;
  bool sdlVideo_ = false;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;
  bool gles_ = false;
  bool quit_ = false;
  bool paused_ = false;
  bool focusLost_ = false, minimized_ = false, background_ = false;
  bool mouseDown_ = false;  // the left button went down inside the game area
  bool fullscreen_ = false;
  PixelRect windowed_;  // the window's place before it went fullscreen
  int refreshRate_ = 0;
  uint64_t presentCount_ = 0;
  uint64_t lastFrameTicks_ = 0;  // performance counter at the last WaitForNextFrame
  std::vector<void*> controllers_;
  struct Injected {
    SystemEvent event = SystemEvent::FocusLost;
    int width = 0, height = 0;  // a resize when non-zero
  };
  std::vector<Injected> injected_;
};

/// The system's mouse cursor over the window (desktop; phones have none). The wanted state is
/// kept with no window too (headless, tests read it back) and given to every window the platform
/// opens; it starts visible.
namespace Cursor {
void SetVisible(bool visible);
bool visible();
}  // namespace Cursor

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger (or the mouse, finger 0) this frame.
struct Touch {
  int fingerId = 0;
  Vec2 position{0};       // game-area pixels, origin bottom-left
  Vec2 deltaPosition{0};  // movement since the last frame
  Vec2 startPosition{0};  // where it began
  TouchPhase phase = TouchPhase::Began;
  float startTime = 0;    // realtime when it began
};

/// Keys the game reads on desktop builds (and the phone's back button as Escape).
enum class Key { Escape, Space, Return, Backspace, Tab, Left, Right, Up, Down, W, A, S, D, F1, F12, Count };

/// A game controller's buttons, by place on SDL's standard pad (South is A on most pads). The
/// triggers read as buttons too: pulled past half way.
enum class PadButton { South, East, West, North, Back, Start, Up, Down, Left, Right, LeftTrigger, RightTrigger, Count };
/// A game controller's axes: the sticks -1..1 (x right, y up), the triggers 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// Input state of the current frame, updated by the platform's BeginFrame.
///
/// Touches are listed in the order they began; the first is the primary pointer. A touch that
/// ends is reported once with phase Ended and is gone the next frame. A touch that begins and
/// ends between two frames is still seen as Began in one frame and Ended in the next.
namespace Input {
int touchCount();
/// i-th touch, 0 <= i < touchCount().
const Touch& GetTouch(int i);
/// The touch with this finger id; nullptr when that finger is not down (or ended last frame).
const Touch* FindTouch(int fingerId);
/// Position of the primary pointer (the oldest touch), or the last known pointer position.
Vec2 pointerPosition();
/// The primary pointer went down this frame.
bool pointerPressed();
/// The primary pointer was lifted this frame.
bool pointerReleased();
/// The primary pointer is down (includes the frame it went down, not the one it was lifted).
bool pointerHeld();
/// Any touch began this frame.
bool anyTouchBegan();
/// Mouse wheel movement this frame (y up is away from the user).
Vec2 scrollDelta();

bool GetKey(Key k);
bool GetKeyDown(Key k);
bool GetKeyUp(Key k);

/// Game controllers (every plugged-in pad counts as one). Buttons like keys: held, went down
/// this frame, came up this frame.
bool GetPadButton(PadButton b);
bool GetPadButtonDown(PadButton b);
bool GetPadButtonUp(PadButton b);
/// The axis' value with the sticks' dead zone taken out (a stick at rest reads 0).
float padAxis(PadAxis a);
/// The stick pushed further of the two, x right and y up, length at most 1.
Vec2 padStick();

/// Injected input (tests, autoplay bot): queued and applied at the next BeginFrame exactly as
/// real events are. Began adds the finger, Moved moves it, Ended/Canceled lifts it; Stationary
/// is accepted and changes nothing.
void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
/// Mouse helpers: the mouse is finger 0.
void InjectMouseDown(Vec2 position);
void InjectMouseMove(Vec2 position);
void InjectMouseUp(Vec2 position);
/// A whole tap: down now, up one frame later.
void InjectTap(Vec2 position);
void InjectKey(Key k, bool down);
void InjectScroll(Vec2 delta);
void InjectPadButton(PadButton b, bool down);
/// Sticks -1..1 (y up), triggers 0..1; a trigger also presses and releases its PadButton.
void InjectPadAxis(PadAxis a, float value);

/// Applies the queued events: what BeginFrame does. Exposed so that worlds run without a
/// Platform (headless tests) can still advance input: call once per frame.
void Update();
/// Forgets every touch, key and queued event (scene change, tests).
void Reset();
}  // namespace Input

/// Haptic feedback: short impacts of three strengths. Game controllers that are plugged in
/// rumble (when the caller asks for it); with nothing to shake, the impact is written to the
/// log at debug level (phones get their own backend here).
namespace Vibration {
enum class Impact { Light, Medium, Heavy };
/// One impact. `fallback`: a device without impact haptics gives a plain vibration instead
/// (a phone backend's concern); `controllerRumble`: rumble the game controllers as well.
void Haptic(Impact strength, bool fallback, bool controllerRumble);
/// Haptic(strength, false, true).
void Light();
void Medium();
void Heavy();
/// How many impacts were asked for since start, and the strength of the last one (tests and
/// the autoplay bot read these; Light before the first).
int PulseCount();
Impact LastImpact();
}  // namespace Vibration

}  // namespace eng
