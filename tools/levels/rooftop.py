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




def parapet_gap(lv, name, z, x0, x1, y, gap=4.4, parapet=1.0):
    """The parapet along a roof's edge at z, open in the middle (x 0) where a bridge or a lift
    lands; use it on a side left open in roof_slab."""
    side = ((x1 - x0) - gap) / 2
    for i, xc in enumerate((x0 + side / 2, x1 - side / 2)):
        lv.scenery.append(block("%s %d" % (name, i), (xc, y, z), (side, parapet, 0.3), CONCRETE))


def planter(name, pos, length=3.0, yaw=0):
    """A roof-garden planter: a timber box of earth with shrubs (low cover)."""
    kids = [obj("Earth", (0, 0.36, 0), None, [mesh("box", (0.9, 0.04, length - 0.2), "#4a3a2a")])]
    kids += [obj("Shrub %d" % i, (0, 0.75, -length / 2 + 0.6 + i * (length - 1.2) / 2), None, [mesh("sphere", (0.9, 0.8, 0.9), "#3f7a3a", 8)])
             for i in range(3)]
    return obj(name, (pos[0], pos[1] + 0.4, pos[2]), (0, yaw, 0), [mesh("box", (1.1, 0.8, length), "#8a5a35"), collider((1.1, 0.8, length))],
               kids, layer=GROUND_LAYER)


def level26():
    """The Skybridge: two hostages out of a roof garden, across the footbridge, the penthouse
    and the helipad beyond."""
    lv = Level(26, "The Skybridge", 920, 4, look=LOOK)
    y = 18.0
    lv.spawn = (0, y, -2)
    skyline(lv, [(-18, 16, 10, 24, 18, "#56606e"), (-18, 50, 10, 21, 12, "#6e5e6a"), (-18, 84, 10, 28, 20, "#5e6b7d"),
                 (18, 10, 10, 16, 14, "#7b6e62"), (18, 48, 10, 22, 14, "#6d5f73"), (18, 86, 10, 20, 16, "#7d6a5e"),
                 (0, 122, 36, 34, 12, "#4e5566"), (-46, 60, 14, 44, 14, "#3f4659"), (46, 70, 16, 40, 16, "#444a5c")])
    building(lv, "Garden House", -8, 8, -8, 40, y, "#7a6a5c", 1, ("back",))
    building(lv, "Penthouse Tower", -9, 9, 54, 102, y, "#5f6778", 2, ("front",))
    parapet_gap(lv, "Garden Edge", 39.85, -8, 8, y)
    parapet_gap(lv, "Tower Edge", 54.15, -9, 9, y, gap=6.0)
    lv.scenery.append(skybridge("Skybridge", 39.7, 54.3, y))
    lv.scenery += [planter("Planter %d" % i, (x, y, z), 3.2, yaw) for i, (x, z, yaw) in
                   enumerate([(-3, 11, 90), (3.2, 14, 0), (-5.5, 24, 0), (4.5, 30, 90), (0.5, 35.5, 90)])]
    lv.scenery += [obj("Pergola Post %d" % i, (x, y + 1.4, z), None, [mesh("box", (0.2, 2.8, 0.2), "#6b4a32")])
                   for i, (x, z) in enumerate([(-7, 4), (-7, 10), (-3, 4), (-3, 10)])]
    lv.scenery.append(obj("Pergola Top", (-5, y + 2.9, 7), None, [mesh("box", (4.6, 0.15, 6.6), "#7d5a3c")]))
    lv.scenery += [ac_unit("AC 0", (3.4, y, 36.4)), ac_unit("AC 1", (-3.6, y, 60)), ac_unit("AC 2", (4, y, 66), 90),
                   ac_unit("AC 3", (-4, y, 82))]
    lv.scenery += [stair_hut("Penthouse Stairs", (5.5, y, 74), 0, "#b5a48f"), skylight("Skylight", (-4.5, y, 72))]
    lv.scenery += [chimney("Chimney %d" % i, (x, y, z)) for i, (x, z) in enumerate([(6.5, 2), (-7.5, 58), (7.5, 98)])]
    lv.scenery.append(helipad("Helipad", (0, y, 92), 4.5))
    # a low wall of planters across the penthouse roof: the squad fires over it and goes through
    # its gap
    lv.scenery.append(doorway_wall("Planter Wall", (0, y, 68), 18, 3.0, h=0.9, color="#8a5a35", cover=lv.cover, min_group=3))
    lv.scenery.append(billboard("Billboard", (18, 22, 48), 9, 3.5, 90, "#8e44ad", "#f7dc6f"))
    lv.scenery.append(neon_sign("Neon Sign", (-12.9, 26, 84), 9, -90))

    lv.hostage((-1.2, y, -4.5))
    lv.hostage((1.2, y, -4.5))
    # group 1: among the planters of the roof garden
    lv.group("Roof Garden", None, (0, y, 22), None,
             members=[enemy(AG, (-1.5, y, 21), lv.spawn), enemy(HD, (2, y, 24), lv.spawn), enemy(AG, (-4.5, y, 28), lv.spawn)])
    lv.spot(1, (-3, y, 9.4), (-1.2, y, 8.4))
    lv.spot(1, (3.2, y, 12.4), (5, y, 12.4))
    # group 2: the footbridge; its guard stands at the near end, where the squad sees him from the
    # garden; the hostages cross behind the squad. The helicopter
    # swings out over the gap to see down the bridge
    lv.group("Skybridge", None, (0, y, 56), None,
             members=[enemy(AG, (-4.5, y, 38), (0, y, 24), name="Bridge Guard"),
                      enemy(AG, (0.5, y, 55.5), (0, y, 40), name="Bridge Gunman"),
                      enemy(AG, (2.5, y, 58.5), (0, y, 40)), enemy(HD, (-2, y, 60), (0, y, 40))],
             spline=True)
    # behind the planter at the bridge head, in line with the gaps in the parapets, and half-way
    # over the bridge: the squad fights its way across (a unit fires from a dozen metres or so)
    lv.spot(2, (1.4, y, 34.3), (-1, y, 36.8))
    lv.spot(2, (-0.8, y, 45.5), (0.8, y, 46.5))
    lv.spot(2, (0.8, y, 47.5), (-0.8, y, 48))
    # group 3: the penthouse roof, a marksman on the tower to the east (top at 20)
    lv.group("Penthouse", None, (0, y, 74), None,
             members=[enemy(SB, (-1, y, 72), (0, y, 56)), enemy(AG, (3, y, 78), (0, y, 56)), enemy(AG, (-5, y, 77), (0, y, 56)),
                      enemy(S, (15, 20, 84), (0, y, 66), unreachable=True, name="Tower Gunman")])
    lv.spot(3, (-3.6, y, 58.8), (-1.8, y, 58.4))
    lv.spot(3, (4, y, 64.6), (2.2, y, 64.2))
    lv.waypoint((1.5, y, 47), 2)
    lv.money_case((-6.5, y, 70), 100, 90)
    lv.barrel((5.5, y, 75))
    lv.barrel((6.5, y, 78.5))
    # group 4: round the helipad, everyone in sight of everyone; the level ends on it
    lv.group("Helipad", None, (0, y, 90), {"ShootOut": True},
             members=[enemy(HD, (-2.5, y, 87), (0, y, 74)), enemy(AG, (2.5, y, 89), (0, y, 74)), enemy(AG, (-1, y, 92), (0, y, 74))])
    lv.spot(4, (-4, y, 80.8), (-2.2, y, 80.4))
    lv.spot(4, (1.5, y, 78.2), (0, y, 79))
    lv.groups_desc = ["fight", "fight", "fight", "fight"]
    return lv


