#!/usr/bin/env python3
"""Writes the road content of Tovrin into resources/: road pieces, rails,
item groups, the check point, the finish, the measuring follower and the
hand-made levels 1-11. Run it from the repository root after changing the
numbers below; `tovrin level check` then checks what it made.

Conventions (the game's): +Z forward, +X right, Y up; an item is authored
flat, z along the road from its origin, x right of the centre line, y up.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")

# ---------------------------------------------------------------- numbers
ROAD_WIDTH = 8.0
ROAD_THICK = 0.6
RAIL_WIDTH = 0.8         # the probe needs the left wheel within +-0.4 of the rail's line
RAIL_THICK = 0.3
LINE_LEN = 30.0
START_LEN = 40.0         # the rider starts 15 units in and sees 25 units of clear road
STAIR_LEN = 6.3
STAIR_RISE = 1.12
STAIR_TAKE = 5.8         # a stair's segment goes at 6.3 - 0.5 into it
STAIRS = 13
BONUS_LEN = 57.5

C_ROAD = "#4E5D78"
C_START = "#5F7396"
C_DECK = "#4E5D78"
C_RAIL = "#F2A541"
C_COIN = "#FFD23F"
C_WALL = "#E4572E"
C_BLOCK = "#8E44AD"
C_SAW = "#C9CDD2"
C_SAW_HUB = "#D63B3B"
C_SAW_TOOTH = "#8F959E"
C_PAD = "#3CCF3C"


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if isinstance(data, str):
            f.write(data)
        else:
            f.write(dump(data) + "\n")


def dump(v, indent=0):
    """JSON with short lists and points kept on one line."""
    pad = "  " * indent
    if isinstance(v, dict):
        if not v:
            return "{}"
        inner = [f'{pad}  {json.dumps(k)}: {dump(x, indent + 1)}' for k, x in v.items()]
        one = "{" + ", ".join(f"{json.dumps(k)}: {dump(x, 0)}" for k, x in v.items()) + "}"
        if len(one) < 100 and "\n" not in one:
            return one
        return "{\n" + ",\n".join(inner) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        one = "[" + ", ".join(dump(x, 0) for x in v) + "]"
        if len(one) < 100 and "\n" not in one:
            return one
        return "[\n" + ",\n".join(pad + "  " + dump(x, indent + 1) for x in v) + "\n" + pad + "]"
    if isinstance(v, float):
        r = round(v, 4)
        return json.dumps(int(r)) if r == int(r) else json.dumps(r)
    return json.dumps(v)


def num(v):
    r = round(v, 4)
    return int(r) if r == int(r) else r


def pt(x, y, z):
    return [num(x), num(y), num(z)]


# ------------------------------------------------------- curve measuring
def cr_point(p0, p1, p2, p3, t):
    return [0.5 * ((2 * p1[i]) + (p2[i] - p0[i]) * t + (2 * p0[i] - 5 * p1[i] + 4 * p2[i] - p3[i]) * t * t +
                   (3 * p1[i] - p0[i] - 3 * p2[i] + p3[i]) * t * t * t) for i in range(3)]


def cr_length(pts):
    """Length of the open Catmull-Rom curve through pts, ends extended by reflection."""
    n = len(pts)
    ctrl = lambda i: ([2 * pts[0][k] - pts[1][k] for k in range(3)] if i < 0 else
                      [2 * pts[n - 1][k] - pts[n - 2][k] for k in range(3)] if i >= n else pts[i])
    total = 0.0
    for i in range(n - 1):
        prev = pts[i]
        for s in range(1, 201):
            q = cr_point(ctrl(i - 1), ctrl(i), ctrl(i + 1), ctrl(i + 2), s / 200)
            total += math.dist(prev, q)
            prev = q
    return total


# ------------------------------------------------------------ road pieces
def straight_points(length, step=10.0, profile=None):
    n = max(1, round(length / step))
    out = []
    for i in range(n + 1):
        z = length * i / n
        out.append(pt(0, profile(z) if profile else 0, z))
    return out


def smooth(a, b, z):
    """0 before a, 1 after b, an S between (zero slope at both ends)."""
    if z <= a:
        return 0.0
    if z >= b:
        return 1.0
    t = (z - a) / (b - a)
    return t * t * (3 - 2 * t)


def turn_points(radius, degrees, side, lead=4.0, out=4.0, step=5.0):
    """side -1 turns left (towards -X), +1 right."""
    pts = []
    for z in [0.0] + [lead * i / max(1, round(lead / 5)) for i in range(1, max(1, round(lead / 5)) + 1)]:
        pts.append((0.0, 0.0, z))
    ang = math.radians(degrees)
    n = max(2, math.ceil(radius * ang / step))
    for i in range(1, n + 1):
        a = ang * i / n
        pts.append((side * (radius - radius * math.cos(a)), 0.0, lead + radius * math.sin(a)))
    ex, ez = side * math.sin(ang), math.cos(ang)
    end = pts[-1]
    m = max(1, round(out / 5))
    for i in range(1, m + 1):
        d = out * i / m
        pts.append((end[0] + ex * d, 0.0, end[2] + ez * d))
    dedup = []
    for p in pts:
        if not dedup or math.dist(dedup[-1], p) > 1e-6:
            dedup.append(p)
    return [pt(*p) for p in dedup]


def arc_position(pts, dist):
    """Distance along a polyline of curve points (good enough to place clip ranges)."""
    return dist


PIECES = {}   # name -> dict(points, length, rails:[...], decks:[...], kind)


def add_piece(name, points, color=C_ROAD, surface_to=None, children=None, kind="plain", rails_info=None):
    length = cr_length(points)
    PIECES[name] = dict(points=points, length=length, color=color, surface_to=surface_to,
                        children=children or [], kind=kind, rails_info=rails_info or [])


add_piece("Road_0_start", straight_points(START_LEN), color=C_START)
add_piece("Road_1_line", straight_points(LINE_LEN))
add_piece("Road_2_left", turn_points(40, 45, -1))
add_piece("Road_3_right", turn_points(40, 45, +1))
add_piece("Road_4_left", turn_points(40, 90, -1))
add_piece("Road_5_right", turn_points(40, 90, +1))
add_piece("Road_6_left", turn_points(30, 60, -1))
add_piece("Road_7_Right", turn_points(30, 60, +1))

# ------------------------------------------------------------ rails
TRACKS = {}   # track template name -> list of rails [(name, [[x,y,z],...])]
DECKS = set()


def rail_points(length, x_of, y=0.02, step=2.0):
    n = max(2, math.ceil(length / step))
    return [pt(x_of(length * i / n), y, length * i / n) for i in range(n + 1)]


def add_track(name, length, r_of):
    TRACKS[name] = [("railL", rail_points(length, lambda z: -r_of(z))),
                    ("railR", rail_points(length, lambda z: r_of(z)))]


def rail_piece(name, points, stretches, exit_deck, color=C_ROAD):
    """stretches: list of (start, gap, track name, r_of) along the piece; the
    road surface runs to the first stretch, islands and the exit are decks."""
    length = cr_length(points)
    children = []
    info = []
    first = stretches[0][0]
    for i, (start, gap, track, r_of) in enumerate(stretches):
        add_track(track, gap + 2, r_of)
        children.append(dict(kind="track", name=track, distance=start - 1))
        info.append(dict(start=start, end=start + gap, r_of=r_of, track=track))
        nxt = stretches[i + 1][0] if i + 1 < len(stretches) else None
        deck_from = start + gap
        # An island runs to the next stretch, the exit deck to the piece's end
        # (a hair short of it, so that it never hangs past the curve).
        deck_len = (nxt - deck_from) if nxt is not None else (length - deck_from - 0.01)
        number = name.split("_")[1]
        dname = f"DeckMid_{number}" if nxt is not None else f"DeckOut_{number}"
        DECKS.add((dname, deck_len))
        children.append(dict(kind="deck", name=dname, distance=deck_from))
    PIECES[name] = dict(points=points, length=length, color=color, surface_to=first / length,
                        children=children, kind="rail", rails_info=info)


def const(r):
    return lambda z: r


def lerp(r0, r1, length):
    return lambda z: r0 + (r1 - r0) * min(1.0, max(0.0, z / length))


def wave(r, shift, length):
    return lambda z: r - shift * math.sin(math.pi * min(1.0, max(0.0, z / length)))


# straight rail pieces: entry 16, gap, exit 16
def straight_rail(name, gap, track_r, profile=None):
    length = 16 + gap + 16
    rail_piece(name, straight_points(length, 4.0, profile), [(16, gap, "Rail_" + name.split("_")[1], track_r)], 16)


straight_rail("Road_8_track", 24, const(2.2))
straight_rail("Road_11_track_updown", 30, const(1.8), lambda z: 2.5 * math.sin(math.pi * smooth(16, 46, z)))
straight_rail("Road_12_track_updown", 30, const(2.2), lambda z: -2.5 * math.sin(math.pi * smooth(16, 46, z)))
straight_rail("Road_13_track", 28, lerp(2.4, 1.4, 30))
straight_rail("Road_14_track", 36, const(1.6))
straight_rail("Road_15_track", 24, const(2.4))
straight_rail("Road_18_track", 30, wave(2.2, 0.8, 32))
straight_rail("Road_22_track", 28, lerp(1.4, 2.4, 30))
straight_rail("Road_23_trackUp", 30, const(2.0), lambda z: 3.0 * smooth(16, 46, z))
straight_rail("Road_24_trackDown", 30, const(2.0), lambda z: -3.0 * smooth(16, 46, z))
# two stretches with an island between
rail_piece("Road_21_track", straight_points(16 + 14 + 8 + 14 + 16, 4.0),
           [(16, 14, "Rail_21a", const(1.8)), (38, 14, "Rail_21b", const(2.4))], 16)


# turning rail pieces: 16 straight, the arc, 12 straight; the rails lie on the arc
def turn_rail(name, radius, degrees, side, gap, r_of):
    pts = turn_points(radius, degrees, side, lead=16.0, out=12.0)
    rail_piece(name, pts, [(18, gap, "Rail_" + name.split("_")[1], r_of)], 12)


turn_rail("Road_9_trackLeft", 40, 60, -1, 28, const(2.0))
turn_rail("Road_10_trackRight", 40, 60, +1, 28, const(2.0))
# drawn by the generator as a left and a right turn, so they turn that way
turn_rail("Road_17_trackRight", 40, 45, -1, 22, const(1.6))
turn_rail("Road_16_trackLeft", 40, 45, +1, 22, const(1.6))
turn_rail("Road_19_trackLeft", 45, 90, -1, 34, const(2.2))
turn_rail("Road_20_trackRight", 45, 90, +1, 34, const(2.2))


def piece_json(name, p):
    comps = [{"type": "Spline", "points": p["points"]}]
    if p["color"] != C_ROAD:
        comps.append({"type": "MeshRenderer", "color": p["color"]})
    node = {"prefab": "Prefab/Tovrin/Road/Parts/RoadBase", "name": name, "components": comps}
    if p["kind"] == "rail":
        comps.append({"type": "SplineMesh", "clipTo": round(p["surface_to"], 5)})
        kids, items = [], []
        for c in p["children"]:
            folder = "Track"
            kids.append({"prefab": f"Prefab/Tovrin/{folder}/{c['name']}", "name": c["name"]})
            items.append({"prefab": c["name"], "distance": num(c["distance"])})
        comps.append({"type": "SplineProxy", "itemList": items})
        node["children"] = kids
    return node


# --------------------------------------------------------------- parts
def part(name, tag, layer, collider, model, pos=(0, 0, 0), extra_children=()):
    node = {"name": name, "tag": tag, "layer": layer, "position": pt(*pos), "components": [collider]}
    node["children"] = [model] + list(extra_children)
    return node


def model(mesh, color, pos=(0, 0, 0), scale=(1, 1, 1), euler=None, name="model"):
    n = {"name": name, "position": pt(*pos)}
    if euler:
        n["euler"] = pt(*euler)
    n["scale"] = pt(*scale)
    n["components"] = [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "color": color}]
    return n


def toothed(blade, teeth=16):
    """Teeth round a blade's rim: small square points turned to face outward,
    in the blade's own (unit cylinder) space."""
    kids = []
    for i in range(teeth):
        a = 360.0 * i / teeth
        r = math.radians(a)
        kids.append({"name": "tooth%02d" % i, "position": pt(0.5 * math.cos(r), 0, 0.5 * math.sin(r)),
                     "euler": pt(0, -a + 45, 0), "scale": pt(0.1, 1.2, 0.1),
                     "components": [{"type": "MeshFilter", "mesh": "cube"},
                                    {"type": "MeshRenderer", "color": C_SAW_TOOTH}]})
    blade["children"] = kids
    return blade


