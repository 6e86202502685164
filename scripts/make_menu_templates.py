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


def button(name, anchor, pos, size, text, color="#2E86C1", active=True):
    o = {"name": name, "components": [rect(anchor, pos, size), {"type": "Image", "color": color},
                                      {"type": "Button"}],
         "children": [label(text, 40)]}
    if not active:
        o["active"] = False
    return o


def title(text):
    return {"name": "Title", "components": [rect([0.5, 1], [0, -40], [1200, 120]),
                                            {"type": "Text", "text": text, "fontSize": 72}]}


# Room at the bottom of a panel with buttons for the banner advert (layout units; the banner
# is 75 at most at landscape sizes).
BANNER_ROOM = {"type": "AdaptivePanelByInspector", "isAdaptiveBottomBanner": True,
               "topValue": 0, "bottomValue": 100}


def panel(name, children, active=False, color="#1B2631", banner_room=True):
    o = {"name": name,
         "components": [FULL] + ([BANNER_ROOM] if banner_room else []) +
                       [{"type": "Image", "color": color}],
         "children": children}
    if not active:
        o["active"] = False
    return o


def bar(name, width=1200):
    """A bar: a dark back with a filled child named Fill and a percentage text."""
    return {"name": name, "components": [rect([0.5, 0.5], [0, -120], [width, 60], [0.5, 0.5]),
                                         {"type": "Image", "color": "#0B0F14"}],
            "children": [
                {"name": "Fill", "components": [FULL, {"type": "Image", "color": "#2ECC71",
                                                       "fillAmount": 0,
                                                       "fillMethod": "Horizontal"}]},
                {"name": "Percent", "components": [rect([0.5, 0], [0, -90], [400, 80], [0.5, 0.5]),
                                                   {"type": "Text", "text": "0%", "fontSize": 48}]},
            ]}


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
        button("PreviousButton", [0, 0.5], [60, 40], [160, 160], "<", "#34495E"),
        button("NextItemButton", [1, 0.5], [-60, 40], [160, 160], ">", "#34495E"),
        button("BackButton", [0, 0], [40, 40], [300, 110], "BACK", "#7F8C8D"),
        button("UnlockButton", [0.5, 0], [0, 40], [420, 110], "WATCH VIDEO", "#D35400"),
        button("NextButton", [1, 0], [-40, 40], [300, 110], "NEXT", "#27AE60"),
    ])
    if component["type"]:
        p["components"].append(component)
    return p


def main_menu():
    menu = panel("Menu", [
        title("DEDUZIZO"),
        button("PlayButton", [0.5, 0.5], [0, -60], [520, 160], "PLAY", "#27AE60"),
        button("PrivacyButton", [0, 0], [40, 40], [320, 90], "PRIVACY", "#5D6D7E"),
    ], active=True)
    mode = panel("ModeSelection", [
        title("CHOOSE A MODE"),
        # Below the medium rectangle the panel shows at the top.
        button("ClassicModeButton", [0.5, 0.5], [-320, -130], [520, 200], "CLASSIC", "#2E86C1"),
        button("TimeModeButton", [0.5, 0.5], [320, -130], [520, 200], "TIME", "#884EA0"),
        button("ModeBackButton", [0, 0], [40, 40], [300, 110], "BACK", "#7F8C8D"),
    ])
    mode["components"].append({"type": "ModeSelection"})
    time = panel("TimeSelection", [
        title("TIME MODE"),
        {"name": "Soon", "components": [rect([0.5, 0.5], [0, 0], [1000, 120], [0.5, 0.5]),
                                        {"type": "Text", "text": "COMING SOON", "fontSize": 56}]},
        button("TimeBackButton", [0, 0], [40, 40], [300, 110], "BACK", "#7F8C8D"),
    ])
    # The loading panels cover the whole screen: nothing on them to tap.
    fake = panel("FakeLoading", [title("LOADING"), bar("Bar")], color="#101820", banner_room=False)
    loading = panel("LoadingPanel", [title("LOADING"), bar("Bar")], color="#101820",
                    banner_room=False)
    # Behind the panels: the strip they leave free for the banner shows the menu's colour.
    backdrop = {"name": "Backdrop", "components": [FULL, {"type": "Image", "color": "#101820",
                                                          "raycastTarget": False}]}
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
    screen = panel("Splash", [title("DEDUZIZO"), bar("Bar")], active=True, color="#101820",
                   banner_room=False)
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