def level27():
    """The Service Lift: the low roof, the outside lift up the tower's face, the tower roof with a
    heavy in the middle, the barrels at its far end and the walk to the helipad."""
    lv = Level(27, "The Service Lift", 960, 4, preview=PREVIEW_UPGRADES, look=LOOK)
    y, top = 12.0, 24.0
    lv.spawn = (0, y, -2)
    skyline(lv, [(-17, 14, 10, 15, 18, "#7d6a5e"), (-18, 60, 10, 30, 18, "#56606e"), (18, 20, 10, 18, 16, "#6d5f73"),
                 (18, 72, 10, 27, 18, "#7b6e62"), (0, 126, 40, 40, 14, "#4e5566"), (-48, 96, 14, 48, 14, "#3f4659"),
                 (48, 110, 16, 52, 16, "#444a5c"), (-50, 30, 12, 26, 12, "#4a4e60"), (48, 36, 12, 30, 14, "#484c5e")])
    building(lv, "Low Block", -8, 8, -4, 45, y, "#8a6f63", 1, ("back",))
    building(lv, "Tower", -9, 9, 45, 104, top, "#5e6470", 2, ("front",))
    parapet_gap(lv, "Tower Edge", 45.15, -9, 9, top, gap=5.6)
    lv.scenery += [ac_unit("AC 0", (-2.6, y, 12.6)), ac_unit("AC 1", (3.2, y, 9.8), 90), ac_unit("AC 2", (-4, y, 30)),
                   ac_unit("AC 3", (-4.2, top, 52)), ac_unit("AC 4", (4.4, top, 55), 90), ac_unit("AC 5", (3, top, 77))]
    lv.scenery += [solar_row("Solar 0", (5.4, y, 26)), solar_row("Solar 1", (-5.6, top, 70)), skylight("Skylight", (4.2, top, 64))]
    lv.scenery += [chimney("Chimney %d" % i, (x, yy, z)) for i, (x, yy, z) in enumerate([(-6.5, y, 4), (6.5, y, 38), (7.6, top, 96)])]
    lv.scenery += [water_tower("Water Tank", (-6.5, top, 92)), radio_mast("Mast", (7, top, 102), 14)]
    lv.scenery.append(helipad("Helipad", (0, top, 96), 4.0))
    lv.scenery.append(neon_sign("Neon Sign", (-9.1, 18, 62), 10, -90, NEON_CYAN))
    elevator_at = (0, y, 42.5)
    lv.scenery.append(lift_frame("Lift Frame", elevator_at, top - y))
    # a knee-high duct run across the tower roof: fired over, crossed through its gap
    lv.scenery.append(doorway_wall("Duct Run", (0, top, 80), 18, 3.0, h=0.9, color="#7f858b", cover=lv.cover, min_group=4))

    # group 1: the low roof
    lv.group("Low Roof", None, (0, y, 22), None,
             members=[enemy(AG, (-1.5, y, 21), lv.spawn), enemy(AG, (2.5, y, 24), lv.spawn), enemy(HD, (-3, y, 27), lv.spawn),
                      enemy(AG, (4, y, 31), lv.spawn)])
    lv.spot(1, (-2.6, y, 11.4), (-1, y, 10.2))
    lv.spot(1, (3.2, y, 8.6), (5, y, 8.6))
    lv.barrel((-5.5, y, 33))
    lv.barrel((-6.2, y, 36.5))
    # group 2: into the lift, which carries the squad up the tower's face (the lift moves the
    # level on itself)
    has_elevator = have("Elevator")
    if has_elevator:
        lv.walk("Lift", None, (0, y, 42), [(elevator_at[0] - 0.9 + (i % 3) * 0.9, y, elevator_at[2] - 0.6 + (i // 3) * 1.1)
                                          for i in range(WALK_POINTS)], {"TriggerElevator": True})
        lv.props.append({"template": "Elevator", "name": "Elevator", "position": r3(elevator_at), "rotation": [0, 180, 0],
                         "overrides": {"Elevator": {"HeightGain": top - y}}})
        lv.data["Evelators"] = ["Props/Elevator"]
    # group 3: the tower roof, a heavy among them and a marksman on the tower to the east (top at 27)
    lv.group("Tower Roof", None, (0, top, 64), None,
             members=[enemy(AG, (-2, top, 62), (0, top, 46)), enemy(HV, (2, top, 66), (0, top, 46)), enemy(AG, (-4.5, top, 68), (0, top, 46)),
                      enemy(S, (15, 27, 66), (0, top, 50), unreachable=True, name="Tower Gunman")])
    lv.spot(3, (-4.2, top, 50.8), (-2.4, top, 50.4))
    lv.spot(3, (4.4, top, 53.6), (2.6, top, 53.2))
    lv.money_case((6.5, top, 60), 100, 200)
    # group 4: the far end by the barrels, everyone in sight of everyone
    lv.group("Far End", None, (0, top, 86), {"ShootOut": True},
             members=[enemy(HD, (-2, top, 84), (0, top, 66)), enemy(SB, (2, top, 87), (0, top, 66)), enemy(AG, (5, top, 90), (0, top, 66))])
    lv.spot(4, (3, top, 75.8), (1.2, top, 75.4))
    lv.spot(4, (-5.6, top, 66.6), (-3.8, top, 66.6))
    lv.barrel((4.5, top, 84.5))
    lv.barrel((6.5, top, 88))
    lv.barrel((3.5, top, 92))
    lv.walk("Helipad", None, (0, top, 96), walk_points(0, top, 95))
    lv.groups_desc = (["fight", "walk", "fight", "fight", "walk"] if has_elevator else ["fight", "fight", "fight", "walk"])
    return lv



def sawtooth(name, pos, length=12.0, teeth=3, yaw=0):
    """The sawtooth roof lights of an old workshop: a row of glazed ridges (they block sight and
    paths; walk round them)."""
    w = length / teeth
    kids = []
    for i in range(teeth):
        x = -length / 2 + w / 2 + i * w
        kids.append(obj("Ridge %d" % i, (x, 0, 0), (0, 90, 0), [mesh("wedge", (5.0, 1.8, w), BRICK)]))
        kids.append(obj("Glass %d" % i, (x + w / 2 - 0.05, 0, 0), None, [mesh("box", (0.06, 1.6, 4.8), "#9fc3d8")]))
    return obj(name, (pos[0], pos[1] + 0.9, pos[2]), (0, yaw, 0), [collider((length, 1.8, 5.0))], kids, layer=GROUND_LAYER)


def smokestack(name, pos, h=16.0):
    """A factory smokestack standing on a roof: a tall brick cylinder with white bands."""
    kids = [obj("Band %d" % i, (0, h / 2 - 1.2 - i * 2.2, 0), None, [mesh("cylinder", (1.95, 0.5, 1.95), "#e8e2d8", 12)]) for i in range(2)]
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("cylinder", (1.8, h, 1.8), BRICK, 12), collider((1.6, h, 1.6))],
               kids, layer=GROUND_LAYER)


