"""The desert: a walled compound of mud brick among dunes, flat-roofed houses, palms, tents and
burnt-out vehicles, under a hard high sun and a pale, dusty horizon."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, S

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


LEVELS = [level7]
