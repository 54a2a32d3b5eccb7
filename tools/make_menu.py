#!/usr/bin/env python3
"""Builds the main menu shown over the level before it starts, and wires it into the main scene.

Writes data/templates/MainMenu.json: the menu "Main Menu" (stretched over the HUD canvas; the
menu's own object, which the tabs hide while another screen is open) holding
  Level Step      the previous and next level buttons beside the HUD's level counter
  Previews        the level's 3D preview, one per preview index (make_levels.py PREVIEW_*): the
                  squad's units standing together (0) and an upgraded rifle (1), as 3D models
  Squad Strip     one card per shown squad slot: the unit's picture, name, level, lock badge
  Start Button    greyed out (its "_Desaturation") while the squad is empty
  Developer       the money and unlock buttons, hidden unless the game runs with --dev
  Settings Button opens the settings screen (tools/make_settings.py); top left, beside the
                  HUD's retry button
  Tutorial Black 1, Tabs, Tutorial Hand 1
                  the tabs to the squad cards and the merge board (the same bar as on those
                  screens), drawn over the dimming the first tutorial stage lays over the rest,
                  with the hand pointing at the squad tab

and, in data/scenes/Main.json, the instance of it under the HUD canvas with its MainScreen (its
fields name objects of other screens, so the component lives in the scene) and the GameManager's
"MainScreen" and "startButton". The rest of the main scene is kept as it is.

Canvas units: the HUD canvas scales a 1920x1080 reference and expands around it; the menu's
elements are anchored to the canvas edges (the HUD keeps the retry button top left, the level
counter top middle, the money top right and the in-level upgrades bottom left; the menu leaves
those places free).
Run: python3 tools/make_menu.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_rifle  # noqa: E402  (the mount positions of every body level)
from ui_json import (ACCENT, GOOD, GOOD_DARK, INK, PANEL, PANEL_DARK, WHITE, TAB_GAP, TAB_H,  # noqa: E402
                     TAB_W, TABS, dump, image, label, obj, rect, stretch, tab_bar, text)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates", "MainMenu.json")
SCENE = os.path.join(ROOT, "data", "scenes", "Main.json")
with open(os.path.join(ROOT, "data", "assets", "unit_cards.json")) as f:
    CARDS = json.load(f)

MENU = "Main Menu"           # the instance's name under the HUD canvas
AT = "HUD/" + MENU           # its path in the main scene
SLOTS = 5                    # shown squad slots: every stored one (a slot past the cards shows its lock)
SLOT_W, SLOT_H, SLOT_GAP = 140, 170, 16
STRIP_Y = 430                # above the start button, clear of the in-level upgrades
START_Y, START_W, START_H = 250, 460, 140
TABS_Y = 85                  # the tab bar's middle above the bottom edge
PREVIEW_AREA = dict(x=-320, y=40, w=500, h=560)  # right middle
RIFLE_LEVEL = make_rifle.LEVELS - 1  # the rifle preview shows what the upgrades lead to
RIFLE_SCALE = 320            # canvas units per metre
RIFLE_CENTRE_Z = 0.32        # metres along the barrel in the middle of the area
MUTED = "#a9bfdc"
LOCKED = "#6d7f99"
CARD_ROTATION = [8, 150, 0]


def button(name, rect_component, caption, action, size, color=PANEL, dark=PANEL_DARK, children=()):
    return obj(name, [rect_component, image(color, radius=30, gradient=True, gradientColor=dark, borderWidth=4,
                                            borderColor="#ffffff50", shadowColor="#00000090"),
                      {"type": "Button"}, {"type": "MenuButton", "action": action}],
               list(children) + ([label("Label", caption, 0, 0, rect_component["sizeDelta"][0] - 30,
                                        rect_component["sizeDelta"][1] - 20, size)] if caption else []))


def level_step():
    def arrow(name, x, action, flip):
        return obj(name, [rect(x, -80, 100, 100, anchor=(0.5, 1)),
                          image("#0b1626e0", shape="Circle", borderWidth=4, borderColor="#ffffff50"),
                          {"type": "CanvasGroup"}, {"type": "Button"}, {"type": "MenuButton", "action": action}], [
            obj("Arrow", [rect(0, 0, 56, 56), image(WHITE, shape="Icon", icon="Arrow", raycastTarget=False)],
                rotation=[0, 0, 180] if flip else None),
        ])
    # Either side of the HUD's level counter (440 wide at the top middle).
    return obj("Level Step", [stretch()], [arrow("Prev Level", -300, "PrevLevel", True),
                                           arrow("Next Level", 300, "NextLevel", False)])


def rifle():
    """The top level's body with its zoom, suppressor and magazine, as 3D models standing on the
    canvas plane (so they sit on screen where the area is, whatever the screen's shape)."""
    k = RIFLE_LEVEL
    mounts = make_rifle.body_mounts(k)
    children = [{"name": "Body", "template": f"SniperBody{k}"}]
    for kind, name, tmpl in (("zoom", "Zoom", "SniperZoom"), ("suppressor", "Suppressor", "SniperSuppressor"),
                             ("magazine", "Magazine", "SniperMagazine")):
        children.append({"name": name, "template": f"{tmpl}{k}", "position": mounts[kind]})
    # The holder turns the barrel (+z) to point right.
    return {"name": "Rifle", "position": [round(-RIFLE_CENTRE_Z * RIFLE_SCALE, 1), 0, 0], "rotation": [0, 90, 0],
            "scale": [RIFLE_SCALE] * 3, "children": children}


def previews():
    a = PREVIEW_AREA
    unit_w = a["w"] // len(CARDS)
    squad = [obj(f"Unit {i}", [rect(round((i - (len(CARDS) - 1) / 2) * unit_w), -20, unit_w + 40, a["h"] - 60),
                               {"type": "ModelPreview", "model": c["Icon"], "rotation": [4, 160 + 12 * (i - 1.5), 0],
                                "padding": 0.02, "raycastTarget": False}, {"type": "DressedPreview"}])
             for i, c in enumerate(CARDS)]
    return obj("Previews", [rect(a["x"], a["y"], a["w"], a["h"], anchor=(1, 0.5))], [
        obj("Preview 0", [stretch()], [
            obj("Floor", [rect(0, -a["h"] / 2 + 40, a["w"], 60), image("#00000050", shape="Circle", softness=40,
                                                                       raycastTarget=False)]),
        ] + squad),
        obj("Preview 1", [stretch()], [
            obj("Floor", [rect(0, -90, a["w"], 60), image("#00000050", shape="Circle", softness=40,
                                                          raycastTarget=False)]),
            rifle(),
        ], active=False),
    ])


def slot(s):
    x = round((s - (SLOTS - 1) / 2) * (SLOT_W + SLOT_GAP))
    w, h = SLOT_W, SLOT_H
    return obj(f"Slot {s}", [rect(x, 0, w, h), image("#0000004a", radius=22, borderWidth=3, borderColor="#ffffff2a",
                                                     raycastTarget=False)], [
        obj("Card", [stretch(), {"type": "CanvasGroup"},
                     image(PANEL, radius=22, gradient=True, gradientColor=PANEL_DARK, borderWidth=3,
                           borderColor="#ffffff40", shadowColor="#00000080", raycastTarget=False)], [
            obj("Picture Frame", [rect(0, 16, w - 20, h - 58), image("#0b1626", radius=16, gradient=True,
                                                                     gradientColor="#22406a", raycastTarget=False)]),
            obj("Icon", [rect(0, 16, w - 26, h - 64), {"type": "ModelPreview", "model": CARDS[0]["Icon"],
                                                       "rotation": CARD_ROTATION, "padding": 0.04,
                                                       "raycastTarget": False}, {"type": "DressedPreview"}]),
            obj("Name", [rect(0, -h / 2 + 22, w - 16, 32), text("", 24, shadowColor="#00000080")]),
            obj("Level BG", [rect(-w / 2 + 24, h / 2 - 24, 40, 40),
                             image(ACCENT, shape="Circle", borderWidth=2, borderColor="#00000040",
                                   raycastTarget=False)],
                [label("Level", "1", 0, 0, 36, 36, 22, color=INK)]),
        ]),
        obj("Lock", [stretch(), image("#0b1626c8", radius=22, raycastTarget=False)], [
            obj("Icon", [rect(0, 0, 64, 64), image(LOCKED, shape="Icon", icon="Lock", raycastTarget=False)]),
        ], active=False),
    ])


def squad_strip():
    w = SLOTS * (SLOT_W + SLOT_GAP) - SLOT_GAP
    return obj("Squad Strip", [rect(0, STRIP_Y, w, SLOT_H, anchor=(0.5, 0))], [slot(s) for s in range(SLOTS)])


def start_button():
    return obj("Start Button", [rect(0, START_Y, START_W, START_H, anchor=(0.5, 0)),
                                image(GOOD, radius=40, borderWidth=5, borderColor="#ffffff60", shadowColor="#00000090",
                                      gradient=True, gradientColor=GOOD_DARK),
                                {"type": "Button"}, {"type": "MenuButton", "action": "StartGame"}], [
        obj("Label", [stretch(), text("START", 72, outlineWidth=3, outlineColor="#000000b0", wrap=False,
                                      bestFit=False)]),
    ])


def settings_button():
    # Top left beside the HUD's retry button, where the pause button stands during the level.
    return obj("Settings Button", [rect(220, -90, 110, 110, anchor=(0, 1)),
                                   image("#1b2430e0", shape="Circle", borderWidth=4, borderColor="#ffffff50"),
                                   {"type": "Button"}, {"type": "SettingsButton"}], [
        obj("Gear", [rect(0, 0, 64, 64), image(WHITE, shape="Icon", icon="Gear", raycastTarget=False)]),
    ])


def developer():
    # Left middle, above the in-level upgrades.
    return obj("Developer", [rect(150, 80, 220, 210, anchor=(0, 0.5))], [
        button("Give Money", rect(0, 55, 220, 90), "+10000", "CheatGiveMoney", 34, children=[]),
        button("Unlock Units", rect(0, -55, 220, 90), "UNLOCK", "CheatUnlockUnits", 34),
    ])


def tabs():
    return tab_bar("Menu Tab", rect(0, TABS_Y, 3 * TAB_W + 2 * TAB_GAP, TAB_H, anchor=(0.5, 0)))


def squad_tab_hand():
    # Pointing down at the squad tab from above: the hand is turned over, its fingertip (a
    # fifth of the hand below the pivot) on the tab's upper half, the hand clear of the bar.
    k = [t[0] for t in TABS].index("Squad Tab")
    x = (k - 1) * (TAB_W + TAB_GAP)
    return obj("Tutorial Hand 1", [rect(x, TABS_Y + TAB_H // 2, 150, 150, anchor=(0.5, 0), pivot=(0.5, 0.72)),
                                   image(WHITE, shape="Icon", icon="Hand", raycastTarget=False,
                                         shadowColor="#000000a0", shadowOffset=[-6, 8]),
                                   {"type": "FloatingHandStatic"}], active=False, rotation=[0, 0, 180])


def menu():
    dim = obj("Tutorial Black 1", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                    "sizeDelta": [2400, 2400]}, image("#000000b0", shape="Rectangle")],
              active=False, position=[0, 0, -320])
    shade = obj("Shade", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                           "anchoredPosition": [0, 0], "sizeDelta": [0, 620]},
                          image("#00000000", shape="Rectangle", gradient=True, gradientColor="#000000a0",
                                raycastTarget=False)])
    return obj(MENU, [stretch()], [shade, level_step(), previews(), squad_strip(), start_button(), developer(),
                                   settings_button(), dim, tabs(), squad_tab_hand()])