def bar_set(name, pos, yaw=0):
    """The counter of a rooftop bar with stools and a string of lights (low cover)."""
    kids = [obj("Top", (0, 0.55, 0), None, [mesh("box", (3.4, 0.08, 1.0), "#3b2a20")])]
    kids += [obj("Stool %d" % i, (-1.2 + i * 1.2, -0.15, -0.9), None, [mesh("cylinder", (0.4, 0.7, 0.4), "#c0392b", 8)]) for i in range(3)]
    kids += [obj("Bulb %d" % i, (-1.6 + i * 0.8, 2.0, 0), None, [mesh("sphere", (0.16, 0.16, 0.16), LIT, 6)]) for i in range(5)]
    kids += [obj("Pole %d" % i, (x, 0.6, 0), None, [mesh("box", (0.08, 2.8, 0.08), "#2c2c2c")]) for i, x in enumerate((-1.8, 1.8))]
    return obj(name, (pos[0], pos[1] + 0.5, pos[2]), (0, yaw, 0), [mesh("box", (3.2, 1.0, 0.8), "#6b4a32"), collider((3.2, 1.0, 0.8))],
               kids, layer=GROUND_LAYER)


def level28():
    """Billboard Heights: a rooftop bar, a hostage gunman behind the low screen, a heavy among the
    water tanks of the next roof and a shoot-out at the bar's far end."""
    lv = Level(28, "Billboard Heights", 1000, 4, look=LOOK)
    y = 20.0
    lv.spawn = (0, y, -2)
    skyline(lv, [(-17, 20, 10, 26, 20, "#5e6b7d"), (-18, 62, 10, 23, 16, "#7d6a5e"), (-17, 96, 10, 30, 18, "#56606e"),
                 (17, 14, 10, 18, 16, "#6d5f73"), (17, 56, 10, 24, 14, "#7b6e62"), (18, 92, 10, 21, 18, "#6e5e6a"),
                 (0, 124, 36, 38, 12, "#4e5566"), (-46, 50, 14, 46, 14, "#3f4659"), (48, 64, 16, 50, 16, "#444a5c")])
    building(lv, "Bar House", -8, 8, -8, 38, y, "#7a5f5a", 1, ("back",))
    building(lv, "Sign House", -8, 8, 38, 72, y, "#6f6a78", 2, ("front", "back"))
    building(lv, "Tank House", -8, 8, 72, 108, y, "#8a6f63", 3, ("front",))
    # a low screen across the roof with a gap in it: a gunman going for the hostage behind it
    # stays in everyone's sight
    lv.scenery.append(doorway_wall("Screen Wall", (0, y, 38), 16, 3.0, h=1.0, color="#2f3440", cover=lv.cover, min_group=2))
    lv.scenery.append(billboard("Billboard", (-18, 23, 62), 10, 3.5, -90, "#e67e22", "#2c3e50"))
    lv.scenery.append(doorway_wall("Firewall", (0, y, 72), 16, 3.0, h=2.6, color=BRICK, cover=lv.cover, min_group=4))
    lv.scenery += [bar_set("Bar", (-3, y, 14)), bar_set("Bar Far", (2.5, y, 94), 180)]
    lv.scenery += [ac_unit("AC 0", (3.2, y, 10)), ac_unit("AC 1", (-3.4, y, 33.5)), ac_unit("AC 2", (3.6, y, 48), 90),
                   ac_unit("AC 3", (-3.5, y, 56)), ac_unit("AC 4", (3.2, y, 78))]
    lv.scenery += [planter("Planter %d" % i, (x, y, z), 3.0, yaw) for i, (x, z, yaw) in enumerate([(5.8, 22, 0), (-5.8, 26, 0), (1.2, 68.5, 90)])]
    lv.scenery += [water_tower("Water Tank %d" % i, (x, y, z)) for i, (x, z) in enumerate([(-5, 62), (5.2, 58), (-5.4, 84)])]
    lv.scenery += [chimney("Chimney %d" % i, (x, y, z)) for i, (x, z) in enumerate([(-6.5, 2), (6.6, 44), (-6.6, 100)])]
    lv.scenery.append(radio_mast("Mast", (17, 24, 56), 10))

    lv.hostage((0, y, -4.5))
    # group 1: the rooftop bar; they aim and wait for the sniper's first shot
    lv.group("Rooftop Bar", None, (0, y, 22), {"WaitForPlayer": True},
             members=[enemy(AG, (-1.5, y, 20), lv.spawn), enemy(AG, (2.5, y, 22), lv.spawn), enemy(HD, (-3, y, 25), lv.spawn),
                      enemy(AG, (1, y, 26.5), lv.spawn)])
    lv.spot(1, (-3, y, 12.8), (-1, y, 12.2))
    lv.spot(1, (3.2, y, 8.8), (5, y, 8.8))
    # group 2: just behind the low screen, near enough for the squad to see them from the bar;
    # one of them goes for the hostage
    lv.group("Billboard", None, (0, y, 48), None,
             members=[enemy(AG, (-1, y, 42), (0, y, 38), shoot_hostage=True, name="Hostage Gunman"),
                      enemy(SB, (2, y, 45), (0, y, 38)), enemy(AG, (-4, y, 47), (0, y, 38))])
    # in line with the door, where they see through it, and just beyond it
    lv.spot(2, (-0.9, y, 36.7), (0, y, 37.3))
    lv.spot(2, (0.9, y, 36.7), (0, y, 37.3))
    lv.spot(2, (-1.5, y, 40.4), (0, y, 39.8))
    lv.money_case((6, y, 52), 110, 200)
    lv.barrel((0.5, y, 54))
    lv.barrel((-2.5, y, 56))
    # group 3: the water tanks of the sign house; the helicopter swings round to the east, where
    # a marksman stands on the tower roof (top at 24)
    lv.group("Water Tanks", None, (0, y, 62), None,
             members=[enemy(HV, (1, y, 58), (0, y, 44)), enemy(AG, (-3, y, 62), (0, y, 44)), enemy(HD, (3, y, 61.5), (0, y, 44)),
                      enemy(S, (14, 24, 60), (0, y, 50), unreachable=True, name="Mast Gunman")],
             spline=True)
    lv.spot(3, (3.6, y, 46.6), (1.8, y, 46.2))
    lv.spot(3, (5.2, y, 56.6), (3.4, y, 56.2))
    lv.spot(3, (-3.5, y, 54.8), (-1.7, y, 54.4))
    # group 4: the far bar beyond the firewall, everyone in sight of everyone; the level ends on it
    lv.group("Far Bar", None, (0, y, 88), {"ShootOut": True},
             members=[enemy(AG, (-2, y, 78.5), (0, y, 68), name="Door Gunman"), enemy(SB, (-1.5, y, 84), (0, y, 72)),
                      enemy(HD, (3.5, y, 83), (0, y, 72)), enemy(AG, (0.5, y, 88), (0, y, 72))])
    lv.spot(4, (0.4, y, 67.3), (0.4, y, 70.2))  # behind the planter, in line with the door
    lv.spot(4, (3.2, y, 76.8), (1.4, y, 76.4))
    lv.money_case((-6, y, 94), 120, 90)
    lv.waypoint((5, y, 42), 2)
    lv.groups_desc = ["fight", "fight", "fight", "fight"]
    return lv