def box(center, size):
    return {"type": "BoxCollider", "center": pt(*center), "size": pt(*size), "isTrigger": True}


PARTS = {
    "Coin": part("Coin", "Coin", "Item", {"type": "SphereCollider", "radius": 0.5, "isTrigger": True},
                 model("cylinder", C_COIN, scale=(0.8, 0.06, 0.8), euler=(90, 0, 0)), pos=(0, 0.8, 0)),
    "WallCenter": part("WallCenter", "Obstacle", "Item", box((0, 1, 0), (1.6, 2, 0.6)),
                       model("cube", C_WALL, pos=(0, 1, 0), scale=(1.6, 2, 0.6))),
    "WallSide": part("WallSide", "Obstacle", "Item", box((0, 1, 0), (2.4, 2, 0.6)),
                     model("cube", C_WALL, pos=(0, 1, 0), scale=(2.4, 2, 0.6))),
    # Low blocks are probe surfaces too: on a probe layer, with their tops at 0.6.
    "BlockCenter": part("BlockCenter", "Obstacle2", "RayAndTrigger", box((0, 0.3, 0), (1.6, 0.6, 3)),
                        model("cube", C_BLOCK, pos=(0, 0.3, 0), scale=(1.6, 0.6, 3))),
    "BlockSide": part("BlockSide", "Obstacle2", "RayAndTrigger", box((0, 0.3, 0), (2.4, 0.6, 3)),
                      model("cube", C_BLOCK, pos=(0, 0.3, 0), scale=(2.4, 0.6, 3))),
    # Saw blades face the rider; the lower part is sunk into the road. Their
    # teeth ride on the blade (the front end spins the whole saw).
    "SawCenter": part("SawCenter", "Saw", "Item", box((0, 0.5, 0), (1.6, 1.0, 0.3)),
                      toothed(model("cylinder", C_SAW, pos=(0, 0.3, 0), scale=(1.6, 0.05, 1.6), euler=(90, 0, 0))),
                      extra_children=[model("cylinder", C_SAW_HUB, pos=(0, 0.3, 0), scale=(0.4, 0.07, 0.4),
                                            euler=(90, 0, 0), name="hub")]),
    "SawSide": part("SawSide", "Saw", "Item", box((0, 0.6, 0), (2.4, 1.2, 0.3)),
                    toothed(model("cylinder", C_SAW, pos=(0, 0.2, 0), scale=(2.4, 0.05, 2.4), euler=(90, 0, 0))),
                    extra_children=[model("cylinder", C_SAW_HUB, pos=(0, 0.2, 0), scale=(0.5, 0.07, 0.5),
                                          euler=(90, 0, 0), name="hub")]),
    # Growth pads are one unit long; a pad's node is scaled along z to its length.
    "PadLane": part("PadLane", "Add", "Item", box((0, 0.15, 0), (1.6, 0.3, 1)),
                    model("cube", C_PAD, pos=(0, 0.04, 0), scale=(1.6, 0.08, 1))),
    "PadWide": part("PadWide", "Add", "Item", box((0, 0.15, 0), (7.6, 0.3, 1)),
                    model("cube", C_PAD, pos=(0, 0.04, 0), scale=(7.6, 0.08, 1))),
}


