#!/usr/bin/env python3
"""Builds the sniper rifle's part models from primitives.

Writes, under data/templates/:
  SniperBody0..4        body per level (receiver, barrel, stock, grip, bolt), with the
                        RifleBody animator, the "Bolt" and "Magazine" bones and a "Muzzle" anchor
  SniperZoom0..4        scope per level (origin on the mount rail, looking along +z)
  SniperSuppressor0..4  suppressor per level (origin at the muzzle, reaching along +z)
  SniperMagazine0..4    magazine per level (origin under the receiver, hanging down)
  SniperRig             the first-person rig: GunRig / GunHolder / "Body k", every body carrying
                        "Zoom k", "Suppressor k" and "Magazine k" at its own mount positions

Units are metres; x right, y up, z forward (the barrel points along +z).
Run: python3 tools/make_rifle.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates")
LEVELS = 5

# Body look per level: stock, darker stock, metal, accent, barrel length and radius, style.
BODIES = [
    dict(stock="#8a5530", stock2="#6a3e20", metal="#2f3237", accent="#a7adb3", barrel=0.60, r=0.0125, style="wood"),
    dict(stock="#56633b", stock2="#404a2b", metal="#2a2d31", accent="#8d9a5e", barrel=0.64, r=0.0135, style="polymer"),
    dict(stock="#bfa173", stock2="#9e8257", metal="#3b3832", accent="#ddc9a0", barrel=0.68, r=0.0145, style="tactical"),
    dict(stock="#222529", stock2="#17191c", metal="#3a3e45", accent="#d0392b", barrel=0.72, r=0.0155, style="chassis"),
    dict(stock="#efece4", stock2="#d5cfc2", metal="#c8a02a", accent="#f0cf55", barrel=0.76, r=0.0165, style="legend"),
]
RUBBER = "#1a1a1a"
DARK = "#141518"
LENS = "#3d8fd6"


def part(kind, size, pos, color, rot=(0, 0, 0), segments=None):
    p = {"primitive": kind, "size": [round(v, 4) for v in size], "position": [round(v, 4) for v in pos],
         "color": color}
    if any(rot):
        p["rotation"] = [round(v, 3) for v in rot]
    if segments:
        p["segments"] = segments
    return p


def tube_z(radius, length, z0, color, y=0.0, x=0.0, segments=14):
    """A cylinder along +z starting at z0."""
    return part("cylinder", (2 * radius, length, 2 * radius), (x, y, z0 + length / 2), color, (90, 0, 0), segments)


def renderer(parts):
    return {"type": "MeshRenderer", "castShadows": False, "receiveShadows": False, "parts": parts}


# ---------------------------------------------------------------------------------------------
# Bodies

def body_mounts(k):
    b = BODIES[k]
    return {
        "zoom": [0.0, 0.046, -0.01],
        "suppressor": [0.0, 0.008, round(0.15 + b["barrel"], 4)],
        "magazine": [0.0, -0.04, 0.045],
    }


def make_body(k):
    b = BODIES[k]
    s, s2, m, a, L, r = b["stock"], b["stock2"], b["metal"], b["accent"], b["barrel"], b["r"]
    style = b["style"]
    parts = [
        # receiver and its top rail
        part("box", (0.058, 0.066, 0.30), (0, 0, 0), m),
        part("box", (0.050, 0.012, 0.28), (0, 0.039, -0.01), DARK),
        part("box", (0.060, 0.010, 0.10), (0, -0.036, 0.05), m),
        # barrel with a crown at the muzzle
        tube_z(r, L, 0.15, m, y=0.008),
        tube_z(r * 1.25, 0.03, 0.15 + L - 0.03, DARK, y=0.008),
        tube_z(r * 1.6, 0.05, 0.13, m, y=0.008),
        # trigger guard and trigger
        part("box", (0.012, 0.008, 0.085), (0, -0.075, -0.035), DARK),
        part("box", (0.012, 0.040, 0.008), (0, -0.056, 0.008), DARK),
        part("box", (0.008, 0.026, 0.008), (0, -0.050, -0.030), a, (-12, 0, 0)),
        # pistol grip
        part("box", (0.040, 0.115, 0.055), (0, -0.088, -0.112), s2, (20, 0, 0)),
    ]
    if style == "wood":
        parts += [
            part("box", (0.064, 0.060, 0.36), (0, -0.030, 0.30), s),
            part("box", (0.056, 0.112, 0.30), (0, -0.045, -0.31), s, (-5, 0, 0)),
            part("box", (0.050, 0.028, 0.20), (0, 0.020, -0.30), s2),
            part("box", (0.060, 0.130, 0.026), (0, -0.055, -0.47), RUBBER, (-5, 0, 0)),
            tube_z(r * 1.9, 0.012, 0.46, a, y=0.008),
        ]
    elif style == "polymer":
        parts += [
            part("box", (0.066, 0.058, 0.38), (0, -0.028, 0.31), s),
            part("box", (0.020, 0.010, 0.32), (0.034, -0.028, 0.31), s2),
            part("box", (0.020, 0.010, 0.32), (-0.034, -0.028, 0.31), s2),
            part("box", (0.054, 0.108, 0.30), (0, -0.046, -0.31), s, (-4, 0, 0)),
            part("box", (0.044, 0.040, 0.14), (0, -0.098, -0.27), s, (-14, 0, 0)),
            part("box", (0.060, 0.128, 0.028), (0, -0.058, -0.47), RUBBER, (-4, 0, 0)),
        ]
    elif style == "tactical":
        parts += [
            tube_z(0.034, 0.40, 0.15, s, y=0.004, segments=8),
            part("box", (0.022, 0.012, 0.38), (0, 0.040, 0.34), DARK),
            part("box", (0.014, 0.070, 0.28), (0, 0.006, -0.29), s),
            part("box", (0.014, 0.020, 0.30), (0, -0.084, -0.29), s),
            part("box", (0.050, 0.040, 0.16), (0, 0.020, -0.33), s2),
            part("box", (0.058, 0.140, 0.030), (0, -0.040, -0.45), RUBBER),
            part("box", (0.014, 0.050, 0.012), (0.026, -0.012, 0.46), a),
        ]
    elif style == "chassis":
        parts += [
            tube_z(0.036, 0.44, 0.15, s, y=0.004, segments=6),
            part("box", (0.022, 0.012, 0.42), (0, 0.043, 0.36), DARK),
            part("box", (0.012, 0.012, 0.30), (0.038, 0.004, 0.32), DARK),
            part("box", (0.012, 0.012, 0.30), (-0.038, 0.004, 0.32), DARK),
            part("box", (0.016, 0.066, 0.30), (0, 0.004, -0.30), s),
            part("box", (0.016, 0.018, 0.32), (0, -0.086, -0.30), s),
            part("box", (0.048, 0.046, 0.15), (0, 0.024, -0.34), s2),
            part("box", (0.060, 0.150, 0.034), (0, -0.040, -0.47), RUBBER),
            part("box", (0.070, 0.010, 0.030), (0, 0.002, 0.0), a),
            # folded bipod under the handguard
            part("box", (0.010, 0.010, 0.22), (0.016, -0.040, 0.46), DARK),
            part("box", (0.010, 0.010, 0.22), (-0.016, -0.040, 0.46), DARK),
        ]
    else:  # legend
        parts += [
            tube_z(0.037, 0.46, 0.15, s, y=0.004, segments=8),
            tube_z(0.039, 0.012, 0.20, a, y=0.004, segments=8),
            tube_z(0.039, 0.012, 0.58, a, y=0.004, segments=8),
            part("box", (0.024, 0.012, 0.44), (0, 0.044, 0.37), a),
            part("box", (0.058, 0.118, 0.30), (0, -0.044, -0.31), s, (-4, 0, 0)),
            part("box", (0.060, 0.010, 0.30), (0, 0.016, -0.31), a, (-4, 0, 0)),
            part("box", (0.062, 0.138, 0.030), (0, -0.054, -0.47), a, (-4, 0, 0)),
            part("box", (0.070, 0.010, 0.030), (0, 0.002, 0.0), a),
        ]
    mounts = body_mounts(k)
    return {
        "name": f"SniperBody{k}",
        "components": [{"type": "Animator", "controller": "RifleBody"}, renderer(parts)],
        "children": [
            {"name": "Bolt", "position": [0.030, 0.014, -0.075],
             "components": [renderer([
                 part("cylinder", (0.010, 0.050, 0.010), (0.022, 0, 0), a if style != "wood" else m, (0, 0, 90), 8),
                 part("sphere", (0.022, 0.022, 0.022), (0.050, -0.004, 0), DARK if style != "legend" else a, segments=10),
             ])]},
            {"name": "Magazine", "position": [0, -0.036, 0.045],
             "components": [renderer([part("box", (0.046, 0.010, 0.092), (0, 0, 0), DARK)])]},
            {"name": "Muzzle", "position": mounts["suppressor"]},
        ],
    }


# ---------------------------------------------------------------------------------------------
# Scopes

ZOOMS = [
    dict(tube="#1d1e22", trim="#55595f", r=0.016, length=0.28, bell=0.024),
    dict(tube="#3d4630", trim="#1d1e22", r=0.017, length=0.30, bell=0.027),
    dict(tube="#a88f63", trim="#2a2a2a", r=0.018, length=0.32, bell=0.030),
    dict(tube="#1a1b1e", trim="#d0392b", r=0.019, length=0.34, bell=0.034),
    dict(tube="#eeeae0", trim="#c8a02a", r=0.020, length=0.36, bell=0.037),
]


def make_zoom(k):
    z = ZOOMS[k]
    t, trim, r, L, bell = z["tube"], z["trim"], z["r"], z["length"], z["bell"]
    y = 0.040 + (k * 0.002)
    back = -L / 2
    parts = [
        # rings on the rail
        part("box", (0.030, y - 0.004, 0.022), (0, (y - 0.004) / 2, -0.06), DARK),
        part("box", (0.030, y - 0.004, 0.022), (0, (y - 0.004) / 2, 0.06), DARK),
        tube_z(r * 1.28, 0.026, -0.073, DARK, y=y),
        tube_z(r * 1.28, 0.026, 0.047, DARK, y=y),
        # the tube, the eyepiece at the back, the objective bell at the front
        tube_z(r, L, back, t, y=y),
        tube_z(r * 1.35, 0.07, back - 0.02, t, y=y),
        tube_z(r * 1.45, 0.012, back - 0.025, trim, y=y),
        part("cone", (2 * bell, 0.06, 2 * bell), (0, y, L / 2 - 0.045), t, (-90, 0, 0), 14),
        tube_z(bell, 0.07, L / 2 - 0.02, t, y=y),
        tube_z(bell * 1.04, 0.012, L / 2 + 0.04, trim, y=y),
        tube_z(bell * 0.86, 0.004, L / 2 + 0.049, LENS, y=y),
        # turrets: elevation on top, windage on the right
        part("cylinder", (0.024, 0.026, 0.024), (0, y + r + 0.010, 0.0), trim if k >= 3 else t, segments=12),
        part("cylinder", (0.026, 0.006, 0.026), (0, y + r + 0.024, 0.0), trim, segments=12),
        part("cylinder", (0.022, 0.024, 0.022), (r + 0.010, y, 0.0), t, (0, 0, 90), 12),
    ]
    if k >= 2:  # sunshade over the objective
        parts.append(tube_z(bell * 1.02, 0.06, L / 2 + 0.05, t, y=y))
    if k >= 3:  # parallax knob on the left and a flip cap
        parts.append(part("cylinder", (0.028, 0.02, 0.028), (-r - 0.008, y, 0.0), trim, (0, 0, 90), 12))
        parts.append(part("box", (0.004, 0.05, 0.05), (0, y, back - 0.032), DARK))
    return {"name": f"SniperZoom{k}", "components": [renderer(parts)]}


# ---------------------------------------------------------------------------------------------
# Suppressors and magazines

SUPPRESSORS = [
    dict(color="#2a2c30", trim="#55595f", r=0.019, length=0.08),   # a muzzle brake
    dict(color="#3d4630", trim="#1d1e22", r=0.021, length=0.15),
    dict(color="#a88f63", trim="#2a2a2a", r=0.023, length=0.19),
    dict(color="#1c1d20", trim="#d0392b", r=0.025, length=0.23),
    dict(color="#eeeae0", trim="#c8a02a", r=0.027, length=0.26),
]


def make_suppressor(k):
    s = SUPPRESSORS[k]
    c, trim, r, L = s["color"], s["trim"], s["r"], s["length"]
    parts = [tube_z(r * 0.8, 0.03, -0.01, DARK), tube_z(r, L, 0.01, c, segments=16)]
    if k == 0:  # brake ports
        parts += [part("box", (2.6 * r, 0.008, 0.014), (0, 0, 0.03 + 0.02 * i), DARK) for i in range(2)]
    else:
        rings = 2 + k
        for i in range(rings):
            parts.append(tube_z(r * 1.06, 0.008, 0.02 + (L - 0.03) * i / (rings - 1), trim, segments=16))
    parts.append(tube_z(r * 0.45, 0.004, L + 0.01, "#050505", segments=10))
    return {"name": f"SniperSuppressor{k}", "components": [renderer(parts)]}


MAGAZINES = [
    dict(color="#2a2c30", trim="#55595f", h=0.050),
    dict(color="#3d4630", trim="#1d1e22", h=0.062),
    dict(color="#a88f63", trim="#2a2a2a", h=0.074),
    dict(color="#1c1d20", trim="#d0392b", h=0.086),
    dict(color="#eeeae0", trim="#c8a02a", h=0.100),
]


def make_magazine(k):
    m = MAGAZINES[k]
    h = m["h"]
    parts = [
        part("box", (0.036, h, 0.080), (0, -h / 2, 0), m["color"], (6, 0, 0)),
        part("box", (0.042, 0.012, 0.088), (0, -h - 0.002, -0.004), m["trim"], (6, 0, 0)),
        part("box", (0.038, 0.004, 0.06), (0, -h * 0.4, 0.0), m["trim"], (6, 0, 0)),
    ]
    return {"name": f"SniperMagazine{k}", "components": [renderer(parts)]}


# ---------------------------------------------------------------------------------------------
# The rig

def make_rig():
    bodies = []
    for k in range(LEVELS):
        mounts = body_mounts(k)
        bodies.append({
            "name": f"Body {k}",
            "template": f"SniperBody{k}",
            "children": [
                {"name": f"Zoom {k}", "template": f"SniperZoom{k}", "position": mounts["zoom"]},
                {"name": f"Suppressor {k}", "template": f"SniperSuppressor{k}", "position": mounts["suppressor"]},
                {"name": f"Magazine {k}", "template": f"SniperMagazine{k}", "position": mounts["magazine"]},
            ],
        })
    return {
        "name": "GunRig",
        "children": [{"name": "GunHolder", "position": [0.2, -0.2, 0.52], "rotation": [2, -4, 0],
                      "children": bodies}],
    }


def write(name, tree):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def main():
    for k in range(LEVELS):
        write(f"SniperBody{k}", make_body(k))
        write(f"SniperZoom{k}", make_zoom(k))
        write(f"SniperSuppressor{k}", make_suppressor(k))
        write(f"SniperMagazine{k}", make_magazine(k))
    write("SniperRig", make_rig())


if __name__ == "__main__":
    main()
