#!/usr/bin/env python3
"""Writes the level scenes data/scenes/Level1.json .. Level5.json.

Every level is laid out here from a few building blocks (houses, walls with doorways, cars made of
boxes, crates, fences, containers) so a designer moves a number and runs

    python3 tools/make_levels.py                 # write the five level scenes
    python3 tools/make_levels.py --preview DIR   # also write DIR/scenes/Preview<N>.json: the level
                                                 # with a camera at each group's helicopter point
                                                 # (PreviewN_G) and opening-camera stop (PreviewN_AI),
                                                 # for `longshot --data DIR --scene Preview1_2 --screenshot x.png`

The JSON it writes is what the game loads; hand edits there are fine but are lost on the next run.

Conventions of a level scene:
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
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCENES = os.path.join(ROOT, "data", "scenes")
TEMPLATES = os.path.join(ROOT, "data", "templates")

GROUND_LAYER = 0   # floors and blocking geometry: entities stand on it, it blocks sight
GATE_LAYER = 9     # doorway gates found by the squad's path test
BARREL_RADIUS = 6.0  # GameData.BarrelRadius: barrels closer than this set each other off
WALK_POINTS = 6    # five squad slots and the hostage point
HELI_SIDE, HELI_UP, HELI_BACK = 7.0, 15.0, 26.0  # helicopter stop relative to what it looks at
SPLINE_SPEED = 10.0  # world units per second along a spline flight
# The main menu's preview of a level (LvlData.PreviewIndex). The upgrade preview also has the menu
# open the merge board or the squad cards when the player can pay for something there, and holds
# back the steps that lead to buying the second unit: it belongs to the level played right after
# the first win, while the upgrade steps run, and to the finale.
PREVIEW_SQUAD, PREVIEW_UPGRADES = 0, 1


def have(template):
    return os.path.exists(os.path.join(TEMPLATES, template + ".json"))


def r3(v):
    return [round(float(x), 3) for x in v]


def heli_angles(frm, to):
    """Helicopter pose at `frm` whose right door (+x, where the sniper sits) faces `to`: the
    helicopter turns side-on and banks towards the fight so the sniper looks down at it."""
    pitch, yaw, _ = look_angles(frm, to)
    return [0, round((yaw - 90) % 360, 2), round(-pitch, 2)]


def look_angles(frm, to):
    """Euler angles (pitch, yaw, 0) that turn +z from `frm` towards `to` (pitch down is positive)."""
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [round(pitch, 2), round(yaw % 360, 2), 0]


# ---------------------------------------------------------------------------------------------
# scenery building blocks (each returns one object, colliders on the blocking parts)

def obj(name, pos=(0, 0, 0), rot=None, components=None, children=None, layer=None, active=None):
    o = {"name": name, "position": r3(pos)}
    if rot:
        o["rotation"] = r3(rot)
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def mesh(prim, size, color, segments=None):
    m = {"type": "MeshRenderer", "primitive": prim, "size": r3(size), "color": color}
    if segments:
        m["segments"] = segments
    return m


def collider(size, center=None):
    c = {"type": "BoxCollider", "size": r3(size)}
    if center:
        c["center"] = r3(center)
    return c


def block(name, pos, size, color, solid=True, rot=None, prim="box"):
    """A box standing on `pos` (pos is the bottom centre)."""
    comps = [mesh(prim, size, color)]
    if solid:
        comps.append(collider(size))
    return obj(name, (pos[0], pos[1] + size[1] / 2, pos[2]), rot, comps, layer=GROUND_LAYER if solid else None)


def ground(name, centre, size, color):
    """A slab whose top is at centre's height."""
    s = (size[0], 0.4, size[1])
    return obj(name, (centre[0], centre[1] - 0.2, centre[2]), None, [mesh("box", s, color), collider(s)], layer=GROUND_LAYER)


