"""The desert: a walled compound of mud brick among dunes, flat-roofed houses, palms, tents and
burnt-out vehicles, under a hard high sun and a pale, dusty horizon."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, S

# the desert's own enemies; the harbour's grunts turn up as hired guns, the armoured ones late
MIL, GUN = "EnemyMilitia", "EnemyMilitiaGunner"
DOCK, FORE = "EnemyDocker", "EnemyForeman"
HEAVY, SHIELD = "EnemyHeavy", "EnemyShieldBearer"

LOOK = look("Desert Sky", sky=("#3f7fc4", "#f3ddb2", "#c7a174"), ambient=("#c9c3b6", "#cdaf86", "#8c6a46"),
            shadow="#8e7462", fog=("#ead6b0", 60, 240), sun_rotation=(64, 150, 0), sun_color="#fff1d2", sun_intensity=1.3)

SAND, MUD, MUD_DARK, TRACK = "#d9bf8c", "#c49a6c", "#9c7650", "#c8a878"


def compound_wall(name, a, b, h=2.8, color=MUD):
    """A mud-brick wall from a to b (on the ground) with a rounded cap along its top."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, a[1], (a[2] + b[2]) / 2)
    return obj(name, (mid[0], mid[1] + h / 2, mid[2]), (0, yaw, 0), [mesh("box", (0.7, h, length), color), collider((0.7, h, length))],
               [obj("Cap", (0, h / 2 + 0.1, 0), None, [mesh("box", (0.85, 0.2, length + 0.1), MUD_DARK)])], layer=GROUND_LAYER)


