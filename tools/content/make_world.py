#!/usr/bin/env python3
"""Builds the world's scenery templates (content/templates/world/) from the parameters in
content/world/layout.json: the bases' shells (roof edge, corner pillars, door frame, sign
posts, the owner's flag), the road's markings, the props along the road and between the
bases, the scenery beyond the world's edge, and the tables' surroundings.

The shapes are the renderer's primitives. Only looks come from here: nothing has a gameplay
collider. What the follow camera must not end inside carries boxes on the CameraOnly layer,
which only the camera's cast sees. Run it by hand after editing the layout; the build never
runs it, and its output is committed:

    tools/content/make_world.py [--content DIR] [--check]

With --check nothing is written: it exits 1 when a template on disk differs from what it would
write (the test world_templates_match_layout runs it so).
"""
import argparse
import json
import math
import os
import random

CAMERA_ONLY_LAYER = 6


def shape(name, kind, position, size, colors, rotation=None):
    o = {"name": name, "position": [round(v, 3) for v in position]}
    if rotation:
        o["rotation"] = [round(v, 2) for v in rotation]
    o["components"] = [{
        "type": "MeshRenderer", "shape": kind, "size": [round(v, 3) for v in size],
        "materials": [{"name": f"{name}_{i}", "color": c} for i, c in enumerate(colors)]}]
    return o


def box(name, position, size, *colors, rotation=None):
    return shape(name, "Box", position, size, list(colors), rotation)


def camera_boxes(parts):
    """The camera-only collider of a template: one box per solid part that has no rotation."""
    boxes = []
    for p in parts:
        mr = p["components"][0]
        if "rotation" in p or mr["shape"] == "Plane":
            continue
        boxes.append({"center": p["position"], "size": mr["size"]})
    return {"type": "MeshCollider", "boxes": boxes}


def shade(color, factor):
    r, g, b = (int(color[i:i + 2], 16) for i in (1, 3, 5))
    clamp = lambda v: max(0, min(255, int(round(v))))
    return "#{:02X}{:02X}{:02X}".format(clamp(r * factor), clamp(g * factor), clamp(b * factor))


def base_shell(base, layout):
    wall, trim = base["wall"], layout["trim"]
    edge = shade(wall, 0.7)
    two = base["floors"] > 1
    top = 3.55 if two else 3.3  # the roof edge's top: over the deck's edge on two floors
    corniceHeight = top - 3.0
    cy = 3.0 + corniceHeight / 2
    solid = [
        box("RoofEdgeFront", (0, cy, 6.0), (12.9, corniceHeight, 0.6), edge),
        box("RoofEdgeBack", (0, cy, -6.0), (12.9, corniceHeight, 0.6), edge),
        box("RoofEdgeLeft", (-6.0, cy, 0), (0.6, corniceHeight, 12.9), edge),
        box("RoofEdgeRight", (6.0, cy, 0), (0.6, corniceHeight, 12.9), edge),
    ]
    pillar = top + (0.85 if two else 0.2)
    for sx, sz, n in ((-1, 1, "FrontLeft"), (1, 1, "FrontRight"), (-1, -1, "BackLeft"), (1, -1, "BackRight")):
        solid.append(box(f"Pillar{n}", (sx * 6.1, pillar / 2, sz * 6.1), (0.75, pillar, 0.75), trim))
    solid += [
        box("DoorPostLeft", (-2.2, 1.4, 6.0), (0.4, 2.8, 0.5), trim),
        box("DoorPostRight", (2.2, 1.4, 6.0), (0.4, 2.8, 0.5), trim),
        box("DoorHeader", (0, 2.78, 6.0), (4.8, 0.5, 0.46), trim),
        box("SignFrame", (0, 4.6, 6.22), (5.3, 1.15, 0.08), wall),
        # One post under the sign's middle, standing on the roof edge.
        box("SignPost", (0, (top + 4.1) / 2, 6.28), (0.3, 4.1 - top + 0.05, 0.16), trim),
    ]
    # The owner's flag, on the back-left pillar.
    pole = 2.6
    looks = [
        shape("FlagPole", "Cylinder", (-6.1, pillar + pole / 2, -6.1), (0.1, pole, 0.1), [trim]),
        box("Flag", (-6.1 + 0.65, pillar + pole - 0.4, -6.1), (1.2, 0.7, 0.05), wall),
    ]
    root = {"name": f"BaseShell_{base['id']}", "layer": CAMERA_ONLY_LAYER,
            "components": [camera_boxes(solid)], "children": solid + looks}
    return root


