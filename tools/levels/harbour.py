"""The harbour: a container terminal on the quay, gantry cranes over the water, warehouses, a grey
sea-haze day with the sun high over the water."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, S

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


def level6():
    """Container Terminal: through the terminal gate, past a gunman on the container stacks, to the
    crane where the ship waits."""
    lv = Level(6, "Container Terminal", 720, 3, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Quay", (0, 0, 45), (110, 160), "#a09c93"))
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


LEVELS = [level6]