def flat_house(name, pos, w, h, d, color=MUD, yaw=0):
    """A mud-brick house with a flat roof (its top at pos.y + h) behind a low parapet, small dark
    windows, roof beams sticking out and a water jar on the roof."""
    kids = []
    t = 0.3
    for i, (px, pz, sx, sz) in enumerate([(0, d / 2 - t / 2, w, t), (0, -d / 2 + t / 2, w, t),
                                          (w / 2 - t / 2, 0, t, d), (-w / 2 + t / 2, 0, t, d)]):
        kids.append(obj("Parapet %d" % i, (px, h / 2 + 0.3, pz), None, [mesh("box", (sx, 0.6, sz), color)]))
    for k in range(max(1, int(d // 2.2))):
        z = -d / 2 + 1.1 + k * 2.2
        for side in (-1, 1):
            kids.append(obj("Beam", (side * (w / 2 + 0.25), h / 2 - 0.4, z), None, [mesh("box", (0.5, 0.18, 0.18), "#6b4a2e")]))
    for f in range(max(1, int(h // 3.0))):
        for k in range(max(1, int(d // 4.0))):
            z = -d / 2 + 2.0 + k * 4.0
            kids.append(obj("Window", (w / 2 + 0.03, -h / 2 + 1.7 + f * 3.0, z), None, [mesh("box", (0.08, 0.8, 0.7), "#2e2418")]))
    kids.append(obj("Door", (w / 2 + 0.03, -h / 2 + 1.0, 0), None, [mesh("box", (0.1, 2.0, 1.1), "#2f5d7c")]))
    kids.append(obj("Jar", (-w / 4, h / 2 + 0.45, -d / 4), None, [mesh("sphere", (0.9, 0.9, 0.9), "#a0522d", 10)]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), (0, yaw, 0), [mesh("box", (w, h, d), color), collider((w, h, d))], kids,
               layer=GROUND_LAYER)


def palm(name, pos, h=6.0, lean=6):
    """A palm: a leaning trunk of rings and a crown of drooping fronds."""
    kids = [obj("Ring %d" % i, (0, -h / 2 + 0.5 + i * h / 6, 0), None, [mesh("cylinder", (0.5, 0.2, 0.5), "#6e5434", 8)]) for i in range(6)]
    for i in range(7):
        yaw = i * 360 / 7
        kids.append(obj("Frond %d" % i, (0, h / 2 + 0.1, 0), (18, yaw, 0),
                        [mesh("box", (0.7, 0.08, 3.4), "#4f7a2a")], [obj("Tip", (0, -0.35, 1.9), (30, 0, 0), [mesh("box", (0.5, 0.06, 1.4), "#5d8c33")])]))
    kids.append(obj("Dates", (0, h / 2 - 0.2, 0), None, [mesh("sphere", (0.7, 0.5, 0.7), "#8a5a22", 8)]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), (0, 0, lean), [mesh("cylinder", (0.4, h, 0.4), "#8b6b45", 8), collider((0.4, h, 0.4))],
               kids, layer=GROUND_LAYER)


def dune(name, pos, w, h, d, yaw=0):
    """A sand dune: a flattened mound (no collider: it lies outside the fight)."""
    return obj(name, (pos[0], pos[1], pos[2]), (0, yaw, 0), [mesh("sphere", (w, h * 2, d), SAND, 16)])


def tent(name, pos, w=4.0, d=5.0, h=2.4, color="#e8dcc0", yaw=0):
    """A ridge tent of two sloping halves; blocks paths and sight."""
    kids = [obj("Side L", (0, 0, -d / 4), None, [mesh("wedge", (w, h, d / 2), color)]),
            obj("Side R", (0, 0, d / 4), (0, 180, 0), [mesh("wedge", (w, h, d / 2), color)]),
            obj("Stripe", (0, h / 2 - 0.05, 0), None, [mesh("box", (w + 0.1, 0.1, 0.2), "#9c3d2a")]),
            obj("Pole", (w / 2 + 0.1, 0, 0), None, [mesh("cylinder", (0.08, h, 0.08), "#6b4a2e", 6)])]
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), (0, yaw + 90, 0), [collider((w * 0.9, h, d * 0.9))], kids, layer=GROUND_LAYER)


def wreck(name, pos, yaw=0, tilt=6, color="#4a3b30"):
    """A burnt-out car: scorched body, the cabin stoved in, wheels gone on one side."""
    kids = [obj("Cabin", (0, 0.6, -0.3), (0, 0, 4), [mesh("box", (1.5, 0.5, 2.0), "#2b2420")]),
            obj("Rust", (0.55, 0.05, 1.2), None, [mesh("box", (0.8, 0.82, 1.2), "#8a4b24")]),
            obj("Wheel 0", (-0.85, -0.35, 1.3), (0, 0, 90), [mesh("cylinder", (0.7, 0.3, 0.7), "#1a1a1a", 10)]),
            obj("Wheel 1", (-0.85, -0.35, -1.3), (0, 0, 90), [mesh("cylinder", (0.7, 0.3, 0.7), "#1a1a1a", 10)])]
    return obj(name, (pos[0], pos[1] + 0.55, pos[2]), (0, yaw, tilt), [mesh("box", (1.8, 0.8, 4.2), color), collider((1.8, 1.3, 4.2), (0, 0.2, 0))],
               kids, layer=GROUND_LAYER)


def sandbags(name, pos, length=3.0, yaw=0):
    """A low curved wall of sandbags (kneeling cover)."""
    kids = []
    n = int(length / 0.6)
    for row, y in enumerate((0.2, 0.55)):
        for i in range(n - row):
            kids.append(obj("Bag", (-length / 2 + 0.3 + i * 0.6 + row * 0.3, y - 0.4, 0), (0, (i * 17) % 11 - 5, 0),
                            [mesh("box", (0.62, 0.35, 0.45), "#bba57a")]))
    return obj(name, (pos[0], pos[1] + 0.4, pos[2]), (0, yaw, 0), [collider((length, 0.8, 0.5))], kids, layer=GROUND_LAYER)


def track(lv, z0, z1, width=9):
    """A dirt track with wheel ruts along z."""
    L, zc = z1 - z0, (z0 + z1) / 2
    lv.scenery.append(obj("Track", (0, 0.01, zc), None, [mesh("box", (width, 0.02, L), TRACK)]))
    for x in (-1.6, 1.6):
        lv.scenery.append(obj("Rut", (x, 0.02, zc), None, [mesh("box", (0.5, 0.02, L), "#b08f62")]))


def rock(name, pos, w, h, d, yaw=0, color="#a9764c", crown=True):
    """A sandstone outcrop: a block with a weathered, rounded crown; blocks sight and paths. A rock
    someone stands on has no crown (its flat top is at pos.y + h)."""
    kids = [obj("Ledge", (w * 0.2, -h / 2 + 0.3, d * 0.3), (0, 40, 0), [mesh("box", (w * 0.7, 0.6, d * 0.6), "#8e6240")])]
    if crown:
        kids.append(obj("Crown", (0, h / 2 - 0.1, 0), (0, 23, 0), [mesh("sphere", (w * 0.95, h * 0.45, d * 0.95), "#b98a5c", 10)]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), (0, yaw, 0), [mesh("box", (w, h, d), color), collider((w, h, d))], kids,
               layer=GROUND_LAYER)


def stall(name, pos, yaw=0, awning="#b8452f"):
    """A market stall: a counter of planks (low cover) under a striped awning on four poles."""
    kids = [obj("Counter Top", (0, 0.5, 0), None, [mesh("box", (2.6, 0.08, 1.0), "#7a5534")])]
    for i, (x, z) in enumerate([(-1.25, -0.5), (1.25, -0.5), (-1.25, 1.3), (1.25, 1.3)]):
        kids.append(obj("Pole %d" % i, (x, 0.8, z), None, [mesh("cylinder", (0.08, 2.4, 0.08), "#5b3f26", 6)]))
    kids.append(obj("Awning", (0, 2.0, 0.4), (-8, 0, 0), [mesh("box", (2.9, 0.06, 2.2), awning)]))
    for i in range(3):
        kids.append(obj("Stripe %d" % i, (-0.95 + i * 0.95, 2.04, 0.4), (-8, 0, 0), [mesh("box", (0.35, 0.06, 2.22), "#efe3c8")]))
    for i, c in enumerate(["#c0392b", "#e1a23a", "#6d8f3a"]):  # heaps of spice and fruit
        kids.append(obj("Goods %d" % i, (-0.8 + i * 0.8, 0.68, 0), None, [mesh("sphere", (0.6, 0.3, 0.6), c, 8)]))
    return obj(name, (pos[0], pos[1] + 0.4, pos[2]), (0, yaw, 0), [mesh("box", (2.6, 0.8, 0.9), "#9c7650"), collider((2.6, 0.8, 0.9))],
               kids, layer=GROUND_LAYER)


def pots(name, pos):
    """Clay jars by a door (no collider: the squad walks past them)."""
    kids = [obj("Jar %d" % i, (x, y, z), None, [mesh("sphere", (s, s * 1.2, s), c, 10)])
            for i, (x, y, z, s, c) in enumerate([(0, 0.35, 0, 0.6, "#a0522d"), (0.55, 0.28, 0.2, 0.48, "#b5653a"),
                                                 (0.2, 0.22, 0.6, 0.38, "#8c4526")])]
    return obj(name, pos, None, None, kids)


def rug_line(name, a, b, colors=("#8e2b2b", "#2b4f8e", "#c89b2b")):
    """A line strung between two poles with rugs hung over it, above head height."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, a[1], (a[2] + b[2]) / 2)
    kids = [obj("Pole A", (0, 1.6, -length / 2), None, [mesh("cylinder", (0.1, 3.2, 0.1), "#5b3f26", 6)]),
            obj("Pole B", (0, 1.6, length / 2), None, [mesh("cylinder", (0.1, 3.2, 0.1), "#5b3f26", 6)]),
            obj("Line", (0, 3.1, 0), None, [mesh("box", (0.03, 0.03, length), "#3a2a1a")])]
    n = max(1, int(length / 1.8))
    for i in range(n):
        kids.append(obj("Rug %d" % i, (0, 2.5, -length / 2 + (i + 0.5) * length / n), None,
                        [mesh("box", (0.04, 1.2, length / n * 0.8), colors[i % len(colors)])]))
    return obj(name, mid, (0, yaw, 0), None, kids)


def fort_wall(name, a, b, h=4.0, color=MUD):
    """A fort's curtain wall: a thick mud-brick wall topped with merlons."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, a[1], (a[2] + b[2]) / 2)
    kids = [obj("Merlon %d" % i, (0, h / 2 + 0.35, -length / 2 + 0.6 + i * 1.6), None, [mesh("box", (1.0, 0.7, 0.8), color)])
            for i in range(int((length - 0.4) // 1.6) + 1)]
    kids.append(obj("Footing", (0, -h / 2 + 0.3, 0), None, [mesh("box", (1.4, 0.6, length), MUD_DARK)]))
    return obj(name, (mid[0], mid[1] + h / 2, mid[2]), (0, yaw, 0), [mesh("box", (1.0, h, length), color), collider((1.0, h, length))],
               kids, layer=GROUND_LAYER)


def fort_tower(name, pos, s, h, color="#b88d60"):
    """A square tower, wider at its foot, with a flat top behind merlons (the top is at pos.y + h;
    a gunman stands in the middle of it)."""
    kids = [obj("Foot", (0, -h / 2 + 0.8, 0), None, [mesh("box", (s + 0.8, 1.6, s + 0.8), MUD_DARK)]),
            obj("Slit", (s / 2 + 0.03, h / 4, 0), None, [mesh("box", (0.08, 1.1, 0.3), "#2e2418")]),
            obj("Slit Back", (-s / 2 - 0.03, h / 4, 0), None, [mesh("box", (0.08, 1.1, 0.3), "#2e2418")])]
    for i, (x, z) in enumerate([(-1, -1), (0, -1), (1, -1), (-1, 1), (0, 1), (1, 1), (-1, 0), (1, 0)]):
        kids.append(obj("Merlon %d" % i, (x * (s / 2 - 0.3), h / 2 + 0.35, z * (s / 2 - 0.3)), None, [mesh("box", (0.6, 0.7, 0.6), color)]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("box", (s, h, s), color), collider((s, h, s))], kids, layer=GROUND_LAYER)


def oil_tank(name, pos, r=3.5, h=5.0, color="#d6d2c8"):
    """A round storage tank with a shallow roof, a ring band and a ladder."""
    kids = [obj("Roof", (0, h / 2 + 0.3, 0), None, [mesh("cone", (r * 2, 0.6, r * 2), "#b9b4a8", 16)]),
            obj("Band", (0, h / 4, 0), None, [mesh("cylinder", (r * 2 + 0.06, 0.3, r * 2 + 0.06), "#a33b2a", 16)]),
            obj("Ladder", (r + 0.05, 0, 0), None, [mesh("box", (0.1, h, 0.5), "#5d5d5d")])]
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("cylinder", (r * 2, h, r * 2), color, 16), collider((r * 1.6, h, r * 1.6))],
               kids, layer=GROUND_LAYER)


def pump_jack(name, pos, yaw=0):
    """A nodding donkey: a base, an A-frame, the walking beam and its horse head (no collider on the
    moving parts)."""
    kids = [obj("Frame L", (-0.5, 1.4, 0), (0, 0, 8), [mesh("box", (0.2, 2.8, 0.2), "#3d3d3d")]),
            obj("Frame R", (0.5, 1.4, 0), (0, 0, -8), [mesh("box", (0.2, 2.8, 0.2), "#3d3d3d")]),
            obj("Beam", (0, 2.9, 0.4), (8, 0, 0), [mesh("box", (0.4, 0.4, 5.0), "#c9a227")]),
            obj("Head", (0, 2.6, 3.0), (8, 0, 0), [mesh("box", (0.5, 1.4, 0.5), "#c9a227")]),
            obj("Weight", (0, 1.4, -1.9), None, [mesh("box", (1.2, 1.0, 0.8), "#3d3d3d")])]
    return obj(name, (pos[0], pos[1] + 0.25, pos[2]), (0, yaw, 0), [mesh("box", (1.8, 0.5, 5.0), "#6b6b6b"), collider((1.8, 0.5, 5.0))],
               kids, layer=GROUND_LAYER)


def pipeline(name, a, b, y=0.5, color="#8a8f96"):
    """A pipe on low supports from a to b (a waist-high obstacle: kneeling cover)."""
    dx, dz = b[0] - a[0], b[2] - a[2]
    length = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    mid = ((a[0] + b[0]) / 2, a[1], (a[2] + b[2]) / 2)
    kids = [obj("Pipe", (0, 0, 0), (90, 0, 0), [mesh("cylinder", (0.6, length, 0.6), color, 10)])]
    for i in range(int(length // 4) + 1):
        kids.append(obj("Support %d" % i, (0, -y / 2, -length / 2 + i * 4 + (length % 4) / 2), None, [mesh("box", (0.8, y, 0.3), "#5d5d5d")]))
    return obj(name, (mid[0], mid[1] + y, mid[2]), (0, yaw, 0), [collider((0.7, 0.7, length), (0, -0.1, 0))], kids, layer=GROUND_LAYER)


def technical(name, pos, yaw=0, color="#d8cdb0"):
    """A pickup with a gun mounted on its bed; the body blocks sight and paths."""
    c = car(name, pos, yaw, color)
    c["children"] += [obj("Bed Gun", (0, 1.1, -1.3), None, [mesh("cylinder", (0.2, 0.9, 0.2), "#2b2b2b", 6)],
                          [obj("Barrel", (0, 0.45, 0.6), (90, 0, 0), [mesh("cylinder", (0.1, 1.3, 0.1), "#1a1a1a", 6)])]),
                      obj("Spare Wheel", (0, 0.35, -1.9), (90, 0, 0), [mesh("cylinder", (0.6, 0.25, 0.6), "#1a1a1a", 10)])]
    return c


def fuel_drums(name, pos):
    """Empty fuel drums standing in a cluster (low cover; the ones that blow are props)."""
    kids = [obj("Drum %d" % i, (x, 0, z), None, [mesh("cylinder", (0.6, 0.9, 0.6), c, 10)])
            for i, (x, z, c) in enumerate([(0, 0, "#3f5f3a"), (0.65, 0.1, "#5a4a32"), (0.3, 0.6, "#3f5f3a")])]
    return obj(name, (pos[0], pos[1] + 0.45, pos[2]), None, [collider((1.3, 0.9, 1.2), (0.3, 0, 0.3))], kids, layer=GROUND_LAYER)


def walk_points(x0, y, z):
    """The squad's line at the end of a walk: one point per squad slot and the hostages' point."""
    return [(x0 + i * 1.5, y, z + (i % 2)) for i in range(WALK_POINTS)]


def level7():
    """Desert Compound: the outer camp among the tents, the compound gate, the courtyard with a
    gunman on the tower house, and the last stand at the well."""
    lv = Level(12, "Desert Compound", 760, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Sand", (0, 0, 45), (160, 180), SAND))
    track(lv, -20, 100)
    lv.scenery += [dune("Dune %d" % i, p, w, h, d, yaw) for i, (p, w, h, d, yaw) in
                   enumerate([((-40, 0, 20), 30, 4, 18, 20), ((38, 0, 8), 26, 3.5, 20, -15), ((-45, 0, 75), 40, 6, 26, 40),
                              ((42, 0, 70), 34, 5, 22, 10), ((0, 0, 120), 60, 7, 24, 0), ((-20, 0, -25), 30, 3, 14, 0)])]
    # the camp outside the walls
    lv.scenery += [tent("Tent 0", (-9, 0, 10), yaw=10), tent("Tent 1", (9.5, 0, 16), color="#d8c8a0", yaw=-8),
                   tent("Tent 2", (-10, 0, 22), 3.5, 4.5, 2.2, "#c9b48a")]
    lv.scenery += [wreck("Wreck 0", (-3, 0, 13), 12), wreck("Wreck 1", (3.4, 0, 27), 160, -5, "#5a4a3a")]
    lv.scenery += [sandbags("Sandbags 0", (2.6, 0, 10.6), 3.0, 0), sandbags("Sandbags 1", (3.2, 0, 41.2), 3.0, 0)]
    lv.scenery += [palm("Palm %d" % i, p, h, lean) for i, (p, h, lean) in
                   enumerate([((-7, 0, 2), 6.5, 5), ((7.5, 0, 30), 7, -6), ((-6.5, 0, 58), 6, 4), ((6.5, 0, 70), 7.5, -3),
                              ((-16, 0, 34), 6, 8)])]
    # the compound: a square of walls (x -16..16, z 36..88) with its gate on the track
    lv.scenery.append(doorway_wall("Compound Gate", (0, 0, 36), 12, 3.4, h=3.0, color=MUD, cover=lv.cover, min_group=2))
    lv.scenery += [compound_wall("Wall Front L", (-6, 0, 36), (-16, 0, 36)), compound_wall("Wall Front R", (6, 0, 36), (16, 0, 36)),
                   compound_wall("Wall Left", (-16, 0, 36), (-16, 0, 88)), compound_wall("Wall Right", (16, 0, 36), (16, 0, 88)),
                   compound_wall("Wall Back", (-16, 0, 88), (16, 0, 88))]
    lv.scenery += [flat_house("House 0", (-11, 0, 62), 7, 4, 8), flat_house("House 1", (-11, 0, 46), 7, 5, 8, "#b88d60"),
                   flat_house("House 2", (11, 0, 50), 7, 4.5, 10, "#cfa678", 180), flat_house("House 3", (11, 0, 76), 7, 5, 9, yaw=180),
                   flat_house("House 4", (-10, 0, 80), 8, 4, 8, "#bf9466")]
    lv.scenery.append(flat_house("Watch Tower", (-11, 0, 29), 6, 8, 6, "#b88d60"))
    lv.scenery += [crate("Crate %d" % i, p, 0.85, 0, "#8f6a3c") for i, p in enumerate([(3.2, 0, 56), (-3, 0, 65.6), (2.8, 0, 73)])]
    lv.scenery.append(obj("Well", (0, 0.5, 78), None, [mesh("cylinder", (2.4, 1.0, 2.4), MUD_DARK, 14), collider((2.0, 1.0, 2.0))],
                          [obj("Water", (0, 0.45, 0), None, [mesh("cylinder", (1.9, 0.1, 1.9), "#35566b", 14)]),
                           obj("Frame", (0, 1.4, 0), None, [mesh("box", (2.6, 0.15, 0.15), "#6b4a2e")])], layer=GROUND_LAYER))

    # group 1: the camp among the tents
    lv.group("Camp", (24, 10, 6), (0, 0, 22), None,
             members=[enemy(B, (-1.5, 0, 22), lv.spawn), enemy(B, (2, 0, 24), lv.spawn)])
    lv.spot(1, (-1.5, 0, 11.2), (-0.5, 0, 9.5))
    lv.spot(1, (2.6, 0, 9.6), (4.6, 0, 9.6))
    # group 2: the courtyard; a gunman on the watch tower outside the gate (top at 8), in the
    # squad's sight from the first fight: they take him on before going through
    lv.group("Courtyard", (24, 11, 32), (0, 0, 48), None,
             members=[enemy(B, (-1, 0, 46), (0, 0, 36)), enemy(M, (3.5, 0, 49), (0, 0, 36)),
                      enemy(S, (-11, 8, 29), (0, 0, 30), unreachable=True, name="Tower Gunman")])
    lv.spot(2, (-0.9, 0, 34.7), (0, 0, 35.3))  # in line with the gate: it sees through
    lv.spot(2, (3.2, 0, 40.2), (1.2, 0, 39.8))
    lv.barrel((4.5, 0, 58))
    lv.barrel((5.5, 0, 61))
    lv.money_case((-4.5, 0, 56), 70, 120)
    # group 3: before the well, everyone in sight of everyone
    lv.group("Well", (26, 12, 52), (0, 0, 70), {"ShootOut": True},
             members=[enemy(B, (-2.5, 0, 66.8), (0, 0, 60)), enemy(B, (4, 0, 64), (0, 0, 60))])
    lv.spot(3, (3.2, 0, 54.6), (1.2, 0, 54))
    lv.spot(3, (-3, 0, 64.4), (-1.2, 0, 64))
    lv.waypoint((5, 0, 42), 2)
    lv.groups_desc = ["fight", "fight", "fight"]
    return lv



def dunes(lv, spots):
    lv.scenery += [dune("Dune %d" % i, p, w, h, d, yaw) for i, (p, w, h, d, yaw) in enumerate(spots)]


def level13():
    """Oasis Road: a checkpoint on the track, a stand-off at the pump house, the caravanserai gate,
    and the walk in to the oasis pool."""
    lv = Level(13, "Oasis Road", 765, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Sand", (0, 0, 45), (160, 180), SAND))
    track(lv, -20, 56)
    dunes(lv, [((-36, 0, 12), 26, 4, 20, -10), ((40, 0, 30), 30, 5, 22, 25), ((-42, 0, 60), 36, 6, 24, 15),
               ((30, 0, 100), 50, 7, 26, -5), ((-15, 0, -30), 26, 3, 14, 30)])
    # the checkpoint: the militia's sandbag line across the track, a wreck and a technical before it
    lv.scenery += [sandbags("Sandbags 0", (-2.8, 0, 10.4), 3.0), sandbags("Sandbags 1", (-4.6, 0, 23.4), 3.0),
                   sandbags("Sandbags 2", (5.2, 0, 24.6), 3.0)]
    lv.scenery += [technical("Technical", (4.2, 0, 13), 10), wreck("Wreck", (-6, 0, 30), 75, 4)]
    lv.scenery += [fuel_drums("Drums 0", (6.5, 0, 4)), pots("Pots 0", (-6.5, 0, 36))]
    # the pump house on the left, its water trough before it
    lv.scenery.append(flat_house("Pump House", (-10, 0, 40), 6, 5, 7, "#b88d60"))
    lv.scenery.append(block("Trough", (2.8, 0, 28.6), (2.6, 0.8, 0.6), MUD_DARK))
    lv.scenery += [crate("Crate %d" % i, p, 0.85, 0, "#8f6a3c") for i, p in enumerate([(-3, 0, 30.4), (3.6, 0, 46), (-5, 0, 66)])]
    # the caravanserai: a square of walls (x -15..15, z 52..84), its gate on the track, an arcade
    # along the inside of the left wall and the pool at its heart
    lv.scenery.append(doorway_wall("Caravanserai Gate", (0, 0, 52), 14, 3.4, h=3.2, color=MUD, cover=lv.cover, min_group=3))
    lv.scenery += [compound_wall("Wall Front L", (-7, 0, 52), (-15, 0, 52), 3.2), compound_wall("Wall Front R", (7, 0, 52), (15, 0, 52), 3.2),
                   compound_wall("Wall Left", (-15, 0, 52), (-15, 0, 84), 3.2), compound_wall("Wall Right", (15, 0, 52), (15, 0, 84), 3.2),
                   compound_wall("Wall Back", (-15, 0, 84), (15, 0, 84), 3.2)]
    lv.scenery += [fort_tower("Gate Tower L", (-8.5, 0, 51), 3, 5.5), fort_tower("Gate Tower R", (8.5, 0, 51), 3, 5.5)]
    for i in range(5):
        lv.scenery.append(block("Arcade Pillar %d" % i, (-11.5, 0, 58 + i * 5), (0.7, 3, 0.7), "#d2b48a"))
    lv.scenery.append(obj("Arcade Roof", (-13, 3.1, 68), None, [mesh("box", (4, 0.3, 24), MUD_DARK)]))
    lv.scenery += [flat_house("Stable", (11, 0, 64), 6, 3.6, 10, "#cfa678", 180), flat_house("Store", (10, 0, 79), 8, 4, 7, yaw=180)]
    lv.scenery.append(obj("Pool", (0, 0.05, 76), None, [mesh("cylinder", (9, 0.1, 6), "#3f7f8f", 20)],
                          [obj("Rim", (0, -0.02, 0), None, [mesh("cylinder", (10, 0.12, 7), "#cdb58a", 20)])]))
    lv.scenery += [palm("Palm %d" % i, p, h, lean) for i, (p, h, lean) in
                   enumerate([((-7, 0, 3), 6.5, 5), ((7.5, 0, 34), 7, -6), ((-5.5, 0, 73), 7.5, 4), ((5.5, 0, 72), 6.5, -5),
                              ((0, 0, 81), 8, 3), ((-20, 0, 44), 6, 7), ((20, 0, 20), 6.5, -4)])]

    # group 1: the checkpoint; its sandbags pin the squad down (ForceCrouch)
    lv.group("Checkpoint", None, (0, 0, 22), {"ForceCrouch": True},
             members=[enemy(MIL, (-2, 0, 22.6), lv.spawn), enemy(DOCK, (2.5, 0, 25.2), lv.spawn)])
    lv.spot(1, (-2.8, 0, 9.4), (-4.8, 0, 9.4))
    lv.spot(1, (2.2, 0, 9.8), (1.2, 0, 8.2))
    # group 2: a stand-off at the pump house: they aim and hold their fire until the sniper's first
    # shot; a gunman on its roof (top at 5)
    lv.group("Pump House", None, (-1, 0, 40), {"WaitForPlayer": True},
             members=[enemy(MIL, (1, 0, 38.5), (0, 0, 28)), enemy(GUN, (-3, 0, 41.5), (0, 0, 28)),
                      enemy(S, (-9.5, 5, 40), (0, 0, 28), unreachable=True, name="Roof Gunman")])
    lv.spot(2, (2.8, 0, 27.6), (4.8, 0, 27.6))
    lv.spot(2, (-3, 0, 29.4), (-1.2, 0, 29))
    # group 3: the yard behind the gate; the barrels stand by the gunner
    lv.group("Caravanserai", None, (0, 0, 62), None,
             members=[enemy(MIL, (-1, 0, 60), (0, 0, 52)), enemy(GUN, (3, 0, 63), (0, 0, 52)),
                      enemy(DOCK, (-4, 0, 64.5), (0, 0, 52))])
    lv.spot(3, (-0.9, 0, 50.7), (0, 0, 51.3))  # in line with the gate: it sees through
    lv.spot(3, (3, 0, 46.9), (1.2, 0, 46.4))
    lv.waypoint((-5, 0, 57), 3)
    lv.barrel((4.8, 0, 65.5))
    lv.barrel((6, 0, 68.8))
    lv.barrel((2.6, 0, 69.5))
    lv.money_case((-8, 0, 60), 70, 90)
    lv.walk("Oasis", None, (0, 0, 70), walk_points(-3.5, 0, 68))
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


def level14():
    """Wadi Crossing: two hostages taken along the dry riverbed, captors at the bend, a breached dam
    the helicopter swings round to, and the climb out on the far bank."""
    lv = Level(14, "Wadi Crossing", 772, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Sand", (0, 0, 45), (160, 180), SAND))
    lv.scenery.append(obj("Riverbed", (0, 0.01, 40), None, [mesh("box", (16, 0.02, 130), "#e2cfa2")]))
    for i, z in enumerate(range(-14, 100, 9)):  # cracked mud in the riverbed
        lv.scenery.append(obj("Crack %d" % i, ((i * 37) % 9 - 4, 0.025, z), (0, (i * 53) % 180, 0), [mesh("box", (0.12, 0.02, 3.2), "#b89c6c")]))
    # the banks: rock walls either side, broken and uneven
    for side in (-1, 1):
        for i, z in enumerate(range(-16, 100, 10)):
            h = 3.5 + ((i * 7 + (side > 0) * 3) % 5) * 0.8
            lv.scenery.append(rock("Bank %s %d" % ("L" if side < 0 else "R", i), (side * (12 + (i % 3)), 0, z), 5 + i % 3, h, 9, (i * 13) % 20 - 10))
    dunes(lv, [((-40, 0, 30), 30, 6, 30, 10), ((44, 0, 50), 34, 7, 26, -20), ((0, 0, 125), 70, 8, 26, 0)])
    lv.scenery += [rock("Boulder 0", (-2.8, 0, 10.6), 2.4, 1.0, 1.2, 8), rock("Boulder 1", (3.6, 0, 12.2), 2.0, 1.4, 1.8, -20),
                   rock("Boulder 2", (-5.5, 0, 24), 2.6, 1.6, 2.0, 30), rock("Boulder 3", (2.9, 0, 28.2), 2.4, 0.9, 1.0, 5),
                   rock("Boulder 4", (-3.4, 0, 45), 2.2, 0.9, 1.0, -6), rock("Boulder 5", (6.5, 0, 66), 2.4, 1.8, 2.2, 15)]
    lv.scenery.append(rock("Lookout Rock", (-8.5, 0, 36), 3.2, 6, 3.2, 5, "#9c6b44", crown=False))
    lv.scenery += [palm("Palm %d" % i, p, h, lean) for i, (p, h, lean) in
                   enumerate([((-8, 0, 2), 6, 5), ((-7, 0, 52), 6.5, 6), ((7, 0, 78), 7, -4)])]
    lv.scenery += [wreck("Wreck", (5.6, 0, 36), 20, -8, "#5a4a3a"), tent("Tent", (-6, 0, 64), 3.5, 4.5, 2.2, "#c9b48a", 15)]
    # the old dam across the wadi, breached in the middle
    lv.scenery.append(doorway_wall("Dam Breach", (0, 0, 54), 18, 3.4, h=2.8, color="#b49a78", cover=lv.cover, min_group=3))
    lv.scenery += [block("Dam Wing L", (-10.5, 0, 54), (4, 3.4, 1.2), "#a88d6a"), block("Dam Wing R", (10.5, 0, 54), (4, 3.4, 1.2), "#a88d6a")]
    lv.scenery += [fuel_drums("Drums", (-5.5, 0, 70)), pots("Pots", (4.5, 0, 61))]
    lv.hostage((-1.2, 0, -4.5))
    lv.hostage((1.2, 0, -4.5))

    # group 1: riflemen behind the boulders
    lv.group("Boulders", None, (0, 0, 22), None,
             members=[enemy(MIL, (-1.5, 0, 21.5), lv.spawn), enemy(MIL, (3, 0, 24), lv.spawn)])
    lv.spot(1, (-1.2, 0, 9.4), (-0.2, 0, 8))
    lv.spot(1, (2.4, 0, 10.6), (1.2, 0, 9.2))
    # group 2: the bend; one of them goes for the hostages, a rifleman keeps watch from the lookout
    # rock (top at 6)
    lv.group("Captors", None, (-1, 0, 38), None,
             members=[enemy(MIL, (0.5, 0, 38.5), lv.spawn, shoot_hostage=True, name="Captor"), enemy(GUN, (-3, 0, 40.5), lv.spawn),
                      enemy(S, (-8.5, 6, 36), (0, 0, 20), unreachable=True, name="Lookout")])
    lv.spot(2, (2.9, 0, 27.2), (4.8, 0, 27.2))
    lv.spot(2, (-1.5, 0, 27.8), (-0.5, 0, 26.4))
    # group 3: behind the breached dam; the helicopter swings round to it
    lv.group("Dam", None, (0, 0, 63), None,
             members=[enemy(MIL, (-1.5, 0, 62), (0, 0, 54)), enemy(FORE, (2.5, 0, 60.5), (0, 0, 54)),
                      enemy(DOCK, (3.5, 0, 66), (0, 0, 54)), enemy(MIL, (-4, 0, 66.5), (0, 0, 54))], spline=True)
    lv.spot(3, (-0.9, 0, 52.7), (0, 0, 53.3))  # in line with the breach: it sees through
    lv.spot(3, (-3.4, 0, 44), (-1.4, 0, 43.6))
    lv.waypoint((4.5, 0, 58), 3)
    lv.barrel((-3, 0, 69.5))
    lv.barrel((-6.2, 0, 67.4))
    lv.money_case((1.5, 0, 71), 80, 200)
    lv.walk("Far Bank", None, (0, 0, 76), walk_points(-3.5, 0, 75))
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


def level15():
    """The Souk: a market street under rugs and awnings, a rooftop gunman over the spice row, the
    arch into the old town and a shoot-out on the square by the fountain."""
    lv = Level(15, "The Souk", 780, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Sand", (0, 0, 45), (160, 180), SAND))
    lv.scenery.append(obj("Paving", (0, 0.01, 40), None, [mesh("box", (12, 0.02, 110), "#cdb58f")]))
    colours = ["#c49a6c", "#b88d60", "#d4b08a", "#a97f56", "#cfa678", "#bf9466"]
    for i, (z, h, d) in enumerate([(4, 5, 8), (14, 6.5, 9), (24, 4.5, 8), (36, 5, 10), (58, 6, 9), (68, 7, 8)]):
        lv.scenery.append(flat_house("House L%d" % i, (-10, 0, z), 7, h, d, colours[i % 6]))
    for i, (z, h, d) in enumerate([(6, 6, 10), (18, 4.5, 8), (28, 7, 9), (38, 5.5, 8), (60, 5, 10), (71, 6, 8)]):
        lv.scenery.append(flat_house("House R%d" % i, (10, 0, z), 7, h, d, colours[(i + 3) % 6], 180))
    lv.scenery += [stall("Stall 0", (-2.6, 0, 8.6), 0, "#b8452f"), stall("Stall 1", (3.8, 0, 14), -6, "#2f6f8f"),
                   stall("Stall 2", (-3.8, 0, 28.6), 0, "#c9a227"), stall("Stall 3", (-4.8, 0, 39), 8, "#6d8f3a")]
    lv.scenery += [rug_line("Rugs %d" % i, (-6.2, 0, z), (6.2, 0, z + 1)) for i, z in enumerate((11, 23, 33, 44))]
    lv.scenery += [pots("Pots %d" % i, p) for i, p in enumerate([(-5.8, 0, 2), (5.6, 0, 22), (-5.9, 0, 58)])]
    lv.scenery += [crate("Crate %d" % i, p, 0.85, 0, "#8f6a3c") for i, p in enumerate([(3, 0, 26.8), (3.9, 0, 27.3), (3.2, 0, 45)])]
    # the arch into the old town between the houses
    lv.scenery.append(doorway_wall("Old Town Arch", (0, 0, 48), 13, 3.2, h=3.6, color="#b88d60", cover=lv.cover, min_group=3))
    lv.scenery.append(obj("Arch Crown", (0, 4.3, 48), None, [mesh("box", (4.4, 0.9, 0.8), MUD_DARK)]))
    lv.scenery += [block("Arch Side L", (-8.5, 0, 48), (4, 4, 1.0), "#b88d60"), block("Arch Side R", (8.5, 0, 48), (4, 4, 1.0), "#b88d60")]
    # the square: a fountain, a domed house at its back
    lv.scenery.append(obj("Fountain", (0, 0.45, 64), None, [mesh("cylinder", (3.2, 0.9, 3.2), "#d8c4a0", 16), collider((2.6, 0.9, 2.6))],
                          [obj("Water", (0, 0.42, 0), None, [mesh("cylinder", (2.8, 0.08, 2.8), "#3f7f8f", 16)]),
                           obj("Spout", (0, 0.9, 0), None, [mesh("cylinder", (0.4, 1.2, 0.4), "#cdb58a", 8)])], layer=GROUND_LAYER))
    lv.scenery.append(flat_house("Domed House", (0, 0, 86), 8, 6, 14, "#d4b08a", 90))
    lv.scenery.append(obj("Dome", (0, 6.2, 86), None, [mesh("sphere", (6, 4.4, 6), "#e9dfc8", 16)]))
    lv.scenery += [palm("Palm %d" % i, p, h, lean) for i, (p, h, lean) in enumerate([((-6, 0, 76), 7, 5), ((6.5, 0, 78), 6.5, -4)])]

    # group 1: behind the stalls; the squad kneels behind the counters (ForceCrouch)
    lv.group("Stalls", None, (0, 0, 20), {"ForceCrouch": True},
             members=[enemy(MIL, (-1.5, 0, 19.5), lv.spawn), enemy(GUN, (2, 0, 21.5), lv.spawn)])
    lv.spot(1, (-2.6, 0, 7.6), (-4.6, 0, 7.6))
    lv.spot(1, (1.4, 0, 9.2), (0.6, 0, 7.6))
    # group 2: the spice row; a gunman on the roof of House L3 (top at 5)
    lv.group("Spice Row", None, (-1, 0, 35), None,
             members=[enemy(MIL, (-1.5, 0, 34), (0, 0, 24)), enemy(GUN, (2.5, 0, 36), (0, 0, 24)),
                      enemy(S, (-9.5, 5, 36), (0, 0, 24), unreachable=True, name="Roof Gunman")])
    lv.spot(2, (3.4, 0, 25.8), (5.2, 0, 25.8))
    lv.spot(2, (-1.4, 0, 27.4), (-0.4, 0, 26))
    # group 3: through the arch; the barrels stand by the riflemen
    lv.group("Arch", None, (0, 0, 56), None,
             members=[enemy(MIL, (-1, 0, 55.5), (0, 0, 48)), enemy(GUN, (3, 0, 57.5), (0, 0, 48)),
                      enemy(MIL, (-5, 0, 63), (0, 0, 48))])
    lv.spot(3, (-0.9, 0, 46.7), (0, 0, 47.3))  # in line with the arch: it sees through
    lv.spot(3, (1.3, 0, 43.6), (3, 0, 43))
    lv.waypoint((-4.5, 0, 52), 3)
    lv.barrel((-3.6, 0, 57.2))
    lv.barrel((-4.4, 0, 60.4))
    # group 4: the square, everyone in sight of everyone; the level ends on this fight
    lv.group("Square", None, (0, 0, 72), {"ShootOut": True},
             members=[enemy(MIL, (-3.5, 0, 71), (0, 0, 60)), enemy(GUN, (3.5, 0, 72.5), (0, 0, 60)),
                      enemy(MIL, (0.5, 0, 76), (0, 0, 60))])
    lv.spot(4, (-2.6, 0, 61.2), (-4.4, 0, 61.2))
    lv.spot(4, (2.8, 0, 62.2), (4.6, 0, 62.2))
    lv.barrel((4.8, 0, 75.5))
    lv.barrel((2.5, 0, 78.5))
    lv.money_case((-5, 0, 79), 90, 120)
    lv.groups_desc = ["fight", "fight", "fight", "fight"]
    return lv


def level16():
    """Pumping Station: along the pipeline, a captor among the tanks who waits for the first shot,
    an armoured guard at the depot gate and the loading bay before the trucks."""
    lv = Level(16, "Pumping Station", 787, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Sand", (0, 0, 45), (160, 180), SAND))
    track(lv, -20, 100, width=10)
    dunes(lv, [((-44, 0, 10), 34, 5, 24, 20), ((46, 0, 40), 30, 4, 26, -10), ((-40, 0, 90), 44, 7, 30, 0)])
    lv.scenery += [pipeline("Pipeline L", (-6.5, 0, -10), (-6.5, 0, 48)), pipeline("Pipeline R", (7, 0, -6), (7, 0, 30), color="#9c8f80")]
    lv.scenery += [pump_jack("Pump Jack %d" % i, p, yaw) for i, (p, yaw) in enumerate([((-12, 0, 8), 90), ((13, 0, 16), -80), ((-14, 0, 24), 100)])]
    lv.scenery += [oil_tank("Tank %d" % i, p, r, h) for i, (p, r, h) in
                   enumerate([((-13, 0, 36), 3.5, 5), ((-13, 0, 46), 3, 6), ((14, 0, 30), 3, 4.5), ((-20, 0, 41), 3.5, 7)])]
    lv.scenery.append(flat_house("Pump House", (10.5, 0, 40), 6, 4.5, 7, "#c9b79c", 180))
    lv.scenery += [fuel_drums("Drums %d" % i, p) for i, p in enumerate([(-3.4, 0, 9.6), (4.3, 0, 31), (-4.6, 0, 58)])]
    lv.scenery += [crate("Crate %d" % i, p, 0.85, 0, "#8f6a3c") for i, p in enumerate([(2.6, 0, 11), (-2.8, 0, 29.2), (3, 0, 47.6), (-3.4, 0, 70.6)])]
    # the depot: a fenced yard (x -13..13, z 52..96) behind a block-work gate
    lv.scenery.append(doorway_wall("Depot Gate", (0, 0, 52), 14, 3.6, h=2.6, color="#a89c8a", cover=lv.cover, min_group=3))
    lv.scenery += [fence("Fence Front L", (-7, 0, 52), (-13, 0, 52), 2.2, "#8c8c8c"), fence("Fence Front R", (7, 0, 52), (13, 0, 52), 2.2, "#8c8c8c"),
                   fence("Fence L", (-13, 0, 52), (-13, 0, 96), 2.2, "#8c8c8c"), fence("Fence R", (13, 0, 52), (13, 0, 96), 2.2, "#8c8c8c")]
    lv.scenery += [technical("Tanker Cab", (-8.5, 0, 66), 0, "#b03a2e"), block("Tanker", (-8.5, 0, 60.5), (2.2, 2.4, 6), "#d6d2c8")]
    lv.scenery += [technical("Truck %d" % i, (x, 0, z), yaw, c) for i, (x, z, yaw, c) in
                   enumerate([(3.4, 69, 0, "#e1d6b8"), (-3, 88, 10, "#5a6e3a"), (4, 90, -6, "#d8cdb0")])]
    lv.scenery.append(flat_house("Depot Office", (9.5, 0, 82), 6, 4, 8, "#cfa678", 180))
    lv.hostage((0, 0, -4.5))

    # group 1: riflemen along the pipeline
    lv.group("Pipeline", None, (0, 0, 21), None,
             members=[enemy(MIL, (-2, 0, 21.5), lv.spawn), enemy(GUN, (2.6, 0, 23.5), lv.spawn)])
    lv.spot(1, (-2.6, 0, 8.6), (-1.4, 0, 7.4))
    lv.spot(1, (2.6, 0, 10), (4.4, 0, 10))
    # group 2: among the tanks a captor aims at the hostage and waits for the sniper's first shot;
    # a gunman on the pump house roof (top at 4.5)
    lv.group("Tank Farm", None, (0, 0, 39), {"WaitForPlayer": True},
             members=[enemy(MIL, (-1, 0, 38.5), lv.spawn, shoot_hostage=True, name="Captor"), enemy(DOCK, (3, 0, 41), lv.spawn),
                      enemy(MIL, (-4, 0, 42), lv.spawn), enemy(S, (10, 4.5, 40.5), (0, 0, 28), unreachable=True, name="Roof Gunman")])
    lv.spot(2, (-2.8, 0, 28.2), (-4.6, 0, 28.2))
    lv.spot(2, (2, 0, 30), (1, 0, 28.6))
    # group 3: an armoured guard holds the depot gate; the helicopter swings round the tanks to it
    lv.group("Depot Gate", None, (0, 0, 60), None,
             members=[enemy(HEAVY, (0.5, 0, 60), (0, 0, 52)), enemy(MIL, (-3.5, 0, 62.5), (0, 0, 52))], spline=True)
    lv.spot(3, (-0.9, 0, 50.7), (0, 0, 51.3))  # in line with the gate: it sees through
    lv.spot(3, (3, 0, 46.6), (1.2, 0, 46.2))
    lv.waypoint((4.5, 0, 57), 3)
    lv.barrel((2.4, 0, 62.5))
    lv.barrel((4.4, 0, 64.8))
    lv.barrel((-1.6, 0, 64.6))
    # group 4: the loading bay; the squad kneels behind the crates (ForceCrouch)
    lv.group("Loading Bay", None, (0, 0, 80), {"ForceCrouch": True},
             members=[enemy(MIL, (-2, 0, 79), (0, 0, 66)), enemy(GUN, (2, 0, 80.5), (0, 0, 66)),
                      enemy(MIL, (5.5, 0, 84), (0, 0, 66))])
    lv.spot(4, (-3.4, 0, 69.6), (-5, 0, 69.6))
    lv.spot(4, (0.6, 0, 70.5), (-0.4, 0, 69))
    lv.money_case((-5.5, 0, 83), 90, 140)
    lv.walk("Trucks", None, (0, 0, 84), walk_points(-3.5, 0, 82))
    lv.groups_desc = ["fight", "fight", "fight", "fight", "walk"]
    return lv


def level17():
    """Desert Fort: the camp before the walls, a shield man behind the fort gate under its tower
    gunman, the barracks yard, and the last stand before the keep."""
    lv = Level(17, "Desert Fort", 794, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Sand", (0, 0, 45), (170, 190), SAND))
    track(lv, -20, 34)
    lv.scenery.append(obj("Yard", (0, 0.01, 62), None, [mesh("box", (30, 0.02, 56), "#cfb386")]))
    dunes(lv, [((-42, 0, 0), 30, 4, 22, 15), ((40, 0, 18), 32, 5, 24, -20), ((-46, 0, 70), 40, 7, 30, 10),
               ((46, 0, 80), 36, 6, 26, 5), ((0, 0, 130), 80, 9, 28, 0)])
    # the camp before the walls
    lv.scenery += [tent("Tent 0", (-9, 0, 6), yaw=-10), tent("Tent 1", (9, 0, 12), color="#d8c8a0", yaw=12),
                   tent("Tent 2", (-9.5, 0, 20), 3.5, 4.5, 2.2, "#c9b48a", 5)]
    lv.scenery += [sandbags("Sandbags 0", (-2.6, 0, 10.2), 3.0), sandbags("Sandbags 1", (3.4, 0, 11.6), 2.4, 10)]
    lv.scenery += [technical("Technical", (5.2, 0, 24), -20), wreck("Wreck", (-4.6, 0, 26), 150, 5)]
    lv.scenery += [fuel_drums("Drums", (7, 0, 3)), pots("Pots", (-6, 0, 30))]
    # the fort: curtain walls (x -18..18, z 34..96), towers at the gate and the corners
    lv.scenery.append(doorway_wall("Fort Gate", (0, 0, 34), 10, 3.4, h=3.6, color=MUD, cover=lv.cover, min_group=2))
    lv.scenery += [fort_wall("Wall Front L", (-5, 0, 34), (-18, 0, 34)), fort_wall("Wall Front R", (5, 0, 34), (18, 0, 34)),
                   fort_wall("Wall Left", (-18, 0, 34), (-18, 0, 96)), fort_wall("Wall Right", (18, 0, 34), (18, 0, 96)),
                   fort_wall("Wall Back", (-18, 0, 96), (18, 0, 96))]
    lv.scenery += [fort_tower("Gate Tower", (-6.5, 0, 33), 4, 7), fort_tower("Gate Tower R", (6.5, 0, 33), 4, 6),
                   fort_tower("Corner Tower L", (-18, 0, 96), 5, 7.5), fort_tower("Corner Tower R", (18, 0, 96), 5, 7.5)]
    lv.scenery += [flat_house("Barracks L", (-12.5, 0, 52), 7, 4, 12, "#b88d60"), flat_house("Barracks R", (12.5, 0, 58), 7, 4.5, 12, "#cfa678", 180)]
    lv.scenery += [crate("Crate %d" % i, p, 0.85, 0, "#8f6a3c") for i, p in enumerate([(3, 0, 38.8), (-3.2, 0, 46.8), (3.4, 0, 64.2), (-3.6, 0, 66)])]
    lv.scenery.append(obj("Well", (0, 0.5, 50), None, [mesh("cylinder", (2.4, 1.0, 2.4), MUD_DARK, 14), collider((2.0, 1.0, 2.0))],
                          [obj("Water", (0, 0.45, 0), None, [mesh("cylinder", (1.9, 0.1, 1.9), "#35566b", 14)]),
                           obj("Frame", (0, 1.4, 0), None, [mesh("box", (2.6, 0.15, 0.15), "#6b4a2e")])], layer=GROUND_LAYER))
    lv.scenery.append(flat_house("Keep", (0, 0, 88), 9, 7, 14, "#b88d60", 90))
    lv.scenery += [palm("Palm %d" % i, p, h, lean) for i, (p, h, lean) in
                   enumerate([((-7, 0, -2), 6.5, 5), ((12, 0, 25), 7, -5), ((-7, 0, 76), 6.5, 4), ((7.5, 0, 78), 7, -3)])]

    # group 1: the camp; the sandbags pin the squad down (ForceCrouch)
    lv.group("Camp", None, (0, 0, 20), {"ForceCrouch": True},
             members=[enemy(MIL, (-1.5, 0, 19.5), lv.spawn), enemy(GUN, (2.5, 0, 21), lv.spawn)])
    lv.spot(1, (-2.6, 0, 9.2), (-4.4, 0, 9.2))
    lv.spot(1, (1.6, 0, 10.4), (0.6, 0, 9))
    # group 2: a shield man holds the yard behind the gate; the gunman on the gate tower (top at
    # 7) is in the squad's sight from the camp: they take him on before going through
    lv.group("Fort Gate", None, (0, 0, 42), None,
             members=[enemy(SHIELD, (-1, 0, 41.5), (0, 0, 34)), enemy(MIL, (3, 0, 43.5), (0, 0, 34)),
                      enemy(S, (-6.5, 7, 33), (0, 0, 24), unreachable=True, name="Tower Gunman")])
    lv.spot(2, (-0.9, 0, 32.7), (0, 0, 33.3))  # in line with the gate: it sees through
    lv.spot(2, (2.6, 0, 28), (1, 0, 27.4))
    lv.waypoint((4.5, 0, 40), 2)
    # group 3: the barracks yard; the barrels stand between them
    lv.group("Barracks", None, (0, 0, 58), None,
             members=[enemy(MIL, (-3, 0, 57), (0, 0, 46)), enemy(GUN, (2, 0, 58.5), (0, 0, 46)), enemy(MIL, (5, 0, 61.5), (0, 0, 46))])
    lv.spot(3, (-3.2, 0, 45.8), (-5, 0, 45.8))
    lv.spot(3, (2.6, 0, 47.8), (4.4, 0, 47.8))
    lv.barrel((-1, 0, 60))
    lv.barrel((-4, 0, 61.5))
    lv.barrel((0.8, 0, 63.4))
    # group 4: the last stand before the keep, everyone in sight of everyone; a rifleman on the
    # keep's roof (top at 7); the level ends on this fight
    lv.group("Keep", None, (0, 0, 76), {"ShootOut": True},
             members=[enemy(HEAVY, (0, 0, 77), (0, 0, 64)), enemy(SHIELD, (-3.5, 0, 75), (0, 0, 64)), enemy(MIL, (4, 0, 76.5), (0, 0, 64)),
                      enemy(S, (3, 7, 86), (0, 0, 64), unreachable=True, name="Keep Gunman")])
    lv.spot(4, (3.4, 0, 65.2), (5.2, 0, 65.2))
    lv.spot(4, (-3.6, 0, 67), (-5.4, 0, 67))
    lv.barrel((-5, 0, 79))
    lv.barrel((-2.4, 0, 80.5))
    lv.money_case((6, 0, 82), 100, 200)
    lv.groups_desc = ["fight", "fight", "fight", "fight"]
    return lv


LEVELS = [level7, level13, level14, level15, level16, level17]