def road_dressing(layout):
    road = layout["road"]
    half, length = road["halfWidth"], road["length"]
    parts = [
        box("EdgeLineNorth", (0, 0.02, half - 0.3), (length, 0.01, 0.12), "#F5F5F5"),
        box("EdgeLineSouth", (0, 0.02, -half + 0.3), (length, 0.01, 0.12), "#F5F5F5"),
    ]
    # The centre line, broken where the crossings are.
    start = -length / 2
    for i, c in enumerate(sorted(road["crossings"]) + [length / 2 + 2]):
        end = min(c - 2, length / 2)
        if end > start:
            parts.append(box(f"CentreLine{i}", ((start + end) / 2, 0.02, 0), (end - start, 0.01, 0.16), "#FFFFFF"))
        start = c + 2
    for c in road["crossings"]:
        for k in range(5):
            z = -half + 0.8 + k * (2 * half - 1.6) / 4
            parts.append(box(f"Crossing{c}_{k}", (c, 0.02, z), (3.0, 0.01, 0.5), "#FFFFFF"))
    return {"name": "RoadDressing", "children": parts}


def tree(name, x, z, rng, crowns, trunk, scale=1.0):
    h = (2.2 + rng.random() * 1.2) * scale
    r = (1.2 + rng.random() * 0.6) * scale
    crown = rng.choice(crowns)
    return [
        shape(f"{name}Trunk", "Cylinder", (x, h / 2, z), (0.35 * scale, h, 0.35 * scale), [trunk]),
        shape(f"{name}Crown", "Sphere", (x, h + r * 0.6, z), (2 * r, 2 * r * 1.1, 2 * r), [crown]),
    ]


def props(layout, rng):
    t = layout["trees"]
    solid = []
    for i, (x, z) in enumerate(t["inside"]):
        solid += tree(f"Tree{i}", x, z, rng, t["crown"], t["trunk"], t["insideScale"])
    looks = []
    for side, z in (("north", layout["lamps"]["z"]), ("south", -layout["lamps"]["z"])):
        for x in layout["lamps"][side]:
            n = f"Lamp{x}_{'N' if z > 0 else 'S'}"
            looks.append(shape(f"{n}Post", "Cylinder", (x, 2.0, z), (0.14, 4.0, 0.14), ["#37474F"]))
            looks.append(shape(f"{n}Light", "Sphere", (x, 4.05, z), (0.45, 0.3, 0.45), ["#FFF3B0"]))
    root = {"name": "Props", "layer": CAMERA_ONLY_LAYER,
            "components": [camera_boxes(solid)], "children": solid + looks}
    return root