def use(kind, x, z, y=None, scale=None):
    n = {"prefab": f"Prefab/Tovrin/Item/Parts/{kind}"}
    base_y = PARTS[kind]["position"][1]
    n["position"] = pt(x, base_y if y is None else y, z)
    if scale:
        n["scale"] = pt(*scale)
    return n


C, M, O = 0.6, 1.8, 3.1   # wheel lanes: legs closed, half open, fully open


def coins(xs, zs):
    out = []
    for z in zs:
        for x in xs:
            out.append(use("Coin", x, z))
    return out


def pair(x):
    return [-x, x]


def wall_center(z):
    return [use("WallCenter", 0, z)]


def walls_side(z):
    return [use("WallSide", -2.8, z), use("WallSide", 2.8, z)]


def block_center(z):
    return [use("BlockCenter", 0, z)]


def blocks_side(z):
    return [use("BlockSide", -2.8, z), use("BlockSide", 2.8, z)]


def saw_center(z):
    return [use("SawCenter", 0, z)]


def saws_side(z):
    return [use("SawSide", -2.8, z), use("SawSide", 2.8, z)]


def pad_center(z0, z1):
    return [use("PadLane", 0, (z0 + z1) / 2, scale=(1, 1, z1 - z0))]


def pads_open(z0, z1):
    return [use("PadLane", x, (z0 + z1) / 2, scale=(1, 1, z1 - z0)) for x in pair(O)]


