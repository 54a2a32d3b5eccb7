#!/usr/bin/env python3
"""Builds the merge board screen.

Writes data/templates/MergeBoard.json: a canvas drawn by the main camera (camera space, plane
distance 1) holding the board "Weapon Upgrades" (inactive until opened):
  Backdrop       the background, reaching past the safe area to the screen's edges
  Frame          the safe area: the header hangs from its top, the rifle and the grid stand in
                 its middle and the stats and the buy button on its bottom
    Rifle Area   the drop target that installs parts: the assembled rifle as 3D models (every
                 body, zoom, suppressor and magazine level, with the mount anchors of each body),
                 the slot highlights and the four installed levels
    Stats        fire rate, damage, ammunition and headshot multiplier
    Grid         the cells, each with one 3D preview per part preview index
    Buy Button   the price of the next part
    Tabs         the bar to the squad cards and the main menu (the main menu's operations)
    the tutorial overlays and hands of the board's stages

Canvas units: the canvas is at least 1920 x 1080, the frame at least MIN_SAFE, y up. The rifle models are
in metres; RIFLE_SCALE turns them into canvas units, and they stand RIFLE_DEPTH units in front of
the plane so they are drawn over the panels.
Run: python3 tools/make_board.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_rifle  # noqa: E402  (the mount positions of every body level)
from ui_json import (ACCENT, GOOD, GOOD_DARK, INK, PANEL, PANEL_DARK, WHITE, backdrop, dump, image, label,  # noqa: E402
                     obj, MONEY_CORNER, TAB_GAP, TAB_H, TAB_W, header_rect, pointing_at, rect, require_fit, safe_scaler,
                     stretch, tab_bar, title)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates", "MergeBoard.json")

LEVELS = make_rifle.LEVELS
COLUMNS, ROWS = 4, 3
CELL, GAP = 156, 14
# The rifle and the grid side by side in the middle of the safe area, narrow enough for the
# narrowest one (MIN_SAFE); the header hangs from its top, the stats and the buy button stand
# on its bottom.
GRID_CENTRE = (410, 40)
RIFLE_AREA = dict(x=-370, y=40, w=800, h=600)
BOTTOM_Y = 105               # canvas units from the bottom of the safe area to the bottom row's middle
RIFLE_SCALE = 470            # canvas units per metre
RIFLE_CENTRE_Z = 0.26        # metres along the barrel that sit in the middle of the area
RIFLE_Y = -10                # canvas units the rifle sits above (+) the area's middle
RIFLE_DEPTH = -60            # canvas units towards the camera
# The canvas plane stands 1 m in front of the main camera (vertical field of view 55 degrees):
# 540 / tan(27.5 degrees) canvas units. A model nearer the camera than the plane looks larger and
# further from the screen's middle by PLANE / (PLANE + depth); the rifle is placed and scaled so
# that on screen it sits where the slots and badges drawn on the plane expect it.
PLANE = 1037
NEAR = PLANE / (PLANE + RIFLE_DEPTH)
OVERLAY_DEPTH = -320         # tutorial dimming stands in front of the rifle too
BOARD = "Weapon Upgrades"    # paths inside the template start at its root's children
AREA = f"{BOARD}/Frame/Rifle Area"

# Preview index -> the template a cell shows (the part list numbers its previews this way).
PREVIEWS = ([f"SniperMagazine{k}" for k in range(LEVELS)] + [f"SniperZoom{k}" for k in range(LEVELS)] +
            [f"SniperBody{k}" for k in range(LEVELS)] + [f"SniperSuppressor{k}" for k in range(LEVELS)])
PREVIEW_ROTATION = [14, 112, 0]



# ---- the rifle ---------------------------------------------------------------------------------

def rifle():
    """Every model of every level under one holder; the board shows the installed ones."""
    children = []
    for k in range(LEVELS):
        children.append({"name": f"Body {k}", "template": f"SniperBody{k}", "active": k == 0})
    for kind, prefix in (("zoom", "Zoom"), ("suppressor", "Suppressor"), ("magazine", "Magazine")):
        tmpl = {"zoom": "SniperZoom", "suppressor": "SniperSuppressor", "magazine": "SniperMagazine"}[kind]
        for k in range(LEVELS):
            children.append({"name": f"{prefix} {k}", "template": f"{tmpl}{k}",
                             "position": make_rifle.body_mounts(0)[kind], "active": k == 0})
    # Mount anchors per body level (the bodies sit at the holder's origin).
    for kind, prefix in (("zoom", "Zoom Pos"), ("suppressor", "Supp Pos"), ("magazine", "Mag Pos")):
        for k in range(LEVELS):
            children.append({"name": f"{prefix} {k}", "position": make_rifle.body_mounts(k)[kind]})
    a = RIFLE_AREA
    scale = RIFLE_SCALE / NEAR
    x = a["x"] * (1 / NEAR - 1) - RIFLE_CENTRE_Z * scale
    y = a["y"] * (1 / NEAR - 1) + RIFLE_Y / NEAR
    # The holder turns the barrel (+z) to point right.
    return {"name": "Rifle", "position": [round(x, 1), round(y, 1), RIFLE_DEPTH], "rotation": [0, 90, 0],
            "scale": [round(scale, 2)] * 3, "children": children}


def on_rifle(z, y):
    """Canvas point (inside the rifle area) of a point on the rifle in metres (z along the barrel)."""
    return [round((z - RIFLE_CENTRE_Z) * RIFLE_SCALE), round(y * RIFLE_SCALE + RIFLE_Y)]


# Slot highlights and level badges: (reaction type, label field, caption, slot centre on the
# rifle in metres (z, y), slot size, badge offset).
SLOTS = [
    ("Body", "LevelGun", "BODY", (-0.2, -0.05), (254, 146), (-24, -127)),
    ("Zoom", "LevelZoom", "SCOPE", (0.02, 0.1), (230, 85), (0, 94)),
    ("Suppressor", "LevelSuppressor", "MUZZLE", (1.0, 0.01), (200, 85), (0, 82)),
    ("Magazin", "LevelMagazin", "MAG", (0.05, -0.1), (92, 115), (24, -106)),
]


def rifle_area():
    a = RIFLE_AREA
    reactors, badges = [], []
    for kind, field, caption, (z, y), (w, h), (bx, by) in SLOTS:
        cx, cy = on_rifle(z, y)
        reactors.append(obj(f"{kind} Slot", [rect(cx, cy, w, h), image("#ffffff14", radius=36, softness=18,
                                                                        raycastTarget=False)]))
        # The caption over the level, each on its own line of the badge.
        badges.append(obj(f"{kind} Badge", [rect(cx + bx, cy + by, 120, 78),
                                            image("#0b1626d0", radius=37, borderWidth=3, borderColor="#ffffff40",
                                                  raycastTarget=False)], [
            label("Caption", caption, 0, 20, 106, 24, 18, color="#a9bfdc"),
            label("Level", "1", 0, -13, 106, 38, 30, color=ACCENT),
        ]))
    return obj("Rifle Area", [rect(a["x"], a["y"], a["w"], a["h"]),
                              image(PANEL, radius=44, gradient=True, gradientColor=PANEL_DARK, borderWidth=4,
                                    borderColor="#ffffff22", shadowColor="#00000080"),
                              {"type": "WeaponUpgradeMainArea",
                               "LevelGun": f"{AREA}/Badges/Body Badge/Level",
                               "LevelZoom": f"{AREA}/Badges/Zoom Badge/Level",
                               "LevelSuppressor": f"{AREA}/Badges/Suppressor Badge/Level",
                               "LevelMagazin": f"{AREA}/Badges/Magazin Badge/Level",
                               "ReactorNeutral": "#ffffff10", "ReactorAvailable": "#52e26cc0",
                               "ReactorNonAvailable": "#ff4a4a30",
                               "ReactorCells": [{"Icon": f"{AREA}/Slots/{k} Slot", "Type": k}
                                                for k, *_ in SLOTS]}], [
        obj("Floor", [rect(0, -a["h"] / 2 + 60, a["w"] - 100, 50), image("#00000040", shape="Circle", softness=40,
                                                             raycastTarget=False)]),
        obj("Slots", [stretch()], reactors),
        rifle(),
        obj("Badges", [stretch()], badges),
    ])


# ---- statistics --------------------------------------------------------------------------------

STATS = [("Fire Rate", "FIRE RATE", "Bullet"), ("Damage", "DAMAGE", "Crosshair"), ("Magazine", "AMMO", "Bullet"),
         ("Headshot", "HEADSHOT", "Star")]


def stats():
    boxes = []
    gap = 20
    w = (RIFLE_AREA["w"] - 3 * gap) / 4
    for i, (name, caption, icon) in enumerate(STATS):
        boxes.append(obj(name, [rect(round((i - 1.5) * (w + gap)), 0, w, 150),
                                image(PANEL, radius=30, borderWidth=3, borderColor="#ffffff1c", raycastTarget=False)], [
            obj("Icon", [rect(-w / 2 + 34, 36, 44, 44), image(ACCENT, shape="Icon", icon=icon, raycastTarget=False)]),
            label("Caption", caption, 26, 36, w - 72, 34, 22, color="#a9bfdc", align="MiddleLeft"),
            label("Value", "0", 0, -28, w - 30, 66, 52),
        ]))
    return obj("Stats", [rect(RIFLE_AREA["x"], BOTTOM_Y, RIFLE_AREA["w"], 150, anchor=(0.5, 0))], boxes)


# ---- cells -------------------------------------------------------------------------------------

def cell(i):
    col, row = i % COLUMNS, i // COLUMNS
    x = (col - (COLUMNS - 1) / 2) * (CELL + GAP)
    y = ((ROWS - 1) / 2 - row) * (CELL + GAP)
    previews = [obj(f"Preview {p}", [rect(0, 0, CELL - 24, CELL - 24),
                                     {"type": "ModelPreview", "model": PREVIEWS[p], "rotation": PREVIEW_ROTATION,
                                      "padding": 0.08, "raycastTarget": False}], active=False)
                for p in range(len(PREVIEWS))]
    path = f"{BOARD}/Frame/Grid/Cell {i}"
    return obj(f"Cell {i}", [rect(round(x), round(y), CELL, CELL),
                             image("#0b1626", radius=30, gradient=True, gradientColor="#142741", borderWidth=3,
                                   borderColor="#ffffff26"),
                             {"type": "WeaponUpgradeCell",
                              "Previews": [f"{path}/Offset/Preview {p}" for p in range(len(PREVIEWS))],
                              "Level": f"{path}/Level BG/Level", "LevelBG": f"{path}/Level BG",
                              "Offset": f"{path}/Offset", "TadaEmitter": f"{path}/Tada"}], [
        obj("Offset", [rect(0, 0, CELL, CELL)], previews),
        obj("Level BG", [rect(-CELL / 2 + 30, CELL / 2 - 30, 50, 50),
                         image(ACCENT, shape="Circle", borderWidth=3, borderColor="#00000040", raycastTarget=False)],
            [label("Level", "", 0, 0, 46, 46, 30, color=INK)], active=False),
        obj("Tada", [{"type": "ParticleSystem", "duration": 0.4, "playOnAwake": False, "useUnscaledTime": True,
                      "startLifetime": [0.35, 0.6], "startSpeed": [0.25, 0.5], "startSize": [0.012, 0.024],
                      "startColor": "#ffe27a", "bursts": [{"time": 0, "count": 24}], "shape": "Sphere",
                      "radius": 0.02, "gravity": 0.05, "drag": 2, "maxParticles": 64,
                      "sizeOverLifetime": [[0, 1], [1, 0]], "blend": "Additive", "texture": "softCircle"}],
            position=[0, 0, -60]),
    ])


def grid():
    w = COLUMNS * CELL + (COLUMNS - 1) * GAP + 40
    h = ROWS * CELL + (ROWS - 1) * GAP + 40
    gx, gy = GRID_CENTRE
    return obj("Grid", [rect(gx, gy, w, h), image("#00000030", radius=40, raycastTarget=False)],
               [cell(i) for i in range(COLUMNS * ROWS)])


def buy_button():
    return obj("Buy Button", [rect(GRID_CENTRE[0], BOTTOM_Y, 560, 170, anchor=(0.5, 0)),
                              image(GOOD, radius=48, gradient=True, gradientColor=GOOD_DARK, borderWidth=5,
                                    borderColor="#ffffff60", shadowColor="#00000090"),
                              {"type": "Button", "transition": "ColorTint"}], [
        obj("Plus", [rect(-220, 0, 84, 84), image(WHITE, shape="Icon", icon="Plus", raycastTarget=False)]),
        label("Label", "BUY PART", 40, 32, 380, 70, 56, shadowColor="#00000060"),
        obj("Price", [rect(40, -40, 380, 64)], [
            obj("Coin", [rect(-70, 0, 56, 56), image("#ffd23f", shape="Icon", icon="Coin", raycastTarget=False)]),
            label("Amount", "100", 50, 0, 180, 60, 48, align="MiddleLeft", outlineWidth=3),
        ]),
    ])


# ---- tutorial ----------------------------------------------------------------------------------

def dim(name):
    return obj(name, [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [2400, 2400]},
                      image("#000000b0", shape="Rectangle")], active=False, position=[0, 0, OVERLAY_DEPTH])


def hand(name, x, y, components=(), rotation=None, anchor=(0.5, 0.5)):
    return obj(name, [rect(x, y, 170, 170, anchor=anchor, pivot=(0.5, 0.72)),
                      image(WHITE, shape="Icon", icon="Hand", raycastTarget=False, shadowColor="#000000a0",
                            shadowOffset=[6, -8])] + list(components), active=False, rotation=rotation)


def swiping_hand(name, start, end):
    return obj(name, [rect(0, 0, 170, 170, pivot=(0.5, 0.72)), {"type": "CanvasGroup", "alpha": 0},
                      image(WHITE, shape="Icon", icon="Hand", raycastTarget=False, shadowColor="#000000a0",
                            shadowOffset=[6, -8]),
                      {"type": "FloatingHandSwiping", "Position1": start, "Position2": end}], active=False)


# ---- the board ---------------------------------------------------------------------------------

def board():
    b = BOARD
    menu = {"type": "WeaponUpgradeMenu",
            "Cells": [f"{b}/Frame/Grid/Cell {i}" for i in range(COLUMNS * ROWS)],
            "Main": f"{b}/Frame/Rifle Area",
            "BuyableParts": ["Body 1", "Magazine 1", "Suppressor 1", "Scope 1"],
            "FireRate": f"{b}/Frame/Stats/Fire Rate/Value", "Damage": f"{b}/Frame/Stats/Damage/Value",
            "Magazine": f"{b}/Frame/Stats/Magazine/Value", "Headshot": f"{b}/Frame/Stats/Headshot/Value",
            "PartPrice": f"{b}/Frame/Buy Button/Price/Amount", "BuyButton": f"{b}/Frame/Buy Button",
            "TutorialBlack1": f"{b}/Frame/Tutorial Black 1", "TutorialHand1": f"{b}/Frame/Tutorial Hand 1",
            "TutorialHand2": f"{b}/Frame/Tutorial Hand 2", "TutorialHand3": f"{b}/Frame/Tutorial Hand 3",
            "TutorialBlack4": f"{b}/Frame/Tutorial Black 4", "TutorialHand4": f"{b}/Frame/Tutorial Hand 4",
            "sniperGun": [f"{b}/Frame/Rifle Area/Rifle/Body {k}" for k in range(LEVELS)],
            "zooms": [f"{b}/Frame/Rifle Area/Rifle/Zoom {k}" for k in range(LEVELS)],
            "suppressors": [f"{b}/Frame/Rifle Area/Rifle/Suppressor {k}" for k in range(LEVELS)],
            "magazins": [f"{b}/Frame/Rifle Area/Rifle/Magazine {k}" for k in range(LEVELS)],
            "zoomPos": [f"{b}/Frame/Rifle Area/Rifle/Zoom Pos {k}" for k in range(LEVELS)],
            "suppPos": [f"{b}/Frame/Rifle Area/Rifle/Supp Pos {k}" for k in range(LEVELS)],
            "magPos": [f"{b}/Frame/Rifle Area/Rifle/Mag Pos {k}" for k in range(LEVELS)]}
    gx = GRID_CENTRE[0]
    grid_h = ROWS * CELL + (ROWS - 1) * GAP + 40
    frame = obj("Frame", [stretch()], [
        title("RIFLE WORKSHOP"),
        label("Hint", "Drag two equal parts together to merge them, or onto the rifle to install",
              gx, GRID_CENTRE[1] - grid_h / 2 - 40, 720, 56, 24, color="#a9bfdc", bold=False),
        rifle_area(),
        stats(),
        grid(),
        dim("Tutorial Black 1"),
        buy_button(),
        dim("Tutorial Black 4"),
        tab_bar("Rifle Tab", header_rect(3 * TAB_W + 2 * TAB_GAP, TAB_H)),
        hand("Tutorial Hand 1", gx + 150, BOTTOM_Y - 35, [{"type": "FloatingHandStatic"}], anchor=(0.5, 0)),
        swiping_hand("Tutorial Hand 2", f"{b}/Frame/Grid/Cell 0", f"{b}/Frame/Grid/Cell 1"),
        swiping_hand("Tutorial Hand 3", f"{b}/Frame/Grid/Cell 1", f"{b}/Frame/Rifle Area"),
        hand("Tutorial Hand 4", *pointing_at("Menu Tab"), [{"type": "FloatingHandStatic"}], anchor=(1, 1)),
    ])
    return obj(b, [stretch(), menu], [backdrop("#0c1728", "#050b14"), frame], active=False)


def main():
    grid_w = COLUMNS * CELL + (COLUMNS - 1) * GAP + 40
    left, right = RIFLE_AREA["x"] - RIFLE_AREA["w"] / 2, GRID_CENTRE[0] + grid_w / 2
    top = RIFLE_AREA["y"] + RIFLE_AREA["h"] / 2
    # The middle row stands in the middle of the safe area, clear of the header above it and of
    # the bottom row below it.
    require_fit("the merge board's rifle and grid", 2 * max(-left, right),
                2 * max(top + MONEY_CORNER[1], BOTTOM_Y + 85 - (RIFLE_AREA["y"] - RIFLE_AREA["h"] / 2)))
    tree = obj("MergeBoard", [{"type": "RectTransform"},
                              {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "planeDistance": 1, "sortOrder": 5},
                              safe_scaler()],
               [board()])
    with open(OUT, "w") as f:
        f.write(dump(tree) + "\n")


if __name__ == "__main__":
    main()
