#!/usr/bin/env python3
"""Writes one world-object template per catalogue kind into content/templates/deduzizo/.

Run by hand after changing the catalogue or the looks below; the build never runs it, and
its output is committed:

    python3 tools/content/make_deduzizo_templates.py [--check]

Every template is a DeduzIzo on the DeduzIzo layer: controller, navigation agent, trigger
volume, an animated "Model" holding the body's renderers and outline, and a stats label that
turns to the camera. The tier sets the body (shape, size, extras) so that a Gold kind reads
differently from a Default one at a glance; the kind's catalogue colour paints the body, and
the category makes the body a little larger from Common to Secret.

With --check nothing is written: the script exits 1 when a file on disk differs from what it
would write (handy before committing a catalogue change).
"""

import argparse
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CATALOGUE = ROOT / "content" / "catalogue.json"
OUT_DIR = ROOT / "content" / "templates" / "deduzizo"

LAYER_DEDUZIZO = 3  # platform/physics/layer_mask.h: 0 Default, 1 Player, 2 AI, 3 DeduzIzo

CATEGORIES = ["Common", "Rare", "Epic", "Legendary", "Mythic", "Secret"]

# Per tier: body primitive, body size (x, y, z) before the category growth, the trigger kind,
# and the navigation agent's radius. Heights grow with the tier so a row of slots shows the
# ranks.
TIERS = {
    "Default": {"shape": "Capsule", "size": (0.7, 1.0, 0.7), "trigger": "Capsule", "radius": 0.35},
    "Gold": {"shape": "Sphere", "size": (0.95, 0.95, 0.95), "trigger": "Sphere", "radius": 0.45},
    "Diamond": {"shape": "Box", "size": (0.8, 1.15, 0.8), "trigger": "Box", "radius": 0.45},
    "Rainbow": {"shape": "Cylinder", "size": (0.95, 1.3, 0.95), "trigger": "Capsule", "radius": 0.5},
}

RAINBOW = ["#FF3B30", "#FF9500", "#FFCC00", "#34C759", "#007AFF", "#AF52DE"]
ICE = ["#B9F2FF", "#E0FBFF", "#8FD8F0"]
GOLD = "#FFD700"
EYE_WHITE = "#FFFFFF"


def hex_to_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i : i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb_to_hex(rgb):
    return "#" + "".join(f"{max(0, min(255, round(c * 255))):02X}" for c in rgb)


def mix(colour, other, t):
    a, b = hex_to_rgb(colour), hex_to_rgb(other)
    return rgb_to_hex(tuple(x + (y - x) * t for x, y in zip(a, b)))


def template_names(records):
    """The catalogue's template names when they tell the kinds apart, else one per kind."""
    names = [r.get("deduzIzoPrefab", "") for r in records]
    if all(names) and len(set(names)) == len(names):
        return names, False
    derived = []
    for r in records:
        words = re.findall(r"[A-Za-z0-9]+", r["displayName"])
        derived.append("DeduzIzo_" + "".join(w[:1].upper() + w[1:] for w in words))
    return derived, True


def r3(values):
    return [round(v, 3) for v in values]


def material(name, colour):
    return {"name": name, "color": colour}


def renderer(shape, size, materials):
    return {"type": "MeshRenderer", "shape": shape, "size": r3(size), "materials": materials}


def part(name, position, component, rotation=None):
    obj = {"name": name, "layer": LAYER_DEDUZIZO, "position": r3(position)}
    if rotation:
        obj["rotation"] = rotation
    obj["components"] = [component]
    return obj


def body_materials(record):
    colour = record["color"]
    tier = record["tier"]
    belly = mix(colour, "#FFFFFF", 0.45)
    accent = {
        "Default": mix(colour, "#000000", 0.35),
        "Gold": GOLD,
        "Diamond": ICE[0],
        "Rainbow": RAINBOW[0],
    }[tier]
    return [
        material("Skin", colour),
        material("Belly", belly),
        material("Eyes", EYE_WHITE),
        material("Accent", accent),
    ]


