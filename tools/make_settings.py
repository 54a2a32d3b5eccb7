#!/usr/bin/env python3
"""Builds the pause menu shown over a running level, and wires it into the main scene.

Writes data/templates/PauseMenu.json: the menu "Pause Menu" (stretched over the HUD canvas)
holding
  Panel           inactive until the level is paused: a dimming backdrop over the whole screen
                  (it takes every touch that misses the menu, so none reaches the level) and a
                  card with the title and the Resume, Restart and Main Menu buttons

and, in data/scenes/Main.json, under the HUD canvas: the "Pause Button" beside the retry button
(top left of the safe area, clear of the squad health bar and the level counter at the top
middle), and the instance of the menu with its PauseMenu, last so it draws over the rest of the
HUD and takes presses first. The rest of the main scene is kept as it is.
Run: python3 tools/make_settings.py (after tools/make_menu.py, which rewrites the scene too)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_json import (ACCENT, GOOD, GOOD_DARK, PANEL, PANEL_DARK, backdrop, dump, image, label, obj,  # noqa: E402
                     rect, stretch, text)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates", "PauseMenu.json")
SCENE = os.path.join(ROOT, "data", "scenes", "Main.json")

MENU = "Pause Menu"
AT = "HUD/" + MENU
PAUSE_BUTTON = "Pause Button"
# The retry button stands at (90, -90) from the top left corner, 110 across; this one beside it.
PAUSE_AT, PAUSE_SIZE = (220, -90), 110
CARD_W, CARD_H = 620, 600
BUTTON_W, BUTTON_H, BUTTON_GAP = 460, 110, 30
# (object name, caption, colours): top to bottom.
BUTTONS = [("Resume", "RESUME", GOOD, GOOD_DARK),
           ("Restart", "RESTART", PANEL, PANEL_DARK),
           ("Main Menu", "MAIN MENU", PANEL, PANEL_DARK)]


def menu_button(name, caption, y, color, dark):
    return obj(name, [rect(0, y, BUTTON_W, BUTTON_H),
                      image(color, radius=34, gradient=True, gradientColor=dark, borderWidth=4,
                            borderColor="#ffffff50", shadowColor="#00000090"),
                      {"type": "Button"}], [
        obj("Label", [stretch(), text(caption, 50, outlineWidth=3, outlineColor="#000000b0", wrap=False,
                                      raycastTarget=False)]),
    ])


def card():
    top = CARD_H / 2 - 190
    buttons = [menu_button(name, caption, top - k * (BUTTON_H + BUTTON_GAP), color, dark)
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
    hud[:] = [o for o in hud if o["name"] not in (PAUSE_BUTTON, MENU)]
    retry = next(i for i, o in enumerate(hud) if o["name"] == "Retry Button")
    hud.insert(retry + 1, pause_button())
    hud.append({"name": MENU, "template": "PauseMenu", "components": [pause_menu()]})
    with open(SCENE, "w") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False))


def main():
    with open(OUT, "w") as f:
        f.write(dump(menu()) + "\n")
    wire_scene()


if __name__ == "__main__":
    main()
