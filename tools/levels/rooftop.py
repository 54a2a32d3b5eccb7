"""The rooftop district at dusk: the fight runs across flat roofs high above the street, among
parapets, air-conditioning units, water tanks, chimneys and billboards; a low orange sun, a dark
blue sky and lit windows in the towers around."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, S

# the rooftop crews and the late armoured kinds
AG, HD, HV, SB = "EnemyRooftopAgent", "EnemyRooftopHood", "EnemyHeavy", "EnemyShieldBearer"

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


# ---------------------------------------------------------------------------------------------
# more of the district: the blocks of Level25..30

STEEL, NEON_PINK, NEON_CYAN = "#4b5058", "#ff4fa3", "#43e0ff"


def building(lv, name, x0, x1, z0, z1, y, color, seed=0, open_sides=()):
    """A building the squad crosses: its body up to the roof at y and the tar roof with its parapet."""
    lv.scenery.append(tower(name, ((x0 + x1) / 2, 0, (z0 + z1) / 2), x1 - x0, y - 0.4, z1 - z0, color, seed))
    lv.scenery.append(roof_slab("Roof " + name, x0, x1, z0, z1, y, open_sides=open_sides))


def skyline(lv, towers, street_z=(-20, 180)):
    """The street far below and the towers round the fight, their tops out of reach:
    `towers` holds (x, z, w, h, d, colour)."""
    L, zc = street_z[1] - street_z[0], (street_z[0] + street_z[1]) / 2
    lv.scenery.append(ground("Street", (0, 0, zc), (200, L), "#3c3d44"))
    lv.scenery.append(obj("Road", (26, 0.01, zc), None, [mesh("box", (10, 0.02, L), "#2a2b30")]))
    lv.scenery.append(obj("Road West", (-26, 0.01, zc), None, [mesh("box", (10, 0.02, L), "#2a2b30")]))
    for i, (x, z, w, h, d, c) in enumerate(towers):
        lv.scenery.append(tower("Tower %d" % i, (x, 0, z), w, h, d, c, i + 3))


def skybridge(name, z0, z1, y, width=4.0, x=0.0):
    """An open steel footbridge from one roof to the next across the gap: a deck with railings
    (low enough to fire over) and a truss under it."""
    L, zc = z1 - z0, (z0 + z1) / 2
    s = (width, 0.3, L)
    kids = []
    for side in (-1, 1):
        r = (0.12, 1.0, L)
        kids.append(obj("Railing %d" % side, (side * (width / 2 - 0.06), 0.65, 0), None, [mesh("box", r, "#c9ccd1"), collider(r)], layer=GROUND_LAYER))
        kids.append(obj("Truss %d" % side, (side * (width / 2 - 0.2), -0.9, 0), None, [mesh("box", (0.25, 1.4, L), STEEL)]))
    for k in range(int(L // 3) + 1):
        kids.append(obj("Strut %d" % k, (0, -0.9, -L / 2 + k * L / max(1, int(L // 3))), (0, 0, 40), [mesh("box", (0.15, 2.0, 0.15), STEEL)]))
    return obj(name, (x, y - 0.15, zc), None, [mesh("box", s, "#7c8088"), collider(s)], kids, layer=GROUND_LAYER)


def stair_hut(name, pos, yaw=0, color="#9c8f80"):
    """The housing of the roof stairs: a small hut with a door, tall enough to hide behind."""
    s = (3.0, 2.8, 3.2)
    return obj(name, (pos[0], pos[1] + s[1] / 2, pos[2]), (0, yaw, 0), [mesh("box", s, color), collider(s)],
               [obj("Door", (0, -0.3, -1.62), None, [mesh("box", (1.1, 2.1, 0.06), "#4a3b30")]),
                obj("Lamp", (0, 0.95, -1.7), None, [mesh("box", (0.4, 0.2, 0.2), LIT)]),
                obj("Cap", (0, 1.5, 0), None, [mesh("box", (3.3, 0.2, 3.5), CONCRETE)])], layer=GROUND_LAYER)


def solar_row(name, pos, length=6.0, yaw=0):
    """A row of tilted solar panels on a frame (knee-high cover)."""
    kids = [obj("Panel %d" % i, (0, 0.25, -length / 2 + 0.75 + i * 1.5), (25, 0, 0), [mesh("box", (1.8, 0.06, 1.3), "#23355c")])
            for i in range(int(length // 1.5))]
    return obj(name, (pos[0], pos[1] + 0.35, pos[2]), (0, yaw, 0), [mesh("box", (1.6, 0.7, length), STEEL), collider((1.6, 0.7, length))],
               kids, layer=GROUND_LAYER)


def radio_mast(name, pos, h=12.0):
    """A lattice radio mast with a red light at the top (no collider: thin)."""
    kids = [obj("Light", (0, h / 2 + 0.2, 0), None, [mesh("sphere", (0.4, 0.4, 0.4), "#ff3b30", 8)])]
    kids += [obj("Dish %d" % i, (0.5, -h / 2 + 3 + i * 3, 0), (0, 0, 90), [mesh("cylinder", (0.9, 0.2, 0.9), "#d7d9dc", 10)]) for i in range(2)]
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("cylinder", (0.35, h, 0.35), "#b03a2e", 6)], kids)


def neon_sign(name, pos, text_w=6.0, yaw=0, color=NEON_PINK):
    """A neon sign on the face of a tower: a dark board with glowing bars towards -z turned by yaw
    (90 faces -x, -90 faces +x; scenery only)."""
    kids = [obj("Bar %d" % i, (-text_w / 2 + 0.6 + i * (text_w - 1.2) / 4, 0, -0.12), None, [mesh("box", (0.5, 1.2, 0.05), color)]) for i in range(5)]
    kids.append(obj("Underline", (0, -0.85, -0.12), None, [mesh("box", (text_w - 0.6, 0.12, 0.05), NEON_CYAN)]))
    return obj(name, pos, (0, yaw, 0), [mesh("box", (text_w, 2.2, 0.15), "#1a1a24")], kids)


def helipad(name, pos, r=5.0):
    """A painted landing circle on a roof (flat, walked over)."""
    return obj(name, (pos[0], pos[1] + 0.02, pos[2]), None, [mesh("cylinder", (r * 2, 0.04, r * 2), "#3f4a52", 24)],
               [obj("Ring", (0, 0.01, 0), None, [mesh("cylinder", (r * 1.7, 0.04, r * 1.7), "#f1c40f", 24)]),
                obj("Inner", (0, 0.02, 0), None, [mesh("cylinder", (r * 1.5, 0.04, r * 1.5), "#3f4a52", 24)]),
                obj("H Left", (-0.9, 0.03, 0), None, [mesh("box", (0.35, 0.04, 2.6), "#f4f4f4")]),
                obj("H Right", (0.9, 0.03, 0), None, [mesh("box", (0.35, 0.04, 2.6), "#f4f4f4")]),
                obj("H Bar", (0, 0.03, 0), None, [mesh("box", (1.8, 0.04, 0.35), "#f4f4f4")])])


def lift_frame(name, pos, rise):
    """The steel frame of the outside lift up a tower's face: four posts from the lower roof to
    above the upper one (no colliders: the cage rides inside it)."""
    kids = [obj("Post %d" % i, (x, rise / 2 + 1.5, z), None, [mesh("box", (0.2, rise + 3, 0.2), "#e0a526")])
            for i, (x, z) in enumerate([(-2.9, -2.8), (2.9, -2.8), (-2.9, 2.8), (2.9, 2.8)])]
    kids.append(obj("Head", (0, rise + 3, 0), None, [mesh("box", (6.2, 0.4, 6.0), "#e0a526")]))
    return obj(name, pos, None, None, kids)


def walk_points(x, y, z):
    return [(x - 3 + i * 1.5, y, z + (i % 2)) for i in range(WALK_POINTS)]


def level25():
    """Neon Mile: three buildings in a row under a neon sign; a stand-off on the first roof, a
    barrel chain beyond the firewall, a shoot-out among the water tanks, and the walk to the stairs."""
    lv = Level(25, "Neon Mile", 880, 4, look=LOOK)
    y = 16.0
    lv.spawn = (0, y, -2)
    skyline(lv, [(-17, 12, 10, 22, 16, "#5e6b7d"), (-17, 44, 10, 19, 14, "#7d6a5e"), (-17, 78, 10, 26, 18, "#56606e"),
                 (17, 24, 10, 20, 18, "#6d5f73"), (17, 60, 10, 17, 16, "#7b6e62"), (0, 116, 34, 30, 12, "#4e5566"),
                 (-44, 96, 14, 42, 14, "#3f4659"), (46, 104, 16, 46, 16, "#444a5c"), (-50, 30, 12, 30, 12, "#4a4e60"),
                 (48, 40, 12, 34, 14, "#484c5e")])
    building(lv, "Corner House", -8, 8, -4, 34, y, "#8a6f63", 1, ("back",))
    building(lv, "Middle House", -8, 8, 34, 66, y, "#6f6a78", 2, ("front", "back"))
    building(lv, "Hotel", -8, 8, 66, 100, y, "#7a5f5a", 3, ("front",))
    lv.scenery.append(doorway_wall("Firewall", (0, y, 34), 16, 3.0, h=2.8, color=BRICK, cover=lv.cover, min_group=2))
    lv.scenery.append(neon_sign("Neon Sign", (-11.9, 24, 44), 8, -90))
    lv.scenery.append(neon_sign("Neon Sign East", (11.9, 22, 24), 7, 90, NEON_CYAN))
    lv.scenery += [ac_unit("AC 0", (-2.6, y, 12.4)), ac_unit("AC 1", (3.2, y, 9.6), 90), ac_unit("AC 2", (3.4, y, 40)),
                   ac_unit("AC 3", (-3.2, y, 58)), ac_unit("AC 4", (3, y, 70))]
    lv.scenery += [chimney("Chimney %d" % i, (x, y, z)) for i, (x, z) in enumerate([(-6.5, 2), (6.5, 30), (-6.6, 62), (6.5, 92)])]
    lv.scenery += [solar_row("Solar 0", (-5.2, y, 22)), skylight("Skylight 0", (-1.5, y, 52))]
    lv.scenery += [water_tower("Water Tank 0", (-5, y, 76)), water_tower("Water Tank 1", (5, y, 84)), water_tower("Water Tank 2", (-4.5, y, 90))]
    lv.scenery.append(stair_hut("Stairs", (0, y, 97)))
    lv.scenery.append(radio_mast("Mast", (-17, 26, 78)))

    # group 1: the first roof; they aim and hold their fire until the sniper's first shot
    lv.group("Stand-off", None, (0, y, 22), {"WaitForPlayer": True},
             members=[enemy(AG, (-1.5, y, 22), lv.spawn), enemy(AG, (2.5, y, 24), lv.spawn), enemy(AG, (-3.5, y, 27), lv.spawn)])
    lv.spot(1, (-2.6, y, 11.2), (-1, y, 10))
    lv.spot(1, (3.2, y, 8.4), (5, y, 8.4))
    # group 2: beyond the firewall, by the barrels; a gunman on the tower to the west (top at
    # 19) before the wall, so the squad sees him from the first roof and moves up
    lv.group("Barrels", None, (0, y, 46), None,
             members=[enemy(AG, (-1, y, 45), (0, y, 34)), enemy(HD, (3, y, 48), (0, y, 34)), enemy(AG, (5, y, 52), (0, y, 34)),
                      enemy(S, (-13.5, 19, 40), (0, y, 34), unreachable=True, name="Tower Gunman")])
    lv.spot(2, (-0.9, y, 32.7), (0, y, 33.3))  # in line with the door: it sees through
    lv.spot(2, (3.4, y, 38.8), (1.6, y, 38.4))
    lv.barrel((4.2, y, 46))
    lv.barrel((5.8, y, 49.5))
    lv.barrel((6.2, y, 54))
    lv.money_case((-5.5, y, 56), 90, 100)
    # group 3: among the water tanks of the hotel, everyone in sight of everyone
    lv.group("Water Tanks", None, (0, y, 80), {"ShootOut": True},
             members=[enemy(AG, (-2, y, 80), (0, y, 64)), enemy(HD, (2.5, y, 79), (0, y, 64)), enemy(AG, (1, y, 86), (0, y, 64))])
    lv.spot(3, (-3.2, y, 56.8), (-1.4, y, 56.2))
    lv.spot(3, (3, y, 68.8), (1.2, y, 68.4))
    lv.waypoint((5, y, 40), 2)
    lv.walk("Stairs", None, (0, y, 90), walk_points(0, y, 88))
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


LEVELS = [level9, level25]
