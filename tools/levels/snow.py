"""The snowy mountain base: a ploughed road between pines and rocks, huts with white roofs, fuel
tanks and a radar dome, under a low cold sun and thick white haze."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, S

LOOK = look("Snow Sky", sky=("#7f9bb8", "#e4ebf2", "#d2dbe3"), ambient=("#c6d4e4", "#b4bec8", "#a3adb8"),
            shadow="#7688ab", fog=("#dde5ed", 35, 180), sun_rotation=(26, -125, 0), sun_color="#e6eeff", sun_intensity=0.95)

SNOW, ICE, PINE, ROCK = "#eef2f6", "#cfdbe6", "#2f4f3a", "#7b7f84"


def pine(name, pos, h=7.0):
    """A pine: a short trunk and three stacked cones, snow on each tier."""
    kids = []
    for i in range(3):
        w = h * (0.55 - i * 0.13)
        y = -h * 0.12 + i * h * 0.24
        kids.append(obj("Tier %d" % i, (0, y, 0), None, [mesh("cone", (w, h * 0.38, w), PINE, 10)],
                        [obj("Snow", (0, h * 0.1, 0), None, [mesh("cone", (w * 0.55, h * 0.16, w * 0.55), SNOW, 10)])]))
    return obj(name, (pos[0], pos[1] + h * 0.3, pos[2]), None, [mesh("cylinder", (0.45, h * 0.6, 0.45), "#5a4030", 8), collider((0.5, h * 0.6, 0.5))],
               kids, layer=GROUND_LAYER)


def hut(name, pos, w, h, d, color="#8c5a3c", yaw=0, flat=False):
    """A timber hut with a white (snow-covered) roof; a flat one can carry a rooftop enemy (its top
    is at pos.y + h), a pitched one has its door and windows on +x."""
    roof = "flat" if flat else "gable"
    return house(name, pos, w, h, d, color, roof, SNOW, yaw)


def radar_dome(name, pos, r=5.0, tower=6.0):
    """A radome on a concrete drum; the drum's top (at pos.y + tower) is a walkway round the dome."""
    kids = [obj("Dome", (0, tower / 2 + r * 0.35, 0), None, [mesh("sphere", (r * 2, r * 1.7, r * 2), "#f4f6f8", 18)]),
            obj("Band", (0, tower / 2 - 0.2, 0), None, [mesh("cylinder", (r * 2.3, 0.4, r * 2.3), "#c0392b", 18)]),
            obj("Ladder", (r * 1.2, 0, 0), None, [mesh("box", (0.1, tower, 0.6), "#4d5656")])]
    return obj(name, (pos[0], pos[1] + tower / 2, pos[2]), None,
               [mesh("cylinder", (r * 2.4, tower, r * 2.4), "#9aa1a8", 18), collider((r * 2.4, tower, r * 2.4))], kids, layer=GROUND_LAYER)


def fuel_tank(name, pos, length=7.0, r=1.3, yaw=0, color="#d5d8dc"):
    """A fuel tank lying on two saddles; blocks sight up to its top."""
    kids = [obj("Saddle %d" % i, (0, -r * 0.8, z), None, [mesh("box", (r * 1.6, 0.6, 0.4), "#566573")]) for i, z in enumerate((-length / 3, length / 3))]
    kids += [obj("Hatch", (0, r, 0), None, [mesh("cylinder", (0.6, 0.2, 0.6), "#566573", 10)]),
             obj("Stripe", (0, 0, 0), (90, 0, 0), [mesh("cylinder", (r * 2.04, 0.3, r * 2.04), "#c0392b", 14)]),
             obj("Snow", (0, r - 0.05, 0), None, [mesh("box", (r * 0.9, 0.12, length * 0.9), SNOW)]),
             obj("Body", (0, 0, 0), (90, 0, 0), [mesh("cylinder", (r * 2, length, r * 2), color, 14)])]
    return obj(name, (pos[0], pos[1] + r + 0.3, pos[2]), (0, yaw, 0), [collider((r * 2, r * 2, length))], kids, layer=GROUND_LAYER)


def rock(name, pos, s=2.0, yaw=0):
    """A boulder with snow on top; a small one is low cover."""
    return obj(name, (pos[0], pos[1] + s * 0.35, pos[2]), (0, yaw, 0), [mesh("sphere", (s * 1.3, s * 0.9, s), ROCK, 7), collider((s * 1.1, s * 0.7, s * 0.85))],
               [obj("Snow", (0, s * 0.3, 0), None, [mesh("sphere", (s * 1.0, s * 0.35, s * 0.8), SNOW, 7)])], layer=GROUND_LAYER)


def snowbank(name, pos, length, yaw=0):
    """Ploughed snow heaped along the road (no collider: knee-high, walked past)."""
    return obj(name, pos, (0, yaw, 0), [mesh("sphere", (1.6, 1.0, length), "#e3e9ef", 10)])


def mountain(name, pos, w, h):
    """A far peak: a rock cone with a snow cap, outside the fight."""
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("cone", (w, h, w), "#6c737a", 9)],
               [obj("Cap", (0, h * 0.3, 0), None, [mesh("cone", (w * 0.42, h * 0.42, w * 0.42), SNOW, 9)])])


def road(lv, z0, z1, width=9):
    """A ploughed road: packed grey snow with tyre tracks, snowbanks either side."""
    L, zc = z1 - z0, (z0 + z1) / 2
    lv.scenery.append(obj("Road", (0, 0.01, zc), None, [mesh("box", (width, 0.02, L), "#b9c2cb")]))
    for x in (-1.5, 1.5):
        lv.scenery.append(obj("Tyre Track", (x, 0.02, zc), None, [mesh("box", (0.45, 0.02, L), "#98a3ad")]))
    for side in (-1, 1):
        lv.scenery.append(snowbank("Snowbank", (side * (width / 2 + 0.6), 0, zc), L))