def extras(tier, colour, sx, sy):
    """Tier marks on top of the body: ears, a crown, a gem, a halo."""
    top = sy
    if tier == "Default":
        ear = renderer("Sphere", (0.22, 0.22, 0.22), [material("Ear", mix(colour, "#000000", 0.2))])
        return [
            part("EarL", (-sx * 0.3, top - 0.05, 0), ear),
            part("EarR", (sx * 0.3, top - 0.05, 0), ear),
        ], top + 0.1
    if tier == "Gold":
        crown = renderer("Cylinder", (sx * 0.5, 0.25, sx * 0.5), [material("Crown", GOLD)])
        return [part("Crown", (0, top + 0.1, 0), crown)], top + 0.25
    if tier == "Diamond":
        gem = renderer("Box", (0.3, 0.3, 0.3), [material("Gem", ICE[0])])
        return [part("Gem", (0, top + 0.25, 0), gem, rotation=[45, 45, 0])], top + 0.45
    halo = renderer("Cylinder", (sx * 0.9, 0.05, sx * 0.9), [material("Halo", "#FFF6B0")])
    return [part("Halo", (0, top + 0.25, 0), halo)], top + 0.3


def eyes(sx, sy, sz):
    eye = renderer("Sphere", (0.14, 0.14, 0.14), [material("Eye", EYE_WHITE)])
    pupil = renderer("Sphere", (0.07, 0.07, 0.07), [material("Pupil", "#111111")])
    y = sy * 0.72
    z = sz * 0.5
    objs = []
    for side, x in (("L", -sx * 0.2), ("R", sx * 0.2)):
        objs.append(part("Eye" + side, (x, y, z), eye))
        objs.append(part("Pupil" + side, (x, y, z + 0.05), pupil))
    return objs


def trigger(kind, sx, height, radius):
    lift = 0.05  # clear of the floor the DeduzIzo stands on
    if kind == "Sphere":
        r = max(sx * 0.5, radius) + 0.1
        return {"type": "SphereCollider", "isTrigger": True, "center": r3((0, r + lift, 0)), "radius": round(r, 3)}
    if kind == "Box":
        size = (sx + 0.2, height - lift, sx + 0.2)
        return {"type": "BoxCollider", "isTrigger": True, "center": r3((0, lift + size[1] / 2, 0)), "size": r3(size)}
    r = max(sx * 0.5, radius) + 0.1
    h = max(height - lift, 2 * r)
    return {
        "type": "CapsuleCollider",
        "isTrigger": True,
        "center": r3((0, lift + h / 2, 0)),
        "radius": round(r, 3),
        "height": round(h, 3),
        "direction": "Y",
    }


def look_changer(tier):
    """Rainbow kinds shimmer through the rainbow; Diamond kinds pick an ice shade once."""
    if tier == "Rainbow":
        return {
            "type": "RandomMaterialChanger",
            "targetRenderer": "Model/Body",
            "materials": [material(f"Rainbow{i}", c) for i, c in enumerate(RAINBOW)],
            "changeOnStart": True,
            "useInterval": True,
            "interval": 0.5,
        }
    if tier == "Diamond":
        return {
            "type": "RandomMaterialChanger",
            "targetRenderer": "Model/Body",
            "materials": [material(f"Ice{i}", c) for i, c in enumerate(ICE)],
            "changeOnStart": True,
            "useInterval": False,
        }
    return None


