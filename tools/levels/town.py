"""The town: streets between houses, a harbour quay, a construction site, a downtown bank (Level1..5).

Lit by the main scene (no look of their own)."""
from .kit import *  # noqa: F401,F403 the building blocks read like a vocabulary here
from .kit import B, M, T, R, H, S


def level1():
    """Main Street: a short street fight through a walled market; one rooftop gunman."""
    # The first win pays for the tutorial that follows it, which keeps the player on its screens
    # until done: card 0's upgrade (150) and two rifle parts (100 + 125), whatever the headshots;
    # the rewards after it keep rising.
    lv = Level(1, "Main Street", 380, 3, unlock="Card Gunner")
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Ground", (0, 0, 40), (120, 160), "#8fb86a"))
    street(lv, -20, 100)
    for i, (z, h, c, roof) in enumerate([(4, 7, "#e9a96b", "gable"), (18, 9, "#8fb3c9", "gable"), (32, 6, "#d98c8c", "flat"),
                                         (58, 8, "#a3c99a", "gable"), (72, 6, "#e8d39a", "flat")]):
        lv.scenery.append(house("House L%d" % i, (-13, 0, z), 9, h, 11, c, roof))
    for i, (z, h, c, roof) in enumerate([(6, 6, "#c9a3d9", "flat"), (20, 8, "#f0c27a", "gable"), (46, 7, "#9fc4b0", "gable"),
                                         (62, 6, "#d9b38c", "flat"), (78, 10, "#b0b8c8", "gable")]):
        lv.scenery.append(house("House R%d" % i, (13, 0, z), 9, h, 11, c, roof))
    lv.scenery += [car("Car 0", (-3, 0, 14), 8, "#c0392b"), car("Car 1", (3.2, 0, 27), -12, "#2e86c1"),
                   car("Car 2", (-2.5, 0, 52), 175, "#27ae60")]
    lv.scenery += [crate("Crate 0", (2.5, 0, 17)), crate("Crate 1", (3.6, 0, 17.6), 0.8, 20), crate("Crate 2", (-3.5, 0, 44))]
    lv.scenery.append(breakable_stack("Market Crates", (6, 0, 45), 15))
    lv.scenery.append(doorway_wall("Market Wall", (0, 0, 38), 16, 3.0, cover=lv.cover, min_group=2))
    lv.scenery += [fence("Fence 0", (-8, 0, 38), (-8, 0, 54)), fence("Fence 1", (8, 0, 38), (8, 0, 54))]
    lv.scenery += [tree("Tree 0", (-7.5, 0, 10)), tree("Tree 1", (7.5, 0, 34)), tree("Tree 2", (-7.5, 0, 66))]
    lv.scenery += [lamp("Lamp 0", (6.7, 0, 2)), lamp("Lamp 1", (-6.7, 0, 24)), lamp("Lamp 2", (6.7, 0, 48))]

    # group 1: two gunmen behind the cars, the squad kneels (ForceCrouch)
    lv.group("Street", (24, 10, 6), (0, 0, 22), {"ForceCrouch": True},
             members=[enemy(B, (-1.5, 0, 24), lv.spawn), enemy(B, (2, 0, 30), lv.spawn)])
    lv.spot(1, (-1.5, 0, 12.2), (-0.5, 0, 10.5))
    lv.spot(1, (2.6, 0, 15.5), (4.6, 0, 15.5))
    # group 2: the market behind the wall, one gunman on the flat roof of House L2 (top at 6)
    lv.group("Market", (24, 11, 30), (0, 0, 48), None,
             members=[enemy(B, (-1, 0, 48), (0, 0, 38)), enemy(B, (3, 0, 52), (0, 0, 38)),
                      enemy(S, (-12, 6, 32), (0, 0, 30), unreachable=True, name="Rooftop Sniper")])
    lv.spot(2, (-3.2, 0, 36.8), (-1.2, 0, 36.6))
    lv.spot(2, (3.5, 0, 42.5), (1.5, 0, 41))
    lv.waypoint((5.5, 0, 26))
    lv.barrel((-4, 0, 49))
    lv.barrel((-5.2, 0, 51.5))
    lv.barrel((0.5, 0, 51.5))
    lv.money_case((4.6, 0, 49.5), 40, 200)
    # the level ends on the market fight: the sniper's shot that drops its last man rides the
    # bullet camera
    lv.camera_angles = [camera_angle("A0", (0, 14, 90), (0, 0, 40), delay=0.3),
                        camera_angle("A1", (-18, 10, 46), (0, 0, 30), speed=1.5),
                        camera_angle("A2", (10, 6, -12), (0, 1, 20), speed=1.5, no_in=True)]
    lv.groups_desc = ["fight", "fight"]
    return lv