def scenery(layout, rng):
    w = layout["world"]
    cx, cz = (w["xMin"] + w["xMax"]) / 2, (w["zMin"] + w["zMax"]) / 2
    wx, wz = w["xMax"] - w["xMin"], w["zMax"] - w["zMin"]
    stone = layout["stone"]
    # A low wall and a hedge where the world's invisible edge stands, so that it reads as one.
    parts = [
        box("EdgeWallNorth", (cx, 0.45, w["zMax"] + 0.5), (wx + 2, 0.9, 1.0), stone),
        box("EdgeWallSouth", (cx, 0.45, w["zMin"] - 0.5), (wx + 2, 0.9, 1.0), stone),
        box("EdgeWallWest", (w["xMin"] - 0.5, 0.45, cz), (1.0, 0.9, wz + 2), stone),
        box("EdgeWallEast", (w["xMax"] + 0.5, 0.45, cz), (1.0, 0.9, wz + 2), stone),
        box("HedgeNorth", (cx, 1.2, w["zMax"] + 1.6), (wx + 4, 1.4, 1.2), "#3E7D32"),
        box("HedgeSouth", (cx, 1.2, w["zMin"] - 1.6), (wx + 4, 1.4, 1.2), "#3E7D32"),
        box("HedgeWest", (w["xMin"] - 1.6, 1.2, cz), (1.2, 1.4, wz + 4), "#3E7D32"),
        box("HedgeEast", (w["xMax"] + 1.6, 1.2, cz), (1.2, 1.4, wz + 4), "#3E7D32"),
    ]
    t = layout["trees"]
    for i in range(t["outsideCount"]):
        # A ring of woods a little beyond the edge, thinned at random.
        a = 2 * math.pi * (i + rng.random() * 0.6) / t["outsideCount"]
        rx, rz = wx / 2 + 6 + rng.random() * 9, wz / 2 + 6 + rng.random() * 9
        r = 2.5 + rng.random() * 1.5
        parts.append(shape(f"Wood{i}", "Sphere", (cx + rx * math.cos(a), 2.2 + r * 0.8, cz + rz * math.sin(a)),
                           (2.6 * r, 2.2 * r, 2.6 * r), [rng.choice(t["crown"])]))
    h = layout["hills"]
    for i in range(h["count"]):
        a = 2 * math.pi * (i + rng.random() * 0.5) / h["count"]
        d = h["distance"][0] + rng.random() * (h["distance"][1] - h["distance"][0])
        r = 30 + rng.random() * 30
        parts.append(shape(f"Hill{i}", "Sphere", (cx + d * math.cos(a), -r * 0.55, cz + d * math.sin(a)),
                           (2 * r * 1.6, 2 * r, 2 * r), [rng.choice(h["color"])]))
    ho = layout["houses"]
    for i in range(ho["count"]):
        a = 2 * math.pi * (i + 0.3 + rng.random() * 0.4) / ho["count"]
        d = ho["distance"][0] + rng.random() * (ho["distance"][1] - ho["distance"][0])
        x, z = cx + d * math.cos(a) * 1.2, cz + d * math.sin(a)
        yaw = -math.degrees(a) + 90
        wdt, dep, hgt = 6 + rng.random() * 4, 5 + rng.random() * 3, 3 + rng.random() * 3
        parts.append(box(f"House{i}", (x, hgt / 2, z), (wdt, hgt, dep), rng.choice(ho["walls"]), rotation=(0, yaw, 0)))
        parts.append(box(f"House{i}Roof", (x, hgt + 0.6, z), (wdt + 0.6, 1.2, dep * 0.75), ho["roof"], rotation=(0, yaw, 0)))
    g = layout["grass"]
    placed = 0
    while placed < g["patches"]:
        x = w["xMin"] + 2 + rng.random() * (wx - 4)
        z = w["zMin"] + 2 + rng.random() * (wz - 4)
        # Off the road, the bases and the tables; overlapping patches each at their own height,
        # so that no two fight over the same depth.
        if abs(z) < 4.5:
            continue
        if -22 < z < -5 and any(abs(x - b["position"][0]) < 8 for b in layout["bases"]):
            continue
        r = 2 + rng.random() * 4
        if any(math.hypot(x - tx, z - tz) < r * 1.4 + 5.5 for tx, tz in layout["tables"]):
            continue
        parts.append(shape(f"Grass{placed}", "Cylinder", (x, 0.02 + 0.003 * (placed % 6), z), (2 * r * 1.4, 0.01, 2 * r), [rng.choice(g["colors"])],
                           rotation=(0, rng.random() * 180, 0)))
        placed += 1
    return {"name": "Scenery", "children": parts}


def table_surroundings(layout):
    parts = []
    for i, (x, z) in enumerate(layout["tables"]):
        parts.append(shape(f"Rug{i}", "Cylinder", (x, 0.03, z), (9.5, 0.01, 7.5), ["#C8B08A"]))
        parts.append(shape(f"RugRim{i}", "Cylinder", (x, 0.018, z), (10.3, 0.01, 8.3), ["#8C6D46"]))
    return {"name": "TableSurroundings", "children": parts}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--content", default=os.path.join(here, "..", "..", "content"))
    parser.add_argument("--check", action="store_true", help="compare only; exit 1 on a difference")
    args = parser.parse_args()
    with open(os.path.join(args.content, "world", "layout.json")) as f:
        layout = json.load(f)
    rng = random.Random(layout["seed"])
    out = os.path.join(args.content, "templates", "world")
    if not args.check:
        os.makedirs(out, exist_ok=True)
    templates = [base_shell(b, layout) for b in layout["bases"]]
    templates += [road_dressing(layout), props(layout, rng), scenery(layout, rng), table_surroundings(layout)]
    differs = 0
    for t in templates:
        path = os.path.join(out, t["name"] + ".json")
        text = json.dumps(t, indent=1) + "\n"
        if args.check:
            same = os.path.exists(path) and open(path).read() == text
            if not same:
                print(f"differs: {path}")
                differs += 1
            continue
        with open(path, "w") as f:
            f.write(text)
    if args.check:
        return 1 if differs else 0
    print(f"wrote {len(templates)} templates to {out}")
    return 0

if __name__ == "__main__":
    raise SystemExit(main())
