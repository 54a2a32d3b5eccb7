#!/usr/bin/env python3
"""Writes the level scenes data/scenes/Level<N>.json from the setting modules of tools/levels/.

Once written, a level scene is the source of truth: a designer edits data/scenes/LevelN.json by
hand, and this script leaves an existing file alone unless asked for it by name:

    python3 tools/make_levels.py                     # write the levels whose file is missing
    python3 tools/make_levels.py --rewrite Level7    # write Level7 again from its module (repeatable)
    python3 tools/make_levels.py --rewrite all       # write every level again
    python3 tools/make_levels.py --preview DIR       # also write DIR/scenes/Preview<N>.json: each level
                                                     # (as its file has it) with a camera at each group's
                                                     # helicopter point (PreviewN_G) and opening-camera
                                                     # stop (PreviewN_AI), for
                                                     # `longshot --data DIR --scene Preview1_2 --screenshot x.png`

The levels come from one module per setting, each with its own look and building blocks, so
several authors work at once: tools/levels/kit.py (the shared blocks, the Level being laid out,
the scene it becomes), town.py (Level1..5), harbour.py, desert.py, snow.py, rooftop.py. A module
lists its levels in LEVELS; a new module goes into SETTINGS below. The scene's level list is the
LevelManager's "Levels" in data/scenes/Main.json (edited by hand).

Conventions of a level scene:
  Sun              (optional) the level's own sun light; with it the scene's renderSettings (sky,
                   ambient, fog, shadow colour) light the level instead of the main scene's
  Level            LvlData: groups in play order, the helicopter, squad spawn points, the opening camera,
                   the unit card a win unlocks (UnlockUnit) and the main menu's preview (PreviewIndex)
  Helicopter       the Helicopter template; its "Player Pos" child is LvlData.playerPos
  Squad Spawn/S<n> squad slot n spawns here (facing +z, the way the squad advances)
  Groups/G<n> ...  one EnemyGroup each; enemies are its descendants. In a walk group (Waypoint) the
                   children are the walk points: child i for squad unit i, the next one for hostages
  Heli Points/...  where the helicopter hovers for each group (looking at the fight)
  Cover/...        EntityCoverSpot (Group is 1-based) with their EntityCoverExit, way points and
                   doorway gates (a trigger box on layer 9 with an EntityCoverExit)
  Hostages/...     hostages follow the squad; they are never inside a group
  Props/...        barrels (close enough to set each other off) and money cases
  Scenery/...      ground and blocking geometry, all colliders on layer 0
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from levels import desert, harbour, kit, rooftop, snow, town  # noqa: E402

SETTINGS = [town, harbour, desert, snow, rooftop]


def all_levels():
    made = [make() for module in SETTINGS for make in module.LEVELS]
    numbers = [lv.number for lv in made]
    dup = sorted({n for n in numbers if numbers.count(n) > 1})
    if dup:
        sys.exit("make_levels.py: level number(s) %s made by more than one function" % dup)
    return sorted(made, key=lambda lv: lv.number)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rewrite", metavar="LEVEL", action="append", default=[],
                    help="write this level's file again (LevelN, or all); without it only missing files are written")
    ap.add_argument("--preview", metavar="DIR", help="also write preview scenes into DIR/scenes")
    args = ap.parse_args()
    levels = all_levels()
    names = ["Level%d" % lv.number for lv in levels]
    unknown = [n for n in args.rewrite if n != "all" and n not in names]
    if unknown:
        ap.error("--rewrite %s: no such level (the levels are %s, or all)" % (", ".join(unknown), ", ".join(names)))
    for lv, name in zip(levels, names):
        kit.check(lv)
        path = os.path.join(kit.SCENES, name + ".json")
        if "all" in args.rewrite or name in args.rewrite or not os.path.exists(path):
            kit.write(path, kit.scene_of(lv))
            state = "written"
        else:
            state = "kept"
        if args.preview:
            with open(path) as f:
                kit.write_preview(lv, json.load(f), args.preview)
        print("%s.json  %-7s %-18s %d groups, reward %d" % (name, state, lv.title, len(lv.groups), lv.reward))


if __name__ == "__main__":
    main()
