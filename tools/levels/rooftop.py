"""The rooftop district at dusk: the fight runs across flat roofs high above the street, among
parapets, air-conditioning units, water tanks, chimneys and billboards; a low orange sun, a dark
blue sky and lit windows in the towers around."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, S

LOOK = look("Dusk Sky", sky=("#1c2a56", "#f0894a", "#3a2b3e"), ambient=("#5d6496", "#b8745c", "#3b3040"),
            shadow="#3b3866", fog=("#b96f5c", 60, 240), sun_rotation=(11, 245, 0), sun_color="#ffb070", sun_intensity=1.15)

ROOF = 14.0  # the height of the roofs the squad crosses
TAR, CONCRETE, BRICK = "#6a645f", "#8d8a86", "#7a4a3a"
LIT, DARK = "#ffd27a", "#2b3045"


def tower(name, pos, w, h, d, color, seed=0):
    """A building of the district: a box with rows of windows, some of them lit, on the faces the
    helicopter sees (towards the street at x 0 and towards -z); the flat top (at pos.y + h)
    carries whatever stands on it."""
    kids = []
    floors = int(h // 3.2)
    faces = [(0, -1, w)] + ([(1, 0, d)] if pos[0] <= 0 else []) + ([(-1, 0, d)] if pos[0] >= 0 else [])
    for f in range(floors):
        y = -h / 2 + 2.0 + f * 3.2
        for face, (nx, nz, span) in enumerate(faces):
            for k in range(max(1, int(span // 3.0))):
                u = -span / 2 + 1.5 + k * 3.0
                lit = (f * 7 + k * 3 + face * 5 + seed) % 5 == 0
                x, z = (nx * (w / 2 + 0.03), u) if nx else (u, nz * (d / 2 + 0.03))
                size = (0.08, 1.4, 1.3) if nx else (1.3, 1.4, 0.08)
                kids.append(obj("Window", (x, y, z), None, [mesh("box", size, LIT if lit else DARK)]))
    kids.append(obj("Cornice", (0, h / 2 - 0.2, 0), None, [mesh("box", (w + 0.4, 0.4, d + 0.4), CONCRETE)]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("box", (w, h, d), color), collider((w, h, d))], kids, layer=GROUND_LAYER)


def roof_slab(name, x0, x1, z0, z1, y=ROOF, parapet=1.0, open_sides=()):
    """A tar roof from x0..x1, z0..z1 with its top at y and a parapet round it (blocking, low enough
    to fire over). `open_sides` leaves out edges ("front", "back", "left", "right") where the
    roof meets the next one."""
    cx, cz, w, d = (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0
    kids = []
    t = 0.3
    for side, (px, pz, sx, sz) in [("back", (0, d / 2 - t / 2, w, t)), ("front", (0, -d / 2 + t / 2, w, t)),
                                   ("right", (w / 2 - t / 2, 0, t, d)), ("left", (-w / 2 + t / 2, 0, t, d))]:
        if side in open_sides:
            continue
        s = (sx, parapet, sz)
        kids.append(obj("Parapet " + side.title(), (px, 0.2 + parapet / 2, pz), None, [mesh("box", s, CONCRETE), collider(s)], layer=GROUND_LAYER))
    s = (w, 0.4, d)
    return obj(name, (cx, y - 0.2, cz), None, [mesh("box", s, TAR), collider(s)], kids, layer=GROUND_LAYER)


def ac_unit(name, pos, yaw=0):
    """An air-conditioning unit: a grey box with a fan grille on top (low cover)."""
    return obj(name, (pos[0], pos[1] + 0.4, pos[2]), (0, yaw, 0), [mesh("box", (1.6, 0.8, 1.2), "#a9adb2"), collider((1.6, 0.8, 1.2))],
               [obj("Fan", (0, 0.41, 0), None, [mesh("cylinder", (0.9, 0.05, 0.9), "#3d4247", 12)]),
                obj("Duct", (-0.95, 0.05, 0), None, [mesh("box", (0.3, 0.5, 0.5), "#7f858b")])], layer=GROUND_LAYER)


def chimney(name, pos, h=2.4):
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("box", (0.9, h, 0.9), BRICK), collider((0.9, h, 0.9))],
               [obj("Cap", (0, h / 2 + 0.1, 0), None, [mesh("box", (1.1, 0.2, 1.1), "#3a3a3a")])], layer=GROUND_LAYER)


def billboard(name, pos, w=8.0, h=3.5, yaw=0, color="#e74c3c", stripe="#f7dc6f"):
    """A billboard on two legs, its lit face towards -z (turn it with yaw); the board blocks sight."""
    leg = 2.6
    kids = [obj("Leg L", (-w / 3, -leg / 2 - h / 2, 0), None, [mesh("box", (0.25, leg, 0.25), "#2c2c2c")]),
            obj("Leg R", (w / 3, -leg / 2 - h / 2, 0), None, [mesh("box", (0.25, leg, 0.25), "#2c2c2c")]),
            obj("Face", (0, 0, -0.12), None, [mesh("box", (w - 0.3, h - 0.3, 0.04), color)]),
            obj("Stripe", (0, -h / 6, -0.15), None, [mesh("box", (w * 0.7, h / 5, 0.04), stripe)]),
            obj("Lamp Bar", (0, h / 2 + 0.15, -0.4), None, [mesh("box", (w, 0.12, 0.3), "#fff3c4")])]
    return obj(name, (pos[0], pos[1] + leg + h / 2, pos[2]), (0, yaw, 0), [mesh("box", (w, h, 0.2), "#1f1f1f"), collider((w, h, 0.2))],
               kids, layer=GROUND_LAYER)


def skylight(name, pos, yaw=0):
    return obj(name, (pos[0], pos[1] + 0.3, pos[2]), (0, yaw, 0), [mesh("box", (1.8, 0.6, 2.6), "#6f7d8c"), collider((1.8, 0.6, 2.6))],
               [obj("Glass", (0, 0.31, 0), None, [mesh("box", (1.5, 0.04, 2.3), "#9fc3d8")])], layer=GROUND_LAYER)


def level9():
    """Rooftops at Dusk: across the roofs of a city block, a gunman on the tower next door, the
    firewall between two buildings, and a shoot-out under the billboard."""
    lv = Level(24, "Rooftops at Dusk", 840, 3, look=LOOK)
    lv.spawn = (0, ROOF, -2)
    y = ROOF
    # the street far below and the block the squad stands on
    lv.scenery.append(ground("Street", (0, 0, 45), (160, 200), "#3c3d44"))
    lv.scenery.append(obj("Road", (26, 0.01, 45), None, [mesh("box", (10, 0.02, 200), "#2a2b30")]))
    lv.scenery.append(tower("Block South", (0, 0, 16), 16, y - 0.4, 32, "#8a6f63", 1))
    lv.scenery.append(tower("Block North", (0, 0, 62), 16, y - 0.4, 56, "#6f6a78", 2))
    lv.scenery.append(roof_slab("Roof South", -8, 8, -4, 36, open_sides=("back",)))
    lv.scenery.append(roof_slab("Roof North", -8, 8, 36, 88, open_sides=("front",)))
    # the towers round the block, their tops out of reach
    lv.scenery += [tower("Tower West", (-17, 0, 40), 10, 20, 12, "#5e6b7d", 3), tower("Tower West 2", (-17, 0, 14), 10, 17, 14, "#7d6a5e", 4),
                   tower("Tower West 3", (-17, 0, 72), 10, 24, 16, "#56606e", 5), tower("Tower East", (17, 0, 58), 10, 18, 14, "#6d5f73", 6),
                   tower("Tower East 2", (17, 0, 20), 10, 12, 16, "#7b6e62", 7), tower("Tower Far", (0, 0, 104), 30, 30, 12, "#4e5566", 8),
                   tower("Skyline 0", (-40, 0, 90), 14, 38, 14, "#3f4659", 9), tower("Skyline 1", (42, 0, 100), 16, 44, 16, "#444a5c", 10),
                   tower("Skyline 2", (-48, 0, 30), 12, 28, 12, "#4a4e60", 11), tower("Skyline 3", (45, 0, 35), 12, 32, 14, "#484c5e", 12)]
    # the firewall between the two buildings, with a door through it
    lv.scenery.append(doorway_wall("Firewall", (0, y, 36), 16, 3.0, h=2.8, color=BRICK, cover=lv.cover, min_group=2))
    # roof furniture: cover for both sides
    lv.scenery += [ac_unit("AC 0", (-2.8, y, 12.6)), ac_unit("AC 1", (3, y, 9.8), 90), ac_unit("AC 2", (3.2, y, 41)), ac_unit("AC 3", (3.2, y, 57))]
    lv.scenery += [chimney("Chimney %d" % i, (x, y, z)) for i, (x, z) in enumerate([(-6.5, 4), (6.5, 28), (-6.5, 52), (6.6, 80)])]
    lv.scenery += [skylight("Skylight 0", (3.5, y, 24)), skylight("Skylight 1", (-3.5, y, 66))]
    lv.scenery += [water_tower("Water Tank 0", (-5.5, y, 30)), water_tower("Water Tank 1", (5.2, y, 70))]
    lv.scenery.append(billboard("Billboard", (0, y, 86), 12, 4.0, 0, "#c0392b"))
    lv.scenery.append(billboard("Billboard East", (17, 18, 58), 9, 3.5, 90, "#2e86c1", "#f0f3f4"))
    lv.scenery += [obj("Antenna %d" % i, (x, yy + 2, z), None, [mesh("cylinder", (0.1, 4, 0.1), "#9a9a9a", 6)])
                   for i, (x, yy, z) in enumerate([(-15, 20, 42), (-19, 24, 70), (19, 18, 60)])]

    # group 1: the near roof
    lv.group("Near Roof", (24, y + 10, 6), (0, y, 22), None,
             members=[enemy(B, (-1.5, y, 22), lv.spawn), enemy(B, (2, y, 26), lv.spawn)])
    lv.spot(1, (-2.8, y, 11.4), (-1.2, y, 10))
    lv.spot(1, (3, y, 8.6), (4.8, y, 8.6))
    # group 2: past the firewall; a gunman on the roof of Tower West (top at 20), near enough to
    # the first fight that the squad sees him from there and moves up
    lv.group("Firewall", (24, y + 11, 32), (0, y, 48), None,
             members=[enemy(B, (-1, y, 46), (0, y, 36)), enemy(M, (3, y, 49), (0, y, 36)),
                      enemy(S, (-13, 20, 35), (0, y, 40), unreachable=True, name="Tower Gunman")])
    lv.spot(2, (-0.9, y, 34.7), (0, y, 35.3))  # in line with the door: it sees through
    lv.spot(2, (3.2, y, 39.8), (1.4, y, 39.4))
    lv.barrel((4.5, y, 48))
    lv.barrel((5.5, y, 51))
    lv.money_case((-5, y, 58), 80, 100)
    # group 3: under the billboard, everyone in sight of everyone; the level ends on it
    lv.group("Billboard", (26, y + 12, 54), (0, y, 76), {"ShootOut": True},
             members=[enemy(B, (-2, y, 76), (0, y, 60)), enemy(B, (5, y, 74), (0, y, 60))])
    lv.spot(3, (3.2, y, 55.8), (1.4, y, 55.4))
    lv.spot(3, (-3, y, 64.4), (-1.2, y, 64))
    lv.waypoint((5, y, 42), 2)
    lv.groups_desc = ["fight", "fight", "fight"]
    return lv


LEVELS = [level9]