def pad_wide(z0, z1):
    return [use("PadWide", 0, (z0 + z1) / 2, scale=(1, 1, z1 - z0))]


def rng(a, b, step):
    out, z = [], a
    while z <= b + 1e-6:
        out.append(z)
        z += step
    return out


def rail_group(r, z, length=30.0):
    """A rail pair laid as a group of its own (TrackProxy), coins on the rails."""
    kids = []
    for nm, sgn in (("railL", -1), ("railR", 1)):
        kids.append({"prefab": "Prefab/Tovrin/Track/Parts/RailBase", "name": nm,
                     "components": [{"type": "Spline", "points": rail_points(length, lambda zz, s=sgn: s * r)}]})
    kids += coins(pair(r), rng(4, length - 2, 4))
    return {"name": "Track", "layer": "Item", "position": pt(0, 0, z),
            "components": [{"type": "TrackProxy", "spline": "railL"}], "children": kids}


GROUPS = {
    1: (38, coins(pair(C), rng(8, 32, 4))),
    2: (38, coins(pair(O), rng(8, 32, 4))),
    3: (38, [use("Coin", s * (C + (O - C) * i / 6), 8 + 4 * i) for i in range(7) for s in (-1, 1)]),
    4: (32, pad_wide(10, 20) + coins(pair(M), [24, 28])),
    5: (38, pad_center(8, 20) + coins(pair(C), [24, 28, 32])),
    6: (38, pads_open(8, 20) + coins(pair(O), [24, 28, 32])),
    7: (30, coins(pair(O), rng(6, 22, 4)) + wall_center(14)),
    8: (30, coins(pair(C), rng(6, 22, 4)) + walls_side(14)),
    9: (36, coins(pair(O), [6, 10, 14]) + wall_center(10) + coins(pair(C), [22, 26, 30]) + walls_side(26)),
    10: (30, coins(pair(O), rng(6, 22, 4)) + saw_center(14)),
    11: (30, coins(pair(C), rng(6, 22, 4)) + saws_side(14)),
    12: (30, coins(pair(O), [6, 10, 18, 22]) + block_center(14)),
    13: (30, coins(pair(C), [6, 10, 18, 22]) + blocks_side(14)),
    14: (34, pads_open(6, 18) + wall_center(24) + coins(pair(O), [24, 28])),
    15: (34, pad_center(6, 18) + walls_side(24) + coins(pair(C), [24, 28])),
    16: (38, [rail_group(2.4, 4)]),
    17: (38, [rail_group(1.4, 4)]),
    18: (52, coins(pair(O), [6, 10, 14]) + saw_center(10) + coins(pair(C), [22, 26, 30]) + saws_side(26) +
         coins(pair(O), [38, 42, 46]) + saw_center(42)),
    19: (30, coins(pair(O), rng(6, 24, 3)) + wall_center(10) + wall_center(20)),
    20: (30, pad_center(8, 20) + blocks_side(14) + coins(pair(C), [24])),
    21: (46, [use("Coin", s * (C + (O - C) * (0.5 - 0.5 * math.cos(2 * math.pi * i / 12))), 6 + 3 * i)
              for i in range(13) for s in (-1, 1)]),
    22: (32, pads_open(6, 18) + saw_center(22) + coins(pair(O), [26])),
    23: (32, pad_center(6, 18) + saws_side(22) + coins(pair(C), [26])),
    24: (36, coins(pair(O), [6, 10, 14]) + wall_center(10) + coins(pair(C), [22, 30]) + blocks_side(26)),
    25: (36, coins([-O, -M, -C, C, M, O], rng(6, 30, 6))),
    26: (20, coins(pair(1.2), [5, 9, 13])),
    27: (20, pad_wide(5, 11)),
    28: (20, coins(pair(C), [5, 9, 13])),
}


