#!/usr/bin/env python3
"""Writes the table game's content templates: one table per board size, the chip, bomb and
tap-effect models. Run from the source tree's root after changing the layout here:

    scripts/make_table_templates.py

A table's root sits on the ground; the player's chair is on its -z side and the boards lie
on the table top, the player's board nearer the chair. Each board's tiles sit on a pivot
whose rest pose turns it -90 degrees about x (the board animator's rest pose), so the tiles
are laid out in the pivot's x-y plane and face up through its z.
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "templates", "tablegame")
TOP = 1.0          # table top height
TILE = 0.26        # tile diameter
STEP = 0.32        # tile spacing
SIT_Z = -1.9       # the player's sit point
# The player's board shown for trap making: the board animator's tilt, lifted so that a board
# of three rows stands clear of the table top (its near row sank into it at the animator's
# default lift of 0.25, made for two rows).
SHOWN_POS = [-0.076, 0.5, 0.13]
# The trap-making camera looks down from above the seated player's head at the tilted board,
# with room left at the top for the HUD's bar and Exit button, on every screen from 16:9 to
# 20:9 (tests/tablegame/table_view_test.cpp checks each tile).
BOARD_CAM_EYE = [0.0, 2.7, -1.5]
BOARD_CAM_AIM = [0.0, 1.8, -0.57]
BOARD_CAM_FOV = 60
# The round's camera sees both boards over the player's cap, the player's near row clear of
# the banner advert at the bottom and the opponent's far row clear of the hearts.
ROUND_CAM_EYE = [0.0, 3.3, -2.35]
ROUND_CAM_FOV = 56


def rect(name, pos, size, color, **extra):
    o = {"name": name, "position": pos,
         "components": [{"type": "MeshRenderer", "shape": "Box", "size": size,
                         "materials": [{"name": name, "color": color}]}]}
    o.update(extra)
    return o


def tile(board, r, c, rows, cols):
    x = round((c - (cols - 1) / 2) * STEP, 3)
    y = round(((rows - 1) / 2 - r) * STEP, 3)
    name = f"Tile_{r}_{c}"
    path = f"{board}/Pivot/{name}"
    return path, {
        "name": name, "tag": "Tile", "position": [x, y, 0], "rotation": [90, 0, 0],
        "components": [
            {"type": "BoxCollider", "size": [TILE + 0.02, 0.05, TILE + 0.02], "center": [0, 0.01, 0]},
            {"type": "MeshRenderer", "shape": "Cylinder", "size": [TILE, 0.03, TILE],
             "materials": [{"name": "Tile", "color": "#ECEFF1"}]},
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "Plane", "ActiveChips": ["@Chip_0", "@Chip_1", "@Chip_2"],
             "RewardedChips": ["@Chip_Rewarded_0", "@Chip_Rewarded_1", "@Chip_Rewarded_2"],
             "chipsparent": f"{path}/Chips", "Rewardedparent": f"{path}/RewardedChips",
             "bombPrefab": "@Bomb", "chipPrefab": "@Chip_0", "aiTapFXPrefab": "@AiTapFx",
             "RevealAudioSource": path, "chipSound": "coin", "bombSound": "hit", "fx": f"{path}/Fx"},
        ],
        "children": [
            {"name": "Chips", "position": [0, 0.03, 0]},
            {"name": "RewardedChips", "position": [0, 0.03, 0]},
            {"name": "Fx", "active": False, "position": [0, 0.05, 0],
             "components": [{"type": "MeshRenderer", "shape": "Sphere", "size": [0.07, 0.07, 0.07],
                             "materials": [{"name": "Glow", "color": "#4DD0E1"}]},
                            {"type": "ParticleEffect"}]},
        ],
    }


def board(name, z, rows, cols, highlight, own):
    tiles = [tile(name, r, c, rows, cols) for r in range(rows) for c in range(cols)]
    w, d = cols * STEP + 0.1, rows * STEP + 0.1
    comps = [{"type": "BombChipBoard", "rows": rows, "columns": cols, "effect": f"{name}/Highlight"}]
    if own:
        comps.append({"type": "BoardAnimator", "boardTransform": f"{name}/Pivot", "SS2_Pos": SHOWN_POS})
    return [p for p, _ in tiles], {
        "name": name, "position": [0.076, TOP + 0.03, z], "components": comps,
        "children": [
            rect("Highlight", [-0.076, -0.02, 0], [w + 0.12, 0.02, d + 0.12], highlight, active=False),
            {"name": "Pivot", "position": [-0.076, -0.004, 0.182 if own else 0], "rotation": [-90, 0, 0],
             "children": [rect("Base", [0, 0, -0.01], [w, d, 0.02], "#37474F")] + [t for _, t in tiles]},
        ],
    }


def camera(name, pos, look, fov=50, rotation=None):
    """`look` is the path of the object to face; None leaves the camera turned by `rotation`
    (an empty path would name the table's root)."""
    vcam = {"type": "VirtualCamera", "priority": 20, "lookAt": look, "fieldOfView": fov}
    if look is None:
        del vcam["lookAt"]
    cam = {"name": name, "active": False, "position": pos,
           "components": [vcam, {"type": "CameraNoise", "amplitudeGain": 0}]}
    if rotation is not None:
        cam["rotation"] = rotation
    return cam


def pitch_towards(eye, aim):
    """The downward turn about x from `eye` to `aim`, straight ahead in z."""
    return [round(math.degrees(math.atan2(eye[1] - aim[1], aim[2] - eye[2])), 3), 0, 0]


# Who waits at each table for a game: the name over their hearts.
OPPONENTS = {(3, 3): "Bruno", (3, 5): "Greta"}


def table(rows, cols):
    own_paths, own = board("PlayerBoard", -0.7, rows, cols, "#2196F3", True)
    ai_paths, ai = board("AIBoard", 0.6, rows, cols, "#F44336", False)
    return {
        "name": f"Table{rows}x{cols}",
        "components": [
            {"type": "TableController", "boardCam": "BoardCam", "roundplayCam": "RoundCam", "tossplayCam": "TossCam",
             "chipBoard": "PlayerBoard", "AIchipBoard": "AIBoard",
             "ActiveTables": ["Tables/Wood", "Tables/Marble"], "ActiveChaires": ["Chair/Models/Stool", "Chair/Models/Throne"],
             "playerBoardTiles": own_paths, "aiBoardTiles": ai_paths, "allPlanes": own_paths + ai_paths,
             "opponentName": OPPONENTS[(rows, cols)]},
            {"type": "BoxCollider", "center": [0, TOP / 2, 0], "size": [3, TOP, 2.4]},
            {"type": "NavMeshSource", "kind": "Obstacle", "center": [0, TOP / 2, 0], "size": [3, TOP, 2.4]},
        ],
        "children": [
            {"name": "Tables", "children": [
                rect("Wood", [0, TOP - 0.05, 0], [3, 0.1, 2.4], "#8D6E63", children=[
                    rect("Leg", [0, -0.5, 0], [0.3, 0.9, 0.3], "#5D4037")]),
                rect("Marble", [0, TOP - 0.05, 0], [3, 0.1, 2.4], "#CFD8DC", children=[
                    rect("Leg", [0, -0.5, 0], [0.3, 0.9, 0.3], "#90A4AE")])]},
            {"name": "Chair", "position": [0, 0, SIT_Z], "children": [
                {"name": "SitPoint", "position": [0, 0.6, 0]},
                {"name": "Models", "children": [
                    rect("Stool", [0, 0.25, 0], [0.6, 0.5, 0.6], "#6D4C41"),
                    rect("Throne", [0, 0.3, 0], [0.7, 0.6, 0.7], "#FFB300")]},
            ]},
            {"name": "ChairZone", "position": [0, 0, -2.4],
             "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, 0], "size": [2.2, 1.2, 1.8]},
                            {"type": "ChairTrigger", "table": "", "sitTransform": "Chair/SitPoint",
                             "rootTransform": "Chair", "mesh": "Chair/Models"},
                            {"type": "MeshRenderer", "shape": "Box", "size": [2.2, 0.02, 1.8],
                             "materials": [{"name": "Zone", "color": "#FFF176"}]}]},
            # The opponent across the table, facing the player's chair; drawn only.
            {"name": "Opponent", "position": [0, 0, 1.9], "rotation": [0, 180, 0], "components": [
                {"type": "Animator", "parameters": [{"name": "IsMove", "type": "Bool"}]},
                {"type": "CharacterLook", "height": 1.85, "build": 1.1, "skin": "#D7A97A",
                 "shirt": "#8E24AA", "pants": "#2C3E50", "shoes": "#F0F0F0", "hat": "Beanie",
                 "hatColor": "#F39C12"}]},
            own, ai,
            camera("BoardCam", BOARD_CAM_EYE, None, BOARD_CAM_FOV, pitch_towards(BOARD_CAM_EYE, BOARD_CAM_AIM)),
            camera("RoundCam", ROUND_CAM_EYE, "AIBoard", ROUND_CAM_FOV),
            camera("TossCam", [2.6, 2.4, -2.2], ""),
        ],
    }


