#!/usr/bin/env python3
"""Builds the pages of the game's own ad network: house ads for the game's content.

Writes to data/templates/:
  AdInterstitial.json  a full-screen page over the game: the rifle drawn large with a line of
                       text about the merge board, a countdown and a close control that the
                       page shows once the countdown has run out
  AdRewarded.json      a full-screen page with a countdown that pays the reward when it runs
                       out, and a close control from the start (closing early pays nothing)
  AdBanner.json        a banner of the standard size along the bottom of the safe area, in the
                       strip every screen leaves clear for it (CanvasScaler.bannerHeight)

Each page is a canvas of its own, drawn over every screen of the game (sort order PAGE_ORDER),
whose backdrop covers the whole screen and takes every touch. The AdPage component (services)
finds "Countdown" and "Close" by name and runs them; the texts here are the designer's.
Run: python3 tools/make_ad_pages.py
"""
import os

from ui_json import ACCENT, INK, PANEL, PANEL_DARK, WHITE, dump, image, obj, rect, text, stretch

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
# Above the curtain between scenes (1000) and every screen.
PAGE_ORDER = 2000
BANNER_ORDER = 1500
# A standard phone banner is 320 x 50 dp. The 1080 units of the reference height stand for a
# landscape phone 392 dp high (2.75 pixels a dp), so the banner is 880 x 138 canvas units and
# scales with the screen as every canvas does.
DP = 2.75
BANNER_WIDTH = round(320 * DP)
BANNER_HEIGHT = round(50 * DP)


def canvas(order, banner_height=0):
    scaler = {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
              "screenMatchMode": "Expand", "safeArea": True}
    if banner_height:
        # The screen keeps this strip clear at the bottom of the safe area; the canvas lays out in it.
        scaler["bannerHeight"] = banner_height
    return [{"type": "RectTransform"}, {"type": "Canvas", "renderMode": "ScreenSpaceOverlay", "sortOrder": order}, scaler]


def full_backdrop(color):
    # Covers notches and rounded corners too: nothing of the game shows or takes a touch.
    r = stretch()
    r["ignoreSafeArea"] = True
    return obj("Backdrop", [r, image(color, shape="Rectangle", gradient=True, gradientColor=INK)])


def rifle(x, y, scale):
    """The sniper rifle in flat shapes: stock, body, barrel, scope, magazine."""
    def part(name, px, py, w, h, color, radius=8):
        return obj(name, [rect(x + px * scale, y + py * scale, w * scale, h * scale),
                          image(color, radius=radius * scale, raycastTarget=False)])
    return [
        part("Stock", -300, -10, 220, 90, "#6d4a2f", 24),
        part("Body", -60, 0, 300, 70, "#2f3b4a", 14),
        part("Barrel", 330, 10, 420, 24, "#1b232d", 6),
        part("Muzzle", 560, 10, 60, 40, "#11171e", 8),
        part("Scope", -40, 75, 260, 56, "#11171e", 26),
        part("Lens", 95, 75, 24, 48, ACCENT, 10),
        part("Magazine", 10, -70, 70, 90, "#1b232d", 10),
    ]


def countdown(x, y, anchor):
    return obj("Countdown", [rect(x, y, 120, 120, anchor=anchor), image(PANEL_DARK, shape="Circle", raycastTarget=False)],
               [obj("Seconds", [rect(0, 0, 110, 110), text("3", 64)])])


def close_control(x, y, anchor, active):
    return obj("Close", [rect(x, y, 120, 120, anchor=anchor), image("#000000b0", shape="Circle"), {"type": "Button"}],
               [obj("Cross", [rect(0, 0, 64, 64), image(WHITE, shape="Icon", icon="Cross", raycastTarget=False)])],
               active=active)


def interstitial():
    children = [full_backdrop(PANEL),
                obj("Tag", [rect(90, -60, 120, 44, anchor=(0, 1)), image(ACCENT, radius=12, raycastTarget=False)],
                    [obj("Label", [stretch(), text("AD", 30, color=INK)])]),
                obj("Rifle", [rect(-120, 120, 10, 10)], rifle(0, 0, 1.0)),
                obj("Headline", [rect(0, -170, 1400, 110), text("A LONGER ZOOM, A BIGGER MAGAZINE", 76)]),
                obj("Line", [rect(0, -270, 1400, 70),
                             text("Merge two equal parts on the board and the rifle takes the better one.", 40,
                                  color="#c9d6e8", bold=False)]),
                countdown(-90, -90, (1, 1)),
                close_control(-90, -90, (1, 1), False)]
    return obj("AdInterstitial", canvas(PAGE_ORDER), children)


def rewarded():
    children = [full_backdrop(PANEL_DARK),
                obj("Tag", [rect(130, -60, 220, 44, anchor=(0, 1)), image(ACCENT, radius=12, raycastTarget=False)],
                    [obj("Label", [stretch(), text("REWARD", 30, color=INK)])]),
                obj("Rifle", [rect(-120, 150, 10, 10)], rifle(0, 0, 0.8)),
                obj("Headline", [rect(0, -120, 1400, 110), text("WATCH TO THE END FOR A REWARD", 76, color=ACCENT)]),
                obj("Line", [rect(0, -220, 1400, 70),
                             text("The reward is paid when the countdown runs out. Closing early pays nothing.", 40,
                                  color="#c9d6e8", bold=False)]),
                countdown(0, -360, (0.5, 0.5)),
                close_control(-90, -90, (1, 1), True)]
    return obj("AdRewarded", canvas(PAGE_ORDER), children)


def banner():
    # The strip the screen keeps for it, the banner centred in it at the standard size.
    strip = obj("Strip", [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "pivot": [0.5, 0],
                           "anchoredPosition": [0, 0], "sizeDelta": [BANNER_WIDTH, 0]},
                          image(PANEL_DARK, radius=16, raycastTarget=False)],
                [obj("Icon", [rect(80, 0, 96, 96, anchor=(0, 0.5)),
                              image(ACCENT, shape="Icon", icon="Crosshair", raycastTarget=False)]),
                 obj("Line", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                               "offsetMin": [150, 12], "offsetMax": [-24, -12]},
                              text("LONGSHOT: one shot, one head.", 38, align="MiddleLeft")])])
    return obj("AdBanner", canvas(BANNER_ORDER, BANNER_HEIGHT), [strip])


def main():
    for name, page in (("AdInterstitial", interstitial()), ("AdRewarded", rewarded()), ("AdBanner", banner())):
        path = os.path.join(ROOT, "data", "templates", name + ".json")
        with open(path, "w") as f:
            f.write(dump(page) + "\n")
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