def group_json(gid):
    length, parts = GROUPS[gid]
    name = f"ItemGroup_{gid:03d}"
    return {"name": name, "components": [{"type": "TovrinItem"}],
            "children": parts + [{"name": "finalPoint", "position": pt(0, 0, length)}]}


def checkpoint_json():
    return {
        "name": "Item_point01", "layer": "Item",
        "components": [{"type": "TovrinItem"}, {"type": "CheckPointProxy"},
                       {"type": "BoxCollider", "center": [0, 2, 0], "size": [8, 4, 8], "isTrigger": True}],
        "children": [
            {"name": "postL", "position": [-4.3, 0, 2], "children": [model("cube", "#E8E8E8", pos=(0, 2.5, 0), scale=(0.4, 5, 0.4))]},
            {"name": "postR", "position": [4.3, 0, 2], "children": [model("cube", "#E8E8E8", pos=(0, 2.5, 0), scale=(0.4, 5, 0.4))]},
            {"name": "Effect", "position": [0, 0, 2], "children": [model("cube", "#5CFF9D", pos=(0, 4.8, 0), scale=(8.6, 0.4, 0.4))]},
            {"name": "finalPoint", "position": [0, 0, 4]},
        ]}


def label(name, text, pos, size, color="#FFFFFF"):
    """A multiplier painted on a stair's top: lying flat, read from behind the rider."""
    return {"name": name, "position": pt(*pos), "euler": pt(90, 0, 0),
            "components": [{"type": "WorldText", "text": text, "size": size, "color": color}]}


