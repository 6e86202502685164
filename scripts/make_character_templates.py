#!/usr/bin/env python3
"""Writes the weapon templates (armory/) and the extra player characters (player/). Run from
the source tree's root after changing them here:

    scripts/make_character_templates.py

The gameplay scene's player carries the first character itself; the others are placed in the
scene, hidden, and the character manager moves the chosen one into the player. Each
character has the player's animator parameters and its own weapon set, in the backpack's
order (bat, sword). Weapons load first: the template folders are read in name order.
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


def character(name, parts):
    hands = {"name": "Hands", "position": [0, 1.2, 0.65], "children": [
        {"template": "Weapon_Bat", "name": "Bat", "active": False, "position": [0.45, 0, 0]},
        {"template": "Weapon_Sword", "name": "Sword", "active": False, "position": [0.45, 0, 0]}]}
    return {"name": f"Character_{name}", "components": [
        {"type": "Animator", "parameters": PARAMS},
        {"type": "CharacterWeapons", "Isplayer": True, "Weapons": ["Hands/Bat", "Hands/Sword"]}],
        "children": parts + [hands]}


BRUISER = character("Bruiser", [
    {"name": "Body", "position": [0, 0.95, 0], "components": [mesh("Box", [1.1, 1.5, 0.8], "Shirt", "#E67E22")]},
    {"name": "Head", "position": [0, 1.95, 0], "components": [mesh("Box", [0.6, 0.6, 0.6], "Skin", "#D0A080")]},
])
NINJA = character("Ninja", [
    {"name": "Body", "position": [0, 0.9, 0], "components": [mesh("Capsule", [0.7, 1.8, 0.7], "Suit", "#1C1C1C")]},
    {"name": "Head", "position": [0, 1.95, 0], "components": [mesh("Sphere", [0.5, 0.5, 0.5], "Hood", "#1C1C1C")]},
    {"name": "Band", "position": [0, 2.0, 0], "components": [mesh("Cylinder", [0.54, 0.08, 0.54], "Band", "#8E44AD")]},
])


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