def level8():
    """Mountain Base: the road block under the pines, the hut yard with a gunman on the radar
    dome's walkway, the fuel depot shoot-out and the walk to the hangar."""
    lv = Level(18, "Mountain Base", 800, 3, look=LOOK)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Snowfield", (0, 0, 45), (160, 180), SNOW))
    road(lv, -20, 100)
    lv.scenery += [mountain("Peak %d" % i, p, w, h) for i, (p, w, h) in
                   enumerate([((-70, 0, 140), 90, 60), ((10, 0, 170), 110, 80), ((80, 0, 130), 80, 50), ((-110, 0, 60), 70, 40)])]
    lv.scenery += [pine("Pine %d" % i, p, h) for i, (p, h) in
                   enumerate([((-8, 0, 4), 7), ((-11, 0, 12), 8.5), ((8.5, 0, 2), 6.5), ((10, 0, 18), 8), ((-22, 0, 38), 7.5),
                              ((-22, 0, 8), 9), ((22, 0, 24), 9), ((-20, 0, 50), 8), ((24, 0, 60), 9.5), ((-24, 0, 84), 9),
                              ((20, 0, 92), 8), ((-8.5, 0, 90), 7)])]
    lv.scenery += [rock("Rock 0", (-3, 0, 12.5), 1.4), rock("Rock 1", (3, 0, 10), 1.2, 40), rock("Rock 2", (12, 0, 40), 3.5, 20),
                   rock("Rock 3", (-3.2, 0, 60), 1.3, 70)]
    lv.scenery += [car("Jeep", (3.4, 0, 25), -12, "#4b5a3a"), car("Snow Truck", (-3, 0, 46), 170, "#c0392b")]
    # the road block and the fence round the base
    lv.scenery.append(doorway_wall("Base Gate", (0, 0, 36), 16, 3.6, h=2.6, color="#7a8590", cover=lv.cover, min_group=2))
    lv.scenery += [fence("Fence 0", (-8, 0, 36), (-8, 0, 82), color="#5d6770"), fence("Fence 1", (8, 0, 36), (8, 0, 82), color="#5d6770")]
    lv.scenery += [hut("Hut 0", (-13, 0, 46), 7, 4, 8), hut("Guard Hut", (12.5, 0, 30), 5, 3.2, 5, "#6e4a32", 180, flat=True),
                   hut("Hut 2", (-13, 0, 70), 8, 5, 10, "#7a5236"), hut("Barracks", (13, 0, 74), 8, 4.5, 14, "#5d6d7e", 180)]
    lv.scenery.append(radar_dome("Radar", (-14.5, 0, 27), 4.0, 5.0))
    lv.scenery += [fuel_tank("Fuel Tank 0", (4.6, 0, 64), 7, 1.1), fuel_tank("Fuel Tank 1", (13, 0, 54), 8, 1.5, 90)]
    lv.scenery += [crate("Crate %d" % i, p, 0.85, 0, "#56606a") for i, p in enumerate([(-3, 0, 53), (2.8, 0, 42)])]
    lv.scenery += [lamp("Lamp %d" % i, (6.6, 0, z)) for i, z in enumerate((6, 40, 70))]
    lv.scenery.append(house("Hangar", (0, 0, 98), 24, 9, 14, "#8a959e", "gable", SNOW))

    # group 1: the road block under the pines
    lv.group("Road Block", (24, 10, 6), (0, 0, 22), None,
             members=[enemy(B, (-1.5, 0, 22), lv.spawn), enemy(B, (2, 0, 23.5), lv.spawn)])
    lv.spot(1, (-3, 0, 11.2), (-1.5, 0, 10))
    lv.spot(1, (3, 0, 8.8), (4.8, 0, 8.8))
    # group 2: the hut yard; a gunman on the radar drum's walkway (top at 5) before the gate, in
    # the squad's sight from the first fight: they take him on before going through
    lv.group("Hut Yard", (24, 11, 32), (0, 0, 48), None,
             members=[enemy(B, (-1, 0, 46), (0, 0, 36)), enemy(M, (3, 0, 49), (0, 0, 36)),
                      enemy(S, (-10.1, 5, 27.5), (0, 0, 40), unreachable=True, name="Radar Gunman")])
    lv.spot(2, (-0.9, 0, 34.7), (0, 0, 35.3))  # in line with the gate: it sees through
    lv.spot(2, (2.8, 0, 40.8), (1.2, 0, 40.4))
    lv.barrel((5.5, 0, 56))
    lv.barrel((6.2, 0, 59))
    lv.money_case((-5, 0, 60), 70, 110)
    # group 3: the fuel depot, everyone in sight of everyone
    lv.group("Fuel Depot", (26, 12, 52), (0, 0, 72), {"ShootOut": True},
             members=[enemy(B, (-2, 0, 72), (0, 0, 58)), enemy(M, (2, 0, 74), (0, 0, 58))])
    lv.spot(3, (-3.2, 0, 58.8), (-1.4, 0, 58))
    lv.spot(3, (2.6, 0, 60.4), (1.2, 0, 59.5))
    lv.waypoint((5, 0, 42), 2)
    lv.walk("Hangar", (24, 9, 72), (0, 0, 82), [(-3 + i * 1.5, 0, 82 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


LEVELS = [level8]