def stair_labels(k, h, ln):
    """Stair k's top pays k if the run ends on it; the last stair leads onto the bonus run, which pays 20."""
    front = -ln / 2
    if k < STAIRS:
        return [label("label", "\u00d7%d" % k, (0, h + 0.02, front + STAIR_LEN / 2), 3.0)]
    return [label("label" if i == 0 else "label%d" % i, "\u00d720", (0, h + 0.02, front + STAIR_LEN / 2 + 16 * i), 5.0,
                  "#FFE14D") for i in range(4)]


def final_json():
    kids = [{"name": "floor", "tag": "Road", "layer": "Ray", "position": [0, 0, num(STAIR_TAKE / 2)],
             "components": [{"type": "BoxCollider", "center": [0, -ROAD_THICK / 2, 0], "size": [ROAD_WIDTH, ROAD_THICK, STAIR_TAKE]}],
             "children": [model("cube", "#3D4A63", pos=(0, -ROAD_THICK / 2, 0), scale=(ROAD_WIDTH, ROAD_THICK, STAIR_TAKE))]}]
    palette = ["#5AB2FF", "#5AC8FA", "#4CD9C0", "#5BE37D", "#9BE35B", "#D4E35B", "#FFD23F",
               "#FFB23F", "#FF8A3F", "#FF5F5F", "#FF5A8A", "#E05AFF", "#A35AFF"]
    for k in range(1, STAIRS + 1):
        h = STAIR_RISE * k
        z0 = STAIR_TAKE + STAIR_LEN * (k - 1)
        ln = STAIR_LEN if k < STAIRS else STAIR_LEN + BONUS_LEN + 6
        kids.append({"name": f"stair_{k:02d}", "tag": "Road", "layer": "Ray", "position": pt(0, 0, z0 + ln / 2),
                     "components": [{"type": "BoxCollider", "center": pt(0, h / 2, 0), "size": pt(ROAD_WIDTH, h, ln)}],
                     "children": [model("cube", palette[k - 1], pos=(0, h / 2, 0), scale=(ROAD_WIDTH, h, ln))] +
                     stair_labels(k, h, ln)})
    coin_nodes = []
    lanes = [-O, -M, -C, C, M, O]
    for k in range(1, STAIRS + 1):
        z = STAIR_TAKE + STAIR_LEN * (k - 1) + STAIR_LEN / 2
        for x in lanes:
            coin_nodes.append({"prefab": "Prefab/Tovrin/Item/Parts/Coin", "position": pt(x, STAIR_RISE * k + 0.8, z)})
    top = STAIR_RISE * STAIRS + 0.8
    z = STAIR_LEN * STAIRS + 4
    while z < STAIR_LEN * STAIRS + BONUS_LEN - 2:
        for x in lanes:
            coin_nodes.append({"prefab": "Prefab/Tovrin/Item/Parts/Coin", "position": pt(x, top, z)})
        z += 5
    kids.append({"name": "coin", "children": coin_nodes})
    return {"name": "final", "components": [{"type": "FinalProxy"}], "children": kids}


