#!/usr/bin/env python3
"""Writes the first scene's and the main menu's canvases as content templates, laid out for
a landscape phone (reference 1920 x 1080, scaled with the screen). Run from the source
tree's root after changing the layout here:

    scripts/make_menu_templates.py

Every panel is a full-screen child of the canvas; the menu's LoadSceneManager shows and
hides them. Buttons sit in the corners and along the bottom, apart from each other, so
that each takes its own taps at every landscape size.
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "templates", "ui")
# The HUD's palette: every colour of the menus' chrome comes from it.
with open(os.path.join(os.path.dirname(__file__), "..", "content", "ui", "skin.json")) as f:
    PALETTE = json.load(f)["palette"]
FULL = {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
        "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}

# Carousels: name, panel title, the items' labels, colours and models (the templates the
# gameplay scene uses, or an object inside one), which items start locked.
CHARACTERS = [("RUNNER", "#3498DB", "Character_Runner"), ("BRUISER", "#E67E22", "Character_Bruiser"),
              ("NINJA", "#8E44AD", "Character_Ninja")]
# The gameplay tables' models, in their order (a table's ActiveTables and ActiveChaires, the
# tiles' ActiveChips); the last of each starts locked.
CHAIRS = [("STOOL", "#7F8C8D", "Table3x3/Chair/Models/Stool"),
          ("THRONE", "#D4AC0D", "Table3x3/Chair/Models/Throne")]
TABLES = [("WOOD", "#8D6E63", "Table3x3/Tables/Wood"), ("MARBLE", "#D5D8DC", "Table3x3/Tables/Marble")]
ITEM_FIELD = {"CharacterSelection": "players", "ChairSelection": "chaires",
              "TableSelection": "tables", "ChipSelection": "chips"}
CHIPS = [("AMBER", "#FFC107", "Chip_0"), ("TEAL", "#26A69A", "Chip_1"), ("PINK", "#EC407A", "Chip_2")]
# How each carousel's camera looks at its models: characters nearly level, from the front;
# the flat things from higher up, so that their tops show.
VIEWS = {"CharacterSelection": [0.45, -0.25, -1], "ChairSelection": [0.6, -0.45, -1],
         "TableSelection": [0.6, -0.7, -1], "ChipSelection": [0.4, -0.9, -1]}
TURN_SPEED = 40  # degrees per second


def rect(anchor, pos, size, pivot=None):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor,
            "pivot": pivot or anchor, "anchoredPosition": pos, "sizeDelta": size}


def label(text, size=40, color=None):
    t = {"type": "Text", "text": text, "fontSize": size}
    if color:
        t["color"] = color
    return {"name": "Label", "components": [FULL, t]}


def icon(sprite, anchor, pos, size, color=None, pivot=None):
    """A vector icon (content/ui/icons.json) drawn in `color`; it takes no taps."""
    return {"name": "Icon", "components": [rect(anchor, pos, [size, size], pivot),
                                           {"type": "Image", "color": color or PALETTE["text"],
                                            "sprite": "icon:" + sprite, "raycastTarget": False}]}


def button(name, anchor, pos, size, text, color=None, active=True, sprite=None):
    """A button with its label; with a sprite, the icon sits at the left and the label beside it
    (a button with no label shows the icon alone, centred). Labels on the accent colour are
    dark, for contrast."""
    color = color or PALETTE["primary"]
    text_color = PALETTE["background"] if color == PALETTE["accent"] else None
    lab = label(text, 40, text_color)
    children = [lab]
    if sprite and text:
        side = round(min(size[1] * 0.55, 90))
        gap = side + 36
        children.append(icon(sprite, [0, 0.5], [24, 0], side, text_color, [0, 0.5]))
        lab["components"][0] = dict(FULL, anchoredPosition=[gap / 2, 0], sizeDelta=[-gap - 12, 0])
    elif sprite:
        children.append(icon(sprite, [0.5, 0.5], [0, 0], round(size[1] * 0.55), text_color))
    o = {"name": name, "components": [rect(anchor, pos, size), {"type": "Image", "color": color},
                                      {"type": "Button"}],
         "children": children}
    if not active:
        o["active"] = False
    return o


def title(text, beside_advert=False):
    """A panel's title: centred at the top, or, on a panel that shows the medium rectangle
    (top centre, 450 x 375 below a margin of 105 at 16:9), in the top left corner beside it,
    on two lines if it needs them."""
    if beside_advert:
        return {"name": "Title", "components": [rect([0, 1], [48, -30], [640, 150]),
                                                {"type": "Text", "text": text, "fontSize": 64}]}
    return {"name": "Title", "components": [rect([0.5, 1], [0, -24], [1200, 110]),
                                            {"type": "Text", "text": text, "fontSize": 72}]}


# Room at the bottom of a panel with buttons for the banner advert (layout units; the banner
# is 75 at most at landscape sizes).
BANNER_ROOM = {"type": "AdaptivePanelByInspector", "isAdaptiveBottomBanner": True,
               "topValue": 0, "bottomValue": 100}


def panel(name, children, active=False, color=None, banner_room=True):
    color = color or PALETTE["panel"]
    o = {"name": name,
         "components": [FULL] + ([BANNER_ROOM] if banner_room else []) +
                       [{"type": "Image", "color": color}],
         "children": children}
    if not active:
        o["active"] = False
    return o


def loading_screen(name, heading, active=False):
    """A full-screen loading panel: its title, a bar named Bar (a dark back, its filled child
    Fill and its percentage Bar/Percent) and a tip under it. All of it stands in the lower
    part of the screen, stacked up from the bottom: above the banner, below the medium
    rectangle a loading screen may show near the top, and below where the system's dialogs
    stand (they keep the screen's lower part clear for the bar)."""
    def bottom(pos_y, size):
        return rect([0.5, 0], [0, pos_y], size, [0.5, 0])
    bar = {"name": "Bar", "components": [bottom(230, [1100, 44]), {"type": "Image", "color": "#0B0F14"}],
           "children": [
               {"name": "Fill", "components": [FULL, {"type": "Image", "color": PALETTE["positive"],
                                                      "fillAmount": 0,
                                                      "fillMethod": "Horizontal"}]},
               {"name": "Percent", "components": [rect([0.5, 1], [0, 12], [400, 64], [0.5, 0]),
                                                  {"type": "Text", "text": "0%", "fontSize": 48}]},
           ]}
    children = [
        {"name": "Title", "components": [bottom(380, [1400, 110]),
                                         {"type": "Text", "text": heading, "fontSize": 80}]},
        bar,
        {"name": "Tip", "components": [bottom(105, [1500, 96]),
                                       {"type": "Text", "text": "", "fontSize": 34,
                                        "color": PALETTE["mutedText"]},
                                       {"type": "LoadingTip"}]},
    ]
    return panel(name, children, active=active, color=PALETTE["background"], banner_room=False)


def carousel(name, heading, items, prefix, component=None):
    """A choice panel: one card per item (only the current one shows) with its model turning,
    arrows, Next, Back and an unlock button for a locked item. A locked item's model is a
    silhouette under a padlock."""
    cards = []
    for i, (text, color, model) in enumerate(items):
        components = [rect([0.5, 0.5], [0, 40], [520, 520], [0.5, 0.5]),
                      {"type": "Image", "color": color + "33"}]
        if prefix:
            components.append({"type": "ItemLockController", "islocked": i == len(items) - 1,
                               "prefix": prefix, "id": i, "LockIcon": f"{name}/Items/Item{i}/Lock",
                               "Nextbtn": f"{name}/NextButton",
                               "Preview": f"{name}/Items/Item{i}/Model"})
        cards.append({"name": f"Item{i}", "active": i == 0, "components": components,
                      "children": [
                          # Above the name: the model never runs under its label.
                          {"name": "Model", "components": [
                              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                               "pivot": [0.5, 0.5], "anchoredPosition": [0, 50], "sizeDelta": [-20, -120]},
                              {"type": "ModelPreview", "model": model, "turnSpeed": TURN_SPEED,
                               "viewDirection": VIEWS[name]}]},
                          {"name": "Name", "components": [rect([0.5, 0], [0, 20], [480, 90], [0.5, 0]),
                                                          {"type": "Text", "text": text, "fontSize": 56}]},
                          {"name": "Lock", "active": False,
                           "components": [rect([0.5, 0.5], [0, 50], [170, 170], [0.5, 0.5]),
                                          {"type": "Image", "color": "#000000A0", "raycastTarget": False}],
                           "children": [
                               {"name": "Padlock", "components": [
                                   rect([0.5, 1], [0, -14], [104, 104], [0.5, 1]),
                                   {"type": "Image", "sprite": "icon:lock", "color": "#F5F6FA",
                                    "raycastTarget": False}]},
                               {"name": "Label", "components": [
                                   rect([0.5, 0], [0, 8], [170, 40], [0.5, 0]),
                                   {"type": "Text", "text": "LOCKED", "fontSize": 28}]}]},
                      ]})
    component = dict(component or {"type": None})
    component.update({"nextButton": f"{name}/NextItemButton",
                      "previousButton": f"{name}/PreviousButton",
                      "rewardButton": f"{name}/UnlockButton"})
    component[ITEM_FIELD[name]] = [f"{name}/Items/Item{i}" for i in range(len(items))]
    if prefix:
        component["Nextbtn"] = f"{name}/NextButton"
    p = panel(name, [
        title(heading),
        {"name": "Items", "components": [FULL], "children": cards},
        button("PreviousButton", [0, 0.5], [60, 40], [160, 160], "", PALETTE["neutral"], sprite="prev"),
        button("NextItemButton", [1, 0.5], [-60, 40], [160, 160], "", PALETTE["neutral"],
               sprite="next"),
        button("BackButton", [0, 0], [40, 40], [300, 110], "BACK", PALETTE["neutral"], sprite="back"),
        button("UnlockButton", [0.5, 0], [0, 40], [420, 110], "WATCH VIDEO", PALETTE["accent"],
               sprite="video"),
        button("NextButton", [1, 0], [-40, 40], [300, 110], "NEXT", PALETTE["positive"], sprite="next"),
    ])
    if component["type"]:
        p["components"].append(component)
    return p


