#!/usr/bin/env python3
"""Writes one world-object template per catalogue kind into content/templates/deduzizo/.

Run by hand after changing the catalogue or the looks below; the build never runs it, and
its output is committed:

    python3 tools/content/make_deduzizo_templates.py [--check]

Every template is a DeduzIzo on the DeduzIzo layer: controller, navigation agent, trigger
volume, an animated "Model" with its outline and its creature (a CreatureLook: body shape,
size, pattern, eyes, mouth, ears, hat and gait from CREATURES below, so that every kind has a
silhouette of its own), and a stats label above the creature that turns to the camera. The
tier sets the trigger volume and the agent (so the game plays as it did) and the accent
colour; the kind's catalogue colour paints the creature. The body's renderer stays, switched
off, as the colour source the creature is drawn with: a kind's colour changer works on it.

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


def material(name, colour, look=None):
    """A material; `look` names a tier's surface (Gold, Diamond, Rainbow) that the renderer
    draws from the time and the view."""
    m = {"name": name, "color": colour}
    if look:
        m["look"] = look
    return m


# The tier whose accent (the slot the colour changers swap) wears the tier's surface.
TIER_LOOK = {"Default": None, "Gold": "Gold", "Diamond": "Diamond", "Rainbow": "Rainbow"}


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
        material("Accent", accent, TIER_LOOK[tier]),
    ]


def marks_height(tier, sy):
    """How tall the tier's marks on top of the body once made the kind: the agent's and the
    trigger's height still follow it."""
    return sy + {"Default": 0.1, "Gold": 0.25, "Diamond": 0.45, "Rainbow": 0.3}[tier]


# Per kind: body, body size (metres), ears, hat, gait, feet, arms, eyes, mouth, pattern.
CREATURES = {
    "Pipsqueak Doodle": ("Bean", (0.6, 0.75, 0.55), "Round", "None", "Waddle", True, True, 2, "Smile", "Belly"),
    "Wobbly Bap": ("Blob", (0.95, 0.65, 0.85), "None", "Sprout", "Hop", True, False, 2, "Open", "Spots"),
    "Snoozle Pom": ("Blob", (0.8, 0.8, 0.8), "Long", "None", "Hop", True, True, 2, "None", "Belly"),
    "Crumbly Tock": ("Box", (0.75, 0.9, 0.55), "None", "Bow", "Waddle", True, True, 1, "Smile", "Stripes"),
    "Fizzlewick": ("Cone", (0.75, 1.0, 0.75), "Antennae", "None", "Float", False, True, 2, "Smile", "None"),
    "Bonko Bramble": ("Blob", (0.85, 0.85, 0.85), "Horns", "None", "Roll", False, False, 2, "Open", "Spots"),
    "Tumbleroo": ("Ring", (0.9, 0.9, 0.45), "Pointy", "None", "Roll", False, False, 2, "Smile", "Belly"),
    "Sprocket Nibs": ("Box", (0.7, 0.7, 0.7), "Antennae", "Crown", "Waddle", True, True, 2, "Whiskers", "None"),
    "Glimmerpuff": ("Blob", (1.0, 0.7, 0.9), "Round", "Halo", "Float", False, True, 2, "Smile", "Spots"),
    "Zoomzoom Kettle": ("Box", (0.85, 0.8, 0.75), "None", "Spout", "Waddle", True, False, 2, "Open", "None"),
    "Marmalade Moth": ("Bean", (0.55, 0.9, 0.5), "Wings", "None", "Float", False, False, 2, "None", "Stripes"),
    "Quibble Knot": ("Ring", (1.0, 1.0, 0.4), "None", "Bow", "Hop", True, True, 2, "Smile", "None"),
    "Admiral Crumpetfoot": ("Pancake", (1.05, 0.55, 1.0), "None", "Bicorne", "Waddle", True, True, 2, "Whiskers", "None"),
    "Duchess Drizzle": ("Cone", (0.95, 1.2, 0.95), "None", "Crown", "Float", False, True, 2, "Smile", "Stripes"),
    "Sir Wigglebeard": ("Bean", (0.8, 1.15, 0.7), "Horns", "None", "Waddle", True, True, 2, "Whiskers", "Belly"),
    "Baron Bubbleton": ("Tower", (0.8, 1.3, 0.8), "None", "TopHat", "Hop", True, True, 2, "Smile", "None"),
    "Moonwhistle": ("Bean", (0.6, 1.25, 0.6), "Pointy", "Cone", "Float", False, True, 2, "Open", "Spots"),
    "Thunderspoon": ("Tower", (0.7, 1.4, 0.7), "Horns", "None", "Hop", True, False, 2, "Open", "Stripes"),
    "Stardust Gobble": ("Star", (1.15, 1.15, 0.45), "None", "None", "Hop", True, True, 2, "Open", "None"),
    "Cosmo Pancake": ("Pancake", (1.1, 0.5, 1.1), "Antennae", "None", "Float", False, False, 3, "Smile", "Spots"),
    "Whisperjelly": ("Blob", (1.05, 0.85, 1.05), "None", "None", "Float", False, False, 3, "None", "Belly"),
    "Nebula Noodle": ("Bean", (0.5, 1.5, 0.5), "Antennae", "Halo", "Waddle", True, True, 2, "Smile", "Stripes"),
    "Galactic Grumble": ("Box", (1.15, 1.15, 1.0), "Horns", "None", "Waddle", True, True, 1, "Open", "Spots"),
    "The Last Sprinkle": ("Tower", (0.85, 1.35, 0.85), "None", "Cone", "Hop", True, True, 2, "Smile", "Spots"),
}