# ------------------------------------------------------------- levels
def build_level(tokens, first=12.0, gap=4.0):
    """tokens: piece names and item group ids (or "Item_point01") in road
    order. Groups go one after another from `first`; straight pieces are laid
    under them as they need road; a rail piece starts after the groups before
    it and the next group waits until it is passed."""
    pieces, items = [], []
    end, d = 0.0, first

    def grow(to):
        nonlocal end
        while end < to:
            pieces.append(L)
            end += PIECES[L]["length"]

    for t in tokens:
        if isinstance(t, str) and t in PIECES:
            if PIECES[t]["kind"] == "rail":
                grow(d + 2)
                pieces.append(t)
                end += PIECES[t]["length"]
                d = max(d, end + 8)
            else:
                pieces.append(t)
                end += PIECES[t]["length"]
            continue
        name = t if isinstance(t, str) else f"ItemGroup_{t:03d}"
        length = 4.0 if name == "Item_point01" else GROUPS[int(name[-3:])][0]
        grow(d + length + 2)
        items.append((name, d))
        d += length + gap
    grow(d - gap + 6)
    return pieces, items


L = "Road_1_line"
# Each level: pieces and item groups in road order (see build_level).
LEVELS = {
    1: [1, 5, 28, 5],
    2: [1, 3, "Road_2_left", 6, 2, "Road_3_right", 21, 4],
    3: [28, 7, 5, "Road_5_right", 8, 2, "Road_4_left", 9, 4, 19],
    4: [1, 6, 7, "Road_15_track", 3, "Road_2_left", 8, 4, "Road_8_track", 25, 5],
    5: [28, 10, 6, "Road_3_right", 11, 21, "Road_9_trackLeft", 18, 5, 4],
    6: [1, 12, 4, "Road_13_track", 13, 6, "Road_6_left", 20, "Road_14_track", 24, 27, "Road_7_Right", 25],
    7: [26, 14, 15, "Road_11_track_updown", 16, 22, "Road_17_trackRight", 5, 23, "Road_3_right", 9, 27],
    8: [28, 18, "Road_2_left", 4, "Road_21_track", 24, 17, 10, "Road_10_trackRight", 6, 19, "Road_6_left", 11, 27],
    9: [26, 12, 14, "Road_23_trackUp", 13, 20, "Road_4_left", 22, 18, "Road_18_track", 5, 9,
        "Road_5_right", 23, 27],
    10: [28, 15, 18, "Road_19_trackLeft", 24, 4, 10, "Road_22_track", 21, 6, "Road_3_right", 22,
         "Road_24_trackDown", 27],
    11: [26, 9, 18, "Road_12_track_updown", 14, "Item_point01", 23, "Road_20_trackRight", 12, 20,
         "Road_2_left", 24, "Road_16_trackLeft", 22, 27, 15],
}


