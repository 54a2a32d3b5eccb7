"""Helpers for the generators that write interface objects (canvases, panels, labels) as JSON.

Every helper returns plain dicts in the scene format of data/ (objects with components and
children); `dump` writes them with lists of plain values (positions, colours) on one line.
"""
import json

WHITE = "#ffffff"
INK = "#0e1a2b"
PANEL = "#1d3150"
PANEL_DARK = "#13233b"
ACCENT = "#ffc83d"
GOOD = "#3fbf4f"
GOOD_DARK = "#2a8f38"


def rect(x=0, y=0, w=100, h=100, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
         "anchoredPosition": [x, y], "sizeDelta": [w, h]}
    return r


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def span(anchor_min, anchor_max, offset_min, offset_max, pivot=(0.5, 0.5)):
    """A rect stretched between two anchors, inset by offsets (canvas units)."""
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
            "offsetMin": list(offset_min), "offsetMax": list(offset_max)}


# The screens between levels lay out in the safe area of notched phones: the canvas's scaler
# fits its screens into the safe rectangle, and each screen's backdrop spills BLEED units past
# it on every side so it still reaches the screen's edges (wider than any notch or corner).
BLEED = 400
# The smallest safe area the screens between levels are laid out for, in canvas units: a 4:3
# game area less a notch on each side, or a wide one less its notch and the home bar.
MIN_SAFE = (1550, 1030)
# The money counter the HUD keeps in the top right corner of the safe area: the screens' header
# stays left of and below this much of the corner.
MONEY_CORNER = (380, 140)


def require_fit(what, width, height):
    """Stops the generator when a screen's layout is wider or taller than the smallest safe area."""
    if width > MIN_SAFE[0] or height > MIN_SAFE[1]:
        raise SystemExit(f"{what} needs {width:g} x {height:g} canvas units, more than the smallest safe area "
                         f"{MIN_SAFE[0]} x {MIN_SAFE[1]}")


def safe_scaler():
    return {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
            "screenMatchMode": "Expand", "safeArea": True}


def backdrop(color, gradient_color):
    """The full-screen background of a screen laid out in the safe area; it takes the touches
    that miss the screen's controls, so none reaches what lies under the screen."""
    return obj("Backdrop", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                             "sizeDelta": [2 * BLEED, 2 * BLEED]},
                            image(color, shape="Rectangle", gradient=True, gradientColor=gradient_color)])


def obj(name, components, children=None, active=True, position=None, rotation=None, scale=None):
    o = {"name": name}
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    if scale is not None:
        o["scale"] = scale
    o["components"] = components
    if children:
        o["children"] = children
    return o


def image(color, shape="RoundedRectangle", radius=28, **extra):
    i = {"type": "Image", "color": color, "shape": shape}
    if shape == "RoundedRectangle":
        i["cornerRadius"] = radius
    i.update(extra)
    return i


def text(s, size, color=WHITE, align="MiddleCenter", bold=True, **extra):
    t = {"type": "Text", "text": s, "fontSize": size, "bold": bold, "alignment": align, "color": color,
         "bestFit": True, "minSize": 14}
    t.update(extra)
    return t


def label(name, s, x, y, w, h, size, anchor=(0.5, 0.5), **extra):
    return obj(name, [rect(x, y, w, h, anchor=anchor), text(s, size, **extra)])


def dump(value, indent=0):
    """JSON with one member per line, but lists of plain values (positions, colours) on one line."""
    pad, inner = " " * indent, " " * (indent + 1)
    if isinstance(value, dict):
        if not value:
            return "{}"
        return "{\n" + ",\n".join(f"{inner}{json.dumps(k)}: {dump(v, indent + 1)}" for k, v in value.items()) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value)
        return "[\n" + ",\n".join(inner + dump(v, indent + 1) for v in value) + "\n" + pad + "]"
    return json.dumps(value)


# The three screens between levels, in the order their tabs stand: (tab name, caption, icon, the
# menu operation that opens the screen).
TABS = [("Squad Tab", "SQUAD", "Heart", "OpenUnitUpgrades"),
        ("Menu Tab", "MENU", "Play", "OpenMain"),
        ("Rifle Tab", "RIFLE", "Gear", "OpenWeaponUpgrades")]
TAB_W, TAB_H, TAB_GAP = 230, 90, 14
# Where the board's and the squad screen's bars stand: from the top right corner of their frame
# (the safe area), just left of the money counter.
HEADER_Y = -80
HEADER_BAR = (-MONEY_CORNER[0] - (3 * TAB_W + 2 * TAB_GAP) / 2, HEADER_Y)


def header_rect(w, h, x=HEADER_BAR[0], y=HEADER_BAR[1]):
    """A rect of the header row, placed from the frame's top right corner."""
    return rect(x, y, w, h, anchor=(1, 1))


def title(s, size=58):
    """The screen's title in the header row: from the frame's left edge to the bar."""
    right = MONEY_CORNER[0] + 3 * TAB_W + 2 * TAB_GAP + 30
    return obj("Title", [span((0, 1), (1, 1), (40, HEADER_Y - 45), (-right, HEADER_Y + 45), pivot=(0, 0.5)),
                         text(s, size, align="MiddleLeft", shadowColor="#00000080")])


def tab_bar(current, rect_component):
    """The tabs between the screens. The current screen's tab is its highlight "Bg" (which the
    main menu switches) and no button; the others press the menu operation that opens theirs,
    and the game greys them out while the tutorial refuses them."""
    tabs = []
    for k, (name, caption, icon, action) in enumerate(TABS):
        x = (k - 1) * (TAB_W + TAB_GAP)
        body = [obj("Icon", [rect(-TAB_W / 2 + 45, 0, 46, 46), image(ACCENT, shape="Icon", icon=icon,
                                                                      raycastTarget=False)]),
                label("Label", caption, 28, 0, TAB_W - 100, 56, 34)]
        if name == current:
            tabs.append(obj(name, [rect(x, 0, TAB_W, TAB_H)], [
                obj("Bg", [stretch(), image(ACCENT + "38", radius=45, borderWidth=4, borderColor=ACCENT,
                                            raycastTarget=False)])] + body))
        else:
            tabs.append(obj(name, [rect(x, 0, TAB_W, TAB_H),
                                   image("#0b1626e0", radius=45, borderWidth=4, borderColor="#ffffff50"),
                                   {"type": "CanvasGroup"}, {"type": "Button"},
                                   {"type": "MenuButton", "action": action}], body))
    return obj("Tabs", [rect_component], tabs)


def pointing_at(name, bar=HEADER_BAR):
    """Where a tutorial hand (170 units, its fingertip near its top) stands to point at a tab of
    the bar whose middle is `bar` (from the same anchor as the bar)."""
    k = [t[0] for t in TABS].index(name)
    return bar[0] + (k - 1) * (TAB_W + TAB_GAP) + 80, bar[1] - 78
