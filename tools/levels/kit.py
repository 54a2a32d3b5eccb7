"""The building blocks of the level scenes: scenery pieces, the Level being laid out (its groups,
cover, props and look), the enemies, and the scene a Level becomes.

A setting's module (town.py, harbour.py, ...) builds its levels from these and its own pieces; see
tools/make_levels.py for the conventions of a level scene.
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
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
    def __init__(self, number, title, reward, slots, unlock=None, preview=0, look=None):
        self.number = number
        self.look = look        # the level's own look (see look()); None: lit like the main scene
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
    if lv.look:
        objects.insert(0, lv.look["sun"])
        return {"renderSettings": lv.look["renderSettings"], "objects": objects}
    return {"renderSettings": {"skybox": {"name": "Day Sky", "top": "#4f8fe6", "horizon": "#cfe6fa", "bottom": "#9aa6ad"}},
            "objects": objects}


def look(name, sky, ambient, shadow, fog, sun_rotation, sun_color, sun_intensity, shadows=True):
    """A level's own look: its render settings and its Sun, which stands in for the main scene's
    while the level plays.
      sky           (top, horizon, bottom) colours of the sky gradient
      ambient       (sky, equator, ground) colours of the trilight ambient
      shadow        the colour shadows tint towards
      fog           (colour, start, end) in metres from the camera, or None for no fog
      sun_rotation  (pitch, yaw, 0): the sun shines along +z turned by these; pitch 90 is noon,
                    low pitches are dawn and dusk
    """
    rs = {"skybox": {"name": name, "top": sky[0], "horizon": sky[1], "bottom": sky[2]}, "ambientMode": "Trilight",
          "ambientSkyColor": ambient[0], "ambientEquatorColor": ambient[1], "ambientGroundColor": ambient[2],
          "subtractiveShadowColor": shadow, "fog": fog is not None}
    if fog:
        rs.update({"fogColor": fog[0], "fogStart": fog[1], "fogEnd": fog[2]})
    sun = obj("Sun", (0, 0, 0), sun_rotation, [{"type": "Light", "color": sun_color, "intensity": sun_intensity, "shadows": shadows}])
    return {"renderSettings": rs, "sun": sun}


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


# ---------------------------------------------------------------------------------------------
# writing scenes

def dumps(value, indent=0, width=110):
    """JSON with objects one field a line and lists of plain values on one line (positions,
    colours, sizes), so a level edit is a small diff."""
    pad, inner = " " * indent, " " * (indent + 2)
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ["%s%s: %s" % (inner, json.dumps(k), dumps(v, indent + 2, width)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if not value:
            return "[]"
        if all(not isinstance(v, (dict, list)) for v in value):
            line = "[" + ", ".join(dumps(v) for v in value) + "]"
            if len(line) + indent <= width:
                return line
        return "[\n" + ",\n".join(inner + dumps(v, indent + 2, width) for v in value) + "\n" + pad + "]"
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e15:
        return str(int(value))  # 7 rather than 7.0: the same number, shorter
    return json.dumps(value)


def write(path, scene):
    with open(path, "w") as f:
        f.write(dumps(scene))
        f.write("\n")


def write_preview(lv, scene, out):
    """Preview scenes: the level (as its file has it) and a camera at each group's helicopter point
    and at each stop of the opening camera. A level without its own look gets the main scene's."""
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
        first = 0
        if not any(o.get("name") == "Sun" for o in s["objects"]):
            s["renderSettings"] = {"skybox": {"top": "#4f8fe6", "horizon": "#cfe6fa", "bottom": "#9aa6ad"}, "fog": True,
                                   "fogColor": "#cfe2f5", "fogStart": 70, "fogEnd": 260}
            s["objects"].insert(0, obj("Sun", (0, 0, 0), (50, -35, 0), [{"type": "Light", "color": "#fff4e0", "intensity": 1.15, "shadows": True}]))
            first = 1
        s["objects"].insert(first, {"name": "Preview Camera", "tag": "MainCamera", "position": eye, "rotation": rot,
                                    "components": [{"type": "Camera", "fieldOfView": 50, "near": 0.3, "far": 600, "clear": "Skybox"}]})
        with open(os.path.join(out, "scenes", "Preview%d_%s.json" % (lv.number, tag)), "w") as f:
            json.dump(s, f, indent=1)
            f.write("\n")