def text_float(v):
    s = f"{v:.7g}"
    return s


def main():
    # bases
    write("Prefab/Tovrin/Road/Parts/RoadBase.json", {
        "name": "Road", "tag": "Road", "layer": "Ray",
        "components": [
            {"type": "Spline", "space": "Local", "autoUpdate": False, "points": [[0, 0, 0], [0, 0, 10]]},
            {"type": "SplineMesh", "width": ROAD_WIDTH, "thickness": ROAD_THICK, "spacing": 1},
            {"type": "MeshCollider"},
            {"type": "MeshRenderer", "color": C_ROAD}]})
    write("Prefab/Tovrin/Track/Parts/RailBase.json", {
        "name": "rail", "tag": "Road", "layer": "Ray",
        "components": [
            {"type": "Spline", "space": "World", "autoUpdate": False, "points": [[0, 0, 0], [0, 0, 10]]},
            {"type": "SplineMesh", "width": RAIL_WIDTH, "thickness": RAIL_THICK, "spacing": 1},
            {"type": "MeshCollider"},
            {"type": "MeshRenderer", "color": C_RAIL}]})
    write("Prefab/Tovrin/Track/Parts/DeckBase.json", {
        "name": "deck", "tag": "Road", "layer": "Ray",
        "components": [
            {"type": "Spline", "space": "World", "autoUpdate": False, "points": [[0, 0, 0], [0, 0, 10]]},
            {"type": "SplineMesh", "width": ROAD_WIDTH, "thickness": ROAD_THICK, "spacing": 1},
            {"type": "MeshCollider"},
            {"type": "MeshRenderer", "color": C_DECK}]})
    for name, p in PIECES.items():
        write(f"Prefab/Tovrin/Road/{name}.json", piece_json(name, p))
    for name, rails in TRACKS.items():
        write(f"Prefab/Tovrin/Track/{name}.json", {
            "name": name, "children": [
                {"prefab": "Prefab/Tovrin/Track/Parts/RailBase", "name": nm,
                 "components": [{"type": "Spline", "points": pts}]} for nm, pts in rails]})
    for name, ln in sorted(DECKS):
        write(f"Prefab/Tovrin/Track/{name}.json", {
            "prefab": "Prefab/Tovrin/Track/Parts/DeckBase", "name": name,
            "components": [{"type": "Spline", "points": straight_points(ln, 2.0)}]})
    for name, node in PARTS.items():
        write(f"Prefab/Tovrin/Item/Parts/{name}.json", node)
    for gid in GROUPS:
        write(f"Prefab/Tovrin/Item/ItemGroup_{gid:03d}.json", group_json(gid))
    write("Prefab/Tovrin/Item/Item_point01.json", checkpoint_json())
    write("Prefab/final.json", final_json())
    write("Prefab/Tovrin/Road.json", {"name": "Road", "components": [{"type": "TovrinRoad"}, {"type": "TovrinRandom"}]})
    write("Prefab/Tovrin/SplineMeasurer.json",
          {"name": "SplineMeasurer", "components": [{"type": "SplineFollower", "follow": False}]})
    for lv, tokens in LEVELS.items():
        pieces, items = build_level(tokens)
        write(f"Level/Tovrin/Level_{lv}.txt", " ".join(pieces))
        write(f"Item/Tovrin/Level_{lv}.txt", "\n".join(f"{n} {text_float(d)}" for n, d in items))
        length = sum(PIECES[n]["length"] for n in pieces)
        print(f"level {lv}: {len(pieces)} pieces, {length:.0f} units, {len(items)} items")


if __name__ == "__main__":
    main()