def level2():
    """Harbour: a stand-off at the gate, hostages to bring through the container yard."""
    lv = Level(2, "Harbour", 420, 3, preview=PREVIEW_UPGRADES)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Quay", (0, 0, 45), (110, 150), "#a8a49a"))
    lv.scenery.append(obj("Water", (40, -0.6, 45), None, [mesh("box", (40, 0.2, 150), "#3a78a8")]))
    street(lv, -20, 110, width=12)
    colours = ["#2e86c1", "#c0392b", "#27ae60", "#e67e22", "#8e44ad", "#16a085"]
    k = 0
    for z in (14, 30, 46, 62, 78):
        for x in (-10, -13):
            lv.scenery.append(container("Container %d" % k, (x, 0, z), 0, colours[k % 6]))
            k += 1
        if z in (30, 62):  # stacks
            lv.scenery.append(container("Container %d" % k, (-11.5, 2.6, z), 0, colours[(k + 2) % 6]))
            k += 1
    for z in (22, 54, 86):
        lv.scenery.append(container("Container %d" % k, (11, 0, z), 90, colours[(k + 3) % 6]))
        k += 1
    lv.scenery.append(house("Harbour Office", (14, 0, 4), 8, 5, 8, "#d5c4a1", "flat"))
    lv.scenery.append(house("Warehouse", (-16, 0, 96), 14, 9, 16, "#9aa7b0", "gable", "#6c7a89"))
    lv.scenery += [crate("Crate %d" % i, p) for i, p in enumerate([(3, 0, 12), (4.1, 0, 12.5), (-3.5, 0, 40), (2.5, 0, 58), (3.6, 0, 57.5)])]
    lv.scenery += [car("Truck", (-3, 0, 26), 0, "#f1c40f"), car("Car 0", (3.5, 0, 44), 190, "#34495e")]
    lv.scenery.append(doorway_wall("Yard Gate", (0, 0, 50), 18, 3.6, h=3.5, color="#b0a590", cover=lv.cover, min_group=3))
    lv.scenery += [fence("Fence 0", (-9, 0, 50), (-9, 0, 70)), fence("Fence 1", (9, 0, 50), (9, 0, 70))]
    lv.scenery += [lamp("Lamp %d" % i, (7.5, 0, z)) for i, z in enumerate((6, 36, 66))]
    lv.scenery += [gantry_crane("Quay Crane 0", (16, 0, 40)), gantry_crane("Quay Crane 1", (16, 0, 76))]
    lv.scenery += [obj("Bollard %d" % i, (19.6, 0.35, z), None, [mesh("cylinder", (0.5, 0.7, 0.5), "#2c2c2c", 10)]) for i, z in enumerate(range(0, 110, 12))]

    lv.hostage((-1.2, 0, -4.5))
    lv.hostage((1.2, 0, -4.5))
    # group 1: a stand-off at the first containers: they aim, nobody fires until the sniper acts
    lv.group("Stand-off", (26, 10, 4), (0, 0, 20), {"WaitForPlayer": True},
             members=[enemy(B, (-2, 0, 20), lv.spawn), enemy(B, (2.5, 0, 21), lv.spawn)])
    lv.spot(1, (3, 0, 10.8), (5, 0, 10.8))
    # group 2: the truck; one of them goes for the hostages
    lv.group("Truck", (26, 11, 18), (0, 0, 34), None,
             members=[enemy(B, (-1, 0, 33), lv.spawn), enemy(H, (3, 0, 36), lv.spawn, shoot_hostage=True),
                      enemy(B, (-4.5, 0, 38), lv.spawn)])
    lv.spot(2, (-1.5, 0, 24.2), (-0.5, 0, 22.5))
    lv.spot(2, (3.2, 0, 13.8), (5.2, 0, 13.8))
    # group 3: the yard behind the gate, a gunman on the container stack (top at 5.2); everyone
    # sees everyone (ShootOut)
    lv.group("Yard", (28, 12, 40), (0, 0, 62), {"ShootOut": True},
             members=[enemy(B, (-1, 0, 62), (0, 0, 50)), enemy(B, (3, 0, 66), (0, 0, 50)),
                      enemy(S, (-11.5, 5.2, 62), (0, 0, 50), unreachable=True, name="Stack Gunman")],
             spline=[(26, 11, 18), (32, 14, 26), (30, 13, 34)])
    lv.spot(3, (-3.5, 0, 38.8), (-1.5, 0, 38.6))
    lv.spot(3, (3.5, 0, 42), (1.5, 0, 42.5))
    lv.waypoint((6, 0, 30), 2)
    lv.barrel((-3.5, 0, 66))
    lv.barrel((-4.5, 0, 69))
    lv.barrel((0.8, 0, 64.8))
    lv.money_case((2.5, 0, 59.2), 60, 180)
    lv.walk("Boats", (24, 9, 64), (0, 0, 74), [(-3 + i * 1.5, 0, 74 + (i % 2)) for i in range(WALK_POINTS)])
    lv.groups_desc = ["fight", "fight", "fight", "walk"]
    return lv