def house(name, pos, w, h, d, color, roof="gable", roof_color="#b4553f", yaw=0, windows=True):
    """A house standing on pos; a flat roof gets a parapet and can carry a rooftop enemy (its top is
    at pos.y + h)."""
    kids = []
    if roof == "gable":
        kids.append(obj("Roof", (0, h / 2 + 1.1, 0), None, [mesh("wedge", (w + 0.6, 2.2, d / 2 + 0.3), roof_color)]))
        kids.append(obj("Roof Back", (0, h / 2 + 1.1, 0), (0, 180, 0), [mesh("wedge", (w + 0.6, 2.2, d / 2 + 0.3), roof_color)]))
        # the wedges slope from -z up to +z: shift each half so the ridge meets in the middle
        kids[-2]["position"] = r3((0, h / 2 + 1.1, -(d / 4 + 0.075)))
        kids[-1]["position"] = r3((0, h / 2 + 1.1, d / 4 + 0.075))
    else:
        t = 0.25
        for i, (px, pz, sx, sz) in enumerate([(0, d / 2 - t / 2, w, t), (0, -d / 2 + t / 2, w, t),
                                              (w / 2 - t / 2, 0, t, d), (-w / 2 + t / 2, 0, t, d)]):
            kids.append(obj("Parapet %d" % i, (px, h / 2 + 0.35, pz), None, [mesh("box", (sx, 0.7, sz), roof_color)]))
        kids.append(obj("Roof Box", (w / 4, h / 2 + 0.6, d / 4), None, [mesh("box", (1.2, 1.2, 1.2), "#9aa0a8")]))
    if windows:
        floors = max(1, int(h // 3.2))
        for f in range(floors):
            y = -h / 2 + 1.9 + f * 3.2
            for k in range(max(1, int(d // 3.5))):
                z = -d / 2 + 1.75 + k * 3.5
                for side in (-1, 1):
                    kids.append(obj("Window", (side * (w / 2 + 0.03), y, z), None, [mesh("box", (0.08, 1.3, 1.1), "#3d5a73")]))
        kids.append(obj("Door", (w / 2 + 0.03, -h / 2 + 1.1, 0), None, [mesh("box", (0.1, 2.2, 1.2), "#6b4a32")]))
        kids.append(obj("Door Back", (-w / 2 - 0.03, -h / 2 + 1.1, 0), None, [mesh("box", (0.1, 2.2, 1.2), "#6b4a32")]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), (0, yaw, 0), [mesh("box", (w, h, d), color), collider((w, h, d))],
               kids, layer=GROUND_LAYER)


def car(name, pos, yaw=0, color="#c0392b"):
    """A car of boxes, 4.2 long along its own z; the body blocks sight and paths."""
    wheels = []
    for i, (x, z) in enumerate([(-0.85, 1.3), (0.85, 1.3), (-0.85, -1.3), (0.85, -1.3)]):
        wheels.append(obj("Wheel %d" % i, (x, -0.35, z), (0, 0, 90), [mesh("cylinder", (0.7, 0.3, 0.7), "#202020", 10)]))
    kids = wheels + [
        obj("Cabin", (0, 0.75, -0.2), None, [mesh("box", (1.6, 0.7, 2.2), color)]),
        obj("Windscreen", (0, 0.75, 0.93), None, [mesh("box", (1.45, 0.55, 0.06), "#2c3e50")]),
        obj("Lights", (0, 0.05, 2.11), None, [mesh("box", (1.5, 0.2, 0.04), "#f5e6a0")]),
    ]
    return obj(name, (pos[0], pos[1] + 0.7, pos[2]), (0, yaw, 0), [mesh("box", (1.8, 0.8, 4.2), color), collider((1.8, 1.4, 4.2), (0, 0.3, 0))],
               kids, layer=GROUND_LAYER)


def crate(name, pos, s=0.85, yaw=0, color="#a0703c"):
    """Low cover by default: a unit kneeling behind it still fires over it."""
    return obj(name, (pos[0], pos[1] + s / 2, pos[2]), (0, yaw, 0), [mesh("box", (s, s, s), color), collider((s, s, s))],
               [obj("Band", (0, 0, 0), None, [mesh("box", (s + 0.04, 0.12, s + 0.04), "#6e4b25")])], layer=GROUND_LAYER)


def breakable_stack(name, pos, yaw=0, color="#c08a4a"):
    """Three stacked crates the sniper can shoot apart: a breakable root whose crates are loose
    parts, each with its own kinematic body, breaking into pieces when a bullet passes."""
    sizes = [(0, 0.45, 0, 0.9), (0.95, 0.45, 0.1, 0.9), (0.45, 1.3, 0.05, 0.8)]
    kids = []
    for i, (x, y, z, sz) in enumerate(sizes):
        kids.append(obj("Crate %d" % i, (x, y, z), (0, 7 * i, 0),
                        [mesh("box", (sz, sz, sz), color), collider((sz, sz, sz)),
                         {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
                         {"type": "Destructible", "objectType": "Mesh", "pieces": [2, 2, 2], "force": 4}],
                        layer=GROUND_LAYER))
    return obj(name, pos, (0, yaw, 0), [{"type": "Destructible", "objectType": "Root"}], kids, layer=GROUND_LAYER)


def container(name, pos, yaw=0, color="#2e86c1", length=6.0):
    s = (2.4, 2.6, length)
    ribs = [obj("Rib %d" % i, (1.22, 0, -length / 2 + 0.5 + i * (length - 1) / 5), None, [mesh("box", (0.06, 2.5, 0.12), "#1b4f72")])
            for i in range(6)]
    return obj(name, (pos[0], pos[1] + s[1] / 2, pos[2]), (0, yaw, 0), [mesh("box", s, color), collider(s)], ribs, layer=GROUND_LAYER)


def fence(name, a, b, h=1.3, color="#d8d0c0"):
    """A fence from a to b (on the ground); posts and two rails, one thin collider."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, a[1], (a[2] + b[2]) / 2)
    kids = [obj("Rail Top", (0, h * 0.35, 0), None, [mesh("box", (0.08, 0.1, length), color)]),
            obj("Rail Low", (0, -h * 0.15, 0), None, [mesh("box", (0.08, 0.1, length), color)])]
    posts = max(2, int(length / 1.5) + 1)
    for i in range(posts):
        z = -length / 2 + i * length / (posts - 1)
        kids.append(obj("Post %d" % i, (0, 0, z), None, [mesh("box", (0.12, h, 0.12), color)]))
    return obj(name, (mid[0], mid[1] + h / 2, mid[2]), (0, yaw, 0), [collider((0.15, h, length))], kids, layer=GROUND_LAYER)


def tree(name, pos, h=4.5):
    return obj(name, (pos[0], pos[1] + h * 0.3, pos[2]), None, [mesh("cylinder", (0.4, h * 0.6, 0.4), "#6d4c33", 8), collider((0.4, h * 0.6, 0.4))],
               [obj("Crown", (0, h * 0.45, 0), None, [mesh("sphere", (2.6, 2.4, 2.6), "#4f8f3a", 10)])], layer=GROUND_LAYER)


def lamp(name, pos):
    return obj(name, (pos[0], pos[1] + 2.2, pos[2]), None, [mesh("cylinder", (0.16, 4.4, 0.16), "#4a4f55", 8)],
               [obj("Head", (0, 2.2, 0), None, [mesh("box", (0.5, 0.2, 0.5), "#f3e9c6")])])


def doorway_wall(name, centre, width, gap, h=3.2, color="#c9b79c", min_group=1, cover=None):
    """A wall across the street (along x) with a doorway in the middle. The doorway holds a gate:
    a trigger box on layer 9 with an EntityCoverExit, which the squad's path test finds. Returns the
    wall object and puts the gate into `cover`."""
    side = (width - gap) / 2
    kids = [
        obj("Left", (-(gap / 2 + side / 2), h / 2, 0), None, [mesh("box", (side, h, 0.5), color), collider((side, h, 0.5))], layer=GROUND_LAYER),
        obj("Right", (gap / 2 + side / 2, h / 2, 0), None, [mesh("box", (side, h, 0.5), color), collider((side, h, 0.5))], layer=GROUND_LAYER),
        obj("Cap", (0, h + 0.1, 0), None, [mesh("box", (width + 0.3, 0.2, 0.7), "#8c7b66")]),
    ]
    if h > 2:  # a doorway a person walks through; a low barricade just has a gap
        kids.append(obj("Lintel", (0, h - 0.3, 0), None, [mesh("box", (gap, 0.6, 0.5), color)]))
    gate = obj(name + " Gate", (centre[0], centre[1] + 1.2, centre[2]), None,
               [{"type": "BoxCollider", "size": [gap, 2.4, 0.6], "isTrigger": True},
                {"type": "EntityCoverExit", "MinGroup": min_group}], layer=GATE_LAYER)
    cover.append(gate)
    return obj(name, centre, None, None, kids)


def cone(name, pos):
    """A traffic cone; no collider (walks and shots pass it)."""
    return obj(name, (pos[0], pos[1] + 0.35, pos[2]), None, [mesh("cone", (0.4, 0.7, 0.4), "#f07a1a", 10)],
               [obj("Stripe", (0, 0.05, 0), None, [mesh("cylinder", (0.3, 0.1, 0.3), "#f5f5f5", 10)])])


def pipes(name, pos, yaw=0, color="#6e7b85"):
    """A stack of pipes lying on the ground (low cover)."""
    kids = []
    for i, (x, y) in enumerate([(-0.45, 0.22), (0, 0.22), (0.45, 0.22), (-0.22, 0.6), (0.22, 0.6)]):
        kids.append(obj("Pipe %d" % i, (x, y - 0.4, 0), (90, 0, 0), [mesh("cylinder", (0.42, 4.0, 0.42), color, 10)]))
    return obj(name, (pos[0], pos[1] + 0.4, pos[2]), (0, yaw, 0), [collider((1.4, 0.8, 4.0))], kids, layer=GROUND_LAYER)


def water_tower(name, pos):
    """A water tank on legs, for flat roofs."""
    kids = [obj("Leg %d" % i, (x, -0.9, z), None, [mesh("box", (0.12, 1.8, 0.12), "#5b4636")])
            for i, (x, z) in enumerate([(-0.7, -0.7), (0.7, -0.7), (-0.7, 0.7), (0.7, 0.7)])]
    kids.append(obj("Roof", (0, 1.3, 0), None, [mesh("cone", (2.2, 0.6, 2.2), "#5b4636", 12)]))
    return obj(name, (pos[0], pos[1] + 2.8, pos[2]), None, [mesh("cylinder", (2.0, 2.0, 2.0), "#8b6b4a", 12)], kids)


def gantry_crane(name, pos, span=14, h=12, color="#d35400"):
    """A quay crane over the containers: two legs, a beam, a trolley."""
    kids = [obj("Leg L", (-span / 2, -h / 2, 0), None, [mesh("box", (0.8, h, 0.8), color), collider((0.8, h, 0.8))], layer=GROUND_LAYER),
            obj("Leg R", (span / 2, -h / 2, 0), None, [mesh("box", (0.8, h, 0.8), color), collider((0.8, h, 0.8))], layer=GROUND_LAYER),
            obj("Trolley", (span / 6, -0.9, 0), None, [mesh("box", (2.0, 1.0, 1.6), "#34495e")])]
    return obj(name, (pos[0], pos[1] + h, pos[2]), None, [mesh("box", (span + 2, 0.9, 1.2), color)], kids)


# ---------------------------------------------------------------------------------------------
# combatants and props

class Level:
    def __init__(self, number, title, reward, slots, unlock=None, preview=0):
        self.number = number
        self.title = title
        self.reward = reward
        self.slots = slots
        self.unlock = unlock    # asset name of the unit card a win unlocks (data/assets/unit_cards.json)
        self.preview = preview  # the main menu's preview for the level (see PREVIEW_*)
        self.scenery = []
        self.cover = []
        self.groups = []       # (object, heli point object, spline object or None)
        self.hostages = []
        self.props = []
        self.camera_angles = []
        self.spawn = (0, 0, 0)
        self.data = {}
        self.groups_desc = []  # what the level promises, for the tests
        self.looks = []        # what each group's helicopter point looks at

    # groups ---------------------------------------------------------------------------------
    def group(self, title, heli, look, flags=None, spline=None, members=None, speed=1.0):
        """Adds an enemy group; `heli` is where the helicopter hovers, looking at `look`."""
        n = len(self.groups) + 1
        name = "G%d %s" % (n, title)
        # The helicopter hangs back above the street, behind and to the right of the squad: the
        # houses along the street never stand between the sniper and the fight.
        # After a spline flight the helicopter hovers level (the follower turns it along the path),
        # so it stops lower and farther back: the fight stays well inside the scope's pitch limit.
        up, back = (HELI_UP * 0.6, HELI_BACK * 1.15) if spline else (HELI_UP, HELI_BACK)
        heli = (look[0] + HELI_SIDE, look[1] + up, look[2] - back)
        # HeliSpeed is a factor of the helicopter's own speed for a straight flight, but the path
        # follower's speed itself (world units per second) on a spline
        comp = {"type": "EnemyGroup", "HeliPoint": "Heli Points/Heli %d" % n, "HeliSpeed": speed * SPLINE_SPEED if spline else speed}
        comp.update(flags or {})
        point = obj("Heli %d" % n, heli, heli_angles(heli, look))
        self.looks.append(look)
        spline_obj = None
        if spline:
            comp["HeliSpline"] = "Heli Points/Spline %d" % n
            comp["HeliSplineForward"] = True
            # the follower turns the helicopter along the path: arrive flying with the fight on
            # the right-hand side, where the sniper's door is
            yaw = math.radians(look_angles(heli, look)[1] - 90)
            approach = (heli[0] - 10 * math.sin(yaw), heli[1] + 1, heli[2] - 10 * math.cos(yaw))
            prev = self.groups[-1][1]["position"]
            swing = ((prev[0] + heli[0]) / 2 + 16, max(prev[1], heli[1]) + 5, (prev[2] + heli[2]) / 2)
            pts = [obj("P%d" % i, p) for i, p in enumerate([prev, swing, approach, heli])]
            spline_obj = obj("Spline %d" % n, (0, 0, 0), None, [{"type": "SplinePath"}], pts)
        g = obj(name, (0, 0, 0), None, [comp], members or [])
        self.groups.append((g, point, spline_obj))
        return g

    def walk(self, title, heli, look, points, flags=None):
        """A walk group: the squad walks to `points` (unit i to point i, hostages to the next)."""
        pts = [obj("Point %d" % i, p) for i, p in enumerate(points)]
        f = {"Waypoint": True}
        f.update(flags or {})
        return self.group(title, heli, look, f, members=pts)

    # markers --------------------------------------------------------------------------------
    def spot(self, group, pos, exit_pos):
        """A cover spot for group number `group` (1-based) and the way point a unit leaves it by."""
        i = len([c for c in self.cover if "EntityCoverSpot" in json.dumps(c)])
        exit_name = "Spot %d Exit" % i
        self.cover.append(obj(exit_name, exit_pos, None, [{"type": "EntityCoverExit", "MinGroup": group}]))
        self.cover.append(obj("Spot %d" % i, pos, None, [{"type": "EntityCoverSpot", "Group": group, "Exit": "Cover/" + exit_name}]))

    def waypoint(self, pos, min_group=1):
        i = len([c for c in self.cover if c["name"].startswith("Way Point")])
        self.cover.append(obj("Way Point %d" % i, pos, None, [{"type": "EntityCoverExit", "MinGroup": min_group}]))

    # props ----------------------------------------------------------------------------------
    def barrel(self, pos):
        if have("Barrel"):
            self.props.append({"template": "Barrel", "name": "Barrel %d" % len(self.props), "position": r3(pos)})

    def money_case(self, pos, reward, yaw=0):
        if have("MoneyCase"):
            self.props.append({"template": "MoneyCase", "name": "Money Case %d" % len(self.props), "position": r3(pos),
                               "rotation": [0, yaw, 0], "overrides": {"MoneyCase": {"MoneyReward": reward}}})

    def hostage(self, pos):
        if have("Hostage"):
            self.hostages.append({"template": "Hostage", "name": "Hostage %d" % len(self.hostages), "position": r3(pos)})


def enemy(template, pos, face=(0, 0, 0), unreachable=False, shoot_hostage=False, name=None):
    """An enemy standing at pos, turned towards `face`."""
    if not have(template):
        template = "EnemyBandit"
    e = {"template": template, "name": name or template.replace("Enemy", ""), "position": r3(pos),
         "rotation": [0, round(math.degrees(math.atan2(face[0] - pos[0], face[2] - pos[2])) % 360, 1), 0]}
    hs = {}
    if unreachable:
        hs["unreachable"] = True
    if shoot_hostage:
        hs["shootHostage"] = True
    if hs and entity_on_root(template):
        e["overrides"] = {"Entity": {"humanSettings": hs}}
    return e


def entity_on_root(template):
    try:
        with open(os.path.join(TEMPLATES, template + ".json")) as f:
            t = json.load(f)
    except (OSError, ValueError):
        return False
    return any(c.get("type") == "Entity" for c in t.get("components", []))


# the enemy kinds, weakest first (a missing template falls back to the bandit)
B, M, T, R = "EnemyBandit", "EnemyMafia", "EnemyThug", "EnemyBrute"
H, S = "EnemyHostageTaker", "EnemySniper"  # goes for the hostages; rooftop marksman


# ---------------------------------------------------------------------------------------------
# assembling a scene

def scene_of(lv):
    group_refs = ["Groups/" + g["name"] for g, _, _ in lv.groups]
    heli_objs = []
    for _, point, spline in lv.groups:
        heli_objs.append(point)
        if spline:
            heli_objs.append(spline)
    first_heli = lv.groups[0][1]
    spawn = [obj("S%d" % i, (lv.spawn[0] + (i - (lv.slots - 1) / 2) * 1.6, lv.spawn[1], lv.spawn[2] - (i % 2) * 1.2))
             for i in range(lv.slots)]
    data = {"type": "LvlData", "playerPos": "Helicopter/Player Pos", "moneyReward": lv.reward, "EnemyGroups": group_refs,
            "Heli": "Helicopter", "PlayerUnitParent": "Squad Spawn", "ForceBulletTime": False, "PreviewIndex": lv.preview}
    if lv.unlock:
        data["UnlockUnit"] = lv.unlock
    data.update(lv.data)
    objects = [obj("Level", (0, 0, 0), None, [data])]
    heli = {"template": "Helicopter", "name": "Helicopter", "position": first_heli["position"], "rotation": first_heli["rotation"]}
    objects.append(heli)
    if lv.camera_angles:
        objects.append(obj("Start Camera", lv.camera_angles[0]["position"], lv.camera_angles[0]["rotation"],
                           [{"type": "Camera", "depth": 5, "fieldOfView": 50, "near": 0.3, "far": 600, "clear": "Skybox"}], active=False))
        objects.append(obj("Camera Angles", (0, 0, 0), None, None, lv.camera_angles))
        data["StartCameraRenderer"] = "Start Camera"
        data["StartCameraAngles"] = ["Camera Angles/" + a["name"] for a in lv.camera_angles]
    objects += [
        obj("Squad Spawn", (0, 0, 0), None, None, spawn),
        obj("Heli Points", (0, 0, 0), None, None, heli_objs),
        obj("Groups", (0, 0, 0), None, None, [g for g, _, _ in lv.groups]),
        obj("Cover", (0, 0, 0), None, None, lv.cover),
        obj("Hostages", (0, 0, 0), None, None, lv.hostages),
        obj("Props", (0, 0, 0), None, None, lv.props),
        obj("Scenery", (0, 0, 0), None, None, lv.scenery),
    ]
    return {"renderSettings": {"skybox": {"name": "Day Sky", "top": "#4f8fe6", "horizon": "#cfe6fa", "bottom": "#9aa6ad"}},
            "objects": objects}


def camera_angle(name, pos, look, speed=1.0, delay=0.0, no_in=False):
    c = {"type": "EnemyGroup", "HeliSpeed": speed, "SpecialDelay": delay, "BlockWaypoints": True}
    if no_in:
        c["NoInEasing"] = True
    return obj(name, pos, look_angles(pos, look), [c])


def street(lv, z0, z1, width=10, x=0, y=0):
    """Asphalt, kerbs, pavements and lane marks along z from z0 to z1."""
    L = z1 - z0
    zc = (z0 + z1) / 2
    lv.scenery.append(obj("Road", (x, y + 0.01, zc), None, [mesh("box", (width, 0.02, L), "#6f747c")]))
    for side in (-1, 1):
        lv.scenery.append(obj("Pavement", (x + side * (width / 2 + 1.5), y + 0.08, zc), None, [mesh("box", (3, 0.16, L), "#b9b4aa")]))
    for k in range(int(L // 6)):
        lv.scenery.append(obj("Lane Mark", (x, y + 0.025, z0 + 3 + k * 6), None, [mesh("box", (0.2, 0.02, 2.5), "#f2f2f2")]))


# ---------------------------------------------------------------------------------------------
# the five levels

def level1():
    """Main Street: a short street fight through a walled market; one rooftop gunman."""
    # The first win pays for the tutorial that follows it, which keeps the player on its screens
    # until done: card 0's upgrade (150) and two rifle parts (100 + 125), whatever the headshots;
    # the rewards after it keep rising.
    lv = Level(1, "Main Street", 380, 3, unlock="Card Gunner")
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Ground", (0, 0, 40), (120, 160), "#8fb86a"))
    street(lv, -20, 100)
    for i, (z, h, c, roof) in enumerate([(4, 7, "#e9a96b", "gable"), (18, 9, "#8fb3c9", "gable"), (32, 6, "#d98c8c", "flat"),
                                         (58, 8, "#a3c99a", "gable"), (72, 6, "#e8d39a", "flat")]):
        lv.scenery.append(house("House L%d" % i, (-13, 0, z), 9, h, 11, c, roof))
    for i, (z, h, c, roof) in enumerate([(6, 6, "#c9a3d9", "flat"), (20, 8, "#f0c27a", "gable"), (46, 7, "#9fc4b0", "gable"),
                                         (62, 6, "#d9b38c", "flat"), (78, 10, "#b0b8c8", "gable")]):
        lv.scenery.append(house("House R%d" % i, (13, 0, z), 9, h, 11, c, roof))
    lv.scenery += [car("Car 0", (-3, 0, 14), 8, "#c0392b"), car("Car 1", (3.2, 0, 27), -12, "#2e86c1"),
                   car("Car 2", (-2.5, 0, 52), 175, "#27ae60")]
    lv.scenery += [crate("Crate 0", (2.5, 0, 17)), crate("Crate 1", (3.6, 0, 17.6), 0.8, 20), crate("Crate 2", (-3.5, 0, 44))]
    lv.scenery.append(breakable_stack("Market Crates", (6, 0, 45), 15))
    lv.scenery.append(doorway_wall("Market Wall", (0, 0, 38), 16, 3.0, cover=lv.cover, min_group=2))
    lv.scenery += [fence("Fence 0", (-8, 0, 38), (-8, 0, 54)), fence("Fence 1", (8, 0, 38), (8, 0, 54))]
    lv.scenery += [tree("Tree 0", (-7.5, 0, 10)), tree("Tree 1", (7.5, 0, 34)), tree("Tree 2", (-7.5, 0, 66))]
    lv.scenery += [lamp("Lamp 0", (6.7, 0, 2)), lamp("Lamp 1", (-6.7, 0, 24)), lamp("Lamp 2", (6.7, 0, 48))]

    # group 1: two gunmen behind the cars, the squad kneels (ForceCrouch)
    lv.group("Street", (24, 10, 6), (0, 0, 22), {"ForceCrouch": True},
             members=[enemy(B, (-1.5, 0, 24), lv.spawn), enemy(B, (2, 0, 30), lv.spawn)])
    lv.spot(1, (-1.5, 0, 12.2), (-0.5, 0, 10.5))
    lv.spot(1, (2.6, 0, 15.5), (4.6, 0, 15.5))
    # group 2: the market behind the wall, one gunman on the flat roof of House L2 (top at 6)
    lv.group("Market", (24, 11, 30), (0, 0, 48), None,
             members=[enemy(B, (-1, 0, 48), (0, 0, 38)), enemy(B, (3, 0, 52), (0, 0, 38)),
                      enemy(S, (-12, 6, 32), (0, 0, 30), unreachable=True, name="Rooftop Sniper")])
    lv.spot(2, (-3.2, 0, 36.8), (-1.2, 0, 36.6))
    lv.spot(2, (3.5, 0, 42.5), (1.5, 0, 41))
    lv.waypoint((5.5, 0, 26))
    lv.barrel((-4, 0, 49))
    lv.barrel((-5.2, 0, 51.5))
    lv.barrel((0.5, 0, 51.5))
    lv.money_case((4.6, 0, 49.5), 40, 200)
    # the level ends on the market fight: the sniper's shot that drops its last man rides the
    # bullet camera
    lv.camera_angles = [camera_angle("A0", (0, 14, 90), (0, 0, 40), delay=0.3),
                        camera_angle("A1", (-18, 10, 46), (0, 0, 30), speed=1.5),
                        camera_angle("A2", (10, 6, -12), (0, 1, 20), speed=1.5, no_in=True)]
    lv.groups_desc = ["fight", "fight"]
    return lv


def level2():
    """Harbour: a stand-off at the gate, hostages to bring through the container yard."""
    lv = Level(2, "Harbour", 420, 3, preview=PREVIEW_UPGRADES)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Quay", (0, 0, 45), (110, 150), "#a8a49a"))
    lv.scenery.append(obj("Water", (40, -0.6, 45), None, [mesh("box", (40, 0.2, 150), "#3a78a8")]))
    street(lv, -20, 110, width=12)
    colours = ["#2e86c1", "#c0392b", "#27ae60", "#e67e22", "#8e44ad", "#16a085"]
    k = 0
    for z in (14, 30, 46, 62, 78):
        for x in (-10, -13):
            lv.scenery.append(container("Container %d" % k, (x, 0, z), 0, colours[k % 6]))
            k += 1
        if z in (30, 62):  # stacks
            lv.scenery.append(container("Container %d" % k, (-11.5, 2.6, z), 0, colours[(k + 2) % 6]))
            k += 1
    for z in (22, 54, 86):
        lv.scenery.append(container("Container %d" % k, (11, 0, z), 90, colours[(k + 3) % 6]))
        k += 1
    lv.scenery.append(house("Harbour Office", (14, 0, 4), 8, 5, 8, "#d5c4a1", "flat"))
    lv.scenery.append(house("Warehouse", (-16, 0, 96), 14, 9, 16, "#9aa7b0", "gable", "#6c7a89"))
    lv.scenery += [crate("Crate %d" % i, p) for i, p in enumerate([(3, 0, 12), (4.1, 0, 12.5), (-3.5, 0, 40), (2.5, 0, 58), (3.6, 0, 57.5)])]
    lv.scenery += [car("Truck", (-3, 0, 26), 0, "#f1c40f"), car("Car 0", (3.5, 0, 44), 190, "#34495e")]
    lv.scenery.append(doorway_wall("Yard Gate", (0, 0, 50), 18, 3.6, h=3.5, color="#b0a590", cover=lv.cover, min_group=3))
    lv.scenery += [fence("Fence 0", (-9, 0, 50), (-9, 0, 70)), fence("Fence 1", (9, 0, 50), (9, 0, 70))]
    lv.scenery += [lamp("Lamp %d" % i, (7.5, 0, z)) for i, z in enumerate((6, 36, 66))]
    lv.scenery += [gantry_crane("Quay Crane 0", (16, 0, 40)), gantry_crane("Quay Crane 1", (16, 0, 76))]
    lv.scenery += [obj("Bollard %d" % i, (19.6, 0.35, z), None, [mesh("cylinder", (0.5, 0.7, 0.5), "#2c2c2c", 10)]) for i, z in enumerate(range(0, 110, 12))]

    lv.hostage((-1.2, 0, -4.5))
    lv.hostage((1.2, 0, -4.5))
    # group 1: a stand-off at the first containers: they aim, nobody fires until the sniper acts
    lv.group("Stand-off", (26, 10, 4), (0, 0, 20), {"WaitForPlayer": True},
             members=[enemy(B, (-2, 0, 20), lv.spawn), enemy(B, (2.5, 0, 21), lv.spawn)])
    lv.spot(1, (3, 0, 10.8), (5, 0, 10.8))
    # group 2: the truck; one of them goes for the hostages
    lv.group("Truck", (26, 11, 18), (0, 0, 34), None,
             members=[enemy(B, (-1, 0, 33), lv.spawn), enemy(H, (3, 0, 36), lv.spawn, shoot_hostage=True),
                      enemy(B, (-4.5, 0, 38), lv.spawn)])
    lv.spot(2, (-1.5, 0, 24.2), (-0.5, 0, 22.5))
    lv.spot(2, (3.2, 0, 13.8), (5.2, 0, 13.8))
    # group 3: the yard behind the gate, a gunman on the container stack (top at 5.2); everyone
    # sees everyone (ShootOut)
    lv.group("Yard", (28, 12, 40), (0, 0, 62), {"ShootOut": True},
             members=[enemy(B, (-1, 0, 62), (0, 0, 50)), enemy(B, (3, 0, 66), (0, 0, 50)),
                      enemy(S, (-11.5, 5.2, 62), (0, 0, 50), unreachable=True, name="Stack Gunman")],
             spline=[(26, 11, 18), (32, 14, 26), (30, 13, 34)])
    lv.spot(3, (-3.5, 0, 38.8), (-1.5, 0, 38.6))
    lv.spot(3, (3.5, 0, 42), (1.5, 0, 42.5))
    lv.waypoint((6, 0, 30), 2)
    lv.barrel((-3.5, 0, 66))
    lv.barrel((-4.5, 0, 69))
    lv.barrel((0.8, 0, 64.8))
    lv.money_case((2.5, 0, 59.2), 60, 180)
    lv.walk("Boats", (24, 9, 64), (0, 0, 74), [(-3 + i * 1.5, 0, 74 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


def level3():
    """Rooftop Standoff: one kidnapper with a hostage; the level is one bullet-camera shot."""
    lv = Level(3, "Rooftop Standoff", 480, 3, unlock="Card Bruiser")
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Ground", (0, 0, 40), (110, 140), "#8fb86a"))
    street(lv, -20, 90)
    for i, (z, h, c, roof) in enumerate([(6, 8, "#e3b58c", "gable"), (20, 12, "#9bb0c8", "flat"), (36, 10, "#c9a3a3", "flat"),
                                         (52, 14, "#b7c9a3", "flat")]):
        lv.scenery.append(house("Block L%d" % i, (-13, 0, z), 10, h, 12, c, roof))
    for i, (z, h, c, roof) in enumerate([(8, 7, "#f0d29a", "gable"), (24, 9, "#a3c4c9", "flat"), (40, 12, "#d4b2d9", "flat"),
                                         (58, 8, "#e0c0a0", "gable")]):
        lv.scenery.append(house("Block R%d" % i, (13, 0, z), 10, h, 12, c, roof))
    lv.scenery += [car("Car 0", (-3, 0, 16), 5, "#16a085"), car("Car 1", (3, 0, 30), 180, "#d35400")]
    lv.scenery += [crate("Crate 0", (-3, 0, 30)), crate("Crate 1", (3, 0, 12))]
    lv.scenery.append(doorway_wall("Courtyard Wall", (0, 0, 46), 16, 3.0, cover=lv.cover, min_group=1))
    lv.scenery += [tree("Tree %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-7.5, 12), (7.5, 34), (-7.5, 60)])]
    lv.scenery += [water_tower("Water Tower 0", (-15, 12, 18)), water_tower("Water Tower 1", (15, 9, 26))]
    lv.scenery += [obj("Antenna %d" % i, (x, y + 1.5, z), None, [mesh("cylinder", (0.08, 3, 0.08), "#7f8c8d", 6)]) for i, (x, y, z) in enumerate([(-10, 14, 54), (12, 12, 42), (-11, 12, 22)])]
    lv.scenery += [lamp("Lamp %d" % i, (6.7, 0, z)) for i, z in enumerate((2, 22, 44))]
    lv.hostage((0, 0, -4.5))
    # the kidnapper stands on the flat roof of Block L2 (top at 10); he aims and waits
    lv.group("Kidnapper", (22, 14, 20), (-12, 10, 36), {"WaitForPlayer": True},
             members=[enemy(S, (-12, 10, 36), (0, 0, 0), unreachable=True, shoot_hostage=True, name="Kidnapper")])
    lv.spot(1, (-3, 0, 13.5), (-5, 0, 13.5))
    lv.money_case((-14.5, 10, 38.5), 80, 90)
    lv.walk("Safe", (20, 10, 30), (0, 0, 50), [(-3 + i * 1.5, 0, 50 + (i % 2)) for i in range(WALK_POINTS)])
    lv.data["ForceBulletTime"] = True
    lv.groups_desc = ["fight", "walk"]
    return lv


def level4():
    """Construction Site: clear the yard, ride the site elevator up to the deck and fight there."""
    lv = Level(4, "Construction Site", 560, 4, unlock="Card Guardian")
    lv.spawn = (0, 0, -2)
    deck_y = 8.0
    lv.scenery.append(ground("Ground", (0, 0, 45), (120, 160), "#c2a878"))
    street(lv, -20, 30)
    lv.scenery += [house("Site Office", (-13, 0, 6), 8, 4, 7, "#e8e0cc", "flat"), house("Block R0", (14, 0, 10), 10, 9, 14, "#9bb0c8", "gable")]
    # the deck: a slab on pillars; its top is the upper floor
    # the deck (z 42..86) has a shaft for the elevator at z 45.4..50.6
    for name, (x0, x1, z0, z1) in [("Deck Left", (-15, -2.6, 42, 86)), ("Deck Right", (2.6, 15, 42, 86)),
                                   ("Deck Back", (-2.6, 2.6, 50.6, 86)), ("Deck Front", (-2.6, 2.6, 42, 45.4))]:
        lv.scenery.append(ground(name, ((x0 + x1) / 2, deck_y, (z0 + z1) / 2), (x1 - x0, z1 - z0), "#a6a6a6"))
    for i, (x, z) in enumerate([(-14, 43), (14, 43), (-14, 85), (14, 85), (0, 85), (-6, 43), (6, 43)]):
        lv.scenery.append(block("Pillar %d" % i, (x, 0, z), (0.8, deck_y - 0.4, 0.8), "#8c8c8c"))
    for i, (x, z) in enumerate([(-10, 60), (6, 64), (-4, 74)]):
        lv.scenery.append(crate("Deck Crate %d" % i, (x, deck_y, z), 1.3))
    lv.scenery.append(block("Deck Rail", (0, deck_y, 85.6), (30, 1.1, 0.2), "#f1c40f"))
    lv.scenery += [block("Sand %d" % i, p, (2.5, 1.0, 2.0), "#d9c08c") for i, p in enumerate([(-4, 0, 22), (4, 0, 26)])]
    lv.scenery += [crate("Crate %d" % i, p) for i, p in enumerate([(3, 0, 12), (-3.5, 0, 16)])]
    lv.scenery += [car("Digger", (-4, 0, 33), 30, "#f39c12"), car("Van", (5, 0, 35), 170, "#ecf0f1")]
    lv.scenery.append(doorway_wall("Site Fence", (0, 0, 6.5), 24, 3.5, h=2.4, color="#7f8c8d", cover=lv.cover, min_group=1))
    lv.scenery.append(block("Crane Mast", (20, 0, 80), (1.2, 22, 1.2), "#f1c40f"))
    lv.scenery.append(block("Crane Jib", (12, 22.1, 80), (24, 0.8, 1.4), "#f1c40f"))
    lv.scenery += [pipes("Pipes 0", (-6, 0, 14), 10), pipes("Pipes 1", (7, 0, 18), -5)]
    lv.scenery += [cone("Cone %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-1.5, 4.5), (1.5, 4.5), (-2, 30), (2, 31), (-4, 39), (4, 39)])]
    lv.scenery += [house("Site Cabin", (-12, deck_y, 70), 4, 2.6, 6, "#f3f1e7", "flat", "#c0392b", windows=False)]
    lv.scenery += [pipes("Deck Pipes", (9, deck_y, 70), 0, "#8c6d46")]
    elevator_at = (0, 0, 48)
    # group 1: the yard in front of the deck
    lv.group("Yard", (26, 10, 14), (0, 0, 24), None,
             members=[enemy(B, (-2, 0, 22), lv.spawn), enemy(M, (3, 0, 24), lv.spawn),
                      enemy(T, (-5, 0, 27), lv.spawn)])
    lv.spot(1, (-3.8, 0, 14.5), (-5.8, 0, 14.5))
    lv.spot(1, (3, 0, 10.7), (5, 0, 10.7))
    lv.barrel((5.5, 0, 25))
    lv.barrel((6.5, 0, 28.5))
    # group 2: walk into the elevator (the elevator advances the group itself)
    has_elevator = have("Elevator")
    if has_elevator:
        lv.walk("Elevator", (26, 10, 14), (0, 0, 48), [(elevator_at[0] - 0.9 + (i % 3) * 0.9, 0, elevator_at[2] - 0.6 + (i // 3) * 1.1)
                                                        for i in range(WALK_POINTS)], {"TriggerElevator": True})
        lv.props.append({"template": "Elevator", "name": "Elevator", "position": r3(elevator_at), "rotation": [0, 180, 0],
                         "overrides": {"Elevator": {"HeightGain": deck_y}}})
        lv.data["Evelators"] = ["Props/Elevator"]
    # group 3: the deck
    lv.group("Deck", (28, 16, 54), (0, deck_y, 72), None,
             members=[enemy(M, (-2, deck_y, 70), (0, deck_y, 52)), enemy(M, (5, deck_y, 74), (0, deck_y, 52)),
                      enemy(R, (-9, deck_y, 78), (0, deck_y, 52)), enemy(T, (8, deck_y, 79), (0, deck_y, 52)),
                      enemy(S, (10, 22.9, 80), (0, deck_y, 52), unreachable=True, name="Crane Gunman")])
    lv.spot(3, (-4, deck_y, 58.5), (-6, deck_y, 58.5))
    lv.spot(3, (6, deck_y, 62.5), (8, deck_y, 62.5))
    lv.money_case((-12, deck_y, 82), 90, 140)
    # group 4: the far end of the deck, everyone in sight of everyone
    lv.group("Far Deck", (28, 17, 66), (0, deck_y, 82), {"ShootOut": True},
             members=[enemy(M, (-3, deck_y, 82), (0, deck_y, 60)), enemy(R, (3, deck_y, 83), (0, deck_y, 60))])
    lv.barrel((1, deck_y, 81))
    lv.barrel((-1.5, deck_y, 84))
    lv.walk("Deck End", (26, 15, 68), (0, deck_y, 78), [(-3 + i * 1.5, deck_y, 78 + (i % 2)) for i in range(WALK_POINTS)])
    lv.camera_angles = [camera_angle("A0", (-20, 22, 100), (0, deck_y, 65), delay=0.4),
                        camera_angle("A1", (-22, 6, 20), (0, 0, 34), speed=1.4),
                        camera_angle("A2", (8, 5, -14), (0, 1, 20), speed=1.6, no_in=True)]
    lv.groups_desc = ["fight", "walk", "fight", "fight", "walk"] if has_elevator else ["fight", "fight", "fight", "walk"]
    return lv


def level5():
    """Downtown Bank: the longest fight, a barricade, a hostage-taker and a shoot-out on the plaza."""
    lv = Level(5, "Downtown Bank", 680, 4, preview=PREVIEW_UPGRADES)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Ground", (0, 0, 55), (130, 180), "#9da59a"))
    street(lv, -20, 120, width=12)
    for i, (z, h, c, roof) in enumerate([(6, 14, "#a9b7c6", "flat"), (22, 18, "#c6b7a9", "flat"), (40, 12, "#b7c6a9", "flat"),
                                         (58, 16, "#d0c0d8", "flat"), (76, 20, "#c0c8d0", "flat")]):
        lv.scenery.append(house("Tower L%d" % i, (-15, 0, z), 12, h, 14, c, roof))
    for i, (z, h, c, roof) in enumerate([(8, 10, "#e0c8a0", "flat"), (26, 15, "#a0c8e0", "flat"), (44, 9, "#e0a0a0", "gable"),
                                         (62, 13, "#b0d0b0", "flat")]):
        lv.scenery.append(house("Tower R%d" % i, (15, 0, z), 12, h, 14, c, roof))
    lv.scenery.append(house("Bank", (0, 0, 100), 22, 10, 14, "#e6dcc3", "flat", "#b8a98a"))
    for i in range(5):
        lv.scenery.append(block("Column %d" % i, (-8 + i * 4, 0, 92.4), (1.0, 8, 1.0), "#f2ede0"))
    lv.scenery += [car("Car %d" % i, p, yaw, col) for i, (p, yaw, col) in enumerate([((-3.5, 0, 14), 10, "#2c3e50"), ((3.5, 0, 20), -8, "#c0392b"),
                                                                                   ((-4, 0, 47), 95, "#7f8c8d"), ((4, 0, 49), 80, "#f1c40f"),
                                                                                   ((0, 0, 72), 0, "#3498db")])]
    # the barricade across the street: sandbags with a doorway
    lv.scenery.append(doorway_wall("Barricade", (0, 0, 34), 20, 3.0, h=0.9, color="#c8b48a", cover=lv.cover, min_group=2))
    lv.scenery += [crate("Crate %d" % i, p) for i, p in enumerate([(-2.5, 0, 58), (3, 0, 61), (-5, 0, 84), (5, 0, 86)])]
    lv.scenery += [tree("Tree %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-7.5, 30), (7.5, 56), (-7.5, 70), (7.5, 80)])]
    lv.scenery += [lamp("Lamp %d" % i, (7.6, 0, z)) for i, z in enumerate((4, 28, 52, 76))]
    lv.hostage((0, 0, -5))

    lv.group("Avenue", (28, 12, 6), (0, 0, 26), None,
             members=[enemy(M, (-2, 0, 26), lv.spawn), enemy(M, (3, 0, 29), lv.spawn),
                      enemy(B, (-5, 0, 31), lv.spawn),
                      enemy(S, (-15, 12, 40), lv.spawn, unreachable=True, name="Rooftop Gunman")])
    lv.spot(1, (-3.5, 0, 11.5), (-5.5, 0, 11.5))
    lv.spot(1, (3.5, 0, 17.5), (5.5, 0, 17.5))
    lv.group("Barricade", (30, 13, 24), (0, 0, 40), {"ForceCrouch": True},
             members=[enemy(M, (-3, 0, 38), (0, 0, 30)), enemy(R, (2, 0, 40), (0, 0, 30)),
                      enemy(M, (5, 0, 42), (0, 0, 30)), enemy(T, (-6, 0, 44), (0, 0, 30))])
    lv.spot(2, (-3, 0, 32.8), (-1.2, 0, 32.6))
    lv.spot(2, (3, 0, 32.8), (1.2, 0, 32.6))
    lv.barrel((-4, 0, 40))
    lv.barrel((-5.5, 0, 42.5))
    lv.barrel((-2, 0, 44.5))
    lv.group("Hostage-taker", (30, 14, 40), (0, 0, 62), {"WaitForPlayer": True},
             members=[enemy(H, (-1, 0, 63), (0, 0, 40), shoot_hostage=True, name="Hostage-taker"),
                      enemy(M, (4, 0, 64), (0, 0, 40))],
             spline=[(30, 13, 24), (36, 18, 30), (34, 16, 36)])
    lv.spot(3, (-0.9, 0, 45.6), (0.5, 0, 44.5))
    lv.money_case((3.5, 0, 59.5), 100, 160)
    lv.group("Plaza", (30, 15, 62), (0, 0, 86), {"ShootOut": True},
             members=[enemy(R, (-4, 0, 86), (0, 0, 60)), enemy(R, (4, 0, 87), (0, 0, 60)),
                      enemy(M, (0, 0, 90), (0, 0, 60)), enemy(S, (6, 10, 99), (0, 0, 60), unreachable=True, name="Bank Roof Gunman")])
    lv.spot(4, (-2.5, 0, 70.5), (-4.5, 0, 70.5))
    lv.spot(4, (2.5, 0, 70.5), (4.5, 0, 70.5))
    lv.waypoint((6, 0, 66), 4)
    lv.barrel((-5, 0, 82.5))
    lv.barrel((-3, 0, 80))
    lv.money_case((-8, 0, 88), 120, 120)
    # the finale ends on the plaza shoot-out: its last kill rides the bullet camera
    lv.groups_desc = ["fight", "fight", "fight", "fight"]
    return lv


LEVELS = [level1, level2, level3, level4, level5]


def check(lv):
    """Catches layout slips before the game does."""
    names = [c["name"] for c in lv.cover]
    assert len(names) == len(set(names)), "duplicate cover names in level %d" % lv.number
    barrels = [p["position"] for p in lv.props if p.get("template") == "Barrel"]
    for b in barrels:
        near = [o for o in barrels if o is not b and math.dist(o, b) < BARREL_RADIUS]
        assert near, "barrel at %s in level %d has no barrel within the blast radius" % (b, lv.number)
    comps = [g["components"][0] for g, _, _ in lv.groups]
    assert not comps[0].get("Waypoint"), "level %d must open with a fight" % lv.number
    for i, c in enumerate(comps):
        # a walk is left only as the level's last group or through an elevator
        if c.get("Waypoint") and i < len(comps) - 1:
            assert c.get("TriggerElevator"), "level %d: walk group %d is neither last nor an elevator ride" % (lv.number, i + 1)
    assert lv.groups_desc == ["walk" if c.get("Waypoint") else "fight" for c in comps], "level %d: groups_desc" % lv.number
    assert lv.preview in (PREVIEW_SQUAD, PREVIEW_UPGRADES), "level %d: preview %r" % (lv.number, lv.preview)
    if lv.unlock:
        assert lv.unlock in card_names(), "level %d unlocks %r, which is no unit card" % (lv.number, lv.unlock)


def card_names():
    with open(os.path.join(ROOT, "data", "assets", "unit_cards.json")) as f:
        return [c["name"] for c in json.load(f)]


def write(path, scene):
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def write_preview(lv, scene, out):
    """Preview scenes: the level plus the main scene's sun and a camera at each group's helicopter point."""
    os.makedirs(out, exist_ok=True)
    for sub in ("templates", "assets"):
        link = os.path.join(out, sub)
        if not os.path.exists(link):
            os.symlink(os.path.join(ROOT, "data", sub), link)
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    views = []
    for gi, (_, point, _) in enumerate(lv.groups):
        eye = (point["position"][0], point["position"][1] + 1.05, point["position"][2])
        views.append(("%d" % (gi + 1), r3(eye), look_angles(eye, lv.looks[gi])))
    for ai, angle in enumerate(lv.camera_angles):  # the opening camera's stops
        views.append(("A%d" % ai, angle["position"], angle["rotation"]))
    for tag, eye, rot in views:
        s = json.loads(json.dumps(scene))
        for o in s["objects"]:
            if o.get("name") == "Helicopter":
                o["position"] = [0, -60, 0]  # out of the picture
        s["renderSettings"] = {"skybox": {"top": "#4f8fe6", "horizon": "#cfe6fa", "bottom": "#9aa6ad"}, "fog": True,
                               "fogColor": "#cfe2f5", "fogStart": 70, "fogEnd": 260}
        s["objects"].insert(0, obj("Sun", (0, 0, 0), (50, -35, 0), [{"type": "Light", "color": "#fff4e0", "intensity": 1.15, "shadows": True}]))
        s["objects"].insert(1, {"name": "Preview Camera", "tag": "MainCamera", "position": eye, "rotation": rot,
                                "components": [{"type": "Camera", "fieldOfView": 50, "near": 0.3, "far": 600, "clear": "Skybox"}]})
        write(os.path.join(out, "scenes", "Preview%d_%s.json" % (lv.number, tag)), s)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--preview", metavar="DIR", help="also write preview scenes into DIR/scenes")
    args = ap.parse_args()
    for make in LEVELS:
        lv = make()
        check(lv)
        scene = scene_of(lv)
        write(os.path.join(SCENES, "Level%d.json" % lv.number), scene)
        if args.preview:
            write_preview(lv, scene, args.preview)
        print("Level%d.json  %-18s %d groups, reward %d" % (lv.number, lv.title, len(lv.groups), lv.reward))


if __name__ == "__main__":
    main()
