#!/usr/bin/env python3
"""Writes the weapon templates (armory/) and the extra player characters (player/). Run from
the source tree's root after changing them here:

    scripts/make_character_templates.py

The gameplay scene's player carries the first character itself; the others are placed in the
scene, hidden, and the character manager moves the chosen one into the player. Each
character has the player's animator parameters, its own weapon set, in the backpack's
order (bat, sword), and its look (a CharacterLook: build, colours, hat). Weapons load first: the template folders are read in name order.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "content", "templates")
PARAMS = [{"name": n, "type": "Bool"} for n in ("IsMove", "IsJump", "IsAttack2", "IsHit")] + \
         [{"name": n, "type": "Float"} for n in ("Blend_Idle_ID", "Blend_Move_ID")]


def mesh(shape, size, name, color):
    return {"type": "MeshRenderer", "shape": shape, "size": size,
            "materials": [{"name": name, "color": color}]}


def weapon(name, collider, center, shape_size, material, color, extra=()):
    return {"name": f"Weapon_{name}", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": collider, "center": center},
        {"type": "WeaponDamageHandler", "damage": 10, "forceScale": 1},
        mesh("Box", shape_size, material, color)], "children": list(extra)}


BAT = weapon("Bat", [0.15, 0.15, 1.0], [0, 0, 0.4], [0.12, 0.12, 0.9], "Wood", "#A0522D")
SWORD = weapon("Sword", [0.12, 0.12, 1.2], [0, 0, 0.5], [0.08, 0.08, 1.1], "Steel", "#BDC3C7",
               [{"name": "Guard", "position": [0, 0, -0.35],
                 "components": [mesh("Box", [0.4, 0.06, 0.06], "Gold", "#D4AC0D")]}])


def character(name, look):
    hands = {"name": "Hands", "position": [0, 1.2, 0.65], "children": [
        {"template": "Weapon_Bat", "name": "Bat", "active": False, "position": [0.45, 0, 0]},
        {"template": "Weapon_Sword", "name": "Sword", "active": False, "position": [0.45, 0, 0]}]}
    return {"name": f"Character_{name}", "components": [
        {"type": "Animator", "parameters": PARAMS},
        {"type": "CharacterWeapons", "Isplayer": True, "Weapons": ["Hands/Bat", "Hands/Sword"]},
        dict({"type": "CharacterLook"}, **look)],
        "children": [hands]}


BRUISER = character("Bruiser", {
    "height": 2.0, "build": 1.35, "headSize": 0.9, "skin": "#D0A080", "shirt": "#E67E22",
    "pants": "#5D4037", "shoes": "#3E2723", "hat": "Headband", "hatColor": "#C0392B"})
NINJA = character("Ninja", {
    "height": 1.8, "build": 0.85, "skin": "#E0B890", "shirt": "#1C1C1C", "pants": "#1C1C1C",
    "shoes": "#2C2C2C", "hat": "Hood", "hatColor": "#1C1C1C", "stride": 0.8})


def write(folder, data):
    os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
    with open(os.path.join(ROOT, folder, data["name"] + ".json"), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("armory", BAT)
    write("armory", SWORD)
    write("player", BRUISER)
    write("player", NINJA)
