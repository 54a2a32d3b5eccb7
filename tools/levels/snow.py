"""The snowy mountains (Level18..23): ploughed roads between pines and rocks, huts with white
roofs, fuel tanks, radar domes, bunkers and watchtowers, a cliff with a lift up its face, a frozen
lake and a lodge, under a low cold sun and thick white haze. Marksmen (EnemySnowMarksman) stand
out of the squad's reach on towers, ledges and roofs: the sniper takes them out."""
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
    lv = Level(19, "Pine Pass", 807, 4, look=LOOK)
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
                   snow_wall("Snow Wall 2", (-2, 0, 71), 3.0, -5), snow_wall("Snow Wall 3", (3.5, 0, 45), 2.8, 6)]
    lv.scenery.append(car("Patrol Jeep", (-3.2, 0, 47), 165, "#4b5a3a"))
    lv.scenery.append(bunker("Bunker", (0, 0, 86), 8, 5, 2.6))
    lv.scenery += [fuel_tank("Fuel Tank", (12, 0, 64), 6, 1.1, 90)]
    lv.scenery += [lamp("Lamp %d" % i, (6.4, 0, z)) for i, z in enumerate((8, 42, 76))]

    # group 1: a patrol on the road: they hold their aim until the sniper opens fire
    lv.group("Patrol", (24, 10, 4), (0, 0, 22), {"WaitForPlayer": True},
             members=[enemy(TR, (-1.5, 0, 21), lv.spawn), enemy(TR, (2.5, 0, 23), lv.spawn)])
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
             members=[enemy(TR, (-1.5, 0, 54), (0, 0, 40)), enemy(TR, (4.5, 0, 59.5), (0, 0, 40)),
                      enemy(TR, (-5.5, 0, 60), (0, 0, 40))])
    lv.spot(3, (-1, 0, 39), (-1.1, 0, 38))  # in line with the doorway: it sees through
    lv.spot(3, (3.5, 0, 44.2), (1.6, 0, 44))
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