def model(name, shape, size, color):
    return {"name": name, "active": False, "components": [
        {"type": "MeshRenderer", "shape": shape, "size": size, "materials": [{"name": name, "color": color}]}]}


def burst(name, count, shape, size, colors, speed, spread, gravity, spin, lifetime,
          growth=None, skip_first_show=False):
    """A burst of small shapes thrown out each time its object is shown."""
    effect = {"type": "BurstEffect", "count": count, "shape": shape, "particleSize": size,
              "colors": colors, "speed": speed, "spread": spread, "gravity": gravity}
    if growth is not None:
        effect["growth"] = growth
    effect["spinDegreesPerSecond"] = spin
    effect["lifetime"] = lifetime
    if skip_first_show:
        effect["skipFirstShow"] = True
    return {"name": name, "components": [effect]}


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {f"Table{r}x{c}": table(r, c) for r, c in ((3, 3), (3, 5))}
    for i, color in enumerate(("#FFC107", "#26A69A", "#EC407A")):
        files[f"Chip_{i}"] = model(f"Chip_{i}", "Cylinder", [0.22, 0.06, 0.22], color)
        files[f"Chip_Rewarded_{i}"] = model(f"Chip_Rewarded_{i}", "Cylinder", [0.22, 0.08, 0.22], color)
        for chip in (f"Chip_{i}", f"Chip_Rewarded_{i}"):
            files[chip]["children"] = [burst("RevealSparkle", 8, "Box", [0.03, 0.03, 0.03],
                                             ["#FFFFFF", "#FFF59D"], 0.9, 0.8, 1.5, 720, 0.5)]
    files["Bomb"] = model("Bomb", "Sphere", [0.2, 0.2, 0.2], "#212121")
    files["Bomb"]["children"] = [{"name": "Fuse", "position": [0, 0.12, 0], "components": [
        {"type": "MeshRenderer", "shape": "Box", "size": [0.04, 0.08, 0.04], "materials": [{"name": "Fuse", "color": "#FF3D00"}]}]},
        burst("Explosion", 16, "Sphere", [0.07, 0.07, 0.07], ["#FF6D00", "#FFD600", "#FF3D00", "#424242"],
              1.4, 0.9, 2, 0, 0.6, growth=1.5, skip_first_show=True)]
    files["AiTapFx"] = model("AiTapFx", "Sphere", [0.3, 0.05, 0.3], "#FF5252")
    for name, body in files.items():
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            json.dump(body, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