def level29():
    """The Chimney Yards: the old workshop roofs under the smokestacks; a barrel chain beyond the
    first firewall, a stand-off by the loading hatch and a shoot-out on the mill roof."""
    lv = Level(29, "The Chimney Yards", 1060, 4, look=LOOK)
    y = 15.0
    lv.spawn = (0, y, -2)
    skyline(lv, [(-18, 30, 10, 19, 20, "#6e5e54"), (-18, 64, 10, 24, 16, "#56606e"), (-18, 98, 10, 21, 18, "#7d6a5e"),
                 (18, 18, 10, 17, 16, "#6d5f73"), (18, 60, 10, 20, 18, "#7b6e62"), (18, 96, 10, 25, 16, "#5e6b7d"),
                 (0, 128, 40, 30, 12, "#4e5566"), (-48, 80, 14, 40, 14, "#3f4659"), (48, 86, 16, 44, 16, "#444a5c")])
    building(lv, "Workshop", -9, 9, -4, 40, y, "#8a5a46", 1, ("back",))
    building(lv, "Press Shop", -9, 9, 40, 80, y, "#7a4e40", 2, ("front", "back"))
    building(lv, "Mill", -9, 9, 80, 110, y, "#6e5048", 3, ("front",))
    lv.scenery.append(doorway_wall("Firewall", (0, y, 40), 18, 3.0, h=2.8, color=BRICK, cover=lv.cover, min_group=2))
    lv.scenery.append(doorway_wall("Mill Wall", (0, y, 80), 18, 3.0, h=3.2, color="#5e3c30", cover=lv.cover, min_group=4))
    lv.scenery += [sawtooth("Sawtooth 0", (-5, y, 4), 7, 2), sawtooth("Sawtooth 1", (5.5, y, 62), 6, 2), sawtooth("Sawtooth 2", (-5.5, y, 100), 6, 2)]
    lv.scenery += [smokestack("Smokestack 0", (-7, y, 33), 18), smokestack("Smokestack 1", (-7.2, y, 90), 22)]
    lv.scenery += [ac_unit("AC 0", (-2.6, y, 12.6)), ac_unit("AC 1", (3.2, y, 9.8), 90), ac_unit("AC 2", (3.2, y, 35)),
                   ac_unit("AC 3", (-3.4, y, 54)), ac_unit("AC 4", (-3.2, y, 74))]
    lv.scenery += [skylight("Skylight 0", (3.5, y, 58.3)), skylight("Skylight 1", (3.5, y, 22)), water_tower("Water Tank", (6.2, y, 100))]
    lv.scenery += [pipes("Pipes %d" % i, (x, y, z), yaw, "#7b6b5e") for i, (x, z, yaw) in enumerate([(6.5, 28, 0), (-6.5, 48, 0), (6.6, 90, 0)])]
    lv.scenery.append(stair_hut("Stairs", (0, y, 106), 0, "#8c7b6a"))
    lv.scenery.append(billboard("Billboard", (18, 20, 60), 10, 3.5, 90, "#16a085", "#f0f3f4"))

    # group 1: the workshop roof behind the sawtooth lights
    lv.group("Workshop", None, (0, y, 22), None,
             members=[enemy(AG, (-1.5, y, 20), lv.spawn), enemy(HD, (1.2, y, 22), lv.spawn), enemy(AG, (-3.5, y, 25), lv.spawn),
                      enemy(SB, (1, y, 27), lv.spawn)])
    lv.spot(1, (-2.6, y, 11.4), (-1, y, 10.2))
    lv.spot(1, (3.2, y, 8.6), (5, y, 8.6))
    # group 2: beyond the firewall among the barrels, a gunman before the wall where the squad
    # sees him, a marksman on the tower to the west (top at 19)
    lv.group("Barrels", None, (0, y, 48), None,
             members=[enemy(AG, (4.5, y, 37), (0, y, 24), name="Wall Gunman"), enemy(AG, (-1, y, 47), (0, y, 40)),
                      enemy(HV, (3, y, 50), (0, y, 40)), enemy(S, (-14.5, 19, 38), (0, y, 36), unreachable=True, name="Tower Gunman")])
    lv.spot(2, (-0.9, y, 38.7), (0, y, 39.3))  # in line with the door: it sees through
    lv.spot(2, (3.2, y, 33.8), (1.4, y, 33.4))
    for p in [(4.5, y, 45), (6, y, 48.5), (5.5, y, 52.5), (2, y, 54.5)]:
        lv.barrel(p)
    lv.waypoint((2, y, 43), 2)
    # group 3: by the loading hatch; they aim and wait for the sniper's first shot
    lv.group("Loading Hatch", None, (0, y, 64), {"WaitForPlayer": True},
             members=[enemy(HD, (-2, y, 62), (0, y, 44)), enemy(HD, (2, y, 64.5), (0, y, 44)), enemy(AG, (-4, y, 67), (0, y, 44)),
                      enemy(AG, (1.5, y, 68), (0, y, 44))])
    lv.spot(3, (-3.4, y, 52.8), (-1.6, y, 52.4))
    lv.spot(3, (3.5, y, 56.6), (1.7, y, 56.2))
    lv.money_case((-7, y, 66), 110, 90)
    # group 4: the mill roof beyond the second wall, everyone in sight of everyone
    lv.group("Mill Roof", None, (0, y, 88), {"ShootOut": True},
             members=[enemy(AG, (-2.5, y, 77), (0, y, 64), name="Door Gunman"), enemy(SB, (-1, y, 86), (0, y, 80)),
                      enemy(HV, (3, y, 88), (0, y, 80)), enemy(AG, (0, y, 92), (0, y, 80)),
                      enemy(S, (14.5, 25, 94), (0, y, 84), unreachable=True, name="Mill Gunman")])
    lv.spot(4, (0.9, y, 78.7), (0, y, 79.3))
    lv.spot(4, (-3.2, y, 72.8), (-1.4, y, 72.4))
    lv.walk("Stairs", None, (0, y, 100), walk_points(0, y, 98))
    lv.groups_desc = ["fight", "fight", "fight", "fight", "walk"]
    return lv