def level20():
    """Cliff Lift: the foot of the cliff under a marksman on its edge, the lift up the rock face,
    the camp on the top under a watchtower and the shoot-out at the radar station."""
    lv = Level(20, "Cliff Lift", 814, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    top = 9.0
    lv.scenery.append(ground("Snowfield", (0, 0, 40), (170, 160), SNOW))
    road(lv, -20, 44)
    lv.scenery += [mountain("Peak %d" % i, p, w, h) for i, (p, w, h) in
                   enumerate([((-80, 0, 150), 110, 75), ((20, 0, 180), 130, 95), ((90, 0, 140), 80, 55)])]
    # the cliff (z 44..110, top at 9) with a notch in its face for the lift at z 44..49.2
    for name, (x0, x1, z0, z1) in [("Cliff Left", (-32, -2.6, 44, 110)), ("Cliff Right", (2.6, 32, 44, 110)),
                                   ("Cliff Back", (-2.6, 2.6, 49.2, 110))]:
        lv.scenery.append(cliff(name, x0, x1, z0, z1, top))
    lv.scenery.append(block("Lift Frame L", (-2.9, 0, 44.2), (0.4, top + 3, 0.4), "#f1c40f"))
    lv.scenery.append(block("Lift Frame R", (2.9, 0, 44.2), (0.4, top + 3, 0.4), "#f1c40f"))
    lv.scenery.append(obj("Lift Beam", (0, top + 3.2, 44.2), None, [mesh("box", (6.2, 0.4, 0.5), "#f1c40f")]))
    lv.scenery += [pine("Pine %d" % i, p, h) for i, (p, h) in
                   enumerate([((-7.5, 0, 2), 7), ((8.5, 0, 5), 8), ((-10, 0, 18), 8.5), ((10.5, 0, 24), 7.5), ((-16, 0, 34), 9),
                              ((16, 0, 36), 8), ((-20, top, 96), 8), ((14, top, 100), 9), ((24, top, 64), 8.5)])]
    lv.scenery += [rock("Rock 0", (-3, 0, 12), 1.4, 20), rock("Rock 1", (3.4, 0, 15), 1.3, 70), rock("Rock 2", (-9, 0, 40), 3.2, 10),
                   rock("Rock 3", (8, 0, 41), 2.6, 50)]
    lv.scenery += [fuel_tank("Fuel Tank", (-10, 0, 28), 6, 1.1), car("Supply Truck", (4, 0, 30), 190, "#56606a")]
    lv.scenery.append(doorway_wall("Lift Gate", (0, 0, 36), 14, 3.4, h=2.4, color="#7a8590", cover=lv.cover, min_group=2))
    # the camp on the top
    lv.scenery += [crate("Crate %d" % i, p, 1.1, 0, "#56606a") for i, p in enumerate([(-3, top, 58), (3.5, top, 61), (-2.5, top, 76), (3, top, 78)])]
    lv.scenery += [hut("Top Hut 0", (-12, top, 64), 7, 4, 8, "#7a5236"), hut("Top Hut 1", (12.5, top, 84), 7, 4, 9, "#5d6d7e", 180)]
    lv.scenery.append(watchtower("Top Tower", (10, top, 70), 5.0))
    lv.scenery.append(radar_dome("Radar", (-10, top, 92), 4.0, 4.0))
    lv.scenery.append(radio_mast("Mast", (6, top, 100), 20))
    lift_at = (0, 0, 46.6)

    # group 1: the foot of the cliff; a marksman on its edge (top at 9) sees the whole road
    lv.group("Cliff Foot", (24, 10, 4), (0, 0, 24), None,
             members=[enemy(TR, (-1.5, 0, 22), lv.spawn), enemy(TR, (2.5, 0, 24), lv.spawn), enemy(TR, (-4, 0, 27), lv.spawn),
                      enemy(MK, (-6, top, 45.5), lv.spawn, unreachable=True, name="Edge Marksman")])
    lv.spot(1, (-3, 0, 11.1), (-1.2, 0, 10.6))
    lv.spot(1, (3.4, 0, 14.1), (5.2, 0, 14.1))
    lv.barrel((-7.5, 0, 31))
    lv.barrel((-8.5, 0, 34.5))
    # group 2: through the gate into the lift (the lift moves the squad on to the next group)
    has_lift = have("Elevator")
    if has_lift:
        lv.walk("Lift", (24, 10, 4), (0, 0, 46), [(lift_at[0] - 0.9 + (i % 3) * 0.9, 0, lift_at[2] - 0.6 + (i // 3) * 1.1)
                                                  for i in range(WALK_POINTS)], {"TriggerElevator": True})
        lv.props.append({"template": "Elevator", "name": "Elevator", "position": r3(lift_at), "rotation": [0, 180, 0],
                         "overrides": {"Elevator": {"HeightGain": top}}})
        lv.data["Evelators"] = ["Props/Elevator"]
    # group 3: the camp on the top, a marksman on the watchtower (top at 14)
    lv.group("Cliff Top", (28, 16, 44), (0, top, 66), None,
             members=[enemy(TR, (-2, top, 64), (0, top, 50)), enemy(TR, (3, top, 66), (0, top, 50)),
                      enemy(TR, (-6, top, 69), (0, top, 50)),
                      enemy(MK, (10, top + 5, 70), (0, top, 50), unreachable=True, name="Tower Marksman")])
    lv.spot(3, (-3, top, 57.1), (-1.2, top, 56.8))
    lv.spot(3, (3.5, top, 60.1), (5.4, top, 60.1))
    lv.money_case((-7, top, 74), 80, 60)
    # group 4: the radar station, everyone in sight of everyone
    lv.group("Radar Station", (28, 17, 60), (0, top, 86), {"ShootOut": True},
             members=[enemy(TR, (-2.5, top, 86), (0, top, 72)), enemy(TR, (3, top, 88), (0, top, 72)),
                      enemy(MK, (-5.6, top + 4, 92.5), (0, top, 72), unreachable=True, name="Radar Marksman")])
    lv.spot(4, (-2.5, top, 75.1), (-0.8, top, 75))
    lv.spot(4, (3, top, 77.1), (4.9, top, 77.1))
    lv.waypoint((6, top, 64), 3)
    lv.barrel((2, top, 94))
    lv.barrel((4.5, top, 96.5))
    lv.walk("Mast", (26, 16, 64), (0, top, 90), [(-3 + i * 1.5, top, 90 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "walk", "fight", "fight", "walk"] if has_lift else ["fight", "fight", "fight", "walk"]
    return lv


def level21():
    """Frozen Lake: a marksman on the boathouse tower holds the squad's hostage in his sights; one
    shot, in bullet time, decides it."""
    lv = Level(21, "Frozen Lake", 821, 3, look=LOOK)
    lv.spawn = (0, 0, -2)
    scenery_around(lv, -20, 40,
                   [((-70, 0, 140), 100, 70), ((25, 0, 165), 120, 80), ((85, 0, 110), 70, 45)],
                   [((-7.5, 0, 4), 7), ((8, 0, 8), 8), ((-11, 0, 16), 9), ((12, 0, 22), 7.5), ((-22, 0, 30), 8.5), ((24, 0, 34), 9)],
                   [((-3, 0, 12), 1.4, 20), ((3.5, 0, 18), 1.6, 60)])
    # the lake beyond the road's end, the boathouse and its tower on the shore
    lv.scenery.append(obj("Lake Ice", (0, 0.03, 70), None, [mesh("box", (90, 0.04, 50), ICE)]))
    lv.scenery += [obj("Crack %d" % i, (x, 0.06, z), (0, yaw, 0), [mesh("box", (0.12, 0.02, L), "#a9bccb")])
                   for i, (x, z, yaw, L) in enumerate([(-8, 60, 30, 14), (6, 72, -50, 18), (-20, 80, 75, 12)])]
    lv.scenery.append(hut("Boathouse", (-10, 0, 44), 8, 4, 9, "#6e4a32"))
    lv.scenery += [hut("Fishing Shack %d" % i, p, 2.4, 2.2, 2.4, c, yaw) for i, (p, c, yaw) in
                   enumerate([((8, 0, 62), "#c0392b", 20), ((-4, 0, 76), "#2e86c1", -35), ((18, 0, 80), "#d4ac0d", 60)])]
    lv.scenery.append(obj("Pier", (-3, 0.25, 52), None, [mesh("box", (2.2, 0.3, 12), "#7b5534")],
                          [obj("Post %d" % i, (x, -0.3, z), None, [mesh("cylinder", (0.25, 0.7, 0.25), "#5a4030", 6)])
                           for i, (x, z) in enumerate([(-1, -5), (1, -5), (-1, 0), (1, 0), (-1, 5), (1, 5)])]))
    lv.scenery.append(watchtower("Boathouse Tower", (-10, 0, 36), 8.0))
    lv.scenery.append(doorway_wall("Shore Fence", (0, 0, 30), 14, 3.0, h=1.2, color="#6e4a32", cover=lv.cover, min_group=1))
    lv.scenery += [snow_wall("Snow Wall", (-2.5, 0, 19.5), 3.0), car("Snowmobile Trailer", (4, 0, 40), 80, "#c0392b")]
    lv.scenery.append(lamp("Lamp", (6.4, 0, 24)))
    lv.hostage((0, 0, -4.5))
    # the marksman on the tower (top at 8): he aims at the hostage and waits for the sniper
    lv.group("Marksman", (22, 13, 14), (-10, 8, 36), {"WaitForPlayer": True},
             members=[enemy(MK, (-10, 8, 36), (0, 0, 0), unreachable=True, shoot_hostage=True, name="Tower Marksman")])
    lv.spot(1, (-2.5, 0, 18.7), (-0.6, 0, 18.4))
    lv.money_case((-8.5, 8, 37), 90, 200)
    lv.walk("Shore", (20, 10, 24), (0, 0, 36), [(-3 + i * 1.5, 0, 36 + (i % 2)) for i in range(WALK_POINTS)])
    lv.data["ForceBulletTime"] = True
    lv.groups_desc = ["fight", "walk"]
    return lv


def level22():
    """Mountain Lodge: two hostages brought up the valley, a trooper who goes for them, a flight
    round the peak to the lodge under the marksmen and a heavy at the woodpile."""
    lv = Level(22, "Mountain Lodge", 828, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    scenery_around(lv, -20, 112,
                   [((-65, 0, 160), 110, 80), ((35, 0, 190), 120, 90), ((100, 0, 120), 70, 50), ((-110, 0, 60), 80, 50)],
                   [((-8, 0, 4), 7.5), ((8.5, 0, 6), 7), ((-10, 0, 20), 8.5), ((11, 0, 26), 9), ((-20, 0, 44), 9), ((22, 0, 56), 8.5),
                    ((-21, 0, 78), 8), ((21, 0, 96), 9.5), ((-9, 0, 104), 7)],
                   [((-3, 0, 12), 1.4, 20), ((3.2, 0, 14), 1.3, 60), ((12, 0, 44), 3.5, 20), ((-3.4, 0, 49), 1.4, 70)])
    # the peak the helicopter flies round on its way to the lodge
    lv.scenery.append(mountain("Near Peak", (34, 0, 56), 26, 40))
    lv.scenery += [hut("Shed", (-12.5, 0, 30), 6, 3.4, 6, "#6e4a32"), car("Snowcat", (3.4, 0, 32), -10, "#e67e22")]
    lv.scenery.append(doorway_wall("Lodge Gate", (0, 0, 58), 18, 3.6, h=2.6, color="#6e4a32", cover=lv.cover, min_group=3))
    lv.scenery += [fence("Fence 0", (-9, 0, 58), (-9, 0, 100), color="#6e4a32"), fence("Fence 1", (9, 0, 58), (9, 0, 100), color="#6e4a32")]
    lv.scenery.append(house("Lodge", (0, 0, 106), 20, 8, 12, "#7a5236", "gable", SNOW))
    lv.scenery += [hut("Annex", (-13, 0, 74), 7, 5, 9, "#8c5a3c"), hut("Sauna", (13, 0, 68), 5, 3.2, 5, "#6e4a32", 180, flat=True)]
    lv.scenery += [snow_wall("Snow Wall 0", (-2.5, 0, 69), 3.0), snow_wall("Snow Wall 1", (3, 0, 72), 2.8, 8)]
    lv.scenery += [obj("Woodpile", (3.5, 0.6, 92), None, [mesh("box", (3.0, 1.2, 1.2), "#7b5534"), collider((3.0, 1.2, 1.2))], layer=GROUND_LAYER),
                   crate("Crate 0", (-3, 0, 90), 1.0, 0, "#56606a")]
    lv.scenery.append(watchtower("Lodge Tower", (-6, 0, 96), 7.0))
    lv.scenery += [lamp("Lamp %d" % i, (6.4, 0, z)) for i, z in enumerate((10, 40, 80))]
    lv.hostage((-1.2, 0, -4.5))
    lv.hostage((1.2, 0, -4.5))

    # group 1: the valley road
    lv.group("Valley", (24, 10, 4), (0, 0, 22), None,
             members=[enemy(TR, (-1.5, 0, 22), lv.spawn), enemy(TR, (2.5, 0, 24), lv.spawn), enemy(TR, (-4.5, 0, 26), lv.spawn),
                      enemy(TR, (1, 0, 28.5), lv.spawn)])
    lv.spot(1, (-3, 0, 11.1), (-1.2, 0, 10.6))
    lv.spot(1, (3.2, 0, 13.2), (5, 0, 13.2))
    # group 2: at the shed; they wait for the sniper, and one of them goes for the hostages
    lv.group("Shed", (26, 11, 20), (0, 0, 40), {"WaitForPlayer": True},
             members=[enemy(TR, (-1, 0, 40), (0, 0, 26)), enemy(TR, (3, 0, 42), (0, 0, 26), shoot_hostage=True, name="Hostage Hunter"),
                      enemy(TR, (-5, 0, 44), (0, 0, 26)),
                      enemy(MK, (13, 3.2, 68), (0, 0, 30), unreachable=True, name="Sauna Marksman")])
    lv.spot(2, (-3.4, 0, 48.1), (-1.6, 0, 48))
    lv.spot(2, (3.4, 0, 29.7), (1.6, 0, 29.5))
    # group 3: the helicopter flies round the peak to the lodge yard; a marksman on the tower
    lv.group("Lodge Yard", (28, 12, 46), (0, 0, 76), None,
             members=[enemy(TR, (-1.5, 0, 76), (0, 0, 60)), enemy(TR, (3.5, 0, 78), (0, 0, 60)), enemy(TR, (-5, 0, 80), (0, 0, 60)),
                      enemy(MK, (-6, 7, 96), (0, 0, 60), unreachable=True, name="Tower Marksman")],
             spline=True)
    lv.spot(3, (-1, 0, 57), (-1.1, 0, 56))  # in line with the gate: it sees through
    lv.spot(3, (-2.5, 0, 68.2), (-0.7, 0, 68))
    lv.waypoint((5, 0, 52), 3)
    lv.money_case((11, 0, 80), 90, 240)
    # group 4: the woodpile before the lodge, a heavy among them, everyone in sight of everyone
    lv.group("Woodpile", (28, 13, 70), (0, 0, 92), {"ShootOut": True},
             members=[enemy(HV, (0, 0, 95), (0, 0, 74), name="Heavy"), enemy(TR, (-3.5, 0, 93), (0, 0, 74)),
                      enemy(TR, (5, 0, 95), (0, 0, 74)), enemy(TR, (-1.5, 0, 98), (0, 0, 74))])
    lv.spot(4, (3, 0, 71.2), (4.8, 0, 71.2))
    lv.spot(4, (-2.5, 0, 68.2), (-0.7, 0, 68))
    lv.barrel((-4, 0, 98))
    lv.barrel((-6.5, 0, 100.5))
    lv.walk("Lodge", (26, 12, 72), (0, 0, 94), [(-3 + i * 1.5, 0, 94 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "fight", "fight", "fight", "walk"]
    return lv



def level23():
    """Summit Station: the pylons of the cable car, the fuel depot under a shield, a flight round
    the peak to the cable station and its heavy, the bunker line, and the last stand at the
    summit radar."""
    lv = Level(23, "Summit Station", 835, 4, look=LOOK)
    lv.spawn = (0, 0, -2)
    scenery_around(lv, -20, 124,
                   [((-70, 0, 170), 120, 90), ((30, 0, 200), 140, 105), ((100, 0, 140), 80, 55), ((-115, 0, 70), 80, 55)],
                   [((-7.5, 0, 3), 7), ((8.5, 0, 5), 8), ((-11, 0, 16), 8.5), ((-20, 0, 40), 9), ((21, 0, 30), 8.5),
                    ((-21, 0, 70), 8), ((22, 0, 84), 9.5), ((-19, 0, 104), 8), ((20, 0, 118), 9)],
                   [((-3, 0, 12), 1.4, 20), ((3.3, 0, 14.5), 1.3, 60), ((13, 0, 50), 3.5, 30), ((-3.2, 0, 79), 1.4, 50)])
    lv.scenery.append(mountain("Near Peak", (36, 0, 66), 28, 44))
    lv.scenery += [pylon("Pylon %d" % i, (-14, 0, z), 14 + i * 2) for i, z in enumerate((8, 38, 68))]
    lv.scenery.append(bunker("Pylon Bunker", (11, 0, 26), 6, 5, 2.8))
    lv.scenery += [snow_wall("Snow Wall 0", (-2.5, 0, 32), 3.0), snow_wall("Snow Wall 1", (3, 0, 34.5), 2.8, 8)]
    # the fuel depot: tanks either side of the road, drums between them
    lv.scenery += [fuel_tank("Fuel Tank 0", (-10, 0, 46), 7, 1.3), fuel_tank("Fuel Tank 1", (10.5, 0, 40), 6, 1.1, 90)]
    lv.scenery.append(doorway_wall("Station Gate", (0, 0, 56), 18, 3.6, h=2.8, color="#7a8590", cover=lv.cover, min_group=3))
    lv.scenery += [fence("Fence 0", (-9, 0, 56), (-9, 0, 118), color="#5d6770"), fence("Fence 1", (9, 0, 56), (9, 0, 118), color="#5d6770")]
    # the cable station: a hall with a flat roof on the left, the watchtower on the right
    lv.scenery.append(hut("Cable Station", (-14, 0, 72), 9, 6, 12, "#5d6d7e", flat=True))
    lv.scenery.append(watchtower("Station Tower", (12, 0, 76), 6.0))
    lv.scenery += [crate("Crate %d" % i, p, 1.0, 0, "#56606a") for i, p in enumerate([(-3, 0, 61), (3.2, 0, 63)])]
    lv.scenery.append(car("Snowcat", (-3.4, 0, 70), 170, "#e67e22"))
    # the bunker line and the summit
    lv.scenery += [bunker("Bunker L", (-5, 0, 96), 5, 4, 2.2), bunker("Bunker R", (5.5, 0, 99), 5, 4, 2.2)]
    lv.scenery += [snow_wall("Snow Wall 2", (-2.5, 0, 86), 3.0), snow_wall("Snow Wall 3", (3, 0, 88), 2.8, -6)]
    lv.scenery.append(radar_dome("Summit Radar", (-2, 0, 122), 4.5, 5.0))
    lv.scenery.append(radio_mast("Summit Mast", (10, 0, 124), 22))
    lv.scenery += [lamp("Lamp %d" % i, (6.4, 0, z)) for i, z in enumerate((10, 44, 80, 106))]

    # group 1: the pylons; a marksman on the bunker (top at 2.8)
    lv.group("Pylons", (24, 10, 4), (0, 0, 22), None,
             members=[enemy(TR, (-1.5, 0, 21), lv.spawn), enemy(TR, (2.5, 0, 23), lv.spawn), enemy(TR, (-4.5, 0, 25), lv.spawn),
                      enemy(TR, (1, 0, 27.5), lv.spawn), enemy(MK, (10, 2.8, 26.5), lv.spawn, unreachable=True, name="Bunker Marksman")])
    lv.spot(1, (-3, 0, 11.1), (-1.2, 0, 10.6))
    lv.spot(1, (3.3, 0, 13.6), (5.1, 0, 13.6))
    # group 2: the fuel depot, a shield bearer at the front; the drums go up together
    lv.group("Fuel Depot", (26, 11, 22), (0, 0, 44), None,
             members=[enemy(SB, (0, 0, 42), (0, 0, 28), name="Shield Bearer"), enemy(TR, (-4, 0, 45), (0, 0, 28)),
                      enemy(TR, (4, 0, 46), (0, 0, 28)), enemy(TR, (1.5, 0, 49), (0, 0, 28)),
                      enemy(TR, (-1.5, 0, 52.5), (0, 0, 28))])
    lv.spot(2, (-2.5, 0, 31.2), (-0.7, 0, 31))
    lv.spot(2, (3, 0, 33.7), (1.2, 0, 33.5))
    lv.barrel((-5.5, 0, 47.5))
    lv.barrel((-6.5, 0, 51))
    lv.barrel((-3, 0, 50.5))
    # group 3: the helicopter flies round the peak to the cable station; a heavy in the yard and
    # a marksman on the station's roof (top at 6)
    lv.group("Cable Station", (28, 12, 48), (0, 0, 68), None,
             members=[enemy(HV, (1, 0, 69), (0, 0, 56), name="Heavy"), enemy(TR, (-5, 0, 66), (0, 0, 56)),
                      enemy(TR, (4.5, 0, 72), (0, 0, 56)),
                      enemy(MK, (-12, 6, 70), (0, 0, 56), unreachable=True, name="Roof Marksman")],
             spline=True)
    lv.spot(3, (-1, 0, 55), (-1.1, 0, 54))  # in line with the gate: it sees through
    lv.spot(3, (-3, 0, 60.2), (-1.2, 0, 60))
    lv.spot(3, (3.2, 0, 62.2), (5, 0, 62.2))
    lv.waypoint((5, 0, 50), 3)
    lv.money_case((6.5, 0, 74), 100, 240)
    # group 4: the bunker line: two shields and the troopers behind them hold their fire until
    # the sniper opens; the marksman on the tower covers them
    lv.group("Bunker Line", (28, 13, 68), (0, 0, 92), {"WaitForPlayer": True},
             members=[enemy(SB, (-1.5, 0, 91), (0, 0, 78), name="Shield Bearer"), enemy(SB, (3, 0, 92), (0, 0, 78), name="Shield Bearer"),
                      enemy(TR, (-4.5, 0, 93), (0, 0, 78)), enemy(TR, (1, 0, 94.5), (0, 0, 78)),
                      enemy(MK, (12, 6, 76), (0, 0, 78), unreachable=True, name="Tower Marksman")])
    lv.spot(4, (-3.2, 0, 78.2), (-1.4, 0, 78))
    lv.spot(4, (-2.5, 0, 85.2), (-0.7, 0, 85))
    lv.spot(4, (3, 0, 87.2), (1.2, 0, 87))
    # group 5: the summit radar, a heavy and everyone in sight of everyone; the last kill rides
    # the bullet camera
    lv.group("Summit Radar", (28, 14, 88), (0, 0, 110), {"ShootOut": True},
             members=[enemy(HV, (-1, 0, 110), (0, 0, 98), name="Heavy"), enemy(TR, (-5, 0, 112), (0, 0, 98)),
                      enemy(TR, (4, 0, 111), (0, 0, 98)), enemy(TR, (0.5, 0, 114), (0, 0, 98)), enemy(SB, (2, 0, 107), (0, 0, 98), name="Shield Bearer"),
                      enemy(MK, (3.1, 5, 122), (0, 0, 98), unreachable=True, name="Radar Marksman")])
    lv.spot(5, (-5, 0, 93.6), (-1.8, 0, 93.4))
    lv.spot(5, (5.5, 0, 96.6), (2.4, 0, 96.4))
    lv.camera_angles = [camera_angle("A0", (-26, 20, 130), (0, 3, 90), delay=0.3),
                        camera_angle("A1", (24, 10, 52), (-6, 2, 68), speed=1.4),
                        camera_angle("A2", (-8, 5, -14), (0, 1, 20), speed=1.6, no_in=True)]
    lv.groups_desc = ["fight", "fight", "fight", "fight", "fight"]
    return lv


LEVELS = [level8, level19, level20, level21, level22, level23]
