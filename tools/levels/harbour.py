"""The harbour: a container terminal on the quay, gantry cranes over the water, warehouses, a grey
sea-haze day with the sun high over the water (Level6..11: the terminal, the fish market, the dry
dock, the ferry terminal, the oil jetty, the shipyard berth). Dockers and foremen hold it, with the
town's hired guns among them in the first levels and the first heavy at the shipyard's berth."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, H, S

LOOK = look("Harbour Sky", sky=("#5f86b0", "#dbe4ea", "#7d8a92"), ambient=("#a3b6ca", "#96a0a6", "#525a60"),
            shadow="#5a6d88", fog=("#c6d3dd", 45, 210), sun_rotation=(42, 65, 0), sun_color="#f3f0ea", sun_intensity=1.0)

CONTAINER_COLOURS = ["#b03a2e", "#1f618d", "#d68910", "#1e8449", "#7d3c98", "#a04000", "#2874a6", "#839192"]
QUAY_EDGE_X = 27  # the quay ends here; water beyond


def container_stack(name, pos, high, yaw=0, colour=0, length=6.0):
    """`high` containers stacked on pos (the top is at pos.y + 2.6 * high); colours run from
    CONTAINER_COLOURS[colour]. Returns one object holding the stack."""
    kids = []
    for i in range(high):
        c = container("Tier %d" % i, (0, i * 2.6, 0), (i * 3) % 7 - 3, CONTAINER_COLOURS[(colour + i) % len(CONTAINER_COLOURS)], length)
        kids.append(c)
    return obj(name, pos, (0, yaw, 0), None, kids)


def bollard(name, pos):
    return obj(name, (pos[0], pos[1] + 0.4, pos[2]), None, [mesh("cylinder", (0.55, 0.8, 0.55), "#2b2b2b", 10), collider((0.55, 0.8, 0.55))],
               [obj("Cap", (0, 0.42, 0), None, [mesh("cylinder", (0.75, 0.12, 0.75), "#2b2b2b", 10)])], layer=GROUND_LAYER)


def quay_edge(name, x, z0, z1):
    """The quay's edge along z at x: a concrete kerb with a yellow line and tyre fenders over the
    water, and the water plane beyond."""
    length = z1 - z0
    zc = (z0 + z1) / 2
    kids = [obj("Kerb", (0, 0.15, 0), None, [mesh("box", (0.6, 0.3, length), "#bdb8ad")]),
            obj("Line", (-1.0, 0.01, 0), None, [mesh("box", (0.25, 0.02, length), "#e6b800")]),
            obj("Wall", (0.25, -1.0, 0), None, [mesh("box", (0.5, 2.0, length), "#7d7a73")])]
    for i in range(int(length // 8)):
        kids.append(obj("Fender %d" % i, (0.62, -0.6, -length / 2 + 4 + i * 8), (0, 0, 90), [mesh("cylinder", (0.7, 0.35, 0.7), "#1c1c1c", 10)]))
    water = obj("Water", (x + 60, -1.6, zc), None, [mesh("box", (120, 0.2, length + 80), "#2f6690")])
    return [obj(name, (x, 0, zc), None, [collider((0.6, 0.3, length), (0, 0.15, 0))], kids, layer=GROUND_LAYER), water]


def quay_ground(x0, zc, length, colour="#a09c93"):
    """The quay's slab from x0 to the quay edge, so the water beyond shows."""
    return ground("Quay", ((x0 + QUAY_EDGE_X) / 2, 0, zc), (QUAY_EDGE_X - x0, length), colour)


def quay_crane(name, pos, span=11, h=16, boom=26, colour="#c0392b"):
    """A ship-to-shore crane: two leg frames astride the quay road, a boom reaching over the water
    (+x) and a machine house on top."""
    kids = []
    for side, z in (("Front", -3), ("Back", 3)):
        for lx in (-span / 2, span / 2):
            kids.append(obj("Leg %s %d" % (side, lx > 0), (lx, -h / 2, z), None,
                            [mesh("box", (0.8, h, 0.8), colour), collider((0.8, h, 0.8))], layer=GROUND_LAYER))
        kids.append(obj("Sill %s" % side, (0, -h + 4.5, z), None, [mesh("box", (span, 0.6, 0.6), colour)]))
    kids += [obj("Boom", (boom / 2 - span / 2 - 2, 0.6, 0), None, [mesh("box", (boom + span, 0.9, 1.6), colour)]),
             obj("Machine House", (-span / 2 + 1.5, 1.8, 0), None, [mesh("box", (3.5, 2.4, 5.5), "#ecf0f1")]),
             obj("Trolley", (boom - 8, -0.2, 0), None, [mesh("box", (2.2, 1.2, 2.2), "#34495e")]),
             obj("Spreader", (boom - 8, -5, 0), None, [mesh("box", (2.4, 0.4, 6.0), "#f1c40f")])]
    for i in range(3):
        kids.append(obj("Stay %d" % i, (-span / 2 + 2 + i * 6, 3.4, 0), (0, 0, 32 - i * 28), [mesh("box", (0.3, 6, 0.3), colour)]))
    return obj(name, (pos[0], pos[1] + h, pos[2]), None, None, kids)


