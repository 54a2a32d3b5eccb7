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


def label(name, s, x, y, w, h, size, **extra):
    return obj(name, [rect(x, y, w, h), text(s, size, **extra)])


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
# Where the board's and the squad screen's bars stand in their 1920x1080 frame: right of the
# title, left of the money counter the HUD keeps in the top right corner.
HEADER_BAR = (170, 492)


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
    the bar whose middle is `bar`."""
    k = [t[0] for t in TABS].index(name)
    return bar[0] + (k - 1) * (TAB_W + TAB_GAP) + 80, bar[1] - 78