def level30():
    """Last Light: the last fight, across three towers and two footbridges to the helipad of the
    tallest, with a hostage behind the squad; an opening camera shows the way."""
    lv = Level(30, "Last Light", 1150, 4, preview=PREVIEW_UPGRADES, look=LOOK)
    y = 22.0
    lv.spawn = (0, y, -2)
    skyline(lv, [(-18, 20, 10, 27, 20, "#5e6b7d"), (-18, 62, 10, 26, 18, "#6e5e6a"), (-18, 112, 10, 32, 20, "#56606e"),
                 (18, 14, 10, 20, 16, "#7b6e62"), (18, 60, 10, 24, 18, "#6d5f73"), (19, 120, 10, 29, 18, "#7d6a5e"),
                 (0, 160, 44, 44, 14, "#4e5566"), (-50, 90, 14, 52, 14, "#3f4659"), (50, 100, 16, 56, 16, "#444a5c"),
                 (-50, 30, 12, 36, 12, "#4a4e60"), (48, 36, 12, 40, 14, "#484c5e")], street_z=(-20, 200))
    building(lv, "Hotel", -8, 8, -8, 40, y, "#7a5f5a", 1, ("back",))
    building(lv, "Bank Tower", -9, 9, 52, 92, y, "#5f6778", 2, ("front", "back"))
    building(lv, "Sky Tower", -10, 10, 104, 140, y, "#56606e", 3, ("front",))
    parapet_gap(lv, "Hotel Edge", 39.85, -8, 8, y)
    parapet_gap(lv, "Bank Edge", 52.15, -9, 9, y, gap=6.0)
    parapet_gap(lv, "Bank Edge Back", 91.85, -9, 9, y)
    parapet_gap(lv, "Sky Edge", 104.15, -10, 10, y, gap=6.0)
    lv.scenery += [skybridge("Skybridge", 39.7, 52.3, y), skybridge("Skybridge 2", 91.7, 104.3, y)]
    lv.scenery.append(doorway_wall("Vault Wall", (0, y, 76), 18, 3.0, h=2.8, color="#4a5060", cover=lv.cover, min_group=4))
    lv.scenery += [ac_unit("AC 0", (-2.6, y, 12.6)), ac_unit("AC 1", (3.2, y, 9.8), 90), ac_unit("AC 2", (-3.6, y, 60)),
                   ac_unit("AC 3", (4, y, 59), 90), ac_unit("AC 4", (3.6, y, 71.2)), ac_unit("AC 5", (-3.5, y, 114)), ac_unit("AC 6", (3.8, y, 118), 90)]
    lv.scenery += [planter("Planter 0", (0.5, y, 35.5), 3.2, 90), planter("Planter 1", (0.3, y, 89.5), 3.2, 90),
                   planter("Planter 2", (-5.5, y, 24), 3.0), bar_set("Bar", (4.5, y, 26), 90)]
    lv.scenery += [chimney("Chimney %d" % i, (x, y, z)) for i, (x, z) in enumerate([(-6.5, 2), (7.5, 84), (-8.5, 136)])]
    lv.scenery += [water_tower("Water Tank 0", (-6.5, y, 66)), water_tower("Water Tank 1", (7.5, y, 136))]
    lv.scenery += [helipad("Helipad", (0, y, 128), 5.0), radio_mast("Mast", (-8, y, 108), 16)]
    lv.scenery += [neon_sign("Neon Sign", (-12.9, 30, 62), 10, -90), neon_sign("Neon Sign East", (12.9, 32, 120), 9, 90, NEON_CYAN)]
    lv.scenery.append(billboard("Billboard", (18, 24, 60), 10, 4.0, 90, "#c0392b"))

    lv.hostage((0, y, -4.5))
    # group 1: the hotel roof
    lv.group("Hotel Roof", None, (0, y, 22), None,
             members=[enemy(AG, (-1.5, y, 20), lv.spawn), enemy(AG, (2.5, y, 21.5), lv.spawn), enemy(HD, (-3, y, 25), lv.spawn),
                      enemy(AG, (1, y, 28), lv.spawn)])
    lv.spot(1, (-2.6, y, 11.4), (-1, y, 10.2))
    lv.spot(1, (3.2, y, 8.6), (5, y, 8.6))
    # group 2: the first footbridge; its guard stands at the near end, the shield bearer holds the
    # far end, a marksman on the tower to the west (top at 26). The helicopter swings out over
    # the gap
    lv.group("First Bridge", None, (0, y, 50), None,
             members=[enemy(AG, (-4.5, y, 37.5), (0, y, 24), name="Bridge Guard"), enemy(SB, (0.5, y, 53.5), (0, y, 40)),
                      enemy(AG, (2.5, y, 56), (0, y, 40)), enemy(HD, (-2, y, 57), (0, y, 40)),
                      enemy(S, (-14.5, 26, 56), (0, y, 40), unreachable=True, name="Tower Gunman")],
             spline=True)
    lv.spot(2, (1.4, y, 34.3), (-1, y, 36.8))
    lv.spot(2, (-0.8, y, 43.5), (0.8, y, 44.5))
    lv.spot(2, (0.8, y, 45.5), (-0.8, y, 46))
    # group 3: the bank tower's roof, a heavy by the barrels
    lv.group("Bank Roof", None, (0, y, 66), None,
             members=[enemy(HV, (0, y, 64), (0, y, 50)), enemy(AG, (-3.5, y, 66), (0, y, 50)), enemy(AG, (3.5, y, 67), (0, y, 50)),
                      enemy(HD, (-1, y, 70), (0, y, 50))])
    lv.spot(3, (-3.6, y, 58.8), (-1.8, y, 58.4))
    lv.spot(3, (4, y, 57.6), (2.2, y, 57.2))
    for p in [(5.5, y, 63.5), (6.5, y, 67), (6, y, 71.5)]:
        lv.barrel(p)
    # group 4: behind the vault wall; a gunman before it where the squad sees him; they aim and
    # wait for the sniper's first shot
    lv.group("Vault Wall", None, (0, y, 82), {"WaitForPlayer": True},
             members=[enemy(AG, (-4, y, 73.5), (0, y, 60), name="Wall Gunman"), enemy(SB, (-1, y, 82), (0, y, 76)),
                      enemy(HD, (2, y, 84), (0, y, 76)), enemy(AG, (-4, y, 86), (0, y, 76))])
    lv.spot(4, (-0.9, y, 74.7), (0, y, 75.3))  # in line with the door: it sees through
    lv.spot(4, (3.6, y, 70), (1.8, y, 69.6))
    lv.money_case((6.5, y, 86), 120, 200)
    lv.waypoint((3, y, 79), 4)
    # group 5: the second footbridge to the sky tower
    lv.group("Second Bridge", None, (0, y, 102), None,
             members=[enemy(AG, (-3.5, y, 90.5), (0, y, 80), name="Bridge Guard 2"), enemy(AG, (0.5, y, 105.5), (0, y, 92)),
                      enemy(HD, (2, y, 107), (0, y, 92)), enemy(HV, (-2, y, 109), (0, y, 92))],
             spline=True)
    lv.spot(5, (1.2, y, 88.3), (-1, y, 88.8))
    lv.spot(5, (-0.8, y, 95.5), (0.8, y, 96.5))
    lv.spot(5, (0.8, y, 97.5), (-0.8, y, 98))
    lv.money_case((-8, y, 112), 130, 90)
    # group 6: round the helipad, everyone in sight of everyone; the game ends on its last kill
    lv.group("Helipad", None, (0, y, 124), {"ShootOut": True},
             members=[enemy(HV, (-2.5, y, 121), (0, y, 106)), enemy(SB, (2.5, y, 122), (0, y, 106)), enemy(HD, (0, y, 125), (0, y, 106)),
                      enemy(AG, (-4, y, 127), (0, y, 106)), enemy(AG, (4, y, 128), (0, y, 106)),
                      enemy(S, (15, 29, 116), (0, y, 110), unreachable=True, name="Sky Gunman")])
    lv.spot(6, (-3.5, y, 112.8), (-1.7, y, 112.4))
    lv.spot(6, (3.8, y, 116.8), (2, y, 116.4))
    lv.camera_angles = [camera_angle("A0", (-24, y + 16, 150), (0, y, 110), delay=0.4),
                        camera_angle("A1", (-26, y + 6, 70), (0, y, 46), speed=1.4),
                        camera_angle("A2", (4, y + 4, -13), (0, y + 1, 16), speed=1.6, no_in=True)]
    lv.groups_desc = ["fight", "fight", "fight", "fight", "fight", "fight"]
    return lv


LEVELS = [level9, level25, level26, level27, level28, level29, level30]
