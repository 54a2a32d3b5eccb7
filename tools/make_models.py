#!/usr/bin/env python3
"""Writes the model templates of data/templates/: humanoids with their wardrobe, weapons, props
and effects. Everything is built from primitives here so a designer tweaks a number and runs

    python3 tools/make_models.py

instead of hand-editing thousands of lines of JSON. The files it writes are the ones the game
loads; it overwrites only the templates listed at the bottom (or, given template names as
arguments, only those: `python3 tools/make_models.py Barrel MoneyCase`).

Humanoid conventions (see also the README of the combat code that wraps these models):
  root                 Animator ("Humanoid"), kinematic Rigidbody + CapsuleCollider (the living
                       body), EntityRef, BodySkin; layer 8 "Entity"
  Hips/...             the bone tree of the animation module; Hips is the ragdoll root. Ragdoll
                       bodies (kinematic while alive) with colliders, joints and an EntityRef on
                       Hips, Chest, Head, UpperArm.*, LowerArm.*, UpperLeg.*, LowerLeg.*
  .../Hand.R/Weapon Mount, .../Hand.L/Offhand Mount
  Body Low, Body High  the body meshes, as pieces rebound onto the bones (Body High inactive)
  Hats/<name>, Bodies/<name>, Pants/<name>, Shoes/<name>   clothing, inactive, in enum order
Combatants (EnemyBandit, UnitRifleman, Hostage, PreviewGunner...) are that model plus an Entity,
on the "Combatant" animator controller; the physics layers they rely on are listed with them.
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates")
ENTITY_LAYER = 8
# The living body's capsule on the entity's own object: outside the sniper's aiming mask, so the
# aiming ray reaches the body parts (and the head) inside it.
BODY_LAYER = 10

# ---------------------------------------------------------------------------------------------
# the rig (rest offsets from the parent bone, as the animation module documents them)
BONES = [
    ("Hips", None, (0, 0.95, 0)), ("Spine", "Hips", (0, 0.10, 0)), ("Chest", "Spine", (0, 0.22, 0)),
    ("Neck", "Chest", (0, 0.25, 0)), ("Head", "Neck", (0, 0.08, 0)),
    ("UpperArm.L", "Chest", (-0.20, 0.20, 0)), ("LowerArm.L", "UpperArm.L", (0, -0.28, 0)),
    ("Hand.L", "LowerArm.L", (0, -0.26, 0)),
    ("UpperArm.R", "Chest", (0.20, 0.20, 0)), ("LowerArm.R", "UpperArm.R", (0, -0.28, 0)),
    ("Hand.R", "LowerArm.R", (0, -0.26, 0)),
    ("UpperLeg.L", "Hips", (-0.10, -0.05, 0)), ("LowerLeg.L", "UpperLeg.L", (0, -0.42, 0)),
    ("Foot.L", "LowerLeg.L", (0, -0.42, 0)),
    ("UpperLeg.R", "Hips", (0.10, -0.05, 0)), ("LowerLeg.R", "UpperLeg.R", (0, -0.42, 0)),
    ("Foot.R", "LowerLeg.R", (0, -0.42, 0)),
]
PARENT = {b: p for b, p, _ in BONES}
OFFSET = {b: o for b, _, o in BONES}


def world_rest(bone):
    x = y = z = 0.0
    while bone:
        o = OFFSET[bone]
        x, y, z = x + o[0], y + o[1], z + o[2]
        bone = PARENT[bone]
    return [round(x, 4), round(y, 4), round(z, 4)]


def bone_path(bone):
    chain = []
    while bone:
        chain.append(bone)
        bone = PARENT[bone]
    return "/".join(reversed(chain))


def r4(v):
    return [round(float(a), 4) for a in v]


def part(prim, size, pos=(0, 0, 0), color="#ffffff", rot=None, seg=None):
    p = {"primitive": prim, "size": r4(size), "position": r4(pos), "color": color}
    if rot:
        p["rotation"] = r4(rot)
    if seg:
        p["segments"] = seg
    return p


def mirror(parts_for_right):
    """Parts of a right-side bone mirrored onto the left one (x negated, yaw and roll flipped)."""
    out = []
    for p in parts_for_right:
        q = dict(p)
        q["position"] = [-p["position"][0], p["position"][1], p["position"][2]]
        if "rotation" in p:
            r = p["rotation"]
            q["rotation"] = [r[0], -r[1], -r[2]]
        out.append(q)
    return out


def sided(parts_by_bone):
    """Fills in the .L bones from the .R ones where only the right side is given."""
    out = dict(parts_by_bone)
    for b, ps in parts_by_bone.items():
        if b.endswith(".R") and b[:-2] + ".L" not in parts_by_bone:
            out[b[:-2] + ".L"] = mirror(ps)
    return out


def piece(name, parts_by_bone, active=False, fall=False, offset=(0, 0, 0), layer=None):
    """A clothing piece: flat piece bones at their rest positions, each with one mesh part."""
    children = []
    for bone, _, _ in BONES:  # rig order keeps the files stable
        ps = parts_by_bone.get(bone)
        if not ps:
            continue
        children.append({"name": bone, "position": world_rest(bone), "children": [
            {"name": name + " Mesh", "components": [{"type": "MeshRenderer", "parts": ps}]}]})
    comp = {"type": "Cloth", "target": "Hips", "FallOffOnDeath": fall, "OffsetOnDeath": r4(offset)}
    obj = {"name": name, "active": active, "components": [comp], "children": children}
    return obj


# ---------------------------------------------------------------------------------------------
# bodies

UNDIES = "#6c6c74"  # multiplied by the skin colour: reads as plain dark underwear


def body_parts(high):
    s = 14 if high else 6
    hs = 16 if high else 8
    b = {
        "Hips": [part("box", (0.30, 0.16, 0.19), (0, 0, 0), UNDIES)],
        "Spine": [part("box", (0.28, 0.24, 0.18), (0, 0.11, 0))],
        "Chest": [part("box", (0.36, 0.28, 0.21), (0, 0.12, 0))],
        "Neck": [part("cylinder", (0.09, 0.12, 0.09), (0, 0.03, 0), seg=s)],
        "Head": [part("sphere", (0.21, 0.24, 0.22), (0, 0.10, 0), seg=hs),
                 part("sphere", (0.035, 0.035, 0.02), (-0.045, 0.115, 0.102), "#1a1a1a", seg=6),
                 part("sphere", (0.035, 0.035, 0.02), (0.045, 0.115, 0.102), "#1a1a1a", seg=6),
                 part("box", (0.03, 0.05, 0.03), (0, 0.085, 0.11))],
        "UpperArm.R": [part("capsule", (0.10, 0.32, 0.10), (0, -0.14, 0), seg=s)],
        "LowerArm.R": [part("capsule", (0.085, 0.30, 0.085), (0, -0.13, 0), seg=s)],
        "Hand.R": [part("box", (0.075, 0.10, 0.09), (0, -0.05, 0.01))],
        "UpperLeg.R": [part("capsule", (0.15, 0.46, 0.15), (0, -0.21, 0), seg=s)],
        "LowerLeg.R": [part("capsule", (0.12, 0.44, 0.12), (0, -0.21, 0), seg=s)],
        "Foot.R": [part("box", (0.10, 0.07, 0.22), (0, -0.025, 0.04))],
    }
    if high:
        # what only shows through the scope: ears, a mouth, a thumb and a rounder chest
        b["Head"] += [part("sphere", (0.03, 0.06, 0.04), (-0.105, 0.10, 0), seg=8),
                      part("sphere", (0.03, 0.06, 0.04), (0.105, 0.10, 0), seg=8),
                      part("box", (0.05, 0.012, 0.01), (0, 0.045, 0.105), "#a04040")]
        b["Chest"] += [part("sphere", (0.34, 0.18, 0.2), (0, 0.2, 0), seg=14)]
        b["Hand.R"] += [part("capsule", (0.03, 0.06, 0.03), (-0.04, -0.04, 0.04), rot=(30, 0, 20), seg=8)]
    return sided(b)


# ---------------------------------------------------------------------------------------------
# clothing (sizes wrap the body parts above with a little room)

def torso(color, hips=True, chest_size=(0.38, 0.30, 0.23)):
    t = {"Chest": [part("box", chest_size, (0, 0.12, 0), color)],
         "Spine": [part("box", (0.30, 0.26, 0.20), (0, 0.11, 0), color)]}
    if hips:
        t["Hips"] = [part("box", (0.32, 0.18, 0.21), (0, 0, 0), color)]
    return t


def sleeves(color, long=True):
    if long:
        return {"UpperArm.R": [part("capsule", (0.12, 0.33, 0.12), (0, -0.14, 0), color, seg=8)],
                "LowerArm.R": [part("capsule", (0.105, 0.30, 0.105), (0, -0.13, 0), color, seg=8)]}
    return {"UpperArm.R": [part("capsule", (0.125, 0.18, 0.125), (0, -0.06, 0), color, seg=8)]}


def legs(color, long=True):
    d = {"UpperLeg.R": [part("capsule", (0.17, 0.48, 0.17), (0, -0.21, 0), color, seg=8)]}
    if long:
        d["LowerLeg.R"] = [part("capsule", (0.14, 0.42, 0.14), (0, -0.2, 0), color, seg=8)]
    return d


def merge(*ds):
    out = {}
    for d in ds:
        for k, v in d.items():
            out.setdefault(k, []).extend(v)
    return sided(out)


def head(*ps):
    return {"Head": list(ps)}


def dome(color, y=0.175, size=(0.26, 0.2, 0.27)):
    return part("sphere", size, (0, y, 0), color, seg=10)


HATS = [  # enum order: value n is element n - 1 (0 is none)
    ("Sport", True, head(part("sphere", (0.235, 0.15, 0.24), (0, 0.165, 0), "#e53935", seg=10),
                         part("box", (0.2, 0.02, 0.15), (0, 0.15, 0.16), "#e53935", rot=(-8, 0, 0)),
                         part("sphere", (0.03, 0.03, 0.03), (0, 0.24, 0), "#ffffff", seg=6),
                         part("box", (0.06, 0.04, 0.01), (0, 0.19, 0.118), "#ffffff"))),
    ("GasMask", True, head(part("sphere", (0.2, 0.18, 0.12), (0, 0.07, 0.08), "#3d4533", seg=10),
                           part("cylinder", (0.065, 0.02, 0.065), (-0.045, 0.12, 0.14), "#8fd3ff", rot=(90, 0, 0), seg=10),
                           part("cylinder", (0.065, 0.02, 0.065), (0.045, 0.12, 0.14), "#8fd3ff", rot=(90, 0, 0), seg=10),
                           part("cylinder", (0.08, 0.09, 0.08), (0, 0.03, 0.17), "#6a6a6a", rot=(90, 0, 0), seg=10),
                           part("cylinder", (0.225, 0.03, 0.235), (0, 0.13, 0), "#1a1a1a", seg=12))),
    ("Helmet", True, head(dome("#b89c62"), part("cylinder", (0.29, 0.025, 0.30), (0, 0.125, 0), "#a08650", seg=12))),
    ("HelmetGreen", True, head(dome("#4e7030"), part("cylinder", (0.29, 0.025, 0.30), (0, 0.125, 0), "#3e5a24", seg=12),
                               part("sphere", (0.07, 0.05, 0.07), (0.07, 0.25, 0.05), "#2f4519", seg=6),
                               part("sphere", (0.06, 0.05, 0.06), (-0.08, 0.23, -0.06), "#2f4519", seg=6))),
    ("HelmetBlack", True, head(dome("#1e1e22"), part("cylinder", (0.28, 0.025, 0.29), (0, 0.125, 0), "#111114", seg=12),
                               part("box", (0.2, 0.07, 0.02), (0, 0.12, 0.13), "#4a6078", rot=(10, 0, 0)))),
    ("Police", True, head(part("cylinder", (0.23, 0.08, 0.24), (0, 0.2, 0), "#1b2a5a", seg=12),
                          part("cylinder", (0.27, 0.035, 0.28), (0, 0.245, 0.01), "#1b2a5a", seg=12),
                          part("cylinder", (0.235, 0.03, 0.245), (0, 0.175, 0), "#111111", seg=12),
                          part("box", (0.18, 0.015, 0.09), (0, 0.165, 0.135), "#111111", rot=(15, 0, 0)),
                          part("box", (0.045, 0.045, 0.01), (0, 0.215, 0.128), "#f2c230"))),
    ("Viking", True, head(dome("#9ca3ab", 0.17, (0.25, 0.2, 0.26)),
                          part("cylinder", (0.265, 0.035, 0.275), (0, 0.13, 0), "#b07a30", seg=12),
                          part("cone", (0.06, 0.18, 0.06), (-0.16, 0.25, 0), "#f2ead0", rot=(0, 0, 40), seg=8),
                          part("cone", (0.06, 0.18, 0.06), (0.16, 0.25, 0), "#f2ead0", rot=(0, 0, -40), seg=8),
                          part("box", (0.025, 0.08, 0.02), (0, 0.1, 0.135), "#b07a30"))),
    ("Mexican", True, head(part("cylinder", (0.64, 0.025, 0.64), (0, 0.2, 0), "#eac14d", seg=16),
                           part("cone", (0.25, 0.22, 0.25), (0, 0.31, 0), "#eac14d", seg=12),
                           part("cylinder", (0.215, 0.04, 0.215), (0, 0.235, 0), "#d32f2f", seg=12),
                           part("cylinder", (0.5, 0.03, 0.5), (0, 0.205, 0), "#2e9e4f", seg=16))),
    ("Cowboy", True, head(part("cylinder", (0.4, 0.02, 0.46), (0, 0.19, 0), "#8a5a2b", seg=14),
                          part("box", (0.08, 0.015, 0.34), (-0.21, 0.215, 0), "#8a5a2b", rot=(0, 0, -35)),
                          part("box", (0.08, 0.015, 0.34), (0.21, 0.215, 0), "#8a5a2b", rot=(0, 0, 35)),
                          part("cylinder", (0.2, 0.13, 0.23), (0, 0.26, 0), "#8a5a2b", seg=10),
                          part("cylinder", (0.205, 0.03, 0.235), (0, 0.215, 0), "#3a2614", seg=10))),
    ("MenHair", False, head(part("sphere", (0.235, 0.16, 0.245), (0, 0.165, -0.012), "#3b2618", seg=10),
                            part("box", (0.2, 0.11, 0.07), (0, 0.1, -0.085), "#3b2618"))),
    ("WomenHair1", False, head(part("sphere", (0.24, 0.17, 0.25), (0, 0.165, -0.01), "#e8c35a", seg=10),
                               part("box", (0.23, 0.34, 0.08), (0, -0.02, -0.085), "#e8c35a"),
                               part("box", (0.045, 0.24, 0.09), (-0.11, 0.04, -0.01), "#e8c35a"),
                               part("box", (0.045, 0.24, 0.09), (0.11, 0.04, -0.01), "#e8c35a"))),
    ("WomenHair2", False, head(part("sphere", (0.24, 0.17, 0.25), (0, 0.165, -0.01), "#a3441e", seg=10),
                               part("sphere", (0.12, 0.12, 0.12), (0, 0.21, -0.13), "#a3441e", seg=8),
                               part("capsule", (0.07, 0.28, 0.07), (0, 0.04, -0.17), "#a3441e", rot=(-10, 0, 0), seg=8))),
    ("BanditHair1", False, head(part("sphere", (0.225, 0.13, 0.235), (0, 0.17, -0.005), "#2a2a2a", seg=10),
                                part("box", (0.045, 0.14, 0.26), (0, 0.26, -0.01), "#37e03a"),
                                part("wedge", (0.045, 0.1, 0.08), (0, 0.32, 0.08), "#37e03a"))),
    ("BanditHair2", False, head(part("sphere", (0.23, 0.14, 0.24), (0, 0.17, -0.01), "#ff7a1a", seg=10),
                                part("cone", (0.06, 0.14, 0.06), (0, 0.28, 0.02), "#ff7a1a", seg=6),
                                part("cone", (0.06, 0.13, 0.06), (-0.07, 0.25, 0.02), "#ff7a1a", rot=(0, 0, 35), seg=6),
                                part("cone", (0.06, 0.13, 0.06), (0.07, 0.25, 0.02), "#ff7a1a", rot=(0, 0, -35), seg=6),
                                part("cone", (0.06, 0.13, 0.06), (0, 0.25, -0.08), "#ff7a1a", rot=(-40, 0, 0), seg=6),
                                part("cone", (0.06, 0.13, 0.06), (0, 0.26, 0.1), "#ff7a1a", rot=(40, 0, 0), seg=6))),
    ("BanditHair3", False, head(part("sphere", (0.235, 0.14, 0.245), (0, 0.175, 0), "#c62828", seg=10),
                                part("box", (0.05, 0.12, 0.02), (0.02, 0.1, -0.13), "#c62828", rot=(0, 0, 20)),
                                part("box", (0.05, 0.12, 0.02), (-0.03, 0.1, -0.13), "#c62828", rot=(0, 0, -15)),
                                part("box", (0.17, 0.08, 0.07), (0, 0.03, 0.085), "#1e1e1e"),
                                part("box", (0.08, 0.02, 0.02), (0, 0.07, 0.112), "#1e1e1e"))),
    ("Sunglasses", True, head(part("box", (0.075, 0.045, 0.015), (-0.045, 0.115, 0.118), "#0d1a33"),
                              part("box", (0.075, 0.045, 0.015), (0.045, 0.115, 0.118), "#0d1a33"),
                              part("box", (0.03, 0.012, 0.012), (0, 0.125, 0.12), "#c0c0c0"),
                              part("box", (0.012, 0.012, 0.12), (-0.107, 0.125, 0.06), "#c0c0c0"),
                              part("box", (0.012, 0.012, 0.12), (0.107, 0.125, 0.06), "#c0c0c0"))),
    ("MafiaHat", True, head(part("cylinder", (0.36, 0.02, 0.38), (0, 0.19, 0), "#34343c", seg=14),
                            part("cylinder", (0.22, 0.13, 0.24), (0, 0.255, 0), "#34343c", seg=10),
                            part("box", (0.05, 0.03, 0.2), (0, 0.32, 0), "#2a2a30"),
                            part("cylinder", (0.225, 0.035, 0.245), (0, 0.215, 0), "#0e0e0e", seg=10))),
    ("Cap", True, head(part("sphere", (0.245, 0.2, 0.255), (0, 0.17, 0), "#ff8c1a", seg=10),
                       part("cylinder", (0.25, 0.05, 0.26), (0, 0.12, 0), "#cf6a10", seg=12),
                       part("sphere", (0.075, 0.075, 0.075), (0, 0.28, 0), "#ffffff", seg=6))),
    # the later settings' enemies: harbour, desert, snow, rooftops and the armoured ones
    ("KnitHat", True, head(part("sphere", (0.245, 0.19, 0.255), (0, 0.175, -0.005), "#2b3a55", seg=10),
                           part("cylinder", (0.255, 0.07, 0.265), (0, 0.135, 0), "#1f2b42", seg=12),
                           part("box", (0.07, 0.04, 0.01), (0.06, 0.14, 0.133), "#e0e0e0"))),
    ("HardHat", True, head(part("sphere", (0.26, 0.19, 0.27), (0, 0.18, 0), "#f2c21b", seg=10),
                           part("cylinder", (0.3, 0.02, 0.32), (0, 0.125, 0.015), "#e0ae10", seg=14),
                           part("box", (0.03, 0.03, 0.22), (0, 0.262, 0), "#e0ae10"),
                           part("box", (0.06, 0.035, 0.01), (0, 0.19, 0.135), "#2a2a2a"))),
    ("Keffiyeh", True, head(part("sphere", (0.26, 0.2, 0.27), (0, 0.165, -0.005), "#ece4cf", seg=10),
                            part("cylinder", (0.245, 0.035, 0.255), (0, 0.2, 0), "#151515", seg=12),
                            part("cylinder", (0.25, 0.02, 0.26), (0, 0.225, 0), "#151515", seg=12),
                            part("box", (0.27, 0.3, 0.06), (0, 0.0, -0.12), "#ece4cf", rot=(8, 0, 0)),
                            part("box", (0.05, 0.28, 0.2), (-0.125, 0.03, -0.02), "#ece4cf"),
                            part("box", (0.05, 0.28, 0.2), (0.125, 0.03, -0.02), "#ece4cf"),
                            part("box", (0.275, 0.03, 0.065), (0, -0.05, -0.12), "#b03a2e", rot=(8, 0, 0)),
                            part("box", (0.275, 0.03, 0.065), (0, 0.03, -0.12), "#b03a2e", rot=(8, 0, 0)))),
    ("HeadWrap", True, head(part("cylinder", (0.25, 0.06, 0.26), (0, 0.15, 0), "#7d7a4f", seg=12),
                            part("cylinder", (0.24, 0.06, 0.25), (0, 0.2, -0.005), "#6a6740", rot=(6, 0, 0), seg=12),
                            part("sphere", (0.22, 0.12, 0.23), (0, 0.235, -0.01), "#7d7a4f", seg=10),
                            part("box", (0.2, 0.1, 0.08), (0, 0.045, 0.085), "#6a6740"),
                            part("box", (0.07, 0.22, 0.04), (0.06, 0.0, -0.13), "#6a6740", rot=(10, 0, 0)))),
    ("FurHat", True, head(part("cylinder", (0.27, 0.15, 0.28), (0, 0.22, 0), "#6e5238", seg=12),
                          part("sphere", (0.26, 0.1, 0.27), (0, 0.29, 0), "#7d6043", seg=10),
                          part("box", (0.22, 0.08, 0.04), (0, 0.19, 0.135), "#8c7052", rot=(-15, 0, 0)),
                          part("box", (0.045, 0.17, 0.13), (-0.135, 0.09, -0.005), "#6e5238"),
                          part("box", (0.045, 0.17, 0.13), (0.135, 0.09, -0.005), "#6e5238"),
                          part("box", (0.24, 0.14, 0.05), (0, 0.12, -0.125), "#6e5238"))),
    ("Goggles", True, head(part("cylinder", (0.235, 0.035, 0.245), (0, 0.12, 0), "#202020", seg=12),
                           part("box", (0.2, 0.075, 0.03), (0, 0.12, 0.12), "#202020"),
                           part("box", (0.08, 0.055, 0.02), (-0.046, 0.12, 0.133), "#ff9a1a"),
                           part("box", (0.08, 0.055, 0.02), (0.046, 0.12, 0.133), "#ff9a1a"))),
    ("Hood", True, head(part("sphere", (0.28, 0.26, 0.3), (0, 0.14, -0.025), "#2a2b33", seg=10),
                        part("box", (0.26, 0.2, 0.1), (0, -0.02, -0.12), "#2a2b33"),
                        part("box", (0.23, 0.03, 0.03), (0, 0.25, 0.12), "#1d1e24"),
                        part("capsule", (0.012, 0.12, 0.012), (-0.05, 0.0, 0.13), "#e8e8e8", seg=6),
                        part("capsule", (0.012, 0.12, 0.012), (0.05, 0.0, 0.13), "#e8e8e8", seg=6))),
    ("SnowHood", True, head(part("sphere", (0.29, 0.27, 0.31), (0, 0.14, -0.03), "#f2f4f6", seg=10),
                            part("box", (0.27, 0.2, 0.1), (0, -0.02, -0.12), "#f2f4f6"),
                            part("box", (0.26, 0.05, 0.06), (0, 0.25, 0.115), "#d9d2c4"),
                            part("box", (0.19, 0.07, 0.05), (0, 0.045, 0.1), "#d8dde2"))),
    ("HeavyHelmet", True, head(part("sphere", (0.31, 0.26, 0.32), (0, 0.17, -0.01), "#3b4232", seg=12),
                               part("box", (0.25, 0.12, 0.04), (0, 0.1, 0.145), "#1c2226"),
                               part("box", (0.2, 0.02, 0.045), (0, 0.12, 0.16), "#7fd0ff"),
                               part("box", (0.06, 0.18, 0.17), (-0.15, 0.07, 0.01), "#2f3528"),
                               part("box", (0.06, 0.18, 0.17), (0.15, 0.07, 0.01), "#2f3528"),
                               part("cylinder", (0.33, 0.03, 0.34), (0, 0.17, -0.01), "#2f3528", seg=14))),
]

BODIES = [
    ("Overalls", merge(torso("#3d6fb5"), {"Chest": [part("box", (0.385, 0.15, 0.235), (0, 0.21, 0), "#d84a30"),
                                                   part("box", (0.05, 0.16, 0.24), (-0.1, 0.18, 0), "#3d6fb5"),
                                                   part("box", (0.05, 0.16, 0.24), (0.1, 0.18, 0), "#3d6fb5"),
                                                   part("sphere", (0.03, 0.03, 0.02), (-0.1, 0.12, 0.118), "#ffd23a", seg=6),
                                                   part("sphere", (0.03, 0.03, 0.02), (0.1, 0.12, 0.118), "#ffd23a", seg=6)]},
                       sleeves("#d84a30", long=False), legs("#3d6fb5"))),
    ("Mechanic", merge(torso("#7b8794"), {"Chest": [part("box", (0.39, 0.03, 0.24), (0, 0.1, 0), "#ff8a00")],
                                          "Spine": [part("box", (0.08, 0.08, 0.01), (0.08, 0.12, 0.103), "#5c6670")]},
                       sleeves("#7b8794"), legs("#7b8794"), {"LowerLeg.R": [part("capsule", (0.145, 0.04, 0.145), (0, -0.28, 0), "#ff8a00", seg=8)]})),
    ("TShirt", merge(torso("#f4f4f4", hips=False), sleeves("#f4f4f4", long=False),
                     {"Chest": [part("sphere", (0.1, 0.1, 0.02), (0, 0.14, 0.115), "#e53935", seg=8)]})),
    ("TShirt2", merge(torso("#46b04a", hips=False), sleeves("#46b04a", long=False),
                      {"Chest": [part("box", (0.385, 0.05, 0.235), (0, 0.12, 0), "#ffffff")],
                       "UpperArm.R": [part("capsule", (0.13, 0.04, 0.13), (0, -0.11, 0), "#ffffff", seg=8)]})),
    ("TShirtWoman", merge(torso("#ff6fae", hips=False, chest_size=(0.35, 0.30, 0.23)), sleeves("#ff6fae", long=False),
                          {"Spine": [part("box", (0.27, 0.04, 0.205), (0, 0.0, 0), "#ffffff")]})),
    ("Shirt", merge(torso("#8fc1ea", hips=False), sleeves("#8fc1ea"),
                    {"Chest": [part("wedge", (0.07, 0.05, 0.06), (-0.05, 0.26, 0.09), "#ffffff", rot=(0, 30, 0)),
                               part("wedge", (0.07, 0.05, 0.06), (0.05, 0.26, 0.09), "#ffffff", rot=(0, -30, 0)),
                               part("box", (0.015, 0.26, 0.01), (0, 0.12, 0.116), "#5a8fc0")]})),
    ("Police", merge(torso("#23366e", hips=False), sleeves("#23366e"),
                     {"Chest": [part("box", (0.05, 0.06, 0.01), (-0.09, 0.17, 0.117), "#f2c230"),
                                part("box", (0.04, 0.2, 0.012), (0, 0.13, 0.118), "#101010"),
                                part("box", (0.1, 0.03, 0.24), (-0.15, 0.26, 0), "#101830"),
                                part("box", (0.1, 0.03, 0.24), (0.15, 0.26, 0), "#101830")],
                      "UpperArm.R": [part("box", (0.125, 0.06, 0.01), (0, -0.07, 0.06), "#f2c230")]})),
    ("Belt", {"Chest": [part("box", (0.07, 0.56, 0.245), (0, 0.1, 0), "#6b4423", rot=(0, 0, 38))]
              + [part("box", (0.025, 0.05, 0.02), (-0.12 + i * 0.06, 0.01 + i * 0.075, 0.12), "#e8b830", rot=(0, 0, 38)) for i in range(5)],
              "Spine": [part("box", (0.31, 0.05, 0.21), (0, 0.0, 0), "#6b4423")]}),
    ("Coat", merge(torso("#b08850"), sleeves("#b08850"),
                   {"Hips": [part("box", (0.36, 0.5, 0.25), (0, -0.2, 0), "#b08850")],
                    "Chest": [part("wedge", (0.09, 0.12, 0.05), (-0.08, 0.22, 0.1), "#8a6a3c", rot=(0, 20, 0)),
                              part("wedge", (0.09, 0.12, 0.05), (0.08, 0.22, 0.1), "#8a6a3c", rot=(0, -20, 0))],
                    "Spine": [part("box", (0.31, 0.05, 0.21), (0, 0.02, 0), "#6a4a24")]})),
    ("CoatBlack", merge(torso("#202026"), sleeves("#202026"),
                        {"Hips": [part("box", (0.36, 0.5, 0.25), (0, -0.2, 0), "#202026")],
                         "Chest": [part("wedge", (0.09, 0.12, 0.05), (-0.08, 0.22, 0.1), "#4a4a52", rot=(0, 20, 0)),
                                   part("wedge", (0.09, 0.12, 0.05), (0.08, 0.22, 0.1), "#4a4a52", rot=(0, -20, 0))]})),
    ("Top", merge({"Chest": [part("box", (0.37, 0.22, 0.225), (0, 0.08, 0), "#9b4dca"),
                             part("box", (0.04, 0.1, 0.23), (-0.11, 0.22, 0), "#9b4dca"),
                             part("box", (0.04, 0.1, 0.23), (0.11, 0.22, 0), "#9b4dca")],
                   "Spine": [part("box", (0.29, 0.26, 0.195), (0, 0.11, 0), "#9b4dca")]})),
    ("Skirt", merge(torso("#e0304a", chest_size=(0.36, 0.30, 0.225)),
                    {"Hips": [part("cone", (0.52, 0.5, 0.44), (0, -0.16, 0), "#e0304a", seg=12)],
                     "Chest": [part("box", (0.05, 0.08, 0.23), (-0.12, 0.26, 0), "#e0304a"),
                               part("box", (0.05, 0.08, 0.23), (0.12, 0.26, 0), "#e0304a")]})),
    ("BanditCoat1", merge(torso("#3b2a20", hips=False), sleeves("#3b2a20"),
                          {"Chest": [part("box", (0.1, 0.28, 0.01), (0, 0.12, 0.117), "#c62828"),
                                     part("cone", (0.05, 0.09, 0.05), (-0.17, 0.3, 0), "#d0d0d0", rot=(0, 0, 30), seg=6),
                                     part("cone", (0.05, 0.09, 0.05), (0.17, 0.3, 0), "#d0d0d0", rot=(0, 0, -30), seg=6),
                                     part("cone", (0.04, 0.07, 0.04), (-0.11, 0.29, 0.06), "#d0d0d0", rot=(0, 0, 20), seg=6),
                                     part("cone", (0.04, 0.07, 0.04), (0.11, 0.29, 0.06), "#d0d0d0", rot=(0, 0, -20), seg=6)],
                           "Spine": [part("box", (0.1, 0.26, 0.01), (0, 0.11, 0.102), "#c62828")]})),
    ("Costume", merge(torso("#23232e"), sleeves("#23232e"),
                      {"Chest": [part("wedge", (0.12, 0.22, 0.012), (0, 0.16, 0.117), "#ffffff", rot=(0, 0, 180)),
                                 part("box", (0.035, 0.19, 0.012), (0, 0.13, 0.124), "#c0202a")],
                       "Hand.R": [part("box", (0.085, 0.03, 0.1), (0, 0.0, 0.01), "#ffffff")]})),
    ("HiVis", merge(torso("#5f6670", hips=False), sleeves("#5f6670"),
                    {"Chest": [part("box", (0.4, 0.3, 0.245), (0, 0.12, 0), "#ff7a12"),
                               part("box", (0.405, 0.035, 0.25), (0, 0.06, 0), "#e8f0f0"),
                               part("box", (0.405, 0.035, 0.25), (0, 0.17, 0), "#e8f0f0")],
                     "Spine": [part("box", (0.32, 0.24, 0.215), (0, 0.12, 0), "#ff7a12"),
                               part("box", (0.325, 0.035, 0.22), (0, 0.06, 0), "#e8f0f0")]})),
    ("Tunic", merge(torso("#c8b48a"), sleeves("#c8b48a"),
                    {"Hips": [part("box", (0.35, 0.38, 0.24), (0, -0.13, 0), "#c8b48a")],
                     "Spine": [part("box", (0.31, 0.05, 0.21), (0, 0.0, 0), "#6b4a2a")],
                     "Chest": [part("box", (0.08, 0.08, 0.02), (-0.09, 0.16, 0.118), "#b09c72"),
                               part("box", (0.08, 0.08, 0.02), (0.09, 0.16, 0.118), "#b09c72"),
                               part("box", (0.07, 0.48, 0.245), (0, 0.1, 0), "#6b4a2a", rot=(0, 0, -36))]})),
    ("ChestRig", merge(torso("#6f6a45", hips=False), sleeves("#6f6a45"),
                       {"Chest": [part("box", (0.4, 0.2, 0.25), (0, 0.08, 0), "#4f4a30")]
                        + [part("box", (0.07, 0.09, 0.04), (-0.12 + i * 0.08, 0.06, 0.135), "#3e3a24") for i in range(4)],
                        "Spine": [part("box", (0.31, 0.05, 0.21), (0, 0.02, 0), "#3e3a24")]})),
    ("Parka", merge(torso("#eef0f2", chest_size=(0.44, 0.34, 0.28)),
                    {"UpperArm.R": [part("capsule", (0.145, 0.34, 0.145), (0, -0.14, 0), "#eef0f2", seg=8)],
                     "LowerArm.R": [part("capsule", (0.125, 0.3, 0.125), (0, -0.13, 0), "#eef0f2", seg=8),
                                    part("capsule", (0.13, 0.05, 0.13), (0, -0.25, 0), "#c8ccd2", seg=8)],
                     "Hips": [part("box", (0.38, 0.4, 0.27), (0, -0.14, 0), "#eef0f2"),
                              part("box", (0.385, 0.03, 0.275), (0, -0.2, 0), "#c8ccd2")],
                     "Spine": [part("box", (0.34, 0.03, 0.25), (0, 0.1, 0), "#c8ccd2")],
                     "Chest": [part("box", (0.445, 0.03, 0.285), (0, 0.05, 0), "#c8ccd2"),
                               part("cylinder", (0.3, 0.08, 0.26), (0, 0.3, 0), "#b8a890", seg=12),
                               part("box", (0.02, 0.3, 0.01), (0, 0.12, 0.142), "#9aa0a8")]})),
    ("ParkaGrey", merge(torso("#7f8a93", chest_size=(0.44, 0.34, 0.28)),
                        {"UpperArm.R": [part("capsule", (0.145, 0.34, 0.145), (0, -0.14, 0), "#7f8a93", seg=8)],
                         "LowerArm.R": [part("capsule", (0.125, 0.3, 0.125), (0, -0.13, 0), "#7f8a93", seg=8)],
                         "Hips": [part("box", (0.38, 0.4, 0.27), (0, -0.14, 0), "#7f8a93")],
                         "Chest": [part("box", (0.14, 0.1, 0.02), (-0.1, 0.18, 0.142), "#5d676f"),
                                   part("box", (0.12, 0.12, 0.02), (0.09, 0.05, 0.142), "#e6e9ec"),
                                   part("box", (0.1, 0.08, 0.02), (0.12, 0.2, -0.142), "#5d676f"),
                                   part("cylinder", (0.3, 0.08, 0.26), (0, 0.3, 0), "#e6e9ec", seg=12)],
                         "Spine": [part("box", (0.1, 0.12, 0.02), (-0.06, 0.1, 0.125), "#e6e9ec")]})),
    ("DarkSuit", merge(torso("#15161c"), sleeves("#15161c"),
                       {"Neck": [part("cylinder", (0.12, 0.09, 0.12), (0, 0.0, 0), "#0b0b0e", seg=10)],
                        "Chest": [part("wedge", (0.09, 0.14, 0.05), (-0.08, 0.21, 0.1), "#34363f", rot=(0, 20, 0)),
                                  part("wedge", (0.09, 0.14, 0.05), (0.08, 0.21, 0.1), "#34363f", rot=(0, -20, 0)),
                                  part("box", (0.07, 0.24, 0.012), (0, 0.16, 0.117), "#0b0b0e"),
                                  part("box", (0.045, 0.02, 0.012), (-0.12, 0.2, 0.118), "#b84cff")],
                        "Spine": [part("sphere", (0.02, 0.02, 0.01), (0, 0.1, 0.102), "#9aa0a8", seg=6),
                                  part("sphere", (0.02, 0.02, 0.01), (0, 0.17, 0.102), "#9aa0a8", seg=6)]})),
    ("Hoodie", merge(torso("#30323b"), sleeves("#30323b"),
                     {"Spine": [part("box", (0.22, 0.12, 0.02), (0, 0.06, 0.104), "#262830")],
                      "Chest": [part("wedge", (0.2, 0.1, 0.012), (0, 0.14, 0.117), "#e2b400", rot=(0, 0, 180))],
                      "LowerArm.R": [part("capsule", (0.11, 0.05, 0.11), (0, -0.25, 0), "#262830", seg=8)]})),
    ("ArmorVest", merge(torso("#2a2e24", chest_size=(0.4, 0.3, 0.24)), sleeves("#2a2e24"),
                        {"Chest": [part("box", (0.46, 0.34, 0.3), (0, 0.12, 0), "#3b4232"),
                                   part("box", (0.3, 0.2, 0.02), (0, 0.12, 0.152), "#4b5440"),
                                   part("sphere", (0.2, 0.14, 0.22), (-0.23, 0.26, 0), "#3b4232", seg=8),
                                   part("sphere", (0.2, 0.14, 0.22), (0.23, 0.26, 0), "#3b4232", seg=8),
                                   part("cylinder", (0.26, 0.07, 0.24), (0, 0.31, 0), "#2f3528", seg=12)],
                         "Spine": [part("box", (0.38, 0.26, 0.27), (0, 0.11, 0), "#3b4232")]
                         + [part("box", (0.07, 0.09, 0.04), (-0.11 + i * 0.11, 0.08, 0.15), "#2f3528") for i in range(3)],
                         "UpperArm.R": [part("capsule", (0.15, 0.2, 0.15), (0, -0.07, 0), "#3b4232", seg=8)]})),
    ("RiotArmor", merge(torso("#141414", chest_size=(0.4, 0.3, 0.24)), sleeves("#141414"),
                        {"Chest": [part("box", (0.44, 0.32, 0.28), (0, 0.12, 0), "#5a1f22"),
                                   part("box", (0.3, 0.06, 0.02), (0, 0.2, 0.142), "#f0f0f0"),
                                   part("sphere", (0.18, 0.12, 0.2), (-0.22, 0.26, 0), "#5a1f22", seg=8),
                                   part("sphere", (0.18, 0.12, 0.2), (0.22, 0.26, 0), "#5a1f22", seg=8)],
                         "LowerArm.R": [part("box", (0.12, 0.22, 0.13), (0, -0.12, 0.01), "#5a1f22")],
                         "Spine": [part("box", (0.35, 0.05, 0.24), (0, 0.02, 0), "#2a2a2a")]})),
]

PANTS = [
    ("Belt", merge({"Hips": [part("box", (0.32, 0.18, 0.21), (0, 0, 0), "#8d875a"),
                             part("box", (0.33, 0.04, 0.22), (0, 0.07, 0), "#1a1a1a"),
                             part("box", (0.05, 0.035, 0.01), (0, 0.07, 0.113), "#d9b030")]},
                   legs("#8d875a"), {"UpperLeg.R": [part("box", (0.05, 0.09, 0.1), (0.08, -0.22, 0), "#77724a")]})),
    ("Short", merge({"Hips": [part("box", (0.32, 0.18, 0.21), (0, 0, 0), "#1fa3a3")]},
                    {"UpperLeg.R": [part("capsule", (0.175, 0.26, 0.175), (0, -0.1, 0), "#1fa3a3", seg=8),
                                    part("capsule", (0.18, 0.03, 0.18), (0, -0.2, 0), "#ffffff", seg=8)]})),
    ("Police", merge({"Hips": [part("box", (0.32, 0.18, 0.21), (0, 0, 0), "#1d2c5c")]}, legs("#1d2c5c"),
                     {"UpperLeg.R": [part("box", (0.02, 0.44, 0.04), (0.085, -0.21, 0), "#6fa8ff")],
                      "LowerLeg.R": [part("box", (0.02, 0.4, 0.04), (0.072, -0.2, 0), "#6fa8ff")]})),
    ("Skirt", merge({"Hips": [part("box", (0.32, 0.18, 0.21), (0, 0, 0), "#3c5fa8"),
                              part("cone", (0.46, 0.34, 0.38), (0, -0.1, 0), "#3c5fa8", seg=10)]})),
    ("SkirtLong", merge({"Hips": [part("box", (0.32, 0.18, 0.21), (0, 0, 0), "#2f7a4a"),
                                  part("cone", (0.56, 0.92, 0.46), (0, -0.38, 0), "#2f7a4a", seg=12)]})),
    ("Cargo", merge({"Hips": [part("box", (0.32, 0.18, 0.21), (0, 0, 0), "#a89468")]}, legs("#a89468"),
                    {"UpperLeg.R": [part("box", (0.06, 0.12, 0.13), (0.09, -0.24, 0), "#8f7c54")]})),
    ("SnowPants", merge({"Hips": [part("box", (0.34, 0.2, 0.23), (0, 0, 0), "#e6e8ea")]},
                        {"UpperLeg.R": [part("capsule", (0.19, 0.5, 0.19), (0, -0.21, 0), "#e6e8ea", seg=8)],
                         "LowerLeg.R": [part("capsule", (0.16, 0.42, 0.16), (0, -0.2, 0), "#e6e8ea", seg=8),
                                        part("sphere", (0.12, 0.1, 0.06), (0, 0.0, 0.07), "#9aa0a8", seg=8)]})),
    ("Dark", merge({"Hips": [part("box", (0.32, 0.18, 0.21), (0, 0, 0), "#1a1b20")]}, legs("#1a1b20"))),
    ("Armored", merge({"Hips": [part("box", (0.34, 0.2, 0.23), (0, 0, 0), "#2a2e24"),
                                part("box", (0.36, 0.06, 0.25), (0, 0.07, 0), "#3b4232")]}, legs("#2a2e24"),
                      {"UpperLeg.R": [part("box", (0.2, 0.26, 0.05), (0, -0.18, 0.08), "#3b4232")],
                       "LowerLeg.R": [part("box", (0.15, 0.3, 0.05), (0, -0.16, 0.07), "#3b4232"),
                                      part("sphere", (0.12, 0.1, 0.07), (0, 0.0, 0.08), "#4b5440", seg=8)]})),
]

SHOES = [
    ("Red", sided({"Foot.R": [part("box", (0.115, 0.08, 0.25), (0, -0.015, 0.045), "#e02424"),
                              part("box", (0.12, 0.025, 0.26), (0, -0.048, 0.045), "#ffffff")]})),
    ("Black", sided({"Foot.R": [part("box", (0.12, 0.085, 0.25), (0, -0.015, 0.045), "#161616"),
                                part("box", (0.125, 0.025, 0.26), (0, -0.05, 0.045), "#3a2a1a")],
                     "LowerLeg.R": [part("capsule", (0.135, 0.2, 0.135), (0, -0.34, 0), "#161616", seg=8)]})),
    ("Boots", sided({"Foot.R": [part("box", (0.125, 0.09, 0.25), (0, -0.012, 0.045), "#b08a58"),
                                part("box", (0.13, 0.03, 0.26), (0, -0.05, 0.045), "#5a4024")],
                     "LowerLeg.R": [part("capsule", (0.14, 0.22, 0.14), (0, -0.33, 0), "#b08a58", seg=8)]})),
    ("SnowBoots", sided({"Foot.R": [part("box", (0.14, 0.1, 0.27), (0, -0.01, 0.045), "#5a5f66"),
                                    part("box", (0.145, 0.035, 0.28), (0, -0.05, 0.045), "#2a2c30")],
                         "LowerLeg.R": [part("capsule", (0.16, 0.24, 0.16), (0, -0.32, 0), "#5a5f66", seg=8),
                                        part("capsule", (0.175, 0.06, 0.175), (0, -0.2, 0), "#e0dcd2", seg=8)]})),
]

# ---------------------------------------------------------------------------------------------
# ragdoll: body, collider and joint per bone (bone-local)
RAGDOLL = {
    "Hips": dict(mass=3, collider={"type": "BoxCollider", "center": [0, 0.05, 0], "size": [0.28, 0.26, 0.2]}),
    "Chest": dict(mass=3, collider={"type": "BoxCollider", "center": [0, 0.1, 0], "size": [0.32, 0.32, 0.21]},
                  joint={"type": "CharacterJoint", "connectedBody": "Hips", "anchor": [0, -0.12, 0], "axis": [0, 1, 0],
                         "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 30, "swing2Limit": 20}),
    "Head": dict(mass=1, collider={"type": "SphereCollider", "center": [0, 0.1, 0], "radius": 0.115},
                 joint={"type": "CharacterJoint", "connectedBody": bone_path("Chest"), "anchor": [0, -0.06, 0], "axis": [0, 1, 0],
                        "swingAxis": [1, 0, 0], "lowTwistLimit": -40, "highTwistLimit": 40, "swing1Limit": 35, "swing2Limit": 25}),
    "UpperArm.R": dict(mass=1, collider={"type": "CapsuleCollider", "center": [0, -0.14, 0], "radius": 0.045, "height": 0.3},
                       joint={"type": "CharacterJoint", "connectedBody": bone_path("Chest"), "anchor": [0, 0, 0], "axis": [0, 1, 0],
                              "swingAxis": [1, 0, 0], "lowTwistLimit": -30, "highTwistLimit": 30, "swing1Limit": 70, "swing2Limit": 60}),
    "LowerArm.R": dict(mass=0.8, collider={"type": "CapsuleCollider", "center": [0, -0.17, 0], "radius": 0.04, "height": 0.36},
                       joint={"type": "HingeJoint", "connectedBody": bone_path("UpperArm.R"), "anchor": [0, 0, 0], "axis": [1, 0, 0],
                              "useLimits": True, "minAngle": -130, "maxAngle": 0}),
    "UpperLeg.R": dict(mass=2, collider={"type": "CapsuleCollider", "center": [0, -0.21, 0], "radius": 0.065, "height": 0.44},
                       joint={"type": "CharacterJoint", "connectedBody": "Hips", "anchor": [0, 0, 0], "axis": [0, 1, 0],
                              "swingAxis": [1, 0, 0], "lowTwistLimit": -20, "highTwistLimit": 20, "swing1Limit": 70, "swing2Limit": 30}),
    "LowerLeg.R": dict(mass=1.5, collider={"type": "CapsuleCollider", "center": [0, -0.225, 0.01], "radius": 0.055, "height": 0.48},
                       joint={"type": "HingeJoint", "connectedBody": bone_path("UpperLeg.R"), "anchor": [0, 0, 0], "axis": [1, 0, 0],
                              "useLimits": True, "minAngle": 0, "maxAngle": 130}),
}
for b in list(RAGDOLL):
    if b.endswith(".R"):
        l = json.loads(json.dumps(RAGDOLL[b]).replace(".R", ".L"))
        RAGDOLL[b[:-2] + ".L"] = l


MOUNT_ROTATION = [0, 105, 90]  # inverse of the hold rotation Euler(285, 180, 90)


def bone_object(bone):
    obj = {"name": bone, "layer": ENTITY_LAYER, "position": list(OFFSET[bone]), "components": [], "children": []}
    rd = RAGDOLL.get(bone)
    if rd:
        obj["components"].append({"type": "Rigidbody", "mass": rd["mass"], "isKinematic": True, "angularDrag": 0.5})
        hit = [rd["collider"], {"type": "EntityRef", "_center": rd["collider"]["center"]}]
        if bone == "Head":
            # The sniper tells a headshot by the hit object's name containing "head" (lower case),
            # so the head's collider sits on a child of that name; the bone keeps the body.
            obj["children"].append({"name": "head", "layer": ENTITY_LAYER, "components": hit})
        else:
            obj["components"] += hit
        if "joint" in rd:
            obj["components"].append(rd["joint"])
    # The combat code turns every held item by its hold rotation Euler(285, 180, 90); the mounts
    # turn back by its inverse, so a weapon lies along its hand's axes as the clips expect.
    if bone == "Hand.R":
        obj["children"].append({"name": "Weapon Mount", "layer": ENTITY_LAYER, "position": [0, -0.07, 0.01], "rotation": MOUNT_ROTATION})
    if bone == "Hand.L":
        obj["children"].append({"name": "Offhand Mount", "layer": ENTITY_LAYER, "position": [0, -0.07, 0.01], "rotation": MOUNT_ROTATION})
    for b, p, _ in BONES:
        if p == bone:
            obj["children"].append(bone_object(b))
    if not obj["components"]:
        del obj["components"]
    if not obj["children"]:
        del obj["children"]
    return obj


def human_model():
    def group(name, items, **kw):
        return {"name": name, "children": [piece(n, ps, **kw) for n, ps in items]}

    hats = {"name": "Hats", "children": [piece(n, ps, fall=fall, offset=(0, 0.05, 0)) for n, fall, ps in HATS]}
    return {
        "name": "HumanModel",
        "layer": BODY_LAYER,
        "components": [
            {"type": "Animator", "controller": "Humanoid"},
            {"type": "Rigidbody", "mass": 70, "isKinematic": True},
            {"type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.28, "height": 1.8},
            {"type": "EntityRef", "_center": [0, 1.0, 0]},
            {"type": "BodySkin", "color": "#f0c09a", "bodies": ["Body Low", "Body High"]},
        ],
        "children": [
            bone_object("Hips"),
            piece("Body Low", body_parts(False), active=True),
            piece("Body High", body_parts(True)),
            hats,
            group("Bodies", BODIES),
            group("Pants", PANTS),
            group("Shoes", SHOES),
        ],
    }


def dressed(name, pieces, skin):
    return {"template": "HumanModel", "name": name,
            "components": [{"type": "WardrobeDresser", "pieces": pieces}],
            "overrides": {"BodySkin": {"color": skin}}}


# Outfit models for the wardrobe and for set dressing (no combat behaviour).
VARIANTS = [
    dressed("Policeman", ["Hats/Police", "Bodies/Police", "Pants/Police", "Shoes/Black"], "#c68a5e"),
    dressed("Soldier", ["Hats/HelmetGreen", "Bodies/TShirt2", "Bodies/Belt", "Pants/Belt", "Shoes/Black"], "#e8b894"),
    dressed("Civilian", ["Hats/MenHair", "Bodies/Shirt", "Pants/Belt", "Shoes/Red"], "#8d5a3b"),
]

# ---------------------------------------------------------------------------------------------
# combatants: the humanoid model with an Entity (enemies, squad units, hostages, menu previews)
#
# Physics layers the combat code and GameManager.entityLayerMask expect:
#   0  level geometry: blocks lines of sight and paths (entityLayerMask = 1) and is the floor
#      AlignToGround stands on
#   8  "Entity": every combatant's body and ragdoll; outside entityLayerMask, so combatants never
#      block each other's sight and are never stood on
#   9  doorway gates of the cover exits (each such collider carries an EntityCoverExit)
#   10 the living body's capsule on the entity's own object; the sniper's aiming mask leaves it
#      out, so shots land on the body parts inside it
#
# Skins come from data/assets/skins.json; "Skin <tone>" materials, one per tone below.
SKIN_TONES = {"Light": "#f5d0b5", "Fair": "#f0c8a8", "Tan": "#e8b894", "Olive": "#d9a77f",
              "Brown": "#c68a5e", "Dark": "#8d5a3b"}
HAT_NAMES = [n for n, _, _ in HATS]
BODY_NAMES = [n for n, _ in BODIES]
PANTS_NAMES = [n for n, _ in PANTS]
SHOES_NAMES = [n for n, _ in SHOES]
HAND_R = bone_path("Hand.R") + "/Weapon Mount"
HAND_L = bone_path("Hand.L") + "/Offhand Mount"


def settings(hp, damage, rng, detect, speed=3.0, delay=0.5, delay_long=0.0, long_every=0, hp_template="HPBar", **flags):
    s = {"speed": speed, "hp": hp, "damage": damage, "attackDelay": delay, "attackDelayLong": delay_long,
         "delayLongEvery": long_every, "attackRange": rng, "hpTemplate": hp_template, "detectionRange": detect,
         "unreachable": False, "superUnreachable": False, "covering": False, "shootHostage": False}
    s.update(flags)
    if not hp_template:
        del s["hpTemplate"]
    return s


def combatant(name, kind, outfit, skin, weapon_type, human, offhand="None", melee=False, health_bar=None):
    """outfit = (hat, face, body, pants, shoes) enum names ("None" for an empty slot)."""
    hat, face, body, pants, shoes = outfit
    for slot, names in ((hat, HAT_NAMES), (face, HAT_NAMES), (body, BODY_NAMES), (pants, PANTS_NAMES), (shoes, SHOES_NAMES)):
        assert slot == "None" or slot in names, slot
    entity = {
        "type": "Entity", "entityType": kind, "humanSettings": human,
        "weaponType": weapon_type, "offhandType": offhand,
        "hat": hat, "face": face, "body": body, "pants": pants, "shoes": shoes,
        "thisBody": "Body Low", "thisBodyHighpoly": "Body High",
        "animator": ".", "weaponTransform": HAND_R, "offhandTransform": HAND_L,
        "cloths": {"hat": ["Hats/" + n for n in HAT_NAMES], "body": ["Bodies/" + n for n in BODY_NAMES],
                   "pants": ["Pants/" + n for n in PANTS_NAMES], "shoes": ["Shoes/" + n for n in SHOES_NAMES],
                   "skins": ["Skin " + skin, "Skin " + skin]},
        "rootx": "Hips", "hpHeight": 2.15, "Bullet": "EnemyBullet", "UseHighPoly": kind == "Preview",
    }
    t = {"template": "HumanModel", "name": name, "components": [entity],
         "overrides": {"BodySkin": {"color": SKIN_TONES[skin]},
                       "Animator": {"controller": "CombatantMelee" if melee else "Combatant"}}}
    if health_bar:
        t["children"] = [health_bar_object(health_bar)]
    return t


def health_bar_object(fill):
    """The camera-facing bar of one combatant (HPBar): fades in after the first hit."""
    def img(n, color, inset, **kw):
        c = {"type": "Image", "color": color, "raycastTarget": False, "shape": "RoundedRectangle", "cornerRadius": 5}
        c.update(kw)
        return {"name": n, "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-inset, -inset]}, c]}
    return {"name": "Health Bar", "position": [0, 2.45, 0], "scale": 0.01, "components": [
        {"type": "RectTransform", "sizeDelta": [110, 14]},
        {"type": "Canvas", "renderMode": "WorldSpace", "faceCamera": False, "depthTest": False, "worldEvents": False},
        {"type": "CanvasGroup", "alpha": 0},
        {"type": "HPBar", "Target": ".", "Filler": "Health Bar/Slow#Image", "Filler2": "Health Bar/Fast#Image",
         "Group": "Health Bar#CanvasGroup"}],
        "children": [img("Back", "#000000a0", 0),
                     img("Slow", "#ffffff", 4, fillMethod="Horizontal", fillAmount=0, fillOrigin="Left"),
                     img("Fast", fill, 4, fillMethod="Horizontal", fillAmount=0, fillOrigin="Left")]}


ENEMY_BAR = "#ff5a36"
COMBATANTS = [
    # enemies, placed by the level designer inside the enemy groups
    combatant("EnemyBandit", "Human", ("BanditHair1", "None", "BanditCoat1", "Belt", "Black"), "Olive", "Rifle",
              settings(60, 8, 14, 22, speed=2.5, delay=0.6, delay_long=1.6, long_every=3), health_bar=ENEMY_BAR),
    combatant("EnemyMafia", "Human", ("MafiaHat", "Sunglasses", "Costume", "Police", "Black"), "Fair", "Gun",
              settings(80, 10, 11, 20, speed=2.5, delay=0.45, delay_long=1.4, long_every=4), health_bar=ENEMY_BAR),
    combatant("EnemyThug", "Human", ("BanditHair2", "None", "Belt", "Short", "Red"), "Brown", "Bat",
              settings(110, 14, 1.8, 20, speed=3.4, delay=0.9), melee=True, health_bar=ENEMY_BAR),
    combatant("EnemyBrute", "Human", ("GasMask", "None", "Mechanic", "Belt", "Black"), "Tan", "Gun",
              settings(150, 9, 9, 18, speed=2.2, delay=0.5, delay_long=1.5, long_every=3), offhand="Shield",
              health_bar=ENEMY_BAR),
    combatant("EnemySniper", "Human", ("HelmetBlack", "None", "CoatBlack", "Police", "Black"), "Dark", "SniperGun",
              settings(50, 18, 30, 40, speed=2.0, delay=1.6, delay_long=2.4, long_every=2, unreachable=True),
              health_bar=ENEMY_BAR),
    combatant("EnemyHostageTaker", "Human", ("BanditHair3", "None", "BanditCoat1", "Police", "Black"), "Olive", "Gun",
              settings(70, 10, 12, 25, speed=2.5, delay=0.6, delay_long=1.6, long_every=3, shootHostage=True),
              health_bar=ENEMY_BAR),
    # The later settings, toughest last. A submachine gunner fires bursts (a short delay, a long
    # one after every few shots) of light hits; a shotgunner hits hard up close and little from
    # afar (the shotgun's own falloff), so its short range is mostly a matter of where it stands.
    # harbour: dock gang in work clothes
    combatant("EnemyDocker", "Human", ("KnitHat", "None", "HiVis", "Dark", "Black"), "Fair", "Smg",
              settings(90, 5, 12, 22, speed=2.6, delay=0.12, delay_long=1.8, long_every=5), health_bar=ENEMY_BAR),
    combatant("EnemyForeman", "Human", ("HardHat", "None", "Overalls", "None", "Black"), "Brown", "Shotgun",
              settings(130, 26, 7, 20, speed=2.6, delay=1.5), health_bar=ENEMY_BAR),
    # desert compound: militia in cloth hats, sand and khaki
    combatant("EnemyMilitia", "Human", ("Keffiyeh", "None", "Tunic", "Cargo", "Boots"), "Olive", "Rifle",
              settings(110, 11, 15, 24, speed=2.6, delay=0.55, delay_long=1.5, long_every=3), health_bar=ENEMY_BAR),
    combatant("EnemyMilitiaGunner", "Human", ("HeadWrap", "None", "ChestRig", "Cargo", "Boots"), "Brown", "Smg",
              settings(120, 6, 12, 22, speed=2.8, delay=0.11, delay_long=1.6, long_every=6), health_bar=ENEMY_BAR),
    # snowy mountain base: parkas, fur hats and goggles
    combatant("EnemySnowTrooper", "Human", ("FurHat", "Goggles", "Parka", "SnowPants", "SnowBoots"), "Light", "Rifle",
              settings(150, 13, 16, 26, speed=2.3, delay=0.5, delay_long=1.4, long_every=4), health_bar=ENEMY_BAR),
    combatant("EnemySnowMarksman", "Human", ("SnowHood", "Goggles", "ParkaGrey", "SnowPants", "SnowBoots"), "Fair",
              "SniperGun", settings(100, 24, 32, 44, speed=2.0, delay=1.5, delay_long=2.2, long_every=2, unreachable=True),
              health_bar=ENEMY_BAR),
    # rooftops at dusk: dark suits, sunglasses and hoods
    combatant("EnemyRooftopAgent", "Human", ("MenHair", "Sunglasses", "DarkSuit", "Dark", "Black"), "Tan", "Smg",
              settings(170, 8, 13, 24, speed=2.8, delay=0.1, delay_long=1.4, long_every=6), health_bar=ENEMY_BAR),
    combatant("EnemyRooftopHood", "Human", ("Hood", "None", "Hoodie", "Dark", "Red"), "Dark", "Shotgun",
              settings(190, 34, 7, 22, speed=3.2, delay=1.3), health_bar=ENEMY_BAR),
    # any setting, late: armour that soaks the sniper's shots, and a riot shield ahead of a shotgun
    combatant("EnemyHeavy", "Human", ("HeavyHelmet", "None", "ArmorVest", "Armored", "Black"), "Tan", "Rifle",
              settings(420, 16, 14, 24, speed=1.4, delay=0.6, delay_long=1.8, long_every=4), health_bar=ENEMY_BAR),
    combatant("EnemyShieldBearer", "Human", ("HelmetBlack", "None", "RiotArmor", "Dark", "Black"), "Olive", "Shotgun",
              settings(240, 28, 7, 20, speed=2.0, delay=1.5), offhand="Shield", health_bar=ENEMY_BAR),
    # the player's squad: one template per unit card
    combatant("UnitRifleman", "PlayerUnit", ("HelmetGreen", "None", "TShirt2", "Belt", "Black"), "Tan", "Rifle",
              settings(120, 20, 15, 30, speed=3.2, delay=0.5, delay_long=1.5, long_every=4, hp_template="HPBarUnit")),
    combatant("UnitGunner", "PlayerUnit", ("Police", "None", "Police", "Police", "Black"), "Brown", "Gun",
              settings(90, 12, 10, 30, speed=3.6, delay=0.3, delay_long=1.0, long_every=5, hp_template="HPBarUnit")),
    combatant("UnitBruiser", "PlayerUnit", ("Helmet", "None", "Overalls", "Belt", "Black"), "Light", "Bat",
              settings(200, 35, 2.0, 30, speed=3.8, delay=0.9, hp_template="HPBarUnit"), melee=True),
    combatant("UnitGuardian", "PlayerUnit", ("HelmetBlack", "GasMask", "Police", "Police", "Black"), "Fair", "Gun",
              settings(260, 10, 8, 30, speed=2.8, delay=0.45, delay_long=1.2, long_every=4, hp_template="HPBarUnit"),
              offhand="Shield"),
    # follows the squad; losing every hostage loses the level
    combatant("Hostage", "Hostage", ("WomenHair1", "None", "TShirtWoman", "SkirtLong", "Red"), "Light", "None",
              settings(60, 0, 2.5, 60, speed=3.0, delay=1, hp_template="HPBarUnit")),
    combatant("HostageMan", "Hostage", ("MenHair", "None", "Shirt", "Belt", "Red"), "Dark", "None",
              settings(60, 0, 2.5, 60, speed=3.0, delay=1, hp_template="HPBarUnit")),
]
PREVIEW_OF = {"UnitRifleman": "PreviewRifleman", "UnitGunner": "PreviewGunner", "UnitBruiser": "PreviewBruiser",
              "UnitGuardian": "PreviewGuardian"}
for c in list(COMBATANTS):
    if c["name"] in PREVIEW_OF:
        e = json.loads(json.dumps(c["components"][0]))
        e["entityType"] = "Preview"
        e["UseHighPoly"] = True
        del e["humanSettings"]["hpTemplate"]  # menus show no hit points
        COMBATANTS.append({"template": "HumanModel", "name": PREVIEW_OF[c["name"]], "components": [e],
                           "overrides": c["overrides"]})


def skins_asset():
    return [{"type": "Material", "name": "Skin " + n, "color": c} for n, c in SKIN_TONES.items()]


# ---------------------------------------------------------------------------------------------
# weapons: grip at the origin, barrel or tip along +z, top along +y (the hand's axes)


def muzzle(z, y=0.06, scale=1.0, count=14, angle=18):
    return {"name": "Muzzle", "position": [0, y, z], "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.08,
        "bursts": [{"time": 0, "count": count}], "startLifetime": [0.04, 0.1], "startSpeed": [1.5, 5 * scale],
        "startSize": [0.05 * scale, 0.16 * scale], "startColor": "#ffd66a", "shape": "Cone", "angle": angle,
        "radius": 0.01, "simulationSpace": "Local", "blend": "Additive", "texture": "softCircle",
        "sizeOverLifetime": [[0, 1], [1, 0.2]], "colorOverLifetime": [[0, "#fff2b0ff"], [1, "#ff6a0000"]],
        "maxParticles": 40}]}


METAL, DARK = "#2c2c30", "#1a1a1c"
WEAPONS = {
    "Gun": dict(kind="Gun", muzzle=(0.17, 0.065), parts=[
        part("box", (0.04, 0.05, 0.2), (0, 0.065, 0.06), METAL),
        part("box", (0.036, 0.11, 0.055), (0, 0.0, -0.01), "#4a3222", rot=(-15, 0, 0)),
        part("box", (0.01, 0.035, 0.04), (0, 0.025, 0.04), DARK),
        part("cylinder", (0.02, 0.03, 0.02), (0, 0.065, 0.165), DARK, rot=(90, 0, 0), seg=8),
        part("box", (0.012, 0.015, 0.012), (0, 0.095, 0.14), "#ff5a3a")]),
    "Rifle": dict(kind="Rifle", muzzle=(0.56, 0.07), parts=[
        part("box", (0.05, 0.085, 0.4), (0, 0.05, 0.1), DARK),
        part("cylinder", (0.025, 0.26, 0.025), (0, 0.07, 0.42), METAL, rot=(90, 0, 0), seg=8),
        part("box", (0.045, 0.09, 0.2), (0, 0.03, -0.19), "#6e4a2a"),
        part("box", (0.035, 0.15, 0.055), (0, -0.06, 0.14), METAL, rot=(15, 0, 0)),
        part("box", (0.035, 0.09, 0.045), (0, -0.03, -0.02), "#6e4a2a", rot=(-15, 0, 0)),
        part("box", (0.05, 0.05, 0.16), (0, 0.06, 0.28), "#6e4a2a"),
        part("box", (0.015, 0.04, 0.03), (0, 0.11, 0.05), METAL),
        part("box", (0.015, 0.04, 0.02), (0, 0.1, 0.5), METAL)]),
    "Bat": dict(kind="Bat", muzzle=None, parts=[
        part("cylinder", (0.035, 0.34, 0.035), (0, 0, 0.08), "#2a2a2a", rot=(90, 0, 0), seg=8),
        part("capsule", (0.07, 0.5, 0.07), (0, 0, 0.42), "#d9b36c", rot=(90, 0, 0), seg=8),
        part("cylinder", (0.05, 0.02, 0.05), (0, 0, -0.09), "#2a2a2a", rot=(90, 0, 0), seg=8)]),
    "SniperGun": dict(kind="SniperGun", muzzle=(0.88, 0.07), parts=[
        part("box", (0.05, 0.08, 0.5), (0, 0.05, 0.12), "#35452c"),
        part("cylinder", (0.022, 0.5, 0.022), (0, 0.07, 0.6), METAL, rot=(90, 0, 0), seg=8),
        part("cylinder", (0.035, 0.07, 0.035), (0, 0.07, 0.84), DARK, rot=(90, 0, 0), seg=8),
        part("cylinder", (0.05, 0.28, 0.05), (0, 0.145, 0.12), DARK, rot=(90, 0, 0), seg=10),
        part("cylinder", (0.045, 0.005, 0.045), (0, 0.145, 0.262), "#66c8ff", rot=(90, 0, 0), seg=10),
        part("box", (0.02, 0.04, 0.03), (0, 0.105, 0.12), DARK),
        part("wedge", (0.045, 0.12, 0.24), (0, 0.02, -0.24), "#35452c", rot=(0, 180, 0)),
        part("box", (0.035, 0.09, 0.045), (0, -0.03, -0.03), DARK, rot=(-15, 0, 0)),
        part("box", (0.035, 0.08, 0.05), (0, -0.02, 0.12), METAL),
        part("cylinder", (0.012, 0.18, 0.012), (-0.04, -0.04, 0.62), METAL, rot=(-20, 0, 30), seg=6),
        part("cylinder", (0.012, 0.18, 0.012), (0.04, -0.04, 0.62), METAL, rot=(-20, 0, -30), seg=6)]),
    "Shield": dict(kind="Shield", muzzle=None, parts=None),
    # compact, a long straight magazine and a folded wire stock; a small quick flash
    "Smg": dict(kind="Smg", muzzle=(0.3, 0.06, 0.8, 10, 14), parts=[
        part("box", (0.045, 0.07, 0.24), (0, 0.05, 0.08), DARK),
        part("cylinder", (0.022, 0.1, 0.022), (0, 0.06, 0.25), METAL, rot=(90, 0, 0), seg=8),
        part("cylinder", (0.034, 0.05, 0.034), (0, 0.06, 0.225), METAL, rot=(90, 0, 0), seg=8),
        part("box", (0.03, 0.2, 0.045), (0, -0.07, 0.12), "#5a5a48"),
        part("box", (0.035, 0.1, 0.045), (0, -0.02, -0.01), DARK, rot=(-15, 0, 0)),
        part("box", (0.012, 0.012, 0.2), (-0.02, 0.06, -0.12), METAL),
        part("box", (0.012, 0.012, 0.2), (0.02, 0.06, -0.12), METAL),
        part("box", (0.05, 0.06, 0.015), (0, 0.045, -0.22), METAL),
        part("box", (0.015, 0.03, 0.02), (0, 0.1, 0.17), METAL)]),
    # two tubes, a wooden pump under the barrel and a wooden stock; a wide heavy blast
    "Shotgun": dict(kind="Shotgun", muzzle=(0.66, 0.08, 1.6, 26, 30),
                    shot={"pellets": 6, "spread": 0.35, "falloffStart": 4, "falloffEnd": 10, "falloffMin": 0.3}, parts=[
        part("box", (0.05, 0.08, 0.22), (0, 0.05, 0.02), DARK),
        part("cylinder", (0.032, 0.5, 0.032), (0, 0.08, 0.4), METAL, rot=(90, 0, 0), seg=10),
        part("cylinder", (0.028, 0.42, 0.028), (0, 0.04, 0.36), DARK, rot=(90, 0, 0), seg=8),
        part("box", (0.055, 0.05, 0.14), (0, 0.035, 0.36), "#8a5a2b"),
        part("box", (0.045, 0.1, 0.26), (0, 0.02, -0.2), "#8a5a2b", rot=(8, 0, 0)),
        part("box", (0.035, 0.09, 0.045), (0, -0.03, -0.03), "#8a5a2b", rot=(-15, 0, 0)),
        part("box", (0.012, 0.02, 0.012), (0, 0.105, 0.64), "#ff5a3a")]),
}


def weapon(name, model, preview=False):
    comps = [{"type": "Weapon", "weaponType": model["kind"]}]
    children = []
    if model["kind"] == "Shield":
        # riot shield: the forearm holds it upright before the body; clear plate, black frame
        children = [
            {"name": "Plate", "position": [0, 0.15, 0.12], "components": [
                {"type": "MeshRenderer", "primitive": "box", "size": [0.55, 0.95, 0.025], "color": "#a8d4ffa8", "blend": "Transparent"}]},
            {"name": "Frame", "position": [0, 0.15, 0.12], "components": [{"type": "MeshRenderer", "parts": [
                part("box", (0.57, 0.04, 0.035), (0, 0.475, 0), DARK), part("box", (0.57, 0.04, 0.035), (0, -0.475, 0), DARK),
                part("box", (0.04, 0.95, 0.035), (-0.275, 0, 0), DARK), part("box", (0.04, 0.95, 0.035), (0.275, 0, 0), DARK),
                part("box", (0.5, 0.08, 0.03), (0, 0.28, 0), "#ffffff"),
                part("box", (0.04, 0.12, 0.08), (0, -0.1, -0.05), DARK)]}]}]
    else:
        comps.insert(0, {"type": "MeshRenderer", "parts": model["parts"]})
        if model["muzzle"] and not preview:
            children.append(muzzle(*model["muzzle"]))
            comps[1]["particles"] = "Muzzle"
        comps[1].update(model.get("shot", {}))  # how one shot spreads its damage (Weapon)
    obj = {"name": name, "components": comps}
    if children:
        obj["children"] = children
    return obj


# ---------------------------------------------------------------------------------------------
# props and effects

def ps(**kw):
    d = {"type": "ParticleSystem", "texture": "softCircle"}
    d.update(kw)
    return d


def barrel():
    n = 12
    pts = []
    for y in (0, 0.9):
        for i in range(n):
            a = 2 * math.pi * i / n
            pts.append(r4((0.3 * math.cos(a), y, 0.3 * math.sin(a))))
    return {"name": "Barrel", "components": [
        {"type": "MeshRenderer", "parts": [
            part("cylinder", (0.6, 0.9, 0.6), (0, 0.45, 0), "#d62b1f", seg=14),
            part("cylinder", (0.62, 0.04, 0.62), (0, 0.2, 0), "#a01c12", seg=14),
            part("cylinder", (0.62, 0.04, 0.62), (0, 0.7, 0), "#a01c12", seg=14),
            part("cylinder", (0.56, 0.02, 0.56), (0, 0.905, 0), "#8a8a8a", seg=14),
            part("cylinder", (0.08, 0.03, 0.08), (0.15, 0.92, 0.05), "#5a5a5a", seg=8),
            part("box", (0.2, 0.2, 0.02), (0, 0.45, 0.3), "#ffd400", rot=(0, 0, 45)),
            part("box", (0.05, 0.1, 0.025), (0, 0.47, 0.302), "#1a1a1a")]},
        {"type": "MeshCollider", "points": pts},
        {"type": "Rigidbody", "mass": 20, "isKinematic": True},
        {"type": "Barrel"}]}


def explosion():
    return {"name": "BarrelExplosion", "components": [
        ps(duration=0.3, bursts=[{"time": 0.05, "count": 16}], startLifetime=[1.2, 2.0], startSpeed=[0.5, 2],
           startSize=[0.8, 1.6], startColor="#555555c0", gravity=-0.08, drag=0.8, shape="Sphere", radius=0.4,
           sizeOverLifetime=[[0, 0.5], [1, 1.6]], colorOverLifetime=[[0, "#606060c0"], [1, "#40404000"]],
           stopAction="Destroy", maxParticles=40)],
        "children": [
            {"name": "Fireball", "position": [0, 0.45, 0], "components": [ps(duration=0.2, bursts=[{"time": 0, "count": 36}], startLifetime=[0.3, 0.7],
                startSpeed=[2, 7], startSize=[0.6, 1.4], startColor="#ffb020", drag=2.5, shape="Sphere", radius=0.3,
                blend="Additive", sizeOverLifetime=[[0, 0.6], [0.3, 1.2], [1, 0.2]],
                colorOverLifetime=[[0, "#fff6c0ff"], [0.4, "#ff8a20ff"], [1, "#a0200000"]], maxParticles=60)]},
            {"name": "Sparks", "position": [0, 0.45, 0], "components": [ps(duration=0.1, bursts=[{"time": 0, "count": 30}], startLifetime=[0.4, 0.9],
                startSpeed=[6, 12], startSize=[0.05, 0.1], startColor="#ffe070", gravity=1, shape="Sphere", radius=0.2,
                blend="Additive", colorOverLifetime=[[0, "#ffffa0ff"], [1, "#ff600000"]], maxParticles=40)]}]}


def fire():
    return {"name": "BarrelFire", "components": [
        ps(looping=True, duration=1, rateOverTime=28, startLifetime=[0.4, 0.8], startSpeed=[0.6, 1.4],
           startSize=[0.25, 0.5], startColor="#ff9a20", gravity=-0.25, shape="Cone", angle=12, radius=0.2,
           blend="Additive", sizeOverLifetime=[[0, 1], [1, 0.2]],
           colorOverLifetime=[[0, "#fff0a0ff"], [0.5, "#ff7a10d0"], [1, "#c0200000"]], maxParticles=60)],
        "position": [0, 0.92, 0], "rotation": [-90, 0, 0],
        "children": [{"name": "Smoke", "position": [0, 0, 0.6], "components": [
            ps(looping=True, duration=1, rateOverTime=6, startLifetime=[1.2, 2], startSpeed=[0.6, 1.2], startSize=[0.4, 0.7],
               startColor="#40404080", gravity=-0.05, shape="Cone", angle=10, radius=0.15,
               sizeOverLifetime=[[0, 0.6], [1, 1.8]], colorOverLifetime=[[0, "#50505090"], [1, "#30303000"]], maxParticles=20)]}]}


# the bursts of a shot money case: bank notes up out of it, bits of the case all round
MONEY_BURST = dict(duration=0.2, bursts=[{"time": 0, "count": 40}], startLifetime=[1.0, 1.8], startSpeed=[2, 5],
                   startSize=[0.12, 0.2], startColor="#4cd964", gravity=0.35, drag=1.2, shape="Cone", angle=35,
                   radius=0.15, texture="square",
                   colorOverLifetime=[[0, "#6aff80ff"], [0.7, "#3cc050ff"], [1, "#3cc05000"]], maxParticles=60)
CASE_BURST = dict(duration=0.1, bursts=[{"time": 0, "count": 14}], startLifetime=[0.8, 1.4], startSpeed=[3, 6],
                  startSize=[0.08, 0.16], startColor="#b8bec6", gravity=1, shape="Sphere", radius=0.15, texture="square",
                  colorOverLifetime=[[0, "#c8ced6ff"], [0.8, "#8a9098ff"], [1, "#8a909800"]], maxParticles=20)


def money_case():
    # played by MoneyCase.Collect; world space, so the shrinking case does not pull them along
    money = ps(playOnAwake=False, simulationSpace="World", **MONEY_BURST)
    burst = ps(playOnAwake=False, simulationSpace="World", **CASE_BURST)
    return {"name": "MoneyCase", "components": [
        {"type": "MoneyCase", "Animator": "Case", "MoneyParticles": "Money", "ExplosionParticles": "Burst",
         "MoneyReward": 50},
        {"type": "BoxCollider", "center": [0, 0.08, 0], "size": [0.5, 0.16, 0.35]},
        {"type": "Rigidbody", "mass": 4, "isKinematic": True}],
        "children": [
            {"name": "Case", "components": [
                {"type": "Animator", "controller": "MoneyCase"},
                {"type": "MeshRenderer", "parts": [
                    part("box", (0.5, 0.1, 0.35), (0, 0.05, 0), "#b8bec6"),
                    part("box", (0.46, 0.02, 0.31), (0, 0.095, 0), "#3fae4a"),
                    part("box", (0.2, 0.015, 0.28), (-0.11, 0.105, 0), "#5fd06a"),
                    part("box", (0.2, 0.015, 0.28), (0.11, 0.105, 0), "#5fd06a"),
                    part("box", (0.52, 0.015, 0.37), (0, 0.1, 0), "#7a8088")]}],
             "children": [{"name": "Lid", "position": [0, 0.1, -0.175], "components": [
                 {"type": "MeshRenderer", "parts": [
                     part("box", (0.5, 0.06, 0.35), (0, 0.03, 0.175), "#b8bec6"),
                     part("box", (0.52, 0.015, 0.37), (0, 0.0, 0.175), "#7a8088"),
                     part("box", (0.16, 0.03, 0.03), (0, 0.01, 0.36), "#2a2a2a"),
                     part("box", (0.04, 0.03, 0.02), (-0.15, 0.02, 0.355), "#e0b030"),
                     part("box", (0.04, 0.03, 0.02), (0.15, 0.02, 0.355), "#e0b030")]}]}]},
            {"name": "Money", "position": [0, 0.12, 0], "rotation": [-90, 0, 0], "components": [money]},
            {"name": "Burst", "position": [0, 0.08, 0], "components": [burst]}]}


def emotes():
    """Floating icons: a round badge facing the camera (+z towards it), grown in with an overshoot."""
    grow = [[0, 0, 0, 4], [0.6, 1.15, 0, 0], [1, 1, 0, 0]]

    def icon(name, badge):
        return {"name": name, "components": [
            {"type": "Emote", "time": -1, "showTime": 0.2, "scaleCurve": grow, "thisRadius": 0.25},
            {"type": "Billboard", "space": [1, 1, 1]},
            {"type": "MeshRenderer", "parts": badge}]}

    scream = icon("ScreamEmote", [
        part("cylinder", (0.5, 0.04, 0.5), (0, 0, 0), "#ffffff", rot=(90, 0, 0), seg=16),
        part("cylinder", (0.44, 0.05, 0.44), (0, 0, 0.002), "#ffd23a", rot=(90, 0, 0), seg=16),
        part("wedge", (0.1, 0.14, 0.04), (-0.16, -0.2, 0), "#ffffff", rot=(0, 0, 40)),
        part("box", (0.07, 0.2, 0.03), (0, 0.05, 0.035), "#d62b1f"),
        part("sphere", (0.075, 0.075, 0.03), (0, -0.12, 0.035), "#d62b1f", seg=8)])
    ban = icon("BanEmote", [
        part("cylinder", (0.5, 0.04, 0.5), (0, 0, 0), "#d62b1f", rot=(90, 0, 0), seg=16),
        part("cylinder", (0.38, 0.05, 0.38), (0, 0, 0.002), "#ffffff", rot=(90, 0, 0), seg=16),
        part("box", (0.07, 0.4, 0.03), (0, 0, 0.03), "#d62b1f", rot=(0, 0, 45))])
    return [scream, ban]


def cash_ui():
    """The coin the end of the level flies into the money counter (same look as the counter's)."""
    return {"name": "CashUI", "components": [
        {"type": "RectTransform", "sizeDelta": [70, 70]},
        {"type": "Image", "color": "#ffd34d", "shape": "Icon", "icon": "Coin", "raycastTarget": False,
         "shadowColor": "#00000060", "shadowOffset": [0, -4]}]}


def bursts():
    # the case's bursts as one-shot effects of their own
    money = {"name": "MoneyBurst", "components": [ps(stopAction="Destroy", **MONEY_BURST)], "rotation": [-90, 0, 0]}
    case = {"name": "CaseBurst", "components": [ps(stopAction="Destroy", **CASE_BURST)]}
    blood = {"name": "BloodEffect", "components": [ps(
        duration=0.1, bursts=[{"time": 0, "count": 22}], startLifetime=[0.3, 0.6], startSpeed=[1, 3.5], startSize=[0.05, 0.12],
        startColor="#c0101a", gravity=1, shape="Sphere", radius=0.05,
        colorOverLifetime=[[0, "#d01020ff"], [1, "#80000800"]], stopAction="Destroy", maxParticles=30)]}
    headshot = {"name": "HeadshotEffect", "components": [ps(
        duration=0.1, bursts=[{"time": 0, "count": 45}], startLifetime=[0.4, 0.8], startSpeed=[2, 5.5], startSize=[0.06, 0.16],
        startColor="#d0101a", gravity=1, shape="Sphere", radius=0.08,
        colorOverLifetime=[[0, "#ff2030ff"], [1, "#80000800"]], stopAction="Destroy", maxParticles=60)],
        "children": [{"name": "Flash", "components": [ps(
            duration=0.05, bursts=[{"time": 0, "count": 1}], startLifetime=0.15, startSpeed=0, startSize=0.7,
            startColor="#ff6060", shape="Sphere", radius=0.01, blend="Additive",
            sizeOverLifetime=[[0, 0.5], [1, 1.4]], colorOverLifetime=[[0, "#ffc0c0ff"], [1, "#ff000000"]], maxParticles=2)]}]}
    return [money, case, blood, headshot]


def bullets():
    enemy = {"name": "EnemyBullet", "components": [
        {"type": "MeshRenderer", "primitive": "capsule", "size": [0.035, 0.035, 0.16], "segments": 6, "color": "#fff07a"},
        {"type": "TrailRenderer", "time": 0.12, "startWidth": 0.04, "endWidth": 0, "minVertexDistance": 0.05,
         "colorGradient": [[0, "#ffe066ff"], [1, "#ff804000"]], "blend": "Additive"},
        # flies on its own once fired: 50 units a second, rolling 66 degrees per unit of speed
        {"type": "EnemyBullet", "speed": 50, "spin": 66}]}
    return [enemy, sniper_bullet("SniperBullet", ("#d9a53a", "#b87333"), "#ffffff", "#a0d8ff"),
            sniper_bullet("SuperBullet", ("#e8c04a", "#d8342a"), "#ffe27a", "#ff5a3c", wide=0.14)]


def sniper_bullet(name, metal, core, glow, wide=0.08):
    """A bullet kind of the sniper's rifle. PlayerController moves it along the shot with its
    body kinematic, so the contacts come from the bullet's sweep and the physics reports; its
    trails wait for Bullet.Shoot. `hitEffect` bursts where it passes through another enemy."""
    case, tip = metal
    return {"name": name, "components": [
        {"type": "MeshRenderer", "parts": [
            part("cylinder", (0.022, 0.06, 0.022), (0, 0, -0.01), case, rot=(90, 0, 0), seg=8),
            part("cone", (0.022, 0.04, 0.022), (0, 0, 0.04), tip, rot=(90, 0, 0), seg=8)]},
        {"type": "Bullet", "leftTrail": "#TrailRenderer", "rightTrail": "Trail Wide#TrailRenderer",
         "hitEffect": "HeadshotEffect"},
        {"type": "TrailRenderer", "time": 0.25, "startWidth": 0.02, "endWidth": 0.005, "minVertexDistance": 0.05,
         "colorGradient": [[0, core + "ff"], [1, core + "00"]], "blend": "Additive", "emitting": False},
        {"type": "CapsuleCollider", "radius": 0.012, "height": 0.08, "direction": 2},
        {"type": "Rigidbody", "mass": 0.01, "useGravity": False, "isKinematic": True, "continuousCollision": True}],
        "children": [{"name": "Trail Wide", "components": [
            {"type": "TrailRenderer", "time": 0.6, "startWidth": wide, "endWidth": 0, "minVertexDistance": 0.1,
             "colorGradient": [[0, glow + "90"], [1, glow + "00"]], "blend": "Additive", "emitting": False}]}]}


def helicopter():
    """The sniper's helicopter. Heli spins "Rotor Top" about its up axis and "Rotor Tail" about its
    forward axis (the tail rotor node is turned so that axis points out of the boom's right side)
    and flies the whole object; the sniper sits at "Player Pos" looking out of the right door."""
    body = "#3f7fd6"
    heli = {"type": "Heli", "Spinner": "Rotor Top", "Spinner2": "Rotor Tail", "Follower": ".",
            "Speed": 8, "SpinnerSpeed": 900}
    follower = {"type": "PathFollower", "orient": True, "turnRate": 2}
    return {"name": "Helicopter", "components": [heli, follower, {"type": "MeshRenderer", "parts": [
        part("sphere", (2.0, 1.7, 3.4), (0, 1.25, 0), body, seg=14),
        part("box", (1.6, 0.5, 1.8), (0, 0.6, -0.2), "#2f66b5"),
        part("cylinder", (0.4, 3.6, 0.4), (0, 1.55, -3.1), body, rot=(90, 0, 0), seg=10),
        part("box", (0.1, 1.0, 0.6), (0, 2.0, -4.75), "#2f66b5", rot=(-15, 0, 0)),
        part("box", (1.3, 0.06, 0.4), (0, 1.55, -4.3), "#2f66b5"),
        part("box", (0.05, 0.9, 1.1), (1.005, 1.15, 0.15), "#1d2f4a"),
        part("box", (0.9, 0.06, 0.5), (0, 0.33, 0), "#303030"),
        part("cylinder", (0.5, 0.3, 0.5), (0, 2.1, -0.2), "#2a2a2a", seg=10),
        part("box", (0.9, 0.12, 0.08), (0, 1.2, 1.68), "#ffffff"),
        part("cylinder", (0.09, 3.0, 0.09), (-0.8, 0.05, 0), "#2a2a2a", rot=(90, 0, 0), seg=8),
        part("cylinder", (0.09, 3.0, 0.09), (0.8, 0.05, 0), "#2a2a2a", rot=(90, 0, 0), seg=8),
        part("box", (0.07, 0.5, 0.07), (-0.65, 0.28, 0.8), "#2a2a2a", rot=(0, 0, -25)),
        part("box", (0.07, 0.5, 0.07), (0.65, 0.28, 0.8), "#2a2a2a", rot=(0, 0, 25)),
        part("box", (0.07, 0.5, 0.07), (-0.65, 0.28, -0.8), "#2a2a2a", rot=(0, 0, -25)),
        part("box", (0.07, 0.5, 0.07), (0.65, 0.28, -0.8), "#2a2a2a", rot=(0, 0, 25))]}],
        "children": [
            {"name": "Glass", "position": [0, 1.4, 1.05], "components": [
                {"type": "MeshRenderer", "primitive": "sphere", "size": [1.6, 1.1, 1.5], "segments": 14,
                 "color": "#9fdcffb0", "blend": "Transparent"}]},
            {"name": "Rotor Top", "position": [0, 2.3, -0.2], "components": [{"type": "MeshRenderer", "parts": [
                part("cylinder", (0.3, 0.2, 0.3), (0, 0, 0), "#3a3a3a", seg=8),
                part("box", (7.0, 0.04, 0.28), (0, 0.08, 0), "#2a2a2a"),
                part("box", (0.28, 0.04, 7.0), (0, 0.08, 0), "#2a2a2a"),
                part("box", (0.3, 0.045, 0.29), (3.3, 0.08, 0), "#ffd400"),
                part("box", (0.3, 0.045, 0.29), (-3.3, 0.08, 0), "#ffd400")]}]},
            {"name": "Rotor Tail", "position": [0.12, 2.05, -4.8], "rotation": [0, 90, 0], "components": [{"type": "MeshRenderer", "parts": [
                part("cylinder", (0.12, 0.1, 0.12), (0, 0, 0), "#3a3a3a", rot=(90, 0, 0), seg=8),
                part("box", (0.12, 1.3, 0.03), (0, 0, 0.04), "#2a2a2a"),
                part("box", (1.3, 0.12, 0.03), (0, 0, 0.04), "#2a2a2a"),
                part("box", (0.13, 0.14, 0.035), (0, 0.6, 0.04), "#ffd400"),
                part("box", (0.13, 0.14, 0.035), (0, -0.6, 0.04), "#ffd400")]}]},
            {"name": "Player Pos", "position": [0.9, 1.05, 0.15], "rotation": [0, 90, 0]}]}


def elevator():
    """A freight elevator for the squad. The root's origin is the top of the floor; the gate faces
    +z. The root carries Elevator and the trigger volume that counts units in and out; "Platform"
    is the floor collider (layer 0, what units stand on); the two gate leaves slide in the root's
    local space between their "Opened" and "Closed" anchors along a rail wider than the cabin."""
    W, D, H = 4.6, 4.2, 3.2          # inside width, depth, height
    gap = 3.4                        # clear width of the gate opening
    leaf = gap / 2                   # each leaf covers half of it
    zf = D / 2 + 0.3                 # plane of the gate leaves, in front of the cabin
    steel, dark, wall, rib = "#4a5058", "#33383e", "#7c8794", "#66707b"
    yellow, black = "#f2b705", "#23262a"
    post_x = W / 2 + 0.09

    floor = [part("box", (W + 0.5, 0.3, D + 0.8), (0, -0.15, 0.15), steel),
             part("box", (W - 0.2, 0.02, D - 0.2), (0, 0.01, 0), "#5d646c")]
    floor += [part("box", (0.08, 0.025, D - 0.4), (x, 0.02, 0), "#6c747d") for x in (-1.6, -0.8, 0, 0.8, 1.6)]
    stripes = 12
    for i in range(stripes):
        x = -(W + 0.5) / 2 + (i + 0.5) * (W + 0.5) / stripes
        floor.append(part("box", ((W + 0.5) / stripes, 0.03, 0.35), (x, 0.015, D / 2 + 0.37), yellow if i % 2 == 0 else black))

    cabin = []
    for sx in (-1, 1):
        for sz in (-1, 1):
            cabin.append(part("box", (0.18, H, 0.18), (sx * post_x, H / 2, sz * (D / 2 + 0.09)), dark))
    # back wall with ribs and a hand rail
    cabin.append(part("box", (W, H, 0.08), (0, H / 2, -D / 2 - 0.04), wall))
    cabin += [part("box", (W, 0.07, 0.05), (0, y, -D / 2 + 0.02), rib) for y in (0.6, 1.6, 2.6)]
    cabin.append(part("cylinder", (0.06, W - 0.4, 0.06), (0, 1.0, -D / 2 + 0.12), "#b8c0c8", rot=(0, 0, 90), seg=8))
    # side walls: solid below, bars above
    for sx in (-1, 1):
        x = sx * (W / 2 + 0.03)
        cabin.append(part("box", (0.06, 1.1, D), (x, 0.55, 0), wall))
        cabin.append(part("box", (0.1, 0.1, D), (x, 1.12, 0), dark))
        cabin.append(part("box", (0.1, 0.1, D), (x, H - 0.05, 0), dark))
        n = 8
        cabin += [part("box", (0.04, H - 1.22, 0.04), (x, 1.12 + (H - 1.12) / 2, -D / 2 + (i + 0.5) * D / n), dark)
                  for i in range(n)]
    # front wall either side of the gate, and the header over it
    side = (W + 0.36 - gap) / 2
    for sx in (-1, 1):
        cabin.append(part("box", (side, H, 0.1), (sx * (gap / 2 + side / 2), H / 2, D / 2 + 0.05), wall))
    cabin.append(part("box", (gap, 0.45, 0.1), (0, H - 0.225, D / 2 + 0.05), wall))
    # roof, lamp and hoist
    cabin.append(part("box", (W + 0.4, 0.14, D + 0.4), (0, H + 0.07, 0), dark))
    cabin.append(part("box", (1.4, 0.05, 0.35), (0, H - 0.03, 0), "#fff4c8"))
    cabin.append(part("box", (1.3, 0.45, 1.0), (0, H + 0.36, -0.4), steel))
    cabin.append(part("cylinder", (0.7, 0.5, 0.7), (0, H + 0.45, 0.55), "#5a6068", rot=(0, 0, 90), seg=14))
    # call panel beside the gate
    cabin.append(part("box", (0.28, 0.45, 0.05), (gap / 2 + 0.3, 1.35, D / 2 + 0.12), "#2e3338"))
    cabin.append(part("box", (0.1, 0.1, 0.04), (gap / 2 + 0.3, 1.45, D / 2 + 0.15), "#3ddc5a"))
    cabin.append(part("box", (0.1, 0.1, 0.04), (gap / 2 + 0.3, 1.27, D / 2 + 0.15), "#e53935"))
    # the gate rail runs far enough out for both leaves to park beside the gate
    rail = 2 * (gap / 2 + leaf) + 0.3
    cabin.append(part("box", (rail, 0.14, 0.12), (0, H - 0.08, zf), dark))
    cabin += [part("box", (0.1, 0.3, 0.3), (sx * rail / 2, H - 0.08, zf - 0.12), dark) for sx in (-1, 1)]
    cabin.append(part("box", (rail, 0.06, 0.1), (0, 0.04, zf), dark))

    def gate_leaf(name, x, inner):
        h = H - 0.3
        ps = [part("box", (leaf, 0.1, 0.07), (0, 0.1, 0), yellow),
              part("box", (leaf, 0.1, 0.07), (0, h, 0), yellow),
              part("box", (leaf, 0.08, 0.07), (0, h * 0.5, 0), yellow),
              part("box", (0.1, h, 0.07), (-leaf / 2 + 0.05, h / 2 + 0.05, 0), yellow),
              part("box", (0.1, h, 0.07), (leaf / 2 - 0.05, h / 2 + 0.05, 0), yellow)]
        bars = 5
        ps += [part("box", (0.035, h - 0.1, 0.035), (-leaf / 2 + (i + 1) * leaf / (bars + 1), h / 2 + 0.05, 0), black)
               for i in range(bars)]
        ps += [part("cylinder", (0.14, 0.05, 0.14), (s * leaf / 3, h + 0.12, -0.05), black, rot=(90, 0, 0), seg=10)
               for s in (-1, 1)]
        ps.append(part("box", (0.06, 0.4, 0.1), (inner * (leaf / 2 - 0.1), h * 0.5 + 0.1, 0.06), black))
        return {"name": name, "position": r4((x, 0, zf)), "components": [{"type": "MeshRenderer", "parts": ps}]}

    closed = leaf / 2
    opened = leaf / 2 + leaf
    anchors = [{"name": n, "position": r4((x, 0, zf))} for n, x in (
        ("Left Door Opened", -opened), ("Right Door Opened", opened),
        ("Left Door Closed", -closed), ("Right Door Closed", closed))]
    return {"name": "Elevator", "components": [
        {"type": "Elevator", "LeftDoor": "Left Door", "RightDoor": "Right Door",
         "LeftDoorOpened": "Left Door Opened", "RightDoorOpened": "Right Door Opened",
         "LeftDoorClosed": "Left Door Closed", "RightDoorClosed": "Right Door Closed",
         "HeightGain": 6, "DoorOpeningDuration": 0.8, "RaisingSpeed": 2},
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.0, 0], "size": r4((W - 0.4, 2.0, D - 0.4))}],
        "children": [
            {"name": "Platform", "components": [
                {"type": "MeshRenderer", "parts": floor},
                {"type": "BoxCollider", "center": [0, -0.15, 0.15], "size": r4((W + 0.5, 0.3, D + 0.8))}]},
            {"name": "Cabin", "components": [{"type": "MeshRenderer", "parts": cabin}]},
            gate_leaf("Left Door", -closed, 1), gate_leaf("Right Door", closed, -1)] + anchors}


