#!/usr/bin/env python3
"""Builds the pause menu shown over a running level and the settings screen, and wires both into
the main scene.

Writes data/templates/PauseMenu.json: the menu "Pause Menu" (stretched over the HUD canvas)
holding
  Panel           inactive until the level is paused: a dimming backdrop over the whole screen
                  (it takes every touch that misses the menu, so none reaches the level) and a
                  card with the title and the Resume, Restart, Settings and Main Menu buttons
data/templates/Settings.json: the screen "Settings" holding
  Panel           inactive until opened: a backdrop and a card with one row per setting (its
                  name, the value, and the buttons that step it) in two columns (the aim on the
                  left, the rest on the right), the Defaults, Reset Progress and Back buttons, and
    Confirm       inactive until Reset Progress is pressed: the question over its own dimming

and, in data/scenes/Main.json, under the HUD canvas: the "Pause Button" beside the retry button
(top left of the safe area, clear of the squad health bar and the level counter at the top
middle), the instance of the pause menu with its PauseMenu and that of the settings screen with
its SettingsScreen, last (in that order) so they draw over the rest of the HUD and take presses
first. The rest of the main scene is kept as it is.
Run: python3 tools/make_settings.py (after tools/make_menu.py, which rewrites the scene too)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_json import (ACCENT, GOOD, GOOD_DARK, PANEL, PANEL_DARK, backdrop, dump, image, label, obj,  # noqa: E402
                     rect, require_fit, stretch, text)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates", "PauseMenu.json")
SETTINGS_OUT = os.path.join(ROOT, "data", "templates", "Settings.json")
SCENE = os.path.join(ROOT, "data", "scenes", "Main.json")

MENU = "Pause Menu"
AT = "HUD/" + MENU
PAUSE_BUTTON = "Pause Button"
# The retry button stands at (90, -90) from the top left corner, 110 across; this one beside it.
PAUSE_AT, PAUSE_SIZE = (220, -90), 110
CARD_W, CARD_H = 620, 740
BUTTON_W, BUTTON_H, BUTTON_GAP = 460, 110, 30
# (object name, caption, colours): top to bottom.
BUTTONS = [("Resume", "RESUME", GOOD, GOOD_DARK),
           ("Restart", "RESTART", PANEL, PANEL_DARK),
           ("Settings", "SETTINGS", PANEL, PANEL_DARK),
           ("Main Menu", "MAIN MENU", PANEL, PANEL_DARK)]
WARN, WARN_DARK = "#d9483b", "#9c2b22"

SETTINGS = "Settings"
SETTINGS_AT = "HUD/" + SETTINGS
SET_CARD_W, SET_CARD_H = 1540, 880
# (object name, caption, the setting, whether it steps (a sensitivity) or flips): each column
# top to bottom, the left one first.
COLUMNS = [[("Aim Sensitivity", "AIM SENSITIVITY", "AimSensitivity", True),
            ("Look Sensitivity", "LOOK SENSITIVITY", "LookSensitivity", True),
            ("Invert Aim", "INVERT VERTICAL AIM", "InvertAim", False),
            ("Aim Acceleration", "AIM ACCELERATION", "AimAcceleration", False),
            ("Left Handed", "LEFT-HANDED LAYOUT", "LeftHanded", False),
            ("Graphics", "GRAPHICS", "GraphicsQuality", True)],
           [("Frame Rate", "FRAME RATE CAP", "FrameRateCap", True),
            ("Music", "MUSIC", "MusicVolume", True),
            ("Effects", "EFFECTS", "EffectsVolume", True),
            ("Vibration", "VIBRATION", "Vibration", False),
            ("Skip Bullet Camera", "SKIP BULLET CAMERA", "SkipBulletCamera", False),
            ("Dynamic Resolution", "DYNAMIC RESOLUTION", "DynamicResolution", False)]]
ROWS = [row for column in COLUMNS for row in column]
ROW_TOP, ROW_H, ROW_GAP = 250, 86, 10  # six rows a column between the title and the bottom buttons
COLUMN_MARGIN, COLUMN_GAP = 40, 50  # from the card's sides, between the columns
COLUMN_W = (SET_CARD_W - 2 * COLUMN_MARGIN - COLUMN_GAP) / 2
STEP_W = 84                  # the - and + buttons
VALUE_W = 140
LABEL_SIZE = 34


def menu_button(name, caption, y, color, dark, x=0, w=BUTTON_W, h=BUTTON_H, size=50, extra=()):
    return obj(name, [rect(x, y, w, h),
                      image(color, radius=34, gradient=True, gradientColor=dark, borderWidth=4,
                            borderColor="#ffffff50", shadowColor="#00000090"),
                      {"type": "Button"}] + list(extra), [
        obj("Label", [stretch(), text(caption, size, outlineWidth=3, outlineColor="#000000b0", wrap=False,
                                      raycastTarget=False)]),
    ])


def card():
    top = CARD_H / 2 - 190
    buttons = [menu_button(name, caption, top - k * (BUTTON_H + BUTTON_GAP), color, dark,
                           extra=[{"type": "SettingsButton"}] if name == "Settings" else [])
               for k, (name, caption, color, dark) in enumerate(BUTTONS)]
    return obj("Card", [rect(0, 0, CARD_W, CARD_H),
                        image(PANEL, radius=40, gradient=True, gradientColor=PANEL_DARK, borderWidth=5,
                              borderColor=ACCENT + "90", shadowColor="#000000a0")], [
        label("Title", "PAUSED", 0, CARD_H / 2 - 80, CARD_W - 80, 100, 72, color=ACCENT,
              outlineWidth=3, outlineColor="#000000b0", wrap=False, raycastTarget=False),
    ] + buttons)


def menu():
    panel = obj("Panel", [stretch()], [backdrop("#000000a0", "#000000d0"), card()], active=False)
    return obj(MENU, [stretch()], [panel])


def setting_row(column, k, name, caption, stepped):
    """One row of a column: the caption on the left, the value between - and + on the right
    (a switch is one button over that place). Positions are within the row, centred on it."""
    y = ROW_TOP - k * (ROW_H + ROW_GAP)
    x = (-1 if column == 0 else 1) * (COLUMN_GAP + COLUMN_W) / 2
    right = COLUMN_W / 2
    plus_x = right - STEP_W / 2
    value_x = plus_x - STEP_W / 2 - 8 - VALUE_W / 2
    minus_x = value_x - VALUE_W / 2 - 8 - STEP_W / 2
    left = -COLUMN_W / 2
    label_w = (minus_x - STEP_W / 2 - 16) - left
    children = [label("Label", caption, left + label_w / 2, 0, label_w, ROW_H - 16, LABEL_SIZE,
                      align="MiddleLeft", raycastTarget=False)]
    if stepped:
        children += [menu_button("Less", "-", 0, PANEL, PANEL_DARK, x=minus_x, w=STEP_W, h=ROW_H - 10, size=56),
                     label("Value", "1x", value_x, 0, VALUE_W, ROW_H - 20, 40, color=ACCENT, raycastTarget=False),
                     menu_button("More", "+", 0, PANEL, PANEL_DARK, x=plus_x, w=STEP_W, h=ROW_H - 10, size=56)]
    else:
        # The switch: one button from the minus to the plus place, its label showing ON or OFF.
        w = plus_x + STEP_W / 2 - (minus_x - STEP_W / 2)
        children += [menu_button("More", "ON", 0, PANEL, PANEL_DARK, x=(plus_x + minus_x) / 2, w=w, h=ROW_H - 10,
                                 size=40)]
    return obj(name, [rect(x, y, COLUMN_W, ROW_H)], children)


def confirm():
    box = obj("Box", [rect(0, 0, 980, 520),
                      image(PANEL, radius=40, gradient=True, gradientColor=PANEL_DARK, borderWidth=5,
                            borderColor=WARN + "c0", shadowColor="#000000a0")], [
        label("Question", "RESET ALL PROGRESS?", 0, 150, 900, 100, 64, color=ACCENT, wrap=False,
              raycastTarget=False),
        label("Detail", "Money, squad, rifle and levels start over. Settings are kept.", 0, 40, 880, 90, 38,
              bold=False, raycastTarget=False),
        menu_button("Yes", "RESET", -170, WARN, WARN_DARK, x=-220, w=360),
        menu_button("No", "CANCEL", -170, PANEL, PANEL_DARK, x=220, w=360),
    ])
    return obj("Confirm", [stretch()], [backdrop("#000000a0", "#000000c0"), box], active=False)


def settings():
    require_fit("the settings screen", SET_CARD_W, SET_CARD_H)
    rows = [setting_row(c, k, name, caption, stepped)
            for c, column in enumerate(COLUMNS) for k, (name, caption, _, stepped) in enumerate(column)]
    bottom = -SET_CARD_H / 2 + 75
    card_ = obj("Card", [rect(0, 0, SET_CARD_W, SET_CARD_H),
                         image(PANEL, radius=40, gradient=True, gradientColor=PANEL_DARK, borderWidth=5,
                               borderColor=ACCENT + "90", shadowColor="#000000a0")], [
        label("Title", "SETTINGS", 0, SET_CARD_H / 2 - 80, 600, 100, 72, color=ACCENT,
              outlineWidth=3, outlineColor="#000000b0", wrap=False, raycastTarget=False),
    ] + rows + [
        # Back in the top corner: the bottom corners are where the aim stick stands on either side.
        menu_button("Back", "BACK", SET_CARD_H / 2 - 80, GOOD, GOOD_DARK, x=SET_CARD_W / 2 - 170, w=240, h=90, size=40),
        menu_button("Defaults", "RESTORE DEFAULTS", bottom, PANEL, PANEL_DARK, x=-220, w=400, size=40),
        menu_button("Reset Progress", "RESET PROGRESS", bottom, WARN, WARN_DARK, x=220, w=400, size=40),
    ])
    panel = obj("Panel", [stretch()], [backdrop("#000000b0", "#000000d8"), card_, confirm()], active=False)
    return obj(SETTINGS, [stretch()], [panel])


def settings_screen():
    card_at = f"{SETTINGS_AT}/Panel/Card"
    rows = []
    for name, _, setting, stepped in ROWS:
        row = {"setting": setting, "value": f"{card_at}/{name}/More/Label#Text", "more": f"{card_at}/{name}/More#Button"}
        if stepped:
            row["value"] = f"{card_at}/{name}/Value#Text"
            row["less"] = f"{card_at}/{name}/Less#Button"
        rows.append(row)
    box = f"{SETTINGS_AT}/Panel/Confirm/Box"
    return {"type": "SettingsScreen", "panel": f"{SETTINGS_AT}/Panel", "stick": "SniperHUD/Stick#RectTransform",
            "close": f"{card_at}/Back#Button",
            "restoreDefaults": f"{card_at}/Defaults#Button", "resetProgress": f"{card_at}/Reset Progress#Button",
            "confirm": f"{SETTINGS_AT}/Panel/Confirm", "confirmYes": f"{box}/Yes#Button",
            "confirmNo": f"{box}/No#Button", "rows": rows}


def pause_button():
    x, y = PAUSE_AT
    return {"name": PAUSE_BUTTON, "components": [
        rect(x, y, PAUSE_SIZE, PAUSE_SIZE, anchor=(0, 1)),
        {"type": "Image", "color": "#1b2430e0", "shape": "Circle", "borderWidth": 4, "borderColor": "#ffffff50"},
        {"type": "Button"}], "children": [
        {"name": "Bars", "components": [stretch(), {"type": "Text", "text": "II", "fontSize": 56, "bold": True,
                                                     "color": "#ffffff", "outlineWidth": 3,
                                                     "outlineColor": "#000000b0", "wrap": False,
                                                     "raycastTarget": False}]}]}


def pause_menu():
    card_at = f"{AT}/Panel/Card"
    return {"type": "PauseMenu", "panel": f"{AT}/Panel", "pauseButton": f"HUD/{PAUSE_BUTTON}#Button",
            "resume": f"{card_at}/Resume#Button", "restart": f"{card_at}/Restart#Button",
            "mainMenu": f"{card_at}/Main Menu#Button"}


def wire_scene():
    with open(SCENE) as f:
        scene = json.load(f)
    by_name = {o["name"]: o for o in scene["objects"]}
    hud = by_name["HUD"]["children"]
    hud[:] = [o for o in hud if o["name"] not in (PAUSE_BUTTON, MENU, SETTINGS)]
    retry = next(i for i, o in enumerate(hud) if o["name"] == "Retry Button")
    hud.insert(retry + 1, pause_button())
    hud.append({"name": MENU, "template": "PauseMenu", "components": [pause_menu()]})
    hud.append({"name": SETTINGS, "template": "Settings", "components": [settings_screen()]})
    with open(SCENE, "w") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False))


def main():
    with open(OUT, "w") as f:
        f.write(dump(menu()) + "\n")
    with open(SETTINGS_OUT, "w") as f:
        f.write(dump(settings()) + "\n")
    wire_scene()


if __name__ == "__main__":
    main()