def main_screen():
    """The MainScreen of the instance, naming the menu's parts by their scene paths."""
    slots = [f"{AT}/Squad Strip/Slot {s}" for s in range(SLOTS)]
    return {"type": "MainScreen",
            "WeaponUpgrades": "Board/Weapon Upgrades#WeaponUpgradeMenu",
            "UnitUpgrades": "Squad/Unit Upgrades#UnitUpgradeScreen",
            "Panel": AT,
            # Each screen's bar shows its own highlight; the menu switches all three.
            "Bg1": "Squad/Unit Upgrades/Frame/Tabs/Squad Tab/Bg",
            "Bg2": f"{AT}/Tabs/Menu Tab/Bg",
            "Bg3": "Board/Weapon Upgrades/Frame/Tabs/Rifle Tab/Bg",
            "CardGroups": [s + "/Card#CanvasGroup" for s in slots],
            "CardImages": [s + "/Card/Icon#ModelPreview" for s in slots],
            "CardTexts": [s + "/Card/Name#Text" for s in slots],
            "CardLevels": [s + "/Card/Level BG/Level#Text" for s in slots],
            "Locks": [s + "/Lock" for s in slots],
            "Previews": [f"{AT}/Previews/Preview {i}" for i in range(2)],
            "StartButton": f"{AT}/Start Button#Image",
            "TutorialBlack1": f"{AT}/Tutorial Black 1",
            "TutorialHand1": f"{AT}/Tutorial Hand 1",
            "CardPanel": "Squad/Unit Card Panel#UnitCardInfoPanel",
            # What the level shows beside the menu, put away while the board or the squad is open.
            "levelView": ["HUD/Upgrades", "HUD/Level Counter", "HUD/Retry Button", "SniperHUD/Stick"],
            # An overlay canvas takes presses before the HUD drawn by the camera: off with the menu.
            "touchAreas": ["SniperHUD/Touch Area"]}


def wire_scene():
    with open(SCENE) as f:
        scene = json.load(f)
    by_name = {o["name"]: o for o in scene["objects"]}
    hud = by_name["HUD"]["children"]
    instance = {"name": MENU, "template": "MainMenu", "components": [main_screen()]}
    at = next(i for i, o in enumerate(hud) if o["name"] == MENU)
    hud[at] = instance
    gm = next(o for o in by_name["Managers"]["children"] if o["name"] == "GameManager")
    fields = next(c for c in gm["components"] if c["type"] == "GameManager")
    fields["MainScreen"] = AT
    fields["startButton"] = f"{AT}/Start Button"
    with open(SCENE, "w") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False))


def main():
    with open(OUT, "w") as f:
        f.write(dump(menu()) + "\n")
    wire_scene()


if __name__ == "__main__":
    main()