def warehouse(name, pos, w, h, d, colour="#8d9aa3", yaw=0):
    """A shed with a shallow roof, wall ribs and a roller door on its +x side."""
    kids = [obj("Roof", (0, h / 2 + 0.35, 0), None, [mesh("box", (w + 0.8, 0.7, d + 0.8), "#5d6d7e")]),
            obj("Door", (w / 2 + 0.04, -h / 2 + 2.2, 0), None, [mesh("box", (0.1, 4.4, 5.0), "#b7bcc0")]),
            obj("Sign", (w / 2 + 0.06, h / 2 - 1.0, 0), None, [mesh("box", (0.08, 1.0, 6.0), "#1f618d")])]
    for i in range(int(d // 2.5)):
        z = -d / 2 + 1.25 + i * 2.5
        for side in (-1, 1):
            kids.append(obj("Rib", (side * (w / 2 + 0.05), 0, z), None, [mesh("box", (0.1, h, 0.15), "#6f7d86")]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), (0, yaw, 0), [mesh("box", (w, h, d), colour), collider((w, h, d))], kids,
               layer=GROUND_LAYER)


def forklift(name, pos, yaw=0):
    kids = [obj("Cab", (0, 1.1, -0.3), None, [mesh("box", (1.2, 1.0, 1.2), "#f5b041")]),
            obj("Mast", (0, 0.9, 1.1), None, [mesh("box", (1.0, 2.4, 0.15), "#2c3e50")]),
            obj("Forks", (0, -0.35, 1.7), None, [mesh("box", (0.9, 0.08, 1.1), "#2c3e50")])]
    for i, (x, z) in enumerate([(-0.65, 0.6), (0.65, 0.6), (-0.65, -0.8), (0.65, -0.8)]):
        kids.append(obj("Wheel %d" % i, (x, -0.2, z), (0, 0, 90), [mesh("cylinder", (0.55, 0.25, 0.55), "#1c1c1c", 10)]))
    return obj(name, (pos[0], pos[1] + 0.45, pos[2]), (0, yaw, 0), [mesh("box", (1.3, 0.7, 2.2), "#f39c12"), collider((1.3, 1.4, 2.2), (0, 0.35, 0))],
               kids, layer=GROUND_LAYER)


def quay_road(lv, z0, z1, width=10):
    """Concrete lanes with yellow marks along z."""
    L, zc = z1 - z0, (z0 + z1) / 2
    lv.scenery.append(obj("Lane", (0, 0.01, zc), None, [mesh("box", (width, 0.02, L), "#85837c")]))
    for side in (-1, 1):
        lv.scenery.append(obj("Edge Line", (side * (width / 2 - 0.3), 0.025, zc), None, [mesh("box", (0.2, 0.02, L), "#e6b800")]))
    for k in range(int(L // 8)):
        lv.scenery.append(obj("Lane Mark", (0, 0.025, z0 + 4 + k * 8), None, [mesh("box", (0.25, 0.02, 3.5), "#e6b800")]))


def market_stall(name, pos, yaw=0, awning="#c0392b"):
    """A fish stall: a counter of ice (low cover) under a striped awning on four poles; only the
    counter blocks."""
    kids = [obj("Ice", (0, 0.47, 0), None, [mesh("box", (2.3, 0.08, 1.0), "#dff3f7")]),
            obj("Awning", (0, 1.9, 0.2), (8, 0, 0), [mesh("box", (2.8, 0.08, 1.9), awning)]),
            obj("Stripe", (0, 1.95, 0.2), (8, 0, 0), [mesh("box", (0.5, 0.06, 1.92), "#f4f1ea")])]
    for i, (x, z) in enumerate([(-1.3, -0.7), (1.3, -0.7), (-1.3, 1.1), (1.3, 1.1)]):
        kids.append(obj("Pole %d" % i, (x, 0.6, z), None, [mesh("box", (0.08, 2.6, 0.08), "#5d6d7e")]))
    for i in range(3):
        kids.append(obj("Fish %d" % i, (-0.7 + i * 0.7, 0.56, 0), (0, 20 * i, 0), [mesh("sphere", (0.55, 0.14, 0.2), "#9fb4c0", 8)]))
    return obj(name, (pos[0], pos[1] + 0.45, pos[2]), (0, yaw, 0), [mesh("box", (2.4, 0.9, 1.1), "#6e4b2a"), collider((2.4, 0.9, 1.1))],
               kids, layer=GROUND_LAYER)


def boat(name, pos, length=9, yaw=0, hull="#1f618d"):
    """A fishing boat moored in the water: a hull, a wheelhouse, a mast with a boom."""
    kids = [obj("Deck", (0, 0.75, 0), None, [mesh("box", (2.8, 0.1, length - 0.6), "#b7a88a")]),
            obj("Wheelhouse", (0, 1.8, -length / 5), None, [mesh("box", (2.0, 2.0, 2.4), "#f2f2ee")]),
            obj("Windows", (0, 2.2, -length / 5 + 1.22), None, [mesh("box", (1.7, 0.6, 0.06), "#2c3e50")]),
            obj("Mast", (0, 3.6, length / 6), None, [mesh("cylinder", (0.15, 5.5, 0.15), "#5d4636", 6)]),
            obj("Boom", (0, 2.4, length / 6 + 1.4), (90, 0, 0), [mesh("cylinder", (0.1, 3, 0.1), "#5d4636", 6)])]
    return obj(name, (pos[0], pos[1] - 0.8, pos[2]), (0, yaw, 0), [mesh("box", (3.0, 1.6, length), hull)], kids)


def ship_hull(name, pos, length=70, beam=16, freeboard=9, colour="#7b241c"):
    """A cargo ship alongside the quay (its side at pos.x, running along z): a dark hull with a red
    boot topping, a deck of containers and the bridge aft; 3 m of the hull lie under the water line."""
    x = pos[0] + beam / 2
    kids = [obj("Boot Topping", (0, -freeboard / 2 + 0.5, 0), None, [mesh("box", (beam + 0.05, 1.2, length + 0.05), "#922b21")]),
            obj("Bridge", (0, freeboard / 2 + 4, -length / 2 + 7), None, [mesh("box", (beam - 2, 8, 7), "#ecf0f1")]),
            obj("Bridge Windows", (0, freeboard / 2 + 6.5, -length / 2 + 10.55), None, [mesh("box", (beam - 3, 1.0, 0.08), "#2c3e50")]),
            obj("Funnel", (0, freeboard / 2 + 9.5, -length / 2 + 5), None, [mesh("box", (3, 3, 3), "#b03a2e")])]
    for i in range(int((length - 20) // 6.5)):
        for j, cx in enumerate((-beam / 4, beam / 4)):
            kids.append(obj("Deck Box %d" % (2 * i + j), (cx, freeboard / 2 + 1.3 + (i + j) % 2 * 1.3, -length / 2 + 16 + i * 6.5), None,
                            [mesh("box", (beam / 2 - 0.8, 2.6 + (i + j) % 2 * 2.6, 6.0), CONTAINER_COLOURS[(i + 2 * j) % len(CONTAINER_COLOURS)])]))
    body = obj(name, (x, pos[1] + freeboard / 2 - 3, pos[2]), None, [mesh("box", (beam, freeboard, length), colour)], kids)
    return body


def storage_tank(name, pos, d=9.0, h=7.0, colour="#e5e7e9"):
    """A fuel tank: a squat drum with a ladder and a walkway rail round its flat top (at pos.y + h);
    the box collider is the drum's square, so a man can stand on top."""
    kids = [obj("Top", (0, h / 2 + 0.05, 0), None, [mesh("cylinder", (d - 0.2, 0.1, d - 0.2), "#bfc4c8", 16)]),
            obj("Band", (0, h / 2 - 1.0, 0), None, [mesh("cylinder", (d + 0.04, 0.3, d + 0.04), "#c0392b", 16)]),
            obj("Ladder", (-d / 2 - 0.1, 0, 0), None, [mesh("box", (0.15, h, 0.7), "#7f8c8d")])]
    for i in range(8):
        a = math.radians(i * 45)
        kids.append(obj("Rail Post %d" % i, (math.sin(a) * (d / 2 - 0.3), h / 2 + 0.5, math.cos(a) * (d / 2 - 0.3)), None,
                        [mesh("box", (0.08, 1.0, 0.08), "#7f8c8d")]))
    s = d * 0.7  # the collider stays inside the drum, so nothing stands on thin air
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("cylinder", (d, h, d), colour, 20), collider((s, h, s))], kids,
               layer=GROUND_LAYER)


def pipe_rack(name, pos, length=16, h=4.5, yaw=0, colour="#95a5a6"):
    """Pipes carried along z on a row of frames, high enough to walk under; the frames' legs block."""
    kids = []
    frames = int(length // 5) + 1
    for i in range(frames):
        z = -length / 2 + i * length / (frames - 1)
        for lx in (-1.4, 1.4):
            kids.append(obj("Leg %d %d" % (i, lx > 0), (lx, -h / 2, z), None, [mesh("box", (0.25, h, 0.25), "#566573"),
                                                                               collider((0.25, h, 0.25))], layer=GROUND_LAYER))
        kids.append(obj("Beam %d" % i, (0, 0, z), None, [mesh("box", (3.2, 0.25, 0.25), "#566573")]))
    for j, (x, y, c) in enumerate([(-0.9, 0.35, colour), (-0.3, 0.35, "#d4ac0d"), (0.4, 0.4, colour), (1.0, 0.3, "#a04000")]):
        kids.append(obj("Pipe %d" % j, (x, y, 0), (90, 0, 0), [mesh("cylinder", (0.45, length, 0.45), c, 10)]))
    return obj(name, (pos[0], pos[1] + h, pos[2]), (0, yaw, 0), None, kids)


def level6():
    """Container Terminal: through the terminal gate, past a gunman on the container stacks, to the
    crane where the ship waits."""
    lv = Level(6, "Container Terminal", 720, 3, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(quay_ground(-55, 45, 160))
    lv.scenery += quay_edge("Quay Edge", QUAY_EDGE_X, -30, 120)
    quay_road(lv, -20, 100)
    # container rows on the land side, stacks of one to three; a few on the water side
    k = 0
    for z, highs in [(6, (1, 2)), (18, (2, 1)), (28, (3, 1)), (42, (2, 2)), (60, (1, 3)), (74, (2, 2)), (88, (1, 2))]:
        for x, high in zip((-10, -13), highs):
            lv.scenery.append(container_stack("Stack %d" % k, (x, 0, z), high, 0, k))
            k += 1
    for z, high in [(10, 2), (52, 1), (84, 2)]:
        lv.scenery.append(container_stack("Stack %d" % k, (12, 0, z), high, 0, k))
        k += 1
    lv.scenery.append(warehouse("Warehouse", (-4, 0, 104), 30, 10, 14, yaw=90))
    lv.scenery.append(house("Terminal Office", (14, 0, 28), 6, 4, 6, "#dcd6c8", "flat", "#8d8d8d"))
    lv.scenery += [quay_crane("Crane 0", (20, 0, 40)), quay_crane("Crane 1", (20, 0, 70), colour="#2874a6")]
    lv.scenery += [bollard("Bollard %d" % i, (QUAY_EDGE_X - 0.9, 0, z)) for i, z in enumerate(range(-6, 100, 14))]
    lv.scenery += [forklift("Forklift", (-3, 0, 14), 15), car("Pickup", (3.2, 0, 25), -10, "#ecf0f1")]
    lv.scenery += [crate("Crate %d" % i, p) for i, p in enumerate([(2.6, 0, 11), (3.5, 0, 11.6), (-3.5, 0, 44), (3.2, 0, 58), (-2.8, 0, 62)])]
    lv.scenery.append(doorway_wall("Terminal Gate", (0, 0, 36), 16, 3.4, h=2.6, color="#7f8c8d", cover=lv.cover, min_group=2))
    lv.scenery += [fence("Fence 0", (-8, 0, 36), (-8, 0, 50), color="#95a5a6"), fence("Fence 1", (8, 0, 36), (8, 0, 50), color="#95a5a6")]
    lv.scenery += [lamp("Lamp %d" % i, (6.5, 0, z)) for i, z in enumerate((2, 30, 56, 82))]

    # group 1: the checkpoint before the gate
    lv.group("Checkpoint", (24, 10, 6), (0, 0, 22), None,
             members=[enemy(B, (-1.5, 0, 22), lv.spawn), enemy(B, (2.5, 0, 27.6), lv.spawn)])
    lv.spot(1, (-1.6, 0, 12.4), (-0.5, 0, 10.5))
    lv.spot(1, (2.8, 0, 9.6), (4.8, 0, 9.6))
    # group 2: the stacks behind the gate; a gunman on the three-high stack before it (top at 7.8),
    # in the squad's sight from the first fight: they take him on before going through
    lv.group("Stacks", (24, 11, 30), (0, 0, 46), None,
             members=[enemy(B, (-1, 0, 44), (0, 0, 36)), enemy(M, (3, 0, 48), (0, 0, 36)),
                      enemy(S, (-10, 7.8, 28), (0, 0, 36), unreachable=True, name="Stack Gunman")])
    lv.spot(2, (-0.9, 0, 34.7), (0, 0, 35.3))  # in line with the gate: it sees through
    lv.spot(2, (-3.5, 0, 42.7), (-1.5, 0, 42))
    lv.barrel((-4.5, 0, 52))
    lv.barrel((-5.5, 0, 55))
    lv.money_case((4.5, 0, 50.5), 60, 200)
    # group 3: under the second crane, everyone in sight of everyone
    lv.group("Crane", (26, 12, 50), (0, 0, 70), {"ShootOut": True},
             members=[enemy(B, (-2, 0, 70), (0, 0, 56)), enemy(M, (2.5, 0, 72), (0, 0, 56))])
    lv.spot(3, (3.2, 0, 56.6), (1.4, 0, 56))
    lv.spot(3, (-2.8, 0, 60.6), (-1.2, 0, 60))
    lv.waypoint((5.5, 0, 40), 2)
    lv.walk("Ship", (24, 9, 70), (0, 0, 80), [(-3 + i * 1.5, 0, 80 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv



def level7():
    """Fish Market: the stalls on the quay, the fish hall behind its gate, the slipway where the
    boats are pulled up. Dockers and the town's hired guns; the squad kneels behind the stalls."""
    lv = Level(7, "Fish Market", 728, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(quay_ground(-50, 40, 150, "#a39f95"))
    lv.scenery += quay_edge("Quay Edge", QUAY_EDGE_X, -30, 110)
    quay_road(lv, -20, 90, width=9)
    awnings = ["#c0392b", "#1f618d", "#d68910", "#1e8449"]
    for i, (x, z, yaw) in enumerate([(-6.5, 8, 90), (-6.5, 12, 90), (-6.5, 16, 90), (6.5, 10, -90), (6.5, 14, -90), (6.5, 20, -90),
                                     (-6.5, 24, 90), (6.5, 28, -90)]):
        lv.scenery.append(market_stall("Stall %d" % i, (x, 0, z), yaw, awnings[i % 4]))
    lv.scenery.append(warehouse("Fish Hall", (-17, 0, 50), 12, 8, 26, "#b7c4c8"))
    lv.scenery.append(warehouse("Ice House", (-16, 0, 14), 10, 6, 14, "#d0d3d4"))
    lv.scenery.append(house("Harbour Master", (15, 0, 6), 7, 6, 7, "#e5d8bd", "gable", "#7b241c"))
    lv.scenery += [container_stack("Cold Store 0", (-10, 0, 30), 2, 0, 2), container_stack("Cold Store 1", (-10, 0, 66), 1, 0, 5),
                   container_stack("Cold Store 2", (11, 0, 60), 2, 90, 1)]
    lv.scenery += [crate("Crate %d" % i, p, 0.8, 10 * i, "#7e5a3a") for i, p in enumerate([(-2.6, 0, 12), (2.8, 0, 15), (3.6, 0, 15.5),
                                                                                         (-3, 0, 42), (2.4, 0, 60), (-2.2, 0, 63)])]
    lv.scenery += [forklift("Forklift", (3, 0, 44), 200), car("Fish Van", (-3.4, 0, 24), 5, "#f4f6f7")]
    lv.scenery.append(doorway_wall("Hall Gate", (0, 0, 36), 16, 3.4, h=2.8, color="#839192", cover=lv.cover, min_group=2))
    lv.scenery += [fence("Fence 0", (-8, 0, 36), (-8, 0, 54), color="#95a5a6"), fence("Fence 1", (8, 0, 36), (8, 0, 54), color="#95a5a6")]
    # the slipway: a ramp of planks into the water with boats pulled up beside it
    lv.scenery.append(obj("Slipway", (17, 0.02, 70), None, [mesh("box", (18, 0.04, 8), "#8a7a62")]))
    lv.scenery += [boat("Boat 0", (33, 0, 20), 10, 0, "#1f618d"), boat("Boat 1", (33, 0, 36), 8, 8, "#b03a2e"),
                   boat("Boat 2", (33, 0, 56), 11, -5, "#1e8449")]
    lv.scenery += [bollard("Bollard %d" % i, (QUAY_EDGE_X - 0.9, 0, z)) for i, z in enumerate(range(-4, 96, 12))]
    lv.scenery += [lamp("Lamp %d" % i, (6, 0, z)) for i, z in enumerate((2, 32, 58, 80))]
    lv.scenery += [quay_crane("Crane", (20, 0, 88), colour="#d68910")]

    # group 1: gunmen among the stalls, the squad kneels behind the counters (ForceCrouch)
    lv.group("Stalls", None, (0, 0, 22), {"ForceCrouch": True},
             members=[enemy("EnemyDocker", (-1.5, 0, 21), lv.spawn), enemy(B, (2.5, 0, 25), lv.spawn),
                      enemy("EnemyDocker", (-3.5, 0, 28), lv.spawn)])
    lv.spot(1, (-2.6, 0, 10.6), (-0.8, 0, 10))
    lv.spot(1, (3.3, 0, 13.8), (5, 0, 13.6))
    # group 2: the fish hall yard behind the gate; a gunman on the cold store (top at 5.2), in
    # sight from the stalls, is taken on before the gate
    lv.group("Fish Hall", None, (0, 0, 47), None,
             members=[enemy("EnemyDocker", (-1, 0, 45), (0, 0, 36)), enemy(M, (3, 0, 48), (0, 0, 36)),
                      enemy("EnemyDocker", (-4, 0, 51), (0, 0, 36)),
                      enemy(S, (-10, 5.2, 30), (0, 0, 36), unreachable=True, name="Cold Store Gunman")])
    lv.spot(2, (0.9, 0, 34.7), (0, 0, 35.3))  # in line with the gate: it sees through
    lv.spot(2, (-3.4, 0, 40.6), (-1.4, 0, 40))
    lv.waypoint((5.5, 0, 30), 2)
    lv.barrel((-4.5, 0, 53))
    lv.barrel((-5.5, 0, 56.5))
    lv.barrel((-2, 0, 55.5))
    lv.money_case((4.8, 0, 51), 70, 200)
    # group 3: the slipway
    lv.group("Slipway", None, (1, 0, 70), None,
             members=[enemy("EnemyDocker", (-2, 0, 69), (0, 0, 54)), enemy(T, (3, 0, 71), (0, 0, 54)),
                      enemy("EnemyDocker", (1, 0, 75), (0, 0, 54))])
    lv.spot(3, (2.6, 0, 58.4), (4.4, 0, 58))
    lv.spot(3, (-2.4, 0, 61.4), (-0.6, 0, 61))
    lv.walk("Boats", None, (2, 0, 80), [(-2 + i * 1.5, 0, 80 + (i % 2)) for i in range(WALK_POINTS)])
    # the opening camera: over the water onto the market, then along the stalls to the squad
    lv.camera_angles = [camera_angle("A0", (40, 16, 70), (2, 0, 40), delay=0.3),
                        camera_angle("A1", (16, 7, 34), (0, 1, 18), speed=1.4),
                        camera_angle("A2", (7, 5, -13), (0, 1, 18), speed=1.6, no_in=True)]
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


def level8():
    """Dry Dock: a stand-off at the dock gate, the slip behind the wall, then a flight round the
    hull under repair to the caisson at the far end. The first foremen with their shotguns."""
    lv = Level(8, "Dry Dock", 736, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Quay", (-20, 0, 40), (62, 150), "#9e9a90"))
    lv.scenery.append(ground("Far Quay", (40, 0, 40), (6, 150), "#9e9a90"))
    # the dock basin east of the road: a pit with the hull standing in it on keel blocks
    lv.scenery.append(obj("Dock Floor", (24, -6, 45), None, [mesh("box", (26, 0.4, 120), "#6f6a62")]))
    for side, x in (("West", 11.2), ("East", 36.8)):
        lv.scenery.append(obj("Dock Wall " + side, (x, -3, 45), None, [mesh("box", (0.6, 6, 120), "#8a857b"), collider((0.6, 6, 120))],
                              layer=GROUND_LAYER))
    lv.scenery.append(obj("Dock Kerb", (11.2, 0.2, 45), None, [mesh("box", (0.8, 0.4, 120), "#e6b800")]))
    lv.scenery.append(ship_hull("Hull", (17, -3, 46), length=64, beam=14, freeboard=12, colour="#34495e"))
    lv.scenery += [obj("Keel Block %d" % i, (24, -5.2, z), None, [mesh("box", (3, 1.2, 1.5), "#6e4b2a")]) for i, z in enumerate(range(18, 80, 10))]
    lv.scenery.append(obj("Far Water", (60, -1.6, 45), None, [mesh("box", (40, 0.2, 200), "#2f6690")]))
    quay_road(lv, -20, 100, width=9)
    # the dock cranes run on the basin's walls, clear of the helicopter's line onto the road
    lv.scenery += [gantry_crane("Dock Crane 0", (24, 0, 30), span=25.6, h=18, color="#f1c40f"),
                   gantry_crane("Dock Crane 1", (24, 0, 66), span=25.6, h=18, color="#f1c40f")]
    lv.scenery.append(warehouse("Fitting Shop", (-17, 0, 22), 14, 10, 24, "#a9b2b8"))
    lv.scenery.append(warehouse("Paint Shed", (-16, 0, 72), 12, 8, 18, "#c5b9a8"))
    lv.scenery += [container_stack("Stack 0", (-9.5, 0, 44), 3, 0, 3), container_stack("Stack 1", (-12.5, 0, 44), 1, 0, 6)]
    lv.scenery += [pipes("Steel 0", (-4, 0, 16), 8, "#7b7d7d"), pipes("Steel 1", (4.2, 0, 10), -4, "#7b7d7d"),
                   pipes("Steel 2", (-4.5, 0, 62), 0, "#a04000")]
    lv.scenery += [crate("Crate %d" % i, p, 0.9) for i, p in enumerate([(3, 0, 29), (-2.8, 0, 48), (3.2, 0, 60.5), (4, 0, 61.2)])]
    lv.scenery += [forklift("Forklift", (-3, 0, 31), 170), car("Welding Truck", (3.6, 0, 44), 185, "#e67e22")]
    lv.scenery.append(doorway_wall("Slip Wall", (0, 0, 38), 18, 3.6, h=3.0, color="#a6acaf", cover=lv.cover, min_group=2))
    lv.scenery += [fence("Fence 0", (-9, 0, 38), (-9, 0, 41), color="#95a5a6"), fence("Fence 1", (9, 0, 38), (9, 0, 56), color="#95a5a6")]
    lv.scenery += [lamp("Lamp %d" % i, (6.5, 0, z)) for i, z in enumerate((4, 34, 58, 84))]
    lv.scenery += [cone("Cone %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-1.5, 6), (1.5, 6), (-2, 52), (2, 53)])]

    # group 1: a stand-off at the dock gate: they aim, nobody fires until the sniper acts
    lv.group("Dock Gate", None, (0, 0, 22), {"WaitForPlayer": True},
             members=[enemy("EnemyDocker", (-2, 0, 21), lv.spawn), enemy("EnemyDocker", (2.5, 0, 22), lv.spawn),
                      enemy(T, (0, 0, 26), lv.spawn)])
    lv.spot(1, (-4.2, 0, 13.6), (-2.2, 0, 13.4))
    lv.spot(1, (4, 0, 8.4), (2.2, 0, 8.4))
    # group 2: the slip behind the wall; a gunman on the three-high stack (top at 7.8) beside it
    lv.group("Slip", None, (0, 0, 48), None,
             members=[enemy("EnemyDocker", (-1.5, 0, 46), (0, 0, 38)), enemy("EnemyForeman", (2, 0, 50), (0, 0, 38)),
                      enemy("EnemyDocker", (-3.5, 0, 53), (0, 0, 38)),
                      enemy(S, (-9.5, 7.8, 44), (0, 0, 38), unreachable=True, name="Stack Gunman")])
    lv.spot(2, (-0.9, 0, 36.7), (0, 0, 37.3))  # in line with the gate: it sees through
    lv.spot(2, (2, 0, 41), (0.5, 0, 41.5))
    lv.waypoint((-5.5, 0, 32), 2)
    lv.barrel((-5.5, 0, 50.5))
    lv.barrel((-6, 0, 54.5))
    lv.barrel((-2.5, 0, 56))
    lv.money_case((5, 0, 49.5), 70, 210)
    # group 3: the helicopter swings round the hull to the caisson end of the dock
    lv.group("Caisson", None, (0, 0, 70), None,
             members=[enemy("EnemyForeman", (-2, 0, 68), (0, 0, 54)), enemy("EnemyDocker", (2.5, 0, 70), (0, 0, 54)),
                      enemy("EnemyDocker", (-0.5, 0, 74), (0, 0, 54)), enemy(M, (4, 0, 76), (0, 0, 54))],
             spline=True)
    lv.spot(3, (2.8, 0, 59), (4.6, 0, 58.6))
    lv.spot(3, (-4.5, 0, 60), (-2.5, 0, 59.5))
    lv.money_case((-5, 0, 78), 40, 150)
    lv.walk("Caisson Gate", None, (0, 0, 84), [(-3 + i * 1.5, 0, 84 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


def level9():
    """Ferry Terminal: two passengers to bring aboard, through the car lanes, past the ticket hall
    where one of the gang holds a gun on them, to the boarding gate and the ferry's ramp."""
    lv = Level(9, "Ferry Terminal", 744, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(quay_ground(-50, 40, 150, "#a7a49c"))
    lv.scenery += quay_edge("Quay Edge", QUAY_EDGE_X, -30, 110)
    quay_road(lv, -20, 90, width=12)
    # the ferry lies alongside, bow to the end of the quay, her ramp down onto it
    lv.scenery.append(ship_hull("Ferry", (QUAY_EDGE_X + 0.8, 0, 50), length=62, beam=15, freeboard=10, colour="#f4f6f7"))
    lv.scenery.append(obj("Ferry Ramp", (21, 0.6, 76), (0, 0, 8), [mesh("box", (12, 0.3, 7), "#566573")]))
    # car lanes: painted bays with queued cars, the booths between them
    for i, x in enumerate((-11, -8)):
        lv.scenery.append(obj("Lane Line %d" % i, (x, 0.02, 16), None, [mesh("box", (0.2, 0.02, 24), "#f4f6f7")]))
    lv.scenery += [car("Queued Car %d" % i, p, yaw, c) for i, (p, yaw, c) in enumerate([((-9.5, 0, 8), 0, "#2e86c1"), ((-9.5, 0, 14), 0, "#ecf0f1"),
                                                                                   ((-9.5, 0, 20), 0, "#c0392b"), ((-12.5, 0, 11), 0, "#27ae60"),
                                                                                   ((-3.5, 0, 13), 8, "#7f8c8d"), ((3.6, 0, 26), 172, "#f1c40f")])]
    lv.scenery += [house("Booth %d" % i, (x, 0, 30), 2.4, 2.8, 2.4, "#dfe3e6", "flat", "#1f618d", windows=False) for i, x in enumerate((-9, -14))]
    lv.scenery.append(house("Ticket Hall", (-16, 0, 44), 12, 7, 18, "#dcd3c0", "flat", "#7b7d7d"))
    lv.scenery.append(obj("Canopy", (-7.5, 4.2, 44), None, [mesh("box", (5, 0.3, 16), "#1f618d")]))
    lv.scenery += [block("Canopy Post %d" % i, (-5.6, 0, z), (0.25, 4.1, 0.25), "#7f8c8d") for i, z in enumerate((37, 44, 51))]
    lv.scenery += [container_stack("Stack 0", (-10, 0, 56), 2, 0, 4), container_stack("Stack 1", (-13, 0, 62), 1, 0, 1)]
    lv.scenery += [crate("Luggage %d" % i, p, 0.8, 15 * i, "#5d6d7e") for i, p in enumerate([(2.8, 0, 10), (3.6, 0, 10.5), (-2.8, 0, 34),
                                                                                           (3, 0, 40), (2.6, 0, 57), (-2.5, 0, 60)])]
    lv.scenery.append(doorway_wall("Boarding Gate", (0, 0, 52), 16, 3.4, h=2.8, color="#aeb6bf", cover=lv.cover, min_group=3))
    lv.scenery += [fence("Fence 0", (-8, 0, 52), (-8, 0, 70), color="#95a5a6"), fence("Fence 1", (8, 0, 52), (8, 0, 64), color="#95a5a6")]
    lv.scenery += [bollard("Bollard %d" % i, (QUAY_EDGE_X - 0.9, 0, z)) for i, z in enumerate(range(-4, 96, 12))]
    lv.scenery += [lamp("Lamp %d" % i, (7.5, 0, z)) for i, z in enumerate((2, 28, 54, 80))]
    lv.hostage((-1.2, 0, -4.5))
    lv.hostage((1.2, 0, -4.5))

    # group 1: the car lanes
    lv.group("Car Lanes", None, (0, 0, 22), None,
             members=[enemy("EnemyDocker", (-2, 0, 21), lv.spawn), enemy("EnemyDocker", (2.5, 0, 22), lv.spawn),
                      enemy(B, (-4.5, 0, 26), lv.spawn), enemy("EnemyDocker", (1, 0, 28), lv.spawn)])
    lv.spot(1, (-3.6, 0, 11), (-5.4, 0, 11))
    lv.spot(1, (3.2, 0, 8.6), (5, 0, 8.6))
    # group 2: under the ticket hall's canopy; one of them goes for the passengers
    lv.group("Ticket Hall", None, (0, 0, 42), None,
             members=[enemy(H, (-1, 0, 41), lv.spawn, shoot_hostage=True, name="Hostage-taker"),
                      enemy("EnemyForeman", (3, 0, 43), lv.spawn), enemy("EnemyDocker", (-3.5, 0, 45), lv.spawn),
                      enemy(M, (2, 0, 47), lv.spawn)])
    lv.spot(2, (-2.4, 0, 32.6), (-0.6, 0, 32))
    lv.spot(2, (3.6, 0, 38.5), (5.2, 0, 38))
    lv.money_case((-4, 0, 48.5), 60, 140)
    # group 3: behind the boarding gate; a gunman on the stack before it (top at 5.2)
    lv.group("Boarding", None, (0, 0, 61), None,
             members=[enemy("EnemyDocker", (-1, 0, 60), (0, 0, 52)), enemy("EnemyForeman", (3, 0, 62), (0, 0, 52)),
                      enemy("EnemyDocker", (-4, 0, 64), (0, 0, 52)),
                      enemy(S, (-10, 5.2, 56), (0, 0, 48), unreachable=True, name="Stack Gunman")])
    lv.spot(3, (0.9, 0, 50.7), (0, 0, 51.3))  # in line with the gate: it sees through
    lv.spot(3, (3.5, 0, 55.4), (1.7, 0, 55))
    lv.waypoint((5.5, 0, 46), 3)
    lv.barrel((-4.5, 0, 66.5))
    lv.barrel((-5.5, 0, 69.5))
    lv.barrel((-1.8, 0, 68.5))
    lv.money_case((5, 0, 66), 40, 200)
    lv.walk("Ferry Ramp", None, (6, 0, 74), [(2 + i * 1.5, 0, 74 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


def level10():
    """Oil Jetty: under the pipe racks, through the tank farm's bund wall, past the pump house and the
    manifold to the jetty head, where everyone sees everyone; barrels stand in chains along the way."""
    lv = Level(10, "Oil Jetty", 750, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(quay_ground(-50, 45, 150, "#9b978c"))
    lv.scenery += quay_edge("Quay Edge", QUAY_EDGE_X, -30, 120)
    # the jetty ends in open water: a railing across its head, the sea beyond
    lv.scenery.append(obj("Sea", (-10, -1.6, 170), None, [mesh("box", (160, 0.2, 100), "#2f6690")]))
    lv.scenery.append(fence("Head Railing", (-22, 0, 119.5), (27, 0, 119.5), h=1.1, color="#d4ac0d"))
    quay_road(lv, -20, 116, width=9)
    lv.scenery += [pipe_rack("Pipe Rack 0", (9, 0, 20), 30), pipe_rack("Pipe Rack 1", (9, 0, 62), 40)]
    lv.scenery += [storage_tank("Tank %d" % i, (x, 0, z), d, h, c) for i, (x, z, d, h, c) in
                   enumerate([(-15, 14, 10, 8, "#e5e7e9"), (-14, 40, 9, 7, "#d5dbdb"), (-26, 40, 11, 9, "#e5e7e9"),
                              (-15, 58, 9, 7, "#f2f3f4"), (-27, 64, 12, 10, "#d5dbdb")])]
    lv.scenery.append(doorway_wall("Bund Wall", (0, 0, 35), 16, 3.2, h=1.1, color="#b3b6b7", cover=lv.cover, min_group=2))
    lv.scenery.append(house("Pump House", (-11, 0, 74), 6, 4.5, 8, "#c8c2b3", "flat", "#7b7d7d"))
    lv.scenery.append(house("Control Room", (13, 0, 4), 6, 5, 6, "#dcd6c8", "flat", "#8d8d8d"))
    # the jetty head: a loading arm over a tanker alongside
    lv.scenery.append(ship_hull("Tanker", (QUAY_EDGE_X + 0.8, 0, 94), length=74, beam=18, freeboard=8, colour="#1c2833"))
    lv.scenery += [block("Loading Arm", (18, 0, 104), (0.8, 9, 0.8), "#d68910"),
                   obj("Loading Boom", (22, 9.2, 104), (0, 0, -12), [mesh("box", (9, 0.5, 0.5), "#d68910")])]
    lv.scenery += [pipes("Manifold %d" % i, (-6, 0, z), 0, "#d4ac0d") for i, z in enumerate((84, 88.5))]
    lv.scenery += [storage_tank("Day Tank %d" % i, p, 7, 5.5, "#f2f3f4") for i, p in enumerate([(-15, 0, 98), (-24, 0, 106)])]
    lv.scenery.append(house("Jetty Hut", (-10, 0, 112), 4, 3, 5, "#e5e8e8", "flat", "#c0392b", windows=False))
    lv.scenery += [obj("Fire Monitor %d" % i, (x, 1.2, 114), None, [mesh("cylinder", (0.3, 2.4, 0.3), "#c0392b", 8)],
                       [obj("Nozzle", (0.3, 1.1, 0), (0, 0, -60), [mesh("cylinder", (0.18, 0.9, 0.18), "#c0392b", 8)])])
                   for i, x in enumerate((-6, 6))]
    lv.scenery += [pipes("Pipes 0", (-3.8, 0, 12), 6, "#7f8c8d"), pipes("Pipes 1", (3.6, 0, 9), -8, "#a04000"),
                   pipes("Pipes 2", (-3.5, 0, 58), 0, "#7f8c8d")]
    lv.scenery += [crate("Crate %d" % i, p, 0.9, 12 * i, "#7e5a3a") for i, p in enumerate([(2.6, 0, 31), (3.4, 0, 58.5), (-2.4, 0, 76),
                                                                                         (2.8, 0, 77.5), (-2.6, 0, 94), (3, 0, 95.5)])]
    lv.scenery += [cone("Cone %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-1.5, 4), (1.5, 4), (-2.5, 33), (2.5, 33)])]
    lv.scenery += [bollard("Bollard %d" % i, (QUAY_EDGE_X - 0.9, 0, z)) for i, z in enumerate(range(-4, 120, 12))]
    lv.scenery += [lamp("Lamp %d" % i, (-6, 0, z)) for i, z in enumerate((6, 30, 54, 78, 100))]

    # group 1: under the pipe racks, the squad kneels behind the pipes (ForceCrouch)
    lv.group("Pipe Rack", None, (0, 0, 23), {"ForceCrouch": True},
             members=[enemy("EnemyDocker", (-2, 0, 21), lv.spawn), enemy("EnemyForeman", (2, 0, 24), lv.spawn),
                      enemy("EnemyDocker", (-3.5, 0, 28), lv.spawn)])
    lv.spot(1, (-2.6, 0, 9.6), (-0.8, 0, 9.2))
    lv.spot(1, (3.8, 0, 12.4), (5.4, 0, 12.2))
    lv.barrel((3, 0, 26.5))
    lv.barrel((4.5, 0, 29))
    # group 2: the tank farm behind the bund wall; a gunman on a tank's top (at 7)
    lv.group("Tank Farm", None, (0, 0, 45), None,
             members=[enemy("EnemyDocker", (-1, 0, 44), (0, 0, 35)), enemy("EnemyForeman", (-3, 0, 49), (0, 0, 35)),
                      enemy(S, (-14, 7, 40), (0, 0, 35), unreachable=True, name="Tank Gunman")])
    lv.spot(2, (-3, 0, 33.8), (-1.2, 0, 33.6))
    lv.spot(2, (3, 0, 33.8), (1.2, 0, 33.6))
    lv.barrel((-5, 0, 47))
    lv.barrel((-6, 0, 50.5))
    lv.barrel((-2.8, 0, 52))
    lv.money_case((5, 0, 51), 60, 200)
    # group 3: the helicopter swings out over the water to the pump house
    lv.group("Pump House", None, (0, 0, 66), None,
             members=[enemy("EnemyDocker", (-2, 0, 64), (0, 0, 50)), enemy("EnemyForeman", (2.5, 0, 66), (0, 0, 50))],
             spline=True)
    lv.spot(3, (-3.6, 0, 56.2), (-1.8, 0, 55.8))
    lv.spot(3, (2.4, 0, 57), (0.8, 0, 56.6))
    lv.barrel((3.5, 0, 68.5))
    lv.barrel((4.8, 0, 71.5))
    # group 4: the manifold where the pipes come down to the jetty
    lv.group("Manifold", None, (0, 0, 85), None,
             members=[enemy("EnemyDocker", (-2, 0, 83), (0, 0, 72)), enemy("EnemyForeman", (1.5, 0, 87), (0, 0, 72))])
    lv.spot(4, (-3.2, 0, 74.4), (-1.4, 0, 74))
    lv.spot(4, (3.6, 0, 75.8), (1.8, 0, 75.4))
    # group 5: the jetty head, everyone in sight of everyone; the last kill rides the bullet camera
    lv.group("Jetty Head", None, (0, 0, 103), {"ShootOut": True},
             members=[enemy("EnemyForeman", (-2, 0, 102), (0, 0, 90)), enemy("EnemyDocker", (2.5, 0, 105), (0, 0, 90)),
                      enemy("EnemyDocker", (-4, 0, 106), (0, 0, 90))])
    lv.spot(5, (-3.4, 0, 92.4), (-1.6, 0, 92))
    lv.spot(5, (3.8, 0, 93.8), (2, 0, 93.4))
    lv.barrel((-5.5, 0, 108))
    lv.barrel((-3, 0, 110))
    lv.money_case((5.5, 0, 109), 50, 220)
    lv.groups_desc = ["fight", "fight", "fight", "fight", "fight"]
    return lv


def level11():
    """Shipyard Berth: the yard's block stacks, a stand-off on the crane rails, and at the berth the
    first heavy: slow, armoured, standing among the barrels."""
    lv = Level(11, "Shipyard Berth", 756, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(quay_ground(-50, 55, 180, "#a09c93"))
    lv.scenery += quay_edge("Quay Edge", QUAY_EDGE_X, -30, 140)
    quay_road(lv, -20, 124, width=10)
    # crane rails along the road and the cranes standing on them, the ship at the berth
    # (the rail nearer the road stays clear of the helicopter's line onto the fights)
    for i, x in enumerate((10, 25.5)):
        lv.scenery.append(obj("Crane Rail %d" % i, (x, 0.04, 60), None, [mesh("box", (0.3, 0.08, 160), "#4d5656")]))
    lv.scenery += [quay_crane("Crane 0", (17.75, 0, 30), span=15.5, colour="#c0392b"),
                   quay_crane("Crane 1", (17.75, 0, 64), span=15.5, colour="#d68910"),
                   quay_crane("Crane 2", (17.75, 0, 110), span=15.5, colour="#2874a6")]
    lv.scenery.append(ship_hull("Ship", (QUAY_EDGE_X + 0.8, 0, 85), length=90, beam=18, freeboard=10, colour="#17202a"))
    # steel blocks for the hull sections: stacks of containers and steel plates on the land side
    k = 0
    for z, highs in [(8, (1, 2)), (20, (2, 1)), (34, (3, 2)), (50, (1, 1)), (70, (2, 3)), (86, (1, 2)), (104, (2, 1))]:
        for x, high in zip((-10, -13), highs):
            lv.scenery.append(container_stack("Stack %d" % k, (x, 0, z), high, 0, k))
            k += 1
    lv.scenery += [obj("Plates %d" % i, (x, 0.3, z), (0, yaw, 0), [mesh("box", (2.4, 0.6, 5), "#6e6e6e"), collider((2.4, 0.6, 5))], layer=GROUND_LAYER)
                   for i, (x, z, yaw) in enumerate([(-3.5, 14, 8), (3.4, 60, -6)])]
    lv.scenery.append(warehouse("Block Shop", (-6, 0, 132), 32, 12, 14, "#95a5a6", yaw=90))
    lv.scenery += [forklift("Forklift", (3.4, 0, 12), -20), car("Yard Truck", (-3.6, 0, 44), 8, "#e67e22")]
    lv.scenery += [crate("Crate %d" % i, p, 0.9) for i, p in enumerate([(2.8, 0, 30), (3.6, 0, 30.5), (-2.6, 0, 56), (2.6, 0, 76),
                                                                       (-2.8, 0, 78), (2.6, 0, 95), (-2.8, 0, 97)])]
    lv.scenery.append(doorway_wall("Yard Gate", (0, 0, 38), 16, 3.4, h=2.8, color="#7f8c8d", cover=lv.cover, min_group=2))
    lv.scenery += [fence("Fence 0", (-8, 0, 38), (-8, 0, 46), color="#95a5a6"), fence("Fence 1", (8, 0, 38), (8, 0, 54), color="#95a5a6")]
    lv.scenery += [bollard("Bollard %d" % i, (QUAY_EDGE_X - 0.9, 0, z)) for i, z in enumerate(range(-4, 130, 12))]
    lv.scenery += [lamp("Lamp %d" % i, (-6.5, 0, z)) for i, z in enumerate((4, 28, 58, 84, 108))]

    # group 1: the yard's entrance among the stacks
    lv.group("Yard", None, (0, 0, 22), None,
             members=[enemy("EnemyDocker", (-2, 0, 20), lv.spawn), enemy("EnemyDocker", (2, 0, 22), lv.spawn),
                      enemy("EnemyForeman", (-1, 0, 27), lv.spawn)])
    lv.spot(1, (-3.6, 0, 11.6), (-5.2, 0, 11.4))
    lv.spot(1, (3.4, 0, 9.8), (5.2, 0, 9.6))
    # group 2: behind the yard gate; a gunman on the three-high stack before it (top at 7.8)
    lv.group("Block Stacks", None, (0, 0, 47), None,
             members=[enemy("EnemyDocker", (-1, 0, 45), (0, 0, 38)), enemy("EnemyForeman", (3, 0, 47), (0, 0, 38)),
                      enemy(S, (-10, 7.8, 34), (0, 0, 38), unreachable=True, name="Stack Gunman")])
    lv.spot(2, (-0.9, 0, 36.7), (0, 0, 37.3))  # in line with the gate: it sees through
    lv.spot(2, (3.4, 0, 41.6), (1.6, 0, 41.2))
    lv.waypoint((5.5, 0, 32), 2)
    lv.barrel((-4.5, 0, 53.5))
    lv.barrel((-5.5, 0, 57))
    lv.money_case((5, 0, 51.5), 60, 200)
    # group 3: a stand-off on the crane rails: they aim, nobody fires until the sniper acts
    lv.group("Crane Rails", None, (0, 0, 66), {"WaitForPlayer": True},
             members=[enemy("EnemyDocker", (-2, 0, 65), (0, 0, 55)), enemy("EnemyDocker", (2.5, 0, 66), (0, 0, 55)),
                      enemy("EnemyForeman", (0, 0, 70), (0, 0, 55))])
    lv.spot(3, (-3.6, 0, 56.6), (-1.8, 0, 56.2))
    lv.spot(3, (3.8, 0, 58), (2, 0, 57.6))
    # group 4: the gangway's foot
    lv.group("Gangway", None, (0, 0, 86), None,
             members=[enemy("EnemyDocker", (-2, 0, 84), (0, 0, 72)), enemy("EnemyForeman", (2.5, 0, 86), (0, 0, 72))])
    lv.spot(4, (-2.8, 0, 76.6), (-1, 0, 76.2))
    lv.spot(4, (2.8, 0, 74.6), (1, 0, 74.2))
    # group 5: at the berth the first heavy waits among the barrels; the helicopter swings out over
    # the ship; the last kill rides the bullet camera
    lv.group("Berth", None, (0, 0, 105), None,
             members=[enemy("EnemyHeavy", (0, 0, 106), (0, 0, 90), name="Heavy"), enemy("EnemyDocker", (-3, 0, 103), (0, 0, 90)),
                      enemy("EnemyDocker", (3, 0, 104), (0, 0, 90))],
             spline=True)
    lv.spot(5, (-2.8, 0, 95.6), (-1, 0, 95.2))
    lv.spot(5, (2.8, 0, 93.6), (1, 0, 93.2))
    lv.barrel((2.5, 0, 108))
    lv.barrel((4, 0, 111))
    lv.barrel((0.5, 0, 112))
    lv.money_case((-5, 0, 112), 50, 160)
    lv.groups_desc = ["fight", "fight", "fight", "fight", "fight"]
    return lv


LEVELS = [level6, level7, level8, level9, level10, level11]