def make_template(record, name):
    tier = record["tier"]
    look = TIERS[tier]
    grow = 1.0 + 0.05 * CATEGORIES.index(record["category"])
    sx, sy, sz = (v * grow for v in look["size"])
    radius = round(look["radius"] * grow, 3)

    body = part("Body", (0, sy / 2, 0), renderer(look["shape"], (sx, sy, sz), body_materials(record)))
    changer = look_changer(tier)
    marks, height = extras(tier, record["color"], sx, sy)
    height = round(height, 3)

    model = {
        "name": "Model",
        "layer": LAYER_DEDUZIZO,
        "components": [
            {"type": "Animator", "parameters": [{"name": "IsMove", "type": "Bool", "default": 0}]},
            {"type": "Outline", "enabled": False, "OutlineColor": "#00FF00", "OutlineWidth": 4},
        ],
        "children": [body] + eyes(sx, sy, sz) + marks,
    }
    label = {
        "name": "StatsLabel",
        "layer": LAYER_DEDUZIZO,
        "position": [0, round(height + 0.9, 3), 0],
        "components": [
            {"type": "WorldText", "text": "", "fontSize": 0.22, "faceCamera": False},
            {"type": "BillboardText_YAxisOnly"},
        ],
    }
    cash_point = {"name": "CashSpawnPoint", "layer": LAYER_DEDUZIZO, "position": [0, 0.2, round(sz / 2 + 0.4, 3)]}

    components = [
        {
            "type": "DeduzIzoController",
            "deduzIzoStats": record["displayName"],
            "CashSpawnPoint": "CashSpawnPoint",
            "OutlinableMesh": "Model",
            "DeduzIzoStats_Text": "StatsLabel",
            "moveSpeed": 3,
        },
        {
            "type": "NavMeshAgent",
            "speed": 3,
            "angularSpeed": 360,
            "acceleration": 8,
            "radius": radius,
            "height": height,
        },
        trigger(look["trigger"], sx, height, radius),
    ]
    if changer:
        components.append(changer)
    return {
        "name": name,
        "layer": LAYER_DEDUZIZO,
        "labels": ["AllDeduzIzos", tier],
        "components": components,
        "children": [model, label, cash_point],
    }


def dumps(value, indent=0, lead=0, width=100):
    """JSON with short arrays and objects kept on one line, like the hand-written files.

    `lead` is how many characters already stand on the line before the value."""
    flat = json.dumps(value, ensure_ascii=False)
    if indent + lead + len(flat) <= width or not isinstance(value, (list, dict)) or not value:
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2) for v in value]
    else:
        items = []
        for k, v in value.items():
            key = json.dumps(k) + ": "
            items.append(pad + key + dumps(v, indent + 2, len(key)))
    open_, close = ("[", "]") if isinstance(value, list) else ("{", "}")
    return open_ + "\n" + ",\n".join(items) + "\n" + " " * indent + close


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only; exit 1 on a difference")
    args = parser.parse_args()

    records = json.loads(CATALOGUE.read_text(encoding="utf-8"))["deduzizos"]
    names, derived = template_names(records)
    if derived:
        print("note: the catalogue's deduzIzoPrefab names do not tell the kinds apart; "
              "using DeduzIzo_<DisplayName> for the templates", file=sys.stderr)

    wanted = {}
    for record, name in zip(records, names):
        wanted[name + ".json"] = dumps(make_template(record, name)) + "\n"

    existing = {p.name for p in OUT_DIR.glob("*.json")} if OUT_DIR.exists() else set()
    stale = sorted(existing - wanted.keys())
    changed = [f for f, text in wanted.items()
               if not (OUT_DIR / f).exists() or (OUT_DIR / f).read_text(encoding="utf-8") != text]
    if args.check:
        for f in changed:
            print(f"differs: {f}")
        for f in stale:
            print(f"not from the catalogue: {f}")
        return 1 if changed or stale else 0

    OUT_DIR.mkdir(parents=True, exist_ok=True)
    for f in changed:
        (OUT_DIR / f).write_text(wanted[f], encoding="utf-8")
    for f in stale:
        print(f"left alone (not from the catalogue): {f}", file=sys.stderr)
    print(f"{len(wanted)} templates, {len(changed)} written", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