def main_menu():
    # See-through: the menu stands over the backdrop scene's parade of DeduzIzos.
    menu = panel("Menu", [
        # The game's name on a plate, so that it reads over the sky of the backdrop.
        {"name": "Logo", "components": [rect([0.5, 1], [0, -28], [980, 200]),
                                        {"type": "Image", "color": PALETTE["background"] + "D0",
                                         "raycastTarget": False}]},
        {"name": "Title", "components": [rect([0.5, 1], [0, -40], [940, 176]),
                                         {"type": "Text", "text": "DEDUZIZO", "fontSize": 132,
                                          "color": PALETTE["accent"]}]},
        button("PlayButton", [0.5, 0.5], [0, -60], [520, 160], "PLAY", PALETTE["positive"], sprite="play"),
        button("PrivacyButton", [0, 0], [40, 40], [320, 90], "PRIVACY", PALETTE["neutral"]),
    ], active=True, color="#00000000")
    mode = panel("ModeSelection", [
        title("CHOOSE A MODE", beside_advert=True),
        # Below the medium rectangle the panel shows at the top.
        button("ClassicModeButton", [0.5, 0.5], [-320, -130], [520, 200], "CLASSIC", PALETTE["primary"],
               sprite="trophy"),
        button("TimeModeButton", [0.5, 0.5], [320, -130], [520, 200], "TIME", PALETTE["special"],
               sprite="star"),
        button("ModeBackButton", [0, 0], [40, 40], [300, 110], "BACK", PALETTE["neutral"],
               sprite="back"),
    ])
    mode["components"].append({"type": "ModeSelection"})
    time = panel("TimeSelection", [
        title("TIME MODE", beside_advert=True),
        # Below the medium rectangle the panel shows at the top.
        {"name": "Soon", "components": [rect([0.5, 0.5], [0, -70], [1000, 120], [0.5, 0.5]),
                                        {"type": "Text", "text": "COMING SOON", "fontSize": 56}]},
        button("TimeBackButton", [0, 0], [40, 40], [300, 110], "BACK", PALETTE["neutral"], sprite="back"),
    ])
    # The loading panels cover the whole screen: nothing on them to tap.
    fake = loading_screen("FakeLoading", "LOADING")
    loading = loading_screen("LoadingPanel", "LOADING")
    # Behind the panels: the strip they leave free for the banner shows the menu's colour
    # (above it, the see-through menu shows the backdrop scene).
    backdrop = {"name": "Backdrop",
                "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                                "pivot": [0.5, 0], "anchoredPosition": [0, 0],
                                "sizeDelta": [0, BANNER_ROOM["bottomValue"]]},
                               {"type": "Image", "color": PALETTE["background"], "raycastTarget": False}]}
    panels = [backdrop, menu, mode, time,
              carousel("CharacterSelection", "CHOOSE YOUR CHARACTER", CHARACTERS, None,
                       {"type": "CharacterSelection"}),
              carousel("ChairSelection", "CHOOSE A CHAIR", CHAIRS, "Chair_", {"type": "ChairSelection"}),
              carousel("TableSelection", "CHOOSE A TABLE", TABLES, "Table_", {"type": "TableSelection"}),
              carousel("ChipSelection", "CHOOSE A CHIP", CHIPS, "Chip_", {"type": "ChipSelection"}),
              fake, loading]
    manager = {
        "type": "LoadSceneManager", "sceneName": "GamePlay",
        "fillBar": "LoadingPanel/Bar/Fill", "percentageText": "LoadingPanel/Bar/Percent",
        "LoadingPanel": "LoadingPanel", "Menu": "Menu", "ModeSelection": "ModeSelection",
        "TimeSelection": "TimeSelection", "CharacterSelection": "CharacterSelection",
        "ChairSelection": "ChairSelection", "TableSelection": "TableSelection",
        "ChipSelection": "ChipSelection", "FakeLoadingCh": "FakeLoading",
        "progressBar": "FakeLoading/Bar/Fill", "progressText": "FakeLoading/Bar/Percent",
        "buttons": {
            "play": "Menu/PlayButton", "privacy": "Menu/PrivacyButton",
            "mode": "ModeSelection/ClassicModeButton", "modeBack": "ModeSelection/ModeBackButton",
            "timeOpen": "ModeSelection/TimeModeButton", "timeBack": "TimeSelection/TimeBackButton",
            "characterNext": "CharacterSelection/NextButton",
            "characterBack": "CharacterSelection/BackButton",
            "chairNext": "ChairSelection/NextButton", "chairBack": "ChairSelection/BackButton",
            "tableNext": "TableSelection/NextButton", "tableBack": "TableSelection/BackButton",
            "chipNext": "ChipSelection/NextButton", "chipBack": "ChipSelection/BackButton",
        },
    }
    return canvas("MainMenuUi", [manager], panels)


def canvas(name, components, children):
    return {"name": name,
            "components": [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay",
                            "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
                            "matchWidthOrHeight": 0.5}] + components,
            "children": children}


def splash():
    screen = loading_screen("Splash", "DEDUZIZO", active=True)
    manager = {"type": "LoadSceneManager", "sceneName": "MainMenu",
               "fillBar": "Splash/Bar/Fill", "percentageText": "Splash/Bar/Percent"}
    return canvas("SplashUi", [manager], [screen])


def write(name, data):
    with open(os.path.join(OUT, name), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("MainMenuUi.json", main_menu())
    write("SplashUi.json", splash())
