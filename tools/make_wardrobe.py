#!/usr/bin/env python3
"""Writes data/scenes/Wardrobe.json: every clothing piece, weapon, prop and enemy of
tools/make_models.py laid out on tiers for one look (longshot --scene Wardrobe --screenshot x.png)."""
import json
import os
import sys

sys.dont_write_bytecode = True  # keep tools/ free of caches

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_models as mm  # noqa: E402

OUT = os.path.join(mm.ROOT, "data", "scenes", "Wardrobe.json")
PER_ROW = 14  # items on one tier: what the camera takes in at a glance


def label(text, pos, size=11, color="#ffffff"):
    return {"name": "Label " + text, "position": pos, "components": [
        {"type": "TextLabel3D", "text": text, "color": color, "pixelSize": size, "outlineWidth": 0.15}]}


def row(items, z, y, spacing, scale=1.0, label_drop=0.18):
    objs = []
    x0 = -spacing * (len(items) - 1) / 2
    for i, (title, obj) in enumerate(items):
        x = round(x0 + i * spacing, 3)
        o = dict(obj)
        o["position"] = [x + o.get("position", [0, 0, 0])[0], y + o.get("position", [0, 0, 0])[1], z + o.get("position", [0, 0, 0])[2]]
        if scale != 1.0 and "scale" not in o:
            o["scale"] = scale
        objs.append(o)
        # neighbours' names alternate between two lines so long ones never run together
        objs.append(label(title, [x, y - label_drop - (i % 2) * 0.2, z - 0.45]))
    return objs


def dressed(pieces, name):
    return {"template": "HumanModel", "name": name, "rotation": [0, 180, 0],
            "components": [{"type": "WardrobeDresser", "pieces": pieces}]}


def tier(z, y, depth, width=30):
    return {"name": "Tier %g" % z, "position": [0, y / 2, z], "components": [
        {"type": "MeshRenderer", "primitive": "box", "size": [width, y, depth], "color": "#d8d2c4"},
        {"type": "BoxCollider", "size": [width, y, depth]}]}


def main():
    hats = [(f"{i + 1} {n}", dressed([f"Hats/{n}"], n)) for i, (n, _, _) in enumerate(mm.HATS)]
    bodies = [(f"{i + 1} {n}", dressed([f"Bodies/{n}"], n)) for i, (n, _) in enumerate(mm.BODIES)]
    pants = [(f"{i + 1} {n}", dressed([f"Pants/{n}"], n)) for i, (n, _) in enumerate(mm.PANTS)]
    shoes = [(f"{i + 1} {n}", dressed([f"Shoes/{n}"], n)) for i, (n, _) in enumerate(mm.SHOES)]
    variants = [(v["name"], {"template": v["name"], "rotation": [0, 180, 0]}) for v in mm.VARIANTS]
    # weapons lie on the table pointing right, scaled up so their shapes read
    weapons = [(n, {"template": "Weapon " + n, "scale": 2.2, "rotation": [0, 90, 0] if n != "Shield" else [0, 180, 0],
                    "position": [-0.3 if n not in ("Shield", "Gun") else 0, 0.25 if n != "Shield" else 0.1, 0]})
               for n in mm.WEAPONS]
    props = [
        ("Barrel", {"template": "Barrel"}),
        ("BarrelFire", {"template": "Barrel", "children": [{"template": "BarrelFire", "position": [0, 0.95, 0]}]}),
        ("MoneyCase", {"template": "MoneyCase", "scale": 1.8, "rotation": [0, 180, 0]}),
        ("MoneyCase open", {"template": "MoneyCase", "scale": 1.8, "rotation": [0, 180, 0],
                            "components": [{"type": "WardrobeDresser", "animatorBools": ["Opened"]}]}),
        ("Bullets", {"name": "Bullets", "scale": 6, "position": [0, 0.5, 0], "children": [
            {"template": "EnemyBullet", "position": [-0.06, 0, 0], "rotation": [0, 90, 0]},
            {"template": "SniperBullet", "position": [0.06, 0, 0], "rotation": [0, 90, 0]}]}),
        ("HPBar", {"name": "Bars", "position": [0, 1.0, 0], "children": [
            {"template": "HPBar", "position": [0, 0.25, 0]}, {"template": "HPBarUnit", "position": [0, -0.05, 0]}]}),
        ("DamageNumber", {"template": "DamageNumber", "position": [0, 0.8, 0]}),
    ]
    objects = [
        # the game data up, so the enemies take their weapons from its lists as in a level
        {"name": "Initializer", "components": [
            {"type": "ScriptableInitializer", "dataHolders": ["GameData", "SoundHolder"], "singletons": []}]},
        {"name": "Sun", "rotation": [45, 30, 0], "components": [
            {"type": "Light", "color": "#fff6e8", "intensity": 1.1, "shadows": True, "shadowStrength": 0.6}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 19, -15.0], "rotation": [34, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": 50, "near": 0.3, "far": 200, "clear": "Skybox"}]},
        {"name": "Floor", "position": [0, -0.05, 10], "components": [
            {"type": "MeshRenderer", "primitive": "box", "size": [60, 0.1, 60], "color": "#a9c98a"},
            {"type": "BoxCollider", "size": [60, 0.1, 60]}]},
    ]
    # the enemies as the levels field them, dressed and armed, in the order the settings come
    enemies = [(c["name"][len("Enemy"):], {"template": c["name"], "rotation": [0, 180, 0]})
               for c in mm.COMBATANTS if c["components"][0]["entityType"] == "Human"]
    # tiers: each row stands higher than the one before so nothing hides behind a hat; a long
    # list wraps onto the next tier
    lists = [(hats, 1.5), (bodies, 1.3), (pants + shoes + variants, 1.3), (weapons + props, 1.0), (enemies, 1.0)]
    rows = []
    for items, scale in lists:
        for i in range(0, len(items), PER_ROW):
            rows.append((items[i:i + PER_ROW], scale))
    for n, (items, scale) in enumerate(rows):
        z, y = round(n * 2.4, 2), round(n * 1.5, 2)
        if y > 0:
            objects.append(tier(z, y, 2.4, width=PER_ROW * 1.3 + 2))
        objects += row(items, z, y, 1.7 if items[0][0] in mm.WEAPONS else 1.25, scale)
    back = len(rows) * 2.4
    pad = len(rows) * 1.5
    objects.append({"template": "Helicopter", "position": [0, pad, back + 2.5], "rotation": [0, 120, 0], "scale": 0.8})
    objects.append({"name": "Heli Pad", "position": [0, pad / 2, back + 2.5], "components": [
        {"type": "MeshRenderer", "primitive": "box", "size": [PER_ROW * 1.3 + 2, pad, 7], "color": "#c8c2b4"}]})
    scene = {"renderSettings": {
        "skybox": {"name": "Wardrobe Sky", "top": "#5b9be8", "horizon": "#d9ecfb", "bottom": "#a0aab0"},
        "ambientMode": "Trilight", "ambientSkyColor": "#b8c8e0", "ambientEquatorColor": "#a8a69c",
        "ambientGroundColor": "#6a6258"}, "objects": objects}
    with open(OUT, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", OUT)


if __name__ == "__main__":
    main()
