#!/usr/bin/env python3
"""Builds the squad card screen and the unit card panel.

Writes data/templates/SquadScreen.json: a canvas drawn by the main camera (camera space, plane
distance 1) holding
  Unit Upgrades   the squad card screen (inactive until opened)
    Backdrop      the background, reaching past the safe area to the screen's edges
    Frame         the safe area: the header and the squad hang from its top, the card list
                  stands on its bottom
      Squad       the squad area: one slot per shown squad slot, each with the card standing in it
      Card List   the cards of every unit, side by side in a list that scrolls when it outgrows
                  the screen; each card with its unit's picture, level, lock and buy button
      Tabs        the bar to the main menu and the merge board (the main menu's operations),
                  the tutorial overlays and hands of the screen's stages
  Unit Card Panel the panel that slides up over the screen for one card: the unit turning in its
                  frame, what the next upgrade changes, the price and the buy button

The card pictures are drawn from each unit's preview model by the game (the card's Icon names
that model's template). The number of cards and their order follow data/assets/unit_cards.json.
Run: python3 tools/make_squad.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_json import (ACCENT, BLEED, GOOD, GOOD_DARK, INK, MONEY_CORNER, PANEL, PANEL_DARK, WHITE,  # noqa: E402
                     backdrop, dump, image, label, obj, TAB_GAP, TAB_H, TAB_W, header_rect, pointing_at, rect,
                     require_fit, safe_scaler, stretch, tab_bar, text, title)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "templates", "SquadScreen.json")
with open(os.path.join(ROOT, "data", "assets", "unit_cards.json")) as f:
    CARDS = json.load(f)

SCREEN = "Unit Upgrades"
PANEL_OBJ = "Unit Card Panel"
SLOTS = len(CARDS)           # shown squad slots: one per card, no card can stand in two
SLOT_W, SLOT_H, SLOT_GAP = 240, 280, 36
CARD_W, CARD_H, CARD_GAP = 290, 330, 34
# The squad hangs from the top of the safe area under the header and the money counter; the card
# list stands on its bottom, the hint between them.
SQUAD_H = SLOT_H + 76
LIST_H = CARD_H + 110
LIST_BOTTOM = 10
# Where the card panel's middle rests open and hidden, from the middle of the safe area: hidden
# is below the bottom of the tallest canvas (a 4:3 game area, 1440 units).
PANEL_OPEN_Y, PANEL_HIDDEN_Y = -40, -1500
CARD_ROTATION = [8, 150, 0]  # the unit a little turned, as on a trading card
MUTED = "#a9bfdc"
LOCKED = "#6d7f99"


def card_face(model, name, size):
    """Icon, name and level badge of one card (list card or slot card)."""
    w, h = size
    return [
        # The picture takes the card down to its name: a standing unit needs the height.
        obj("Picture Frame", [rect(0, 28, w - 36, h - 93), image("#0b1626", radius=22, gradient=True,
                                                                 gradientColor="#22406a", raycastTarget=False)]),
        obj("Icon", [rect(0, 28, w - 46, h - 103), {"type": "ModelPreview", "model": model,
                                                    "rotation": CARD_ROTATION, "padding": 0.04,
                                                    "raycastTarget": False}, {"type": "DressedPreview"}]),
        obj("Name", [rect(0, -h / 2 + 42, w - 30, 48), text(name, 36, shadowColor="#00000080")]),
        obj("Level BG", [rect(-w / 2 + 42, h / 2 - 42, 62, 62),
                       image(ACCENT, shape="Circle", borderWidth=3, borderColor="#00000040", raycastTarget=False)],
            [label("Level", "1", 0, 0, 56, 56, 32, color=INK)]),
    ]


def slot(s):
    x = (s - (SLOTS - 1) / 2) * (SLOT_W + SLOT_GAP)
    return obj(f"Slot {s}", [rect(round(x), -18, SLOT_W, SLOT_H),
                             image("#0000004a", radius=30, borderWidth=4, borderColor="#ffffff2a",
                                   raycastTarget=False)], [
        obj("Plus", [rect(0, 10, 90, 90), image("#ffffff30", shape="Icon", icon="Plus", raycastTarget=False)]),
        obj("Card", [rect(0, 0, SLOT_W, SLOT_H), {"type": "CanvasGroup"},
                     image(PANEL, radius=30, gradient=True, gradientColor=PANEL_DARK, borderWidth=4,
                           borderColor="#ffffff40", shadowColor="#00000080"),
                     {"type": "UnitUpgradeCard", "BottomCard": True, "CardIndex": s}],
            card_face(CARDS[0]["Icon"], "", (SLOT_W, SLOT_H))),
        obj("Lock", [rect(0, 0, SLOT_W, SLOT_H), image("#0b1626d8", radius=30, raycastTarget=False)], [
            obj("Icon", [rect(0, 20, 110, 110), image(LOCKED, shape="Icon", icon="Lock", raycastTarget=False)]),
            label("Text", "LOCKED", 0, -70, SLOT_W - 40, 50, 34, color=LOCKED),
        ], active=False),
    ])


def list_card(i):
    card = CARDS[i]
    face = card_face(card["Icon"], card["Name"], (CARD_W, CARD_H))
    button = obj("Buy Button", [rect(0, -CARD_H / 2 - 52, CARD_W - 30, 84),
                                image(GOOD, radius=30, gradient=True, gradientColor=GOOD_DARK, borderWidth=4,
                                      borderColor="#ffffff55", shadowColor="#00000080"),
                                {"type": "Button", "transition": "ColorTint"}], [
        # The action over the price, each on its own half of the button.
        label("Action", "BUY", 0, 19, CARD_W - 60, 34, 28, shadowColor="#00000060"),
        obj("Price", [rect(0, -19, CARD_W - 60, 34)], [
            obj("Coin", [rect(-56, 0, 34, 34), image("#ffd23f", shape="Icon", icon="Coin", raycastTarget=False)]),
            label("Amount", str(card["Price"]), 36, 0, 140, 34, 28, align="MiddleLeft", outlineWidth=3),
        ]),
    ])
    # Drawn at full strength over the dimmed card, so a locked card reads as locked.
    lock = obj("Lock", [rect(0, 0, CARD_W, CARD_H), {"type": "CanvasGroup", "ignoreParentGroups": True}], [
        obj("Icon", [rect(0, 60, 120, 120), image(LOCKED, shape="Icon", icon="Lock", raycastTarget=False,
                                                  shadowColor="#000000a0")]),
        label("Text", "WIN LEVELS TO UNLOCK", 0, -35, CARD_W - 40, 40, 26, color=MUTED),
    ], active=False)
    return obj(f"Card {i}", [rect(0, 0, CARD_W, CARD_H + 100), {"type": "CanvasGroup"},
                             {"type": "LayoutElement", "preferredWidth": CARD_W, "preferredHeight": CARD_H + 100}], [
        # Its group lets the card out of the list's mask while a finger carries it.
        obj("Drag", [rect(0, 50, CARD_W, CARD_H), {"type": "CanvasGroup"},
                     image(PANEL, radius=30, gradient=True, gradientColor=PANEL_DARK, borderWidth=4,
                           borderColor="#ffffff40", shadowColor="#00000080"),
                     {"type": "UnitUpgradeCard", "BottomCard": False, "CardIndex": i}], face + [lock, button]),
    ])


def screen():
    n = len(CARDS)
    list_w = min(1760, n * CARD_W + (n - 1) * CARD_GAP + 80)
    cards = [f"{SCREEN}/Frame/Card List/Viewport/Content/Card {i}" for i in range(n)]
    slots = [f"{SCREEN}/Frame/Squad/Slots/Slot {s}" for s in range(SLOTS)]
    comp = {"type": "UnitUpgradeScreen",
            "CardGroups": cards,
            "Cards": [c + "/Drag" for c in cards],
            "Cards2": [s + "/Card" for s in slots],
            "CardImages": [c + "/Drag/Icon" for c in cards],
            "CardTexts": [c + "/Drag/Name" for c in cards],
            "CardLevels": [c + "/Drag/Level BG/Level" for c in cards],
            "CardPrices": [c + "/Drag/Buy Button/Price/Amount" for c in cards],
            "CardAction": [c + "/Drag/Buy Button/Action" for c in cards],
            "Locks": [c + "/Drag/Lock" for c in cards],
            "Buttons": [c + "/Drag/Buy Button" for c in cards],
            "Levels": [c + "/Drag/Level BG" for c in cards],
            "CardGroups2": [s + "/Card" for s in slots],
            "CardImages2": [s + "/Card/Icon" for s in slots],
            "CardTexts2": [s + "/Card/Name" for s in slots],
            "CardLevels2": [s + "/Card/Level BG/Level" for s in slots],
            "Locks2": [s + "/Lock" for s in slots],
            "Main": f"{SCREEN}/Frame/Squad",
            "TutorialBlack1": f"{SCREEN}/Frame/Tutorial Black 1", "TutorialHand1": f"{SCREEN}/Frame/Tutorial Hand 1",
            "TutorialBlack2": f"{SCREEN}/Frame/Tutorial Black 2", "TutorialHand2": f"{SCREEN}/Frame/Tutorial Hand 2",
            "TutorialBlack3": f"{SCREEN}/Frame/Tutorial Black 3", "TutorialHand3": f"{SCREEN}/Frame/Tutorial Hand 3"}
    squad = obj("Squad", [rect(0, -MONEY_CORNER[1] - SQUAD_H / 2, SLOTS * (SLOT_W + SLOT_GAP) + 60, SQUAD_H,
                               anchor=(0.5, 1)),
                          image("#00000030", radius=44, borderWidth=4, borderColor="#ffffff18", raycastTarget=False)], [
        label("Caption", "YOUR SQUAD", 0, SQUAD_H / 2 - 26, 600, 40, 28, color=MUTED),
        obj("Slots", [stretch()], [slot(s) for s in range(SLOTS)]),
    ])
    card_list = obj("Card List", [rect(0, LIST_BOTTOM + LIST_H / 2, list_w, LIST_H, anchor=(0.5, 0)),
                                  image("#00000001", shape="Rectangle"),
                                  {"type": "ScrollRect", "content": f"{SCREEN}/Frame/Card List/Viewport/Content",
                                   "viewport": f"{SCREEN}/Frame/Card List/Viewport", "horizontal": True,
                                   "vertical": False, "movementType": "Elastic"}], [
        obj("Viewport", [stretch(), {"type": "RectMask2D"}], [
            obj("Content", [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                             "pivot": [0, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [list_w, CARD_H + 100]},
                            {"type": "HorizontalLayoutGroup", "spacing": CARD_GAP,
                             "padding": {"left": 40, "right": 40, "top": 0, "bottom": 0},
                             "childAlignment": "MiddleLeft", "childControlWidth": False, "childControlHeight": False,
                             "childForceExpandWidth": False, "childForceExpandHeight": False},
                            {"type": "ContentSizeFitter", "horizontalFit": "PreferredSize"}],
                [list_card(i) for i in range(n)]),
        ]),
    ])
    dim = lambda name: obj(name, [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],  # noqa: E731
                                   "sizeDelta": [2400, 2400]}, image("#000000b0", shape="Rectangle")],
                           active=False, position=[0, 0, -320])
    hand = lambda name, x, y, anchor: obj(name, [rect(x, y, 170, 170, anchor=anchor, pivot=(0.5, 0.72)),  # noqa: E731
                                         image(WHITE, shape="Icon", icon="Hand", raycastTarget=False,
                                               shadowColor="#000000a0", shadowOffset=[6, -8]),
                                         {"type": "FloatingHandStatic"}], active=False)
    first = -(n - 1) / 2 * (CARD_W + CARD_GAP)
    # The buy buttons' middle, from the bottom of the safe area.
    button_y = LIST_BOTTOM + LIST_H / 2 + 50 - CARD_H / 2 - 52
    # The hands point at card 0's buy button (stage 1), the way to the merge board (stage 2) and
    # card 1's buy button (the second unit).
    frame = obj("Frame", [stretch()], [
        title("SQUAD"),
        label("Hint", "Drag a card into the squad, or out of it; tap a card to see the unit", 0,
              LIST_BOTTOM + LIST_H + 30, 900, 40, 26, color=MUTED, bold=False, anchor=(0.5, 0)),
        squad,
        dim("Tutorial Black 1"),
        dim("Tutorial Black 3"),
        card_list,
        dim("Tutorial Black 2"),
        tab_bar("Squad Tab", header_rect(3 * TAB_W + 2 * TAB_GAP, TAB_H)),
        hand("Tutorial Hand 1", round(first) + 90, round(button_y), (0.5, 0)),
        hand("Tutorial Hand 2", *pointing_at("Rifle Tab"), (1, 1)),
        hand("Tutorial Hand 3", round(first + CARD_W + CARD_GAP) + 90, round(button_y), (0.5, 0)),
    ])
    return obj(SCREEN, [stretch(), comp], [backdrop("#0c1728", "#050b14"), frame], active=False)


def panel():
    p = PANEL_OBJ
    previews = [obj(f"Preview {k}", [rect(0, 0, 560, 640), {"type": "ModelPreview", "model": c["Icon"],
                                                            "rotation": [6, 160, 0], "spin": 40, "padding": 0.04,
                                                            "raycastTarget": False}, {"type": "DressedPreview"}],
                    active=False)
                for k, c in enumerate(sorted(CARDS, key=lambda c: c["PreviewIndex"]))]
    stat = lambda name, caption, y: obj(name, [rect(250, y, 620, 90), image("#0b1626b0", radius=26,  # noqa: E731
                                                                            raycastTarget=False)], [
        label("Caption", caption, -190, 0, 220, 60, 30, color=MUTED, align="MiddleLeft"),
        label("Old", "0", 20, 0, 150, 60, 40),
        obj("Arrow", [rect(130, 0, 44, 44), image(ACCENT, shape="Icon", icon="Arrow", raycastTarget=False)]),
        label("New", "0", 230, 0, 150, 60, 40, color="#7dff8a"),
    ])
    comp = {"type": "UnitCardInfoPanel",
            "Previews": [f"{p}/Panel/Preview Parent/Preview {k}" for k in range(len(CARDS))],
            "PreviewParent": f"{p}/Panel/Preview Parent", "Panel": f"{p}/Panel", "Icon": f"{p}/Panel/Icon",
            "BG": f"{p}/BG", "Name": f"{p}/Panel/Name", "Description": f"{p}/Panel/Description",
            "Level": f"{p}/Panel/Level", "DamageOld": f"{p}/Panel/Damage/Old", "DamageNew": f"{p}/Panel/Damage/New",
            "HPOld": f"{p}/Panel/HP/Old", "HPNew": f"{p}/Panel/HP/New", "Action": f"{p}/Panel/Button/Action",
            "Price": f"{p}/Panel/Button/Price/Amount", "Button": f"{p}/Panel/Button",
            "CloseButton": f"{p}/Panel/Close", "openY": PANEL_OPEN_Y, "hiddenY": PANEL_HIDDEN_Y}
    return obj(p, [stretch(), comp], [
        obj("BG", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                    "sizeDelta": [2 * BLEED, 2 * BLEED]}, image("#050b14", shape="Rectangle")]),
        # It slides up from below the screen to the middle of the safe area, a little low so its
        # close button stays clear of the money counter.
        obj("Panel", [rect(0, PANEL_HIDDEN_Y, 1500, 720),
                      image(PANEL, radius=50, gradient=True, gradientColor=PANEL_DARK, borderWidth=5,
                            borderColor="#ffffff30", shadowColor="#000000a0")], [
            obj("Preview Parent", [rect(-340, 0, 480, 600)], previews),
            obj("Icon Frame", [rect(-640, 240, 150, 190), image("#0b1626", radius=20, gradient=True,
                                                                gradientColor="#22406a", borderWidth=3,
                                                                borderColor="#ffffff30", raycastTarget=False)]),
            obj("Icon", [rect(-640, 240, 140, 180), {"type": "ModelPreview", "model": CARDS[0]["Icon"],
                                                     "rotation": CARD_ROTATION, "padding": 0.06,
                                                     "raycastTarget": False}, {"type": "DressedPreview"}]),
            label("Name", CARDS[0]["Name"], 250, 270, 620, 80, 64),
            label("Level", "LVL.1", 250, 200, 620, 50, 36, color=ACCENT),
            obj("Description", [rect(250, 110, 620, 120), text(CARDS[0].get("Description", ""), 28, color=MUTED,
                                                               bold=False, wrap=True)]),
            stat("Damage", "DPS", -20),
            stat("HP", "HEALTH", -120),
            obj("Button", [rect(250, -250, 230, 70), image(GOOD, radius=20, gradient=True, gradientColor=GOOD_DARK,
                                                           borderWidth=2, borderColor="#ffffff55",
                                                           shadowColor="#00000080"),
                           {"type": "Button", "transition": "ColorTint"}], [
                label("Action", "UPGRADE", 0, 12, 210, 32, 24),
                obj("Price", [rect(0, -15, 210, 28)], [
                    obj("Coin", [rect(-40, 0, 24, 24), image("#ffd23f", shape="Icon", icon="Coin",
                                                             raycastTarget=False)]),
                    label("Amount", "0", 25, 0, 110, 28, 22, align="MiddleLeft", outlineWidth=2),
                ]),
            ], scale=[2, 2, 2]),
            obj("Close", [rect(690, 300, 100, 100), image("#0b1626e0", shape="Circle", borderWidth=4,
                                                          borderColor="#ffffff50"), {"type": "Button"}], [
                obj("Cross", [rect(0, 0, 50, 50), image(WHITE, shape="Icon", icon="Cross", raycastTarget=False)]),
            ]),
        ]),
    ], active=False)


def main():
    n = len(CARDS)
    require_fit("the squad screen", max(SLOTS * (SLOT_W + SLOT_GAP) + 60, min(1760, n * CARD_W + (n - 1) * CARD_GAP + 80)),
                MONEY_CORNER[1] + SQUAD_H + 80 + LIST_H + LIST_BOTTOM)
    tree = obj("SquadScreen", [{"type": "RectTransform"},
                               {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "planeDistance": 1,
                                "sortOrder": 6},
                               safe_scaler()],
               [screen(), panel()])
    with open(OUT, "w") as f:
        f.write(dump(tree) + "\n")


if __name__ == "__main__":
    main()
