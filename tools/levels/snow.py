"""The snowy mountain base: a ploughed road between pines and rocks, huts with white roofs, fuel
tanks and a radar dome, under a low cold sun and thick white haze."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, S

# the snow enemies and the late, armoured ones
TR, MK, HV, SB = "EnemySnowTrooper", "EnemySnowMarksman", "EnemyHeavy", "EnemyShieldBearer"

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


def cliff(name, x0, x1, z0, z1, h, color=ROCK):
    """A rock mass from x0..x1, z0..z1 whose flat top (at h) is snowed over and carries a fight;
    its faces block paths and sight."""
    w, d = x1 - x0, z1 - z0
    kids = [obj("Snow Top", (0, h / 2 + 0.06, 0), None, [mesh("box", (w + 0.2, 0.12, d + 0.2), SNOW)]),
            obj("Ledge", (0, h * 0.1, -d / 2 - 0.3), None, [mesh("box", (w * 0.9, h * 0.35, 0.8), "#6a6e73")])]
    return obj(name, ((x0 + x1) / 2, h / 2, (z0 + z1) / 2), None, [mesh("box", (w, h, d), color), collider((w, h, d))], kids,
               layer=GROUND_LAYER)


def watchtower(name, pos, h=6.0, color="#6e4a32"):
    """A timber watchtower: four legs and a railed platform whose top (at pos.y + h) holds a
    marksman; a snow-covered roof over it."""
    kids = [obj("Leg %d" % i, (x, -h / 2, z), None, [mesh("box", (0.25, h, 0.25), color)])
            for i, (x, z) in enumerate([(-1.3, -1.3), (1.3, -1.3), (-1.3, 1.3), (1.3, 1.3)])]
    kids += [obj("Rail %d" % i, (x, 0.5, z), None, [mesh("box", (sx, 0.1, sz), color)])
             for i, (x, z, sx, sz) in enumerate([(0, 1.45, 3.0, 0.1), (0, -1.45, 3.0, 0.1), (1.45, 0, 0.1, 3.0), (-1.45, 0, 0.1, 3.0)])]
    for i, x in enumerate((-1.3, 1.3)):
        kids.append(obj("Post %d" % i, (x, 1.1, 1.3), None, [mesh("box", (0.15, 2.2, 0.15), color)]))
    kids.append(obj("Roof", (0, 2.3, 1.0), (-15, 0, 0), [mesh("box", (3.2, 0.15, 1.3), SNOW)]))  # over the back only: the helicopter sees in
    return obj(name, (pos[0], pos[1] + h - 0.15, pos[2]), None, [mesh("box", (3.0, 0.3, 3.0), "#8c6a4a"), collider((3.0, 0.3, 3.0))], kids,
               layer=GROUND_LAYER)


def radio_mast(name, pos, h=18.0):
    """A red and white lattice mast with dishes (no collider: shots pass through the lattice)."""
    kids = [obj("Band %d" % i, (0, -h / 2 + (i + 0.5) * h / 6, 0), None, [mesh("box", (0.62, h / 6, 0.62), "#c0392b" if i % 2 else "#f4f6f8")])
            for i in range(6)]
    kids += [obj("Dish %d" % i, (0.5 * s, h * 0.25, 0), (0, 0, 90 * s), [mesh("cylinder", (1.4, 0.2, 1.4), "#dfe3e6", 12)]) for i, s in enumerate((-1, 1))]
    kids.append(obj("Light", (0, h / 2 + 0.2, 0), None, [mesh("sphere", (0.4, 0.4, 0.4), "#ff4030", 8)]))
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("box", (0.6, h, 0.6), "#9aa1a8")], kids)


def bunker(name, pos, w=6.0, d=5.0, h=2.6, yaw=0):
    """A concrete bunker half sunk in the snow: a firing slit towards -z, a flat top (at pos.y + h)
    for a marksman, a drift of snow on it."""
    kids = [obj("Slit", (0, h * 0.15, -d / 2 - 0.03), None, [mesh("box", (w * 0.6, 0.35, 0.08), "#1e2327")]),
            obj("Drift", (-w * 0.2, h / 2 + 0.05, d * 0.15), None, [mesh("sphere", (w * 0.6, 0.3, d * 0.5), SNOW, 8)]),
            obj("Vent", (w * 0.3, h / 2 + 0.35, d * 0.25), None, [mesh("cylinder", (0.3, 0.7, 0.3), "#566573", 8)])]
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), (0, yaw, 0), [mesh("box", (w, h, d), "#8e949a"), collider((w, h, d))], kids,
               layer=GROUND_LAYER)


def snow_wall(name, pos, length=3.0, yaw=0):
    """A low wall of packed snow blocks: kneeling cover."""
    kids = [obj("Block %d" % i, (-length / 2 + 0.35 + i * 0.7, 0, 0), (0, (i * 13) % 9 - 4, 0), [mesh("box", (0.68, 0.8, 0.55), "#e8eef3")])
            for i in range(int(length / 0.7))]
    return obj(name, (pos[0], pos[1] + 0.4, pos[2]), (0, yaw, 0), [collider((length, 0.8, 0.55))], kids, layer=GROUND_LAYER)


def boom_barrier(name, pos, length=5.0):
    """A striped boom across the road on a post (no collider: it is lifted for the squad)."""
    kids = [obj("Stripe %d" % i, (-length / 2 + (i + 0.5) * length / 6, 0, 0), None, [mesh("box", (length / 6, 0.16, 0.14), "#c0392b" if i % 2 else "#f4f6f8")])
            for i in range(6)]
    kids.append(obj("Post", (-length / 2 - 0.2, -0.5, 0), None, [mesh("box", (0.3, 1.1, 0.3), "#34495e")]))
    return obj(name, (pos[0], pos[1] + 1.05, pos[2]), None, None, kids)


def pylon(name, pos, h=14.0):
    """A cable-car pylon, a tapered steel leg with a cross-arm (outside the fight)."""
    kids = [obj("Arm", (0, h / 2, 0), None, [mesh("box", (5.0, 0.5, 0.6), "#4d5656")]),
            obj("Cable L", (-2.3, h / 2 - 0.4, 0), None, [mesh("box", (0.06, 0.06, 120), "#2c3e50")]),
            obj("Cable R", (2.3, h / 2 - 0.4, 0), None, [mesh("box", (0.06, 0.06, 120), "#2c3e50")])]
    return obj(name, (pos[0], pos[1] + h / 2, pos[2]), None, [mesh("cone", (2.0, h, 2.0), "#5d6d7e", 4)], kids)


def scenery_around(lv, z0, z1, peaks, pines, rocks=()):
    """The snowfield, the road, far peaks and the pines and rocks along the way."""
    lv.scenery.append(ground("Snowfield", (0, 0, (z0 + z1) / 2 + 10), (170, z1 - z0 + 80), SNOW))
    road(lv, z0, z1)
    lv.scenery += [mountain("Peak %d" % i, p, w, h) for i, (p, w, h) in enumerate(peaks)]
    lv.scenery += [pine("Pine %d" % i, p, h) for i, (p, h) in enumerate(pines)]
    lv.scenery += [rock("Rock %d" % i, p, s, yaw) for i, (p, s, yaw) in enumerate(rocks)]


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



def level19():
    """Pine Pass: a patrol waits on the pass road, a marksman on a rock outcrop covers the boom
    barrier, the checkpoint huts and a last stand at the bunker."""
    lv = Level(19, "Pine Pass", 807, 3, look=LOOK)
    lv.spawn = (0, 0, -2)
    scenery_around(lv, -20, 100,
                   [((-60, 0, 150), 100, 70), ((30, 0, 175), 120, 85), ((95, 0, 120), 70, 45), ((-105, 0, 40), 80, 50)],
                   [((-7.5, 0, 3), 7), ((8, 0, 6), 8), ((-10, 0, 15), 9), ((11, 0, 20), 7.5), ((-9, 0, 30), 8), ((19, 0, 40), 9),
                    ((-20, 0, 55), 8.5), ((21, 0, 72), 9), ((-18, 0, 88), 8), ((9, 0, 95), 7)],
                   [((-3, 0, 12), 1.4, 10), ((3.2, 0, 14.5), 1.3, 60), ((-4, 0, 56), 1.4, 30), ((3.5, 0, 57), 1.3, 80)])
    # the outcrop on the left of the road, its top at 7: the marksman's perch
    lv.scenery.append(cliff("Outcrop", (-17), (-9), 36, 44, 7.0))
    lv.scenery.append(rock("Outcrop Boulder", (-10, 0, 34), 3.0, 25))
    lv.scenery.append(boom_barrier("Boom", (1.5, 0, 38)))
    lv.scenery.append(doorway_wall("Checkpoint", (0, 0, 40), 16, 3.6, h=1.0, color="#e8eef3", cover=lv.cover, min_group=2))
    lv.scenery += [hut("Check Hut", (12, 0, 46), 5, 3.2, 6, "#6e4a32", 180), hut("Store Hut", (-12.5, 0, 62), 7, 4, 8, "#7a5236")]
    lv.scenery += [snow_wall("Snow Wall 0", (-2.5, 0, 25), 3.0), snow_wall("Snow Wall 1", (3, 0, 28), 2.8, 10),
                   snow_wall("Snow Wall 2", (-2, 0, 71), 3.0, -5)]
    lv.scenery.append(car("Patrol Jeep", (-3.2, 0, 47), 165, "#4b5a3a"))
    lv.scenery.append(bunker("Bunker", (0, 0, 86), 8, 5, 2.6))
    lv.scenery += [fuel_tank("Fuel Tank", (12, 0, 64), 6, 1.1, 90)]
    lv.scenery += [lamp("Lamp %d" % i, (6.4, 0, z)) for i, z in enumerate((8, 42, 76))]

    # group 1: a patrol on the road: they hold their aim until the sniper opens fire
    lv.group("Patrol", (24, 10, 4), (0, 0, 22), {"WaitForPlayer": True},
             members=[enemy(TR, (-1.5, 0, 21), lv.spawn), enemy(TR, (2.5, 0, 23), lv.spawn), enemy(TR, (-4.5, 0, 25), lv.spawn)])
    lv.spot(1, (-3, 0, 11.1), (-1.2, 0, 10.6))
    lv.spot(1, (3.2, 0, 13.6), (5, 0, 13.6))
    # group 2: behind the snow wall at the barrier; the marksman on the outcrop (top at 7) sees
    # the road from the first fight on
    lv.group("Barrier", (26, 11, 20), (0, 0, 36), None,
             members=[enemy(TR, (-1, 0, 36), (0, 0, 24)), enemy(TR, (3.5, 0, 34), (0, 0, 24)), enemy(TR, (1.5, 0, 38.5), (0, 0, 24)),
                      enemy(MK, (-10.5, 7, 40), (0, 0, 24), unreachable=True, name="Outcrop Marksman")])
    lv.spot(2, (-2.5, 0, 24.2), (-0.6, 0, 24))
    lv.spot(2, (3, 0, 27.2), (1.2, 0, 27.4))
    lv.barrel((8.5, 0, 55))
    lv.barrel((10, 0, 58.5))
    lv.money_case((-6, 0, 58), 70, 100)
    # group 3: the checkpoint huts beyond the low wall
    lv.group("Checkpoint", (26, 12, 38), (0, 0, 56), None,
             members=[enemy(TR, (-1.5, 0, 54), (0, 0, 40)), enemy(TR, (4, 0, 57), (0, 0, 40)),
                      enemy(TR, (-5.5, 0, 60), (0, 0, 40)), enemy(TR, (2, 0, 62), (0, 0, 40))])
    lv.spot(3, (-1, 0, 39), (-1.1, 0, 38))  # in line with the doorway: it sees through
    lv.spot(3, (-3.3, 0, 44.4), (-1.4, 0, 44.2))
    # group 4: the bunker, everyone in sight of everyone; the last kill rides the bullet camera
    lv.group("Bunker", (26, 12, 56), (0, 0, 78), {"ShootOut": True},
             members=[enemy(TR, (-2.5, 0, 80), (0, 0, 66)), enemy(TR, (3, 0, 81), (0, 0, 66)), enemy(TR, (5, 0, 84), (0, 0, 66)),
                      enemy(MK, (-2, 2.6, 86.5), (0, 0, 66), unreachable=True, name="Bunker Marksman")])
    lv.spot(4, (-2, 0, 70.2), (-0.3, 0, 70))
    lv.spot(4, (3.5, 0, 56.1), (1.6, 0, 56))
    lv.waypoint((6, 0, 44), 3)
    lv.camera_angles = [camera_angle("A0", (-24, 16, 92), (0, 2, 50), delay=0.3),
                        camera_angle("A1", (20, 9, 30), (-10, 5, 40), speed=1.4),
                        camera_angle("A2", (-6, 5, -14), (0, 1, 20), speed=1.6, no_in=True)]
    lv.groups_desc = ["fight", "fight", "fight", "fight"]
    return lv


LEVELS = [level8, level19]