def level3():
    """Rooftop Standoff: one kidnapper with a hostage; the level is one bullet-camera shot."""
    lv = Level(3, "Rooftop Standoff", 480, 3, unlock="Card Bruiser")
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Ground", (0, 0, 40), (110, 140), "#8fb86a"))
    street(lv, -20, 90)
    for i, (z, h, c, roof) in enumerate([(6, 8, "#e3b58c", "gable"), (20, 12, "#9bb0c8", "flat"), (36, 10, "#c9a3a3", "flat"),
                                         (52, 14, "#b7c9a3", "flat")]):
        lv.scenery.append(house("Block L%d" % i, (-13, 0, z), 10, h, 12, c, roof))
    for i, (z, h, c, roof) in enumerate([(8, 7, "#f0d29a", "gable"), (24, 9, "#a3c4c9", "flat"), (40, 12, "#d4b2d9", "flat"),
                                         (58, 8, "#e0c0a0", "gable")]):
        lv.scenery.append(house("Block R%d" % i, (13, 0, z), 10, h, 12, c, roof))
    lv.scenery += [car("Car 0", (-3, 0, 16), 5, "#16a085"), car("Car 1", (3, 0, 30), 180, "#d35400")]
    lv.scenery += [crate("Crate 0", (-3, 0, 30)), crate("Crate 1", (3, 0, 12))]
    lv.scenery.append(doorway_wall("Courtyard Wall", (0, 0, 46), 16, 3.0, cover=lv.cover, min_group=1))
    lv.scenery += [tree("Tree %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-7.5, 12), (7.5, 34), (-7.5, 60)])]
    lv.scenery += [water_tower("Water Tower 0", (-15, 12, 18)), water_tower("Water Tower 1", (15, 9, 26))]
    lv.scenery += [obj("Antenna %d" % i, (x, y + 1.5, z), None, [mesh("cylinder", (0.08, 3, 0.08), "#7f8c8d", 6)]) for i, (x, y, z) in enumerate([(-10, 14, 54), (12, 12, 42), (-11, 12, 22)])]
    lv.scenery += [lamp("Lamp %d" % i, (6.7, 0, z)) for i, z in enumerate((2, 22, 44))]
    lv.hostage((0, 0, -4.5))
    # the kidnapper stands on the flat roof of Block L2 (top at 10); he aims and waits
    lv.group("Kidnapper", (22, 14, 20), (-12, 10, 36), {"WaitForPlayer": True},
             members=[enemy(S, (-12, 10, 36), (0, 0, 0), unreachable=True, shoot_hostage=True, name="Kidnapper")])
    lv.spot(1, (-3, 0, 13.5), (-5, 0, 13.5))
    lv.money_case((-14.5, 10, 38.5), 80, 90)
    lv.walk("Safe", (20, 10, 30), (0, 0, 50), [(-3 + i * 1.5, 0, 50 + (i % 2)) for i in range(WALK_POINTS)])
    lv.data["ForceBulletTime"] = True
    lv.groups_desc = ["fight", "walk"]
    return lv


def level4():
    """Construction Site: clear the yard, ride the site elevator up to the deck and fight there."""
    lv = Level(4, "Construction Site", 560, 4, unlock="Card Guardian")
    lv.spawn = (0, 0, -2)
    deck_y = 8.0
    lv.scenery.append(ground("Ground", (0, 0, 45), (120, 160), "#c2a878"))
    street(lv, -20, 30)
    lv.scenery += [house("Site Office", (-13, 0, 6), 8, 4, 7, "#e8e0cc", "flat"), house("Block R0", (14, 0, 10), 10, 9, 14, "#9bb0c8", "gable")]
    # the deck: a slab on pillars; its top is the upper floor
    # the deck (z 42..86) has a shaft for the elevator at z 45.4..50.6
    for name, (x0, x1, z0, z1) in [("Deck Left", (-15, -2.6, 42, 86)), ("Deck Right", (2.6, 15, 42, 86)),
                                   ("Deck Back", (-2.6, 2.6, 50.6, 86)), ("Deck Front", (-2.6, 2.6, 42, 45.4))]:
        lv.scenery.append(ground(name, ((x0 + x1) / 2, deck_y, (z0 + z1) / 2), (x1 - x0, z1 - z0), "#a6a6a6"))
    for i, (x, z) in enumerate([(-14, 43), (14, 43), (-14, 85), (14, 85), (0, 85), (-6, 43), (6, 43)]):
        lv.scenery.append(block("Pillar %d" % i, (x, 0, z), (0.8, deck_y - 0.4, 0.8), "#8c8c8c"))
    for i, (x, z) in enumerate([(-10, 60), (6, 64), (-4, 74)]):
        lv.scenery.append(crate("Deck Crate %d" % i, (x, deck_y, z), 1.3))
    lv.scenery.append(block("Deck Rail", (0, deck_y, 85.6), (30, 1.1, 0.2), "#f1c40f"))
    lv.scenery += [block("Sand %d" % i, p, (2.5, 1.0, 2.0), "#d9c08c") for i, p in enumerate([(-4, 0, 22), (4, 0, 26)])]
    lv.scenery += [crate("Crate %d" % i, p) for i, p in enumerate([(3, 0, 12), (-3.5, 0, 16)])]
    lv.scenery += [car("Digger", (-4, 0, 33), 30, "#f39c12"), car("Van", (5, 0, 35), 170, "#ecf0f1")]
    lv.scenery.append(doorway_wall("Site Fence", (0, 0, 6.5), 24, 3.5, h=2.4, color="#7f8c8d", cover=lv.cover, min_group=1))
    lv.scenery.append(block("Crane Mast", (20, 0, 80), (1.2, 22, 1.2), "#f1c40f"))
    lv.scenery.append(block("Crane Jib", (12, 22.1, 80), (24, 0.8, 1.4), "#f1c40f"))
    lv.scenery += [pipes("Pipes 0", (-6, 0, 14), 10), pipes("Pipes 1", (7, 0, 18), -5)]
    lv.scenery += [cone("Cone %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-1.5, 4.5), (1.5, 4.5), (-2, 30), (2, 31), (-4, 39), (4, 39)])]
    lv.scenery += [house("Site Cabin", (-12, deck_y, 70), 4, 2.6, 6, "#f3f1e7", "flat", "#c0392b", windows=False)]
    lv.scenery += [pipes("Deck Pipes", (9, deck_y, 70), 0, "#8c6d46")]
    elevator_at = (0, 0, 48)
    # group 1: the yard in front of the deck
    lv.group("Yard", (26, 10, 14), (0, 0, 24), None,
             members=[enemy(B, (-2, 0, 22), lv.spawn), enemy(M, (3, 0, 24), lv.spawn),
                      enemy(T, (-5, 0, 27), lv.spawn)])
    lv.spot(1, (-3.8, 0, 14.5), (-5.8, 0, 14.5))
    lv.spot(1, (3, 0, 10.7), (5, 0, 10.7))
    lv.barrel((5.5, 0, 25))
    lv.barrel((6.5, 0, 28.5))
    # group 2: walk into the elevator (the elevator advances the group itself)
    has_elevator = have("Elevator")
    if has_elevator:
        lv.walk("Elevator", (26, 10, 14), (0, 0, 48), [(elevator_at[0] - 0.9 + (i % 3) * 0.9, 0, elevator_at[2] - 0.6 + (i // 3) * 1.1)
                                                        for i in range(WALK_POINTS)], {"TriggerElevator": True})
        lv.props.append({"template": "Elevator", "name": "Elevator", "position": r3(elevator_at), "rotation": [0, 180, 0],
                         "overrides": {"Elevator": {"HeightGain": deck_y}}})
        lv.data["Evelators"] = ["Props/Elevator"]
    # group 3: the deck
    lv.group("Deck", (28, 16, 54), (0, deck_y, 72), None,
             members=[enemy(M, (-2, deck_y, 70), (0, deck_y, 52)), enemy(M, (5, deck_y, 74), (0, deck_y, 52)),
                      enemy(R, (-9, deck_y, 78), (0, deck_y, 52)), enemy(T, (8, deck_y, 79), (0, deck_y, 52)),
                      enemy(S, (10, 22.9, 80), (0, deck_y, 52), unreachable=True, name="Crane Gunman")])
    lv.spot(3, (-4, deck_y, 58.5), (-6, deck_y, 58.5))
    lv.spot(3, (6, deck_y, 62.5), (8, deck_y, 62.5))
    lv.money_case((-12, deck_y, 82), 90, 140)
    # group 4: the far end of the deck, everyone in sight of everyone
    lv.group("Far Deck", (28, 17, 66), (0, deck_y, 82), {"ShootOut": True},
             members=[enemy(M, (-3, deck_y, 82), (0, deck_y, 60)), enemy(R, (3, deck_y, 83), (0, deck_y, 60))])
    lv.barrel((1, deck_y, 81))
    lv.barrel((-1.5, deck_y, 84))
    lv.walk("Deck End", (26, 15, 68), (0, deck_y, 78), [(-3 + i * 1.5, deck_y, 78 + (i % 2)) for i in range(WALK_POINTS)])
    lv.camera_angles = [camera_angle("A0", (-20, 22, 100), (0, deck_y, 65), delay=0.4),
                        camera_angle("A1", (-22, 6, 20), (0, 0, 34), speed=1.4),
                        camera_angle("A2", (8, 5, -14), (0, 1, 20), speed=1.6, no_in=True)]
    lv.groups_desc = ["fight", "walk", "fight", "fight", "walk"] if has_elevator else ["fight", "fight", "fight", "walk"]
    return lv


def level5():
    """Downtown Bank: the longest fight, a barricade, a hostage-taker and a shoot-out on the plaza."""
    lv = Level(5, "Downtown Bank", 680, 4, preview=PREVIEW_UPGRADES)
    lv.spawn = (0, 0, -2)
    lv.scenery.append(ground("Ground", (0, 0, 55), (130, 180), "#9da59a"))
    street(lv, -20, 120, width=12)
    for i, (z, h, c, roof) in enumerate([(6, 14, "#a9b7c6", "flat"), (22, 18, "#c6b7a9", "flat"), (40, 12, "#b7c6a9", "flat"),
                                         (58, 16, "#d0c0d8", "flat"), (76, 20, "#c0c8d0", "flat")]):
        lv.scenery.append(house("Tower L%d" % i, (-15, 0, z), 12, h, 14, c, roof))
    for i, (z, h, c, roof) in enumerate([(8, 10, "#e0c8a0", "flat"), (26, 15, "#a0c8e0", "flat"), (44, 9, "#e0a0a0", "gable"),
                                         (62, 13, "#b0d0b0", "flat")]):
        lv.scenery.append(house("Tower R%d" % i, (15, 0, z), 12, h, 14, c, roof))
    lv.scenery.append(house("Bank", (0, 0, 100), 22, 10, 14, "#e6dcc3", "flat", "#b8a98a"))
    for i in range(5):
        lv.scenery.append(block("Column %d" % i, (-8 + i * 4, 0, 92.4), (1.0, 8, 1.0), "#f2ede0"))
    lv.scenery += [car("Car %d" % i, p, yaw, col) for i, (p, yaw, col) in enumerate([((-3.5, 0, 14), 10, "#2c3e50"), ((3.5, 0, 20), -8, "#c0392b"),
                                                                                   ((-4, 0, 47), 95, "#7f8c8d"), ((4, 0, 49), 80, "#f1c40f"),
                                                                                   ((0, 0, 72), 0, "#3498db")])]
    # the barricade across the street: sandbags with a doorway
    lv.scenery.append(doorway_wall("Barricade", (0, 0, 34), 20, 3.0, h=0.9, color="#c8b48a", cover=lv.cover, min_group=2))
    lv.scenery += [crate("Crate %d" % i, p) for i, p in enumerate([(-2.5, 0, 58), (3, 0, 61), (-5, 0, 84), (5, 0, 86)])]
    lv.scenery += [tree("Tree %d" % i, (x, 0, z)) for i, (x, z) in enumerate([(-7.5, 30), (7.5, 56), (-7.5, 70), (7.5, 80)])]
    lv.scenery += [lamp("Lamp %d" % i, (7.6, 0, z)) for i, z in enumerate((4, 28, 52, 76))]
    lv.hostage((0, 0, -5))

    lv.group("Avenue", (28, 12, 6), (0, 0, 26), None,
             members=[enemy(M, (-2, 0, 26), lv.spawn), enemy(M, (3, 0, 29), lv.spawn),
                      enemy(B, (-5, 0, 31), lv.spawn),
                      enemy(S, (-15, 12, 40), lv.spawn, unreachable=True, name="Rooftop Gunman")])
    lv.spot(1, (-3.5, 0, 11.5), (-5.5, 0, 11.5))
    lv.spot(1, (3.5, 0, 17.5), (5.5, 0, 17.5))
    lv.group("Barricade", (30, 13, 24), (0, 0, 40), {"ForceCrouch": True},
             members=[enemy(M, (-3, 0, 38), (0, 0, 30)), enemy(R, (2, 0, 40), (0, 0, 30)),
                      enemy(M, (5, 0, 42), (0, 0, 30)), enemy(T, (-6, 0, 44), (0, 0, 30))])
    lv.spot(2, (-3, 0, 32.8), (-1.2, 0, 32.6))
    lv.spot(2, (3, 0, 32.8), (1.2, 0, 32.6))
    lv.barrel((-4, 0, 40))
    lv.barrel((-5.5, 0, 42.5))
    lv.barrel((-2, 0, 44.5))
    lv.group("Hostage-taker", (30, 14, 40), (0, 0, 62), {"WaitForPlayer": True},
             members=[enemy(H, (-1, 0, 63), (0, 0, 40), shoot_hostage=True, name="Hostage-taker"),
                      enemy(M, (4, 0, 64), (0, 0, 40))],
             spline=[(30, 13, 24), (36, 18, 30), (34, 16, 36)])
    lv.spot(3, (-0.9, 0, 45.6), (0.5, 0, 44.5))
    lv.money_case((3.5, 0, 59.5), 100, 160)
    lv.group("Plaza", (30, 15, 62), (0, 0, 86), {"ShootOut": True},
             members=[enemy(R, (-4, 0, 86), (0, 0, 60)), enemy(R, (4, 0, 87), (0, 0, 60)),
                      enemy(M, (0, 0, 90), (0, 0, 60)), enemy(S, (6, 10, 99), (0, 0, 60), unreachable=True, name="Bank Roof Gunman")])
    lv.spot(4, (-2.5, 0, 70.5), (-4.5, 0, 70.5))
    lv.spot(4, (2.5, 0, 70.5), (4.5, 0, 70.5))
    lv.waypoint((6, 0, 66), 4)
    lv.barrel((-5, 0, 82.5))
    lv.barrel((-3, 0, 80))
    lv.money_case((-8, 0, 88), 120, 120)
    # the finale ends on the plaza shoot-out: its last kill rides the bullet camera
    lv.groups_desc = ["fight", "fight", "fight", "fight"]
    return lv


LEVELS = [level1, level2, level3, level4, level5]
LEVELS = [level1, level2, level3, level4, level5]