def creature(record, materials):
    body, size, ears, hat, gait, feet, arms, eyes, mouth, pattern = CREATURES[record["displayName"]]
    colour = {m["name"]: m["color"] for m in materials}
    height = min(size[0], size[1])
    return {
        "type": "CreatureLook", "body": body, "size": r3(size),
        "color": colour["Skin"], "belly": colour["Belly"], "accent": colour["Accent"],
        "pattern": pattern, "eyes": eyes, "eyeSize": round(0.2 * height, 3), "mouth": mouth,
        "ears": ears, "hat": hat, "feet": feet, "arms": arms, "gait": gait,
        # A step is about half the body's height; a hop or a roll goes further.
        "stride": round((0.9 if gait in ("Hop", "Roll") else 0.45) * size[1], 3),
        "colorsFrom": "Model/Body",
    }


def creature_top(record):
    body, size, _, hat, _, feet, _, _, _, _ = CREATURES[record["displayName"]]
    return size[1] + (0.12 * min(size[0], size[1]) if feet else 0) + (0.4 if hat != "None" else 0.2)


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
            "materials": [material(f"Rainbow{i}", c, "Rainbow") for i, c in enumerate(RAINBOW)],
            "changeOnStart": True,
            "useInterval": True,
            "interval": 0.5,
        }
    if tier == "Diamond":
        return {
            "type": "RandomMaterialChanger",
            "targetRenderer": "Model/Body",
            "materials": [material(f"Ice{i}", c, "Diamond") for i, c in enumerate(ICE)],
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

    materials = body_materials(record)
    body = part("Body", (0, sy / 2, 0), renderer(look["shape"], (sx, sy, sz), materials))
    body["components"][0]["enabled"] = False  # the creature's colour source, not drawn
    changer = look_changer(tier)
    height = round(marks_height(tier, sy), 3)

    model = {
        "name": "Model",
        "layer": LAYER_DEDUZIZO,
        "components": [
            {"type": "Animator", "parameters": [{"name": "IsMove", "type": "Bool", "default": 0}]},
            {"type": "Outline", "enabled": False, "OutlineColor": "#00FF00", "OutlineWidth": 4},
            creature(record, materials),
        ],
        "children": [body],
    }
    label = {
        "name": "StatsLabel",
        "layer": LAYER_DEDUZIZO,
        "position": [0, round(max(height, creature_top(record)) + 0.9, 3), 0],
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