def hp_bar(name, fill):
    """The hit-point display an entity creates above itself (HP): the number, and a bar whose
    fill edge slides from the right end (full) to the left end (empty), with a trailing edge."""
    def img(n, color, **rt):
        r = {"type": "RectTransform"}
        r.update(rt)
        return {"name": n, "components": [r, {"type": "Image", "color": color, "raycastTarget": False}]}

    inner = 104
    return {"name": name, "components": [
        {"type": "HP", "txt": "Number", "slider": "Bar/Edges/Fill", "oldHPSlider": "Bar/Edges/Trail",
         "zeroSliderPos": -inner, "deductibleHP": "DamageNumber"}],
        "children": [
            {"name": "Bar", "scale": 0.006, "components": [
                {"type": "RectTransform", "sizeDelta": [inner + 8, 12]},
                {"type": "Canvas", "renderMode": "WorldSpace", "faceCamera": True, "depthTest": False, "worldEvents": False}],
             "children": [
                 img("Track", "#00000090", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0]),
                 img("Line", fill, anchorMin=[0, 0.5], anchorMax=[1, 0.5], sizeDelta=[-8, 2]),
                 {"name": "Edges", "components": [{"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
                                                   "anchoredPosition": [-4, 0], "sizeDelta": [0, 0]}],
                  "children": [img("Trail", "#ffffffb0", sizeDelta=[4, 10]), img("Fill", fill, sizeDelta=[6, 12])]}]},
            {"name": "Number", "position": [0, 0.12, 0], "components": [
                {"type": "TextLabel3D", "text": "100", "color": "#ffffff", "worldSize": 0.16, "outlineWidth": 0.12}]}]}


