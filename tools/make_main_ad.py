#!/usr/bin/env python3
"""Builds "Main AD", the main scene's variant for recording footage, from the main scene.

Reads data/scenes/Main.json and writes data/scenes/Main AD.json: the same sniper, level list,
managers and in-level HUD (scope, stick, ammunition), with the interface between levels taken
out and the UI shell in its place, so a clip starts on the level at once and shows no money,
no progression screens and no level steps:

  HUD             the main scene's canvas, emptied and refilled with the shell's four panels
    Start         the level title, the start button (the shell's switch to Process beside the
                  game's own start binding) and the pointer hand the game shows before the start
                  when GameData's showPromoCursor is set
    Process       the player's health bar: the squad's hit points, grown in while playing
    Win, Fail     the result, and a button that plays on behind the curtain: the next level, or
                  the same level again
  Shell           the UIManager and the link that keeps its states with the attempt
  Curtain         the curtain the shell's next and retry buttons close over the screen

Whatever the main scene keeps between levels is dropped by name or by what it carries (the
start screen or the main menu, the screen switch, the merge board, the squad screen, the money
counter, the end window with its rewarded offer, the in-level upgrades), and the GameManager's
fields that pointed at it go with it, the offer's label format too. The check at the end
refuses a field anywhere that still names a removed object.
Run: python3 tools/make_main_ad.py (again after every change of the main scene).
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_json import GOOD, GOOD_DARK, PANEL, WHITE, dump, image, obj, rect, stretch, text  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "data", "scenes", "Main.json")
OUT = os.path.join(ROOT, "data", "scenes", "Main AD.json")

CANVAS = "HUD"
# Root objects of the main scene that serve the screens between levels.
DROPPED_ROOTS = {"Screens", "Board", "Squad", "Main Menu", "Menu", "MainMenu"}
# What marks an object of the screens between levels, whatever it is called.
DROPPED_COMPONENTS = {"MainScreen", "ScreenSwitch", "ScreenButton", "UIMoney", "WeaponUpgradeMenu",
                      "UnitUpgradeScreen", "UnitCardInfoPanel", "TotalHPBar"}
DROPPED_TEMPLATES = {"MergeBoard", "SquadScreen"}
# The roots the game itself needs; a field of theirs naming something removed is an error.
ESSENTIAL = {"GameManager", "PlayerController", "CameraController", "LevelManager", "ScriptableInitializer", "Canvas",
             "SaveDataManager", "AdService", "Light"}
# GameManager fields the variant sets itself; the rest of its fields carry over unless they name
# something removed.
START_BUTTON = "HUD/Start/Start Button"
# GameManager fields that serve what was dropped without naming an object.
DROPPED_FIELDS = {"rewardOfferFormat"}  # the end window's rewarded offer: no money in the footage
HAND = "HUD/Start/Promo Hand"


def carries_dropped(o):
    if o.get("template") in DROPPED_TEMPLATES:
        return True
    if any(c.get("type") in DROPPED_COMPONENTS for c in o.get("components", [])):
        return True
    return any(carries_dropped(c) for c in o.get("children", []))


def paths(objects, prefix=""):
    """Every object path of a tree (templates' insides are not walked)."""
    out = set()
    for o in objects:
        p = prefix + o["name"]
        out.add(p)
        out |= paths(o.get("children", []), p + "/")
    return out


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings(v)


def names_removed(s, removed):
    target = s.split("#", 1)[0]
    return any(target == r or target.startswith(r + "/") for r in removed)


# ---- the shell's interface ----

def button(name, caption, switch, extra_components=(), x=0, y=150, w=520, h=150, anchor=(0.5, 0)):
    comps = [rect(x, y, w, h, anchor=anchor),
             image(GOOD, radius=40, borderWidth=5, borderColor="#ffffff60", shadowColor="#00000090", gradient=True,
                   gradientColor=GOOD_DARK),
             {"type": "Button"}]
    comps += list(extra_components)
    comps.append(dict({"type": "SwitchPanelButton"}, **switch))
    return obj(name, comps, [obj("Label", [stretch(), text(caption, 72, outlineWidth=3, outlineColor="#000000b0",
                                                           wrap=False, raycastTarget=False)])])


def panel(name, hide_on_start, children, shade=None):
    comps = [stretch()]
    if shade:
        comps.append(image(shade, shape="Rectangle"))
    comps += [{"type": "CanvasGroup"}, {"type": "Panel", "_hideOnStart": hide_on_start, "_animDuration": 0.25}]
    return obj(name, comps, children)


def title(name, caption, color, y=120):
    return obj(name, [rect(0, y, 1200, 140), text(caption, 96, color=color, outlineWidth=4,
                                                  outlineColor="#000000b0", wrap=False, raycastTarget=False)])


def start_panel():
    level_title = obj("Level Title", [rect(0, -140, 900, 130, anchor=(0.5, 1)),
                                      {"type": "LevelTitle", "_titleTextBeforeNum": "LEVEL", "_titleTextAfterNum": ""}],
                      [obj("Label", [stretch(), text("", 90, outlineWidth=4, outlineColor="#000000b0", wrap=False,
                                                     raycastTarget=False)])])
    start = button("Start Button", "START",
                   {"_onClickState": "Process", "_cameraState": "Process", "_levelManagerAction": "Start"},
                   [{"type": "FlowButton", "actions": ["StartGame"]}])
    # Taps the start button in the footage; the game shows it only with showPromoCursor.
    hand = obj("Promo Hand", [rect(150, 110, 170, 170, anchor=(0.5, 0), pivot=(0.5, 0.72)),
                              image(WHITE, shape="Icon", icon="Hand", raycastTarget=False, shadowColor="#000000a0",
                                    shadowOffset=[6, -8]),
                              {"type": "FloatingHandStatic"}], active=False)
    return panel("Start", False, [level_title, start, hand])


def process_panel():
    fill = obj("Fill", [stretch(), image("#43d14a", radius=11, raycastTarget=False)])
    track = obj("Track", [rect(26, 0, -88, 22, anchor=(0, 0.5)), image("#ffffff30", radius=11, raycastTarget=False)],
                [fill])
    track["components"][0]["anchorMax"] = [1, 0.5]
    heart = obj("Heart", [rect(36, 0, 40, 40, anchor=(0, 0.5)),
                          image("#ff5a5a", shape="Icon", icon="Heart", raycastTarget=False)])
    bar = obj("Health Bar", [rect(0, -80, 300, 56, anchor=(0.5, 1)),
                             image("#00000080", radius=28, raycastTarget=False),
                             {"type": "Slider", "interactable": False, "fillRect": "HUD/Process/Health Bar/Track/Fill",
                              "minValue": 0, "maxValue": 1, "value": 1},
                             {"type": "PlayerHealthBar"}],
              [heart, track], scale=[0, 1, 1])  # grown in with the Process state
    return panel("Process", True, [bar])


def end_panel(name, caption, color, button_name, button_caption, action):
    go_on = button(button_name, button_caption,
                   {"_onClickState": "Start", "_cameraState": "Start", "_levelManagerAction": action}, y=-160,
                   anchor=(0.5, 0.5))
    return panel(name, True, [title("Title", caption, color), go_on], shade="#000000a8")


def curtain():
    # The hole is wide enough at rest that the curtain hides nothing; closing shrinks it away.
    back = obj("Back", [{"type": "SpriteRenderer", "color": PANEL, "maskInteraction": "VisibleOutsideMask"}])
    hole = obj("Hole", [{"type": "SpriteMask", "size": [1.6, 1.6]}])
    return obj("Curtain", [{"type": "LevelTransitionEffect", "_back": "Curtain/Back", "_hole": "Curtain/Hole"}],
               [back, hole])


def shell_root():
    return obj("Shell", [{"type": "UIManager", "_startPanel": "HUD/Start", "_processPanel": "HUD/Process",
                          "_winPanel": "HUD/Win", "_failPanel": "HUD/Fail"},
                         {"type": "ShellGameLink"}])


# ---- the variant ----

def game_manager_fields(gm, removed):
    out = {}
    for key, value in gm.items():
        if key in DROPPED_FIELDS:
            continue
        if key == "type" or not any(names_removed(s, removed) for s in strings(value)):
            out[key] = value
    # No cash icons: the footage shows no money.
    out.pop("canvas", None)
    out["startButton"] = START_BUTTON
    out["hand"] = HAND
    return out


def references(o, removed):
    """The first field value in the tree of `o` that names a removed object, or None."""
    for node in [o] + list(walk(o)):
        for c in node.get("components", []):
            for s in strings(c):
                if names_removed(s, removed):
                    return s
    return None


def build(main):
    scene = {"renderSettings": copy.deepcopy(main["renderSettings"]), "objects": []}
    removed = set()
    for o in main["objects"]:
        if o["name"] in DROPPED_ROOTS or (o["name"] != CANVAS and carries_dropped(o)):
            removed.add(o["name"])
            continue
        scene["objects"].append(copy.deepcopy(o))
    canvas = next((o for o in scene["objects"] if o["name"] == CANVAS), None)
    if canvas is None:
        sys.exit("tools/make_main_ad.py: data/scenes/Main.json has no \"%s\" canvas to hold the shell" % CANVAS)
    removed |= {CANVAS + "/" + c["name"] for c in canvas.get("children", [])}
    canvas["children"] = [start_panel(), process_panel(),
                          end_panel("Win", "LEVEL COMPLETE", "#ffd34d", "Next Button", "NEXT", "Next"),
                          end_panel("Fail", "LEVEL FAILED", "#ff5a4f", "Retry Button", "RETRY", "Restart")]

    for o in scene["objects"]:
        for node in [o] + list(walk(o)):
            for c in node.get("components", []):
                if c.get("type") == "GameManager":
                    fields = game_manager_fields(c, removed)
                    c.clear()
                    c.update(fields)
                elif c.get("type") == "ScriptableInitializer":
                    c["singletons"] = [s for s in c.get("singletons", []) if not names_removed(s, removed)]
    # A root that serves only what was removed goes too (a preview of the menu, say), and so
    # on until nothing kept names anything removed; the game's own roots are never dropped.
    while True:
        serving = [o for o in scene["objects"] if not carries(o, ESSENTIAL) and references(o, removed)]
        if not serving:
            break
        for o in serving:
            print("tools/make_main_ad.py: left out \"%s\" too: it names \"%s\"" % (o["name"], references(o, removed)))
            removed.add(o["name"])
        scene["objects"] = [o for o in scene["objects"] if o not in serving]
    scene["objects"] += [shell_root(), curtain()]
    check(scene, removed)
    return scene


def carries(o, types):
    return any(c.get("type") in types for node in [o] + list(walk(o)) for c in node.get("components", []))


def walk(o):
    for c in o.get("children", []):
        yield c
        yield from walk(c)


def check(scene, removed):
    """Refuses a field that still names an object the variant left out."""
    for o in scene["objects"]:
        for node in [o] + list(walk(o)):
            for c in node.get("components", []):
                for key, value in c.items():
                    for s in strings(value):
                        if names_removed(s, removed):
                            sys.exit("tools/make_main_ad.py: %s's %s field \"%s\" names \"%s\", which \"Main AD\" "
                                     "leaves out; teach the generator what it stands for there"
                                     % (node["name"], c.get("type"), key, s))


def main():
    with open(SOURCE) as f:
        scene = build(json.load(f))
    with open(OUT, "w") as f:
        f.write(dump(scene) + "\n")


if __name__ == "__main__":
    main()
