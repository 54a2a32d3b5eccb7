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


def tab(name, caption, icon, action, x):
    """A button to the other screen between levels, beside the title."""
    return obj(name, [rect(x, 478, 250, 90), image("#0b1626e0", radius=45, borderWidth=4, borderColor="#ffffff50"),
                      {"type": "Button"}, {"type": "ScreenButton", "action": action}], [
        obj("Icon", [rect(-80, 0, 50, 50), image(ACCENT, shape="Icon", icon=icon, raycastTarget=False)]),
        label("Label", caption, 25, 0, 150, 60, 36),
    ])