def damage_number():
    return {"name": "DamageNumber", "components": [
        {"type": "TextLabel3D", "text": "25", "color": "#ffe23a", "worldSize": 0.4, "outlineWidth": 0.12,
         "outlineColor": "#000000e0"}]}


# ---------------------------------------------------------------------------------------------

def main():
    templates = [human_model()] + VARIANTS + COMBATANTS
    for n, model in WEAPONS.items():
        # GameData.weapons arms the level's fighters, GameData.weaponsUI the menu previews
        templates.append(weapon("Weapon " + n, model))
        templates.append(weapon("Weapon " + n + " UI", model, preview=True))
    templates += [barrel(), explosion(), fire(), money_case()] + bursts() + bullets() + emotes() + [cash_ui()]
    templates += [helicopter(), elevator(), hp_bar("HPBar", "#e53935"), hp_bar("HPBarUnit", "#43d14a"), damage_number()]
    only = set(sys.argv[1:])  # template names given: write just those
    os.makedirs(OUT, exist_ok=True)
    for t in templates:
        if only and t["name"] not in only:
            continue
        with open(os.path.join(OUT, t["name"] + ".json"), "w") as f:
            json.dump(t, f, indent=1)
            f.write("\n")
    if only:
        print("wrote", len(only & {t["name"] for t in templates}), "templates to", OUT)
        return
    with open(os.path.join(ROOT, "data", "assets", "skins.json"), "w") as f:
        json.dump(skins_asset(), f, indent=1)
        f.write("\n")
    print("wrote", len(templates), "templates to", OUT)


if __name__ == "__main__":
    main()
