#!/usr/bin/env python3
"""Makes Tovrin's UI sprites and sound effects.

Sprites go to resources/Atlas/UI/<name>.png, sounds to resources/Sound/<name>.wav.
Everything is drawn from code with the Python standard library only, so the
outputs are the same on every run and every machine:

    tools/gen_assets.py              # write all assets
    tools/gen_assets.py --list       # print the sprite and sound names
    tools/gen_assets.py --out DIR    # write under DIR instead of resources/

Shapes are drawn as signed distance fields with one pixel of soft edge,
which gives anti-aliased outlines without supersampling. Fully transparent
pixels keep the colour of the shape nearest to them, so filtered edges never
turn dark.
"""

import argparse
import math
import os
import struct
import sys
import wave
import zlib

# ---------------------------------------------------------------- colours


def rgb(hex_text, a=1.0):
    h = hex_text.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def shade(c, k):
    """Darker (k < 1) or lighter (k > 1) version of a colour."""
    if k >= 1:
        return mix(c, (1, 1, 1, c[3]), k - 1)
    return (c[0] * k, c[1] * k, c[2] * k, c[3])


WHITE = (1, 1, 1, 1)
INK = rgb("2b2f45")
GOLD = rgb("ffc83d")
GOLD_DARK = rgb("d48a0b")
GREEN = rgb("4cc95a")
YELLOW = rgb("ffc531")
BLUE = rgb("3e8ef0")
RED = rgb("ef4e4e")
GREY = rgb("8a90a6")
PURPLE = rgb("8d5cf6")
WOOD = rgb("a8652e")
WOOD_DARK = rgb("6e3c16")

# ---------------------------------------------------------------- distance fields
# Every shape is a function (x, y) -> signed distance in pixels (negative inside).
# Coordinates: pixel centres, origin top-left, y down.


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0), max(qy, 0))
        return outside + min(max(qx, qy), 0) - r

    return d


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2

    return d


def polygon(points):
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            px, py = x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy or 1)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (vy or 1e-9):
                inside = not inside
        return -best if inside else best

    return d


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def intersect(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


# ---------------------------------------------------------------- canvas


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]
        self.edge = None  # colour given to transparent pixels

    def fill(self, shape, paint, soft=1.0, sets_edge=True):
        """Composites paint (a colour or f(x, y) -> colour) over the shape."""
        call = paint if callable(paint) else (lambda x, y, c=paint: c)
        if self.edge is None and sets_edge and not callable(paint):
            self.edge = paint
        for j in range(self.h):
            y = j + 0.5
            row = j * self.w
            for i in range(self.w):
                x = i + 0.5
                d = shape(x, y)
                if d >= soft:
                    continue
                cover = 1.0 if d <= -soft else 0.5 - d / (2 * soft)
                c = call(x, y)
                a = c[3] * cover
                if a <= 0:
                    continue
                p = self.px[row + i]
                out_a = a + p[3] * (1 - a)
                for k in range(3):
                    p[k] = (c[k] * a + p[k] * p[3] * (1 - a)) / out_a
                p[3] = out_a
                if self.edge is None and sets_edge:
                    self.edge = c

    def shadow(self, shape, dy, alpha=0.25, blur=3.0):
        """A soft drop shadow of the shape, moved down by dy pixels."""
        moved = lambda x, y: shape(x, y - dy)
        self.fill(moved, (0.0, 0.0, 0.05, alpha), soft=blur, sets_edge=False)

    def png(self):
        edge = self.edge or (1, 1, 1, 1)
        raw = bytearray()
        for j in range(self.h):
            raw.append(0)  # no filter
            for i in range(self.w):
                p = self.px[j * self.w + i]
                if p[3] <= 0.0005:
                    c = (edge[0], edge[1], edge[2], 0.0)
                else:
                    c = p
                raw.extend(int(max(0, min(255, round(v * 255)))) for v in c)

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def vertical(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, (y - y0) / max(1.0, y1 - y0))


# ---------------------------------------------------------------- sprites
# Each maker returns a Canvas. Names are what the screens use after "Atlas/UI/".

SPRITES = {}


def sprite(name):
    def register(f):
        SPRITES[name] = f
        return f

    return register


@sprite("white")
def _white():
    c = Canvas(8, 8)
    c.fill(lambda x, y: -10, WHITE)
    return c


@sprite("circle")
def _circle():
    c = Canvas(128, 128)
    c.fill(circle(64, 64, 62), WHITE)
    return c


@sprite("round")
def _round():
    c = Canvas(128, 128)
    c.fill(rounded_rect(1, 1, 127, 127, 28), WHITE)
    return c


@sprite("outline")
def _outline():
    c = Canvas(128, 128)
    outer = rounded_rect(2, 2, 126, 126, 26)
    c.fill(subtract(outer, rounded_rect(12, 12, 116, 116, 17)), WHITE)
    return c


def coin(c, cx, cy, r):
    c.shadow(circle(cx, cy, r), r * 0.08, 0.3, 2.5)
    c.fill(circle(cx, cy, r), GOLD_DARK)
    c.fill(circle(cx, cy - r * 0.06, r * 0.92), vertical(rgb("ffe27a"), GOLD, cy - r, cy + r))
    c.fill(ring(cx, cy - r * 0.06, r * 0.7, r * 0.09), GOLD_DARK)
    c.fill(polygon(star_points(cx, cy - r * 0.06, r * 0.42, r * 0.18)), rgb("f3a81c"))
    c.fill(segment(cx - r * 0.5, cy - r * 0.62, cx - r * 0.25, cy - r * 0.75, r * 0.1), (1, 1, 1, 0.7))


@sprite("money")
def _money():
    c = Canvas(128, 128)
    coin(c, 64, 62, 58)
    return c


@sprite("coinStack")
def _coin_stack():
    c = Canvas(160, 128)
    coin(c, 56, 76, 44)
    coin(c, 104, 60, 44)
    return c


@sprite("ads")
def _ads():
    c = Canvas(128, 128)
    body = rounded_rect(6, 20, 122, 108, 22)
    c.shadow(body, 4)
    c.fill(body, vertical(rgb("a77bff"), PURPLE, 20, 108))
    c.fill(polygon([(50, 40), (50, 88), (90, 64)]), WHITE)
    return c


def chest(c, opened):
    w = c.w
    base = rounded_rect(24, 104, w - 24, 204, 14)
    c.shadow(base, 8, 0.3, 4)
    c.fill(base, vertical(WOOD, WOOD_DARK, 104, 204))
    for x in (60, w - 60):
        c.fill(rounded_rect(x - 10, 104, x + 10, 204, 4), vertical(GOLD, GOLD_DARK, 104, 204))
    if opened:
        glow = circle(w / 2, 96, 70)
        c.fill(glow, lambda x, y: (1, 0.95, 0.55, max(0.0, 0.8 - math.hypot(x - w / 2, y - 96) / 80)), soft=20)
        for i in range(4):
            coin(c, w / 2 - 45 + i * 30, 100 - (i % 2) * 14, 20)
        lid = rounded_rect(30, 22, w - 30, 62, 12)
        c.fill(lid, vertical(shade(WOOD, 1.15), WOOD, 22, 62))
        c.fill(rounded_rect(30, 54, w - 30, 66, 5), GOLD_DARK)
    else:
        lid = rounded_rect(20, 50, w - 20, 118, 22)
        c.fill(lid, vertical(shade(WOOD, 1.2), WOOD, 50, 118))
        c.fill(rounded_rect(20, 104, w - 20, 120, 6), vertical(GOLD, GOLD_DARK, 104, 120))
        for x in (60, w - 60):
            c.fill(rounded_rect(x - 10, 52, x + 10, 118, 4), vertical(GOLD, GOLD_DARK, 52, 118))
        c.fill(rounded_rect(w / 2 - 22, 94, w / 2 + 22, 146, 8), vertical(rgb("ffe27a"), GOLD_DARK, 94, 146))
        c.fill(circle(w / 2, 114, 6), WOOD_DARK)
        c.fill(rounded_rect(w / 2 - 3, 114, w / 2 + 3, 132, 2), WOOD_DARK)


@sprite("chest")
def _chest():
    c = Canvas(256, 224)
    chest(c, False)
    return c


@sprite("chestOpen")
def _chest_open():
    c = Canvas(256, 224)
    chest(c, True)
    return c


@sprite("key")
def _key():
    c = Canvas(128, 128)
    shape = union(ring(40, 40, 22, 14), segment(56, 56, 108, 108, 14), segment(88, 88, 100, 76, 12),
                  segment(100, 100, 112, 88, 12))
    c.shadow(shape, 3)
    c.fill(shape, vertical(rgb("ffe27a"), GOLD_DARK, 10, 118))
    return c


def button(color):
    c = Canvas(360, 140)
    body = rounded_rect(4, 4, 356, 132, 40)
    c.shadow(body, 5, 0.3, 3)
    c.fill(body, shade(color, 0.72))
    top = rounded_rect(4, 4, 356, 120, 40)
    c.fill(top, vertical(shade(color, 1.18), color, 4, 120))
    c.fill(rounded_rect(34, 14, 326, 40, 13), (1, 1, 1, 0.22))
    return c


for _name, _color in (("btnGreen", GREEN), ("btnYellow", YELLOW), ("btnBlue", BLUE), ("btnRed", RED),
                      ("btnGrey", GREY), ("btnPurple", PURPLE)):
    SPRITES[_name] = (lambda col: (lambda: button(col)))(_color)


@sprite("panel")
def _panel():
    c = Canvas(512, 512)
    body = rounded_rect(8, 8, 504, 500, 48)
    c.shadow(body, 6, 0.25, 5)
    c.fill(body, rgb("e2e6f3"))
    c.fill(rounded_rect(8, 8, 504, 490, 48), vertical(WHITE, rgb("f3f5fb"), 8, 490))
    return c


@sprite("panelDark")
def _panel_dark():
    c = Canvas(512, 512)
    c.fill(rounded_rect(4, 4, 508, 508, 48), (0.09, 0.1, 0.18, 0.82))
    c.fill(subtract(rounded_rect(4, 4, 508, 508, 48), rounded_rect(10, 10, 502, 502, 42)), (1, 1, 1, 0.15))
    return c


@sprite("panelSolid")
def _panel_solid():
    """The dark panel without see-through: for windows drawn over other screens."""
    c = Canvas(512, 512)
    c.fill(rounded_rect(4, 4, 508, 508, 48), (0.09, 0.1, 0.18, 1.0))
    c.fill(subtract(rounded_rect(4, 4, 508, 508, 48), rounded_rect(10, 10, 502, 502, 42)), (0.3, 0.32, 0.42, 1.0))
    return c


@sprite("barBg")
def _bar_bg():
    c = Canvas(512, 48)
    c.fill(rounded_rect(1, 1, 511, 47, 23), (0.1, 0.12, 0.22, 0.75))
    return c


@sprite("barFill")
def _bar_fill():
    c = Canvas(512, 48)
    c.fill(rounded_rect(4, 4, 508, 44, 20), vertical(rgb("8cf27a"), rgb("2fae46"), 4, 44))
    c.fill(rounded_rect(18, 9, 494, 18, 4), (1, 1, 1, 0.35))
    return c


@sprite("barPoint")
def _bar_point():
    c = Canvas(64, 64)
    c.shadow(circle(32, 32, 26), 2)
    c.fill(circle(32, 32, 26), WHITE)
    c.fill(circle(32, 32, 17), GREEN)
    return c


def level_icon(fill, border, mark=None):
    c = Canvas(96, 96)
    c.shadow(circle(48, 48, 42), 3)
    c.fill(circle(48, 48, 42), border)
    c.fill(circle(48, 48, 35), fill)
    if mark == "check":
        c.fill(union(segment(30, 50, 42, 62, 9), segment(42, 62, 66, 36, 9)), WHITE)
    return c


SPRITES["levelDone"] = lambda: level_icon(GREEN, WHITE, "check")
SPRITES["levelNow"] = lambda: level_icon(YELLOW, WHITE)
SPRITES["levelNext"] = lambda: level_icon(rgb("d7dbea"), WHITE)


@sprite("gear")
def _gear():
    c = Canvas(128, 128)
    shapes = []
    for k in range(8):
        a = math.radians(k * 45)
        ca, sa = math.cos(a), math.sin(a)
        pts = [(-9, -58), (9, -58), (11, -34), (-11, -34)]
        shapes.append(polygon([(64 + px * ca - py * sa, 64 + px * sa + py * ca) for px, py in pts]))
    body = subtract(union(circle(64, 64, 40), *shapes), circle(64, 64, 17))
    c.shadow(body, 3)
    c.fill(body, vertical(rgb("eef1f8"), rgb("aab1c6"), 6, 122))
    return c


@sprite("star")
def _star():
    c = Canvas(128, 128)
    s = polygon(star_points(64, 68, 60, 26))
    c.shadow(s, 3)
    c.fill(s, vertical(rgb("ffe27a"), rgb("f59e0b"), 8, 120))
    c.fill(polygon(star_points(64, 68, 40, 17)), (1, 1, 1, 0.18))
    return c


@sprite("starEmpty")
def _star_empty():
    c = Canvas(128, 128)
    s = polygon(star_points(64, 68, 60, 26))
    c.fill(s, rgb("c7ccdb"))
    c.fill(polygon(star_points(64, 68, 46, 20)), rgb("e4e7f0"))
    return c


@sprite("lock")
def _lock():
    c = Canvas(128, 128)
    shackle = intersect(ring(64, 50, 26, 12), lambda x, y: y - 56)
    legs = union(segment(38, 50, 38, 64, 12), segment(90, 50, 90, 64, 12))
    body = rounded_rect(24, 58, 104, 120, 14)
    c.shadow(union(body, shackle), 3)
    c.fill(union(shackle, legs), rgb("b8bfd2"))
    c.fill(body, vertical(rgb("ffd45a"), GOLD_DARK, 58, 120))
    c.fill(union(circle(64, 84, 9), segment(64, 84, 64, 104, 8)), WOOD_DARK)
    return c


@sprite("close")
def _close():
    c = Canvas(128, 128)
    c.shadow(circle(64, 64, 56), 3)
    c.fill(circle(64, 64, 56), WHITE)
    c.fill(circle(64, 64, 48), vertical(rgb("ff7070"), rgb("d63434"), 16, 112))
    c.fill(union(segment(44, 44, 84, 84, 14), segment(84, 44, 44, 84, 14)), WHITE)
    return c


@sprite("check")
def _check():
    c = Canvas(128, 128)
    c.shadow(circle(64, 64, 56), 3)
    c.fill(circle(64, 64, 56), vertical(rgb("7fe08a"), rgb("2fae46"), 8, 120))
    c.fill(union(segment(38, 66, 56, 84, 14), segment(56, 84, 92, 46, 14)), WHITE)
    return c


def speaker(on):
    c = Canvas(128, 128)
    cone = polygon([(22, 48), (44, 48), (70, 24), (70, 104), (44, 80), (22, 80)])
    c.fill(cone, WHITE)
    if on:
        for r in (22, 40):
            arc = intersect(ring(70, 64, r, 9), lambda x, y: 76 - x)
            c.fill(intersect(arc, lambda x, y: abs(y - 64) - r * 0.8), WHITE)
    else:
        c.fill(union(segment(82, 48, 110, 80, 10), segment(110, 48, 82, 80, 10)), WHITE)
    return c


def phone(on):
    c = Canvas(128, 128)
    c.fill(subtract(rounded_rect(40, 14, 88, 114, 10), rounded_rect(48, 26, 80, 98, 3)), WHITE)
    if on:
        for s in (-1, 1):
            c.fill(segment(64 + s * 36, 44, 64 + s * 36, 84, 7), WHITE)
            c.fill(segment(64 + s * 50, 52, 64 + s * 50, 76, 7), WHITE)
    else:
        c.fill(segment(22, 22, 106, 106, 10), WHITE)
    return c


SPRITES["soundOn"] = lambda: speaker(True)
SPRITES["soundOff"] = lambda: speaker(False)
SPRITES["vibrateOn"] = lambda: phone(True)
SPRITES["vibrateOff"] = lambda: phone(False)


@sprite("arrow")
def _arrow():
    c = Canvas(128, 128)
    c.fill(polygon([(14, 50), (70, 50), (70, 22), (118, 64), (70, 106), (70, 78), (14, 78)]), WHITE)
    return c


@sprite("hand")
def _hand():
    c = Canvas(128, 128)
    finger = segment(56, 20, 56, 70, 22)
    palm = rounded_rect(40, 56, 100, 118, 22)
    knuckles = union(segment(74, 60, 74, 72, 18), segment(90, 64, 90, 76, 16))
    shape = union(finger, palm, knuckles, segment(40, 84, 28, 68, 16))
    c.shadow(shape, 3, 0.3)
    c.fill(shape, rgb("ffe0c4"))
    c.fill(segment(56, 22, 56, 30, 12), (1, 1, 1, 0.6))
    return c


@sprite("iconStick")
def _icon_stick():
    c = Canvas(128, 128)
    legs = union(segment(64, 24, 30, 92, 12), segment(64, 24, 98, 92, 12))
    c.fill(legs, vertical(rgb("ffb347"), rgb("f07b16"), 20, 96))
    for x in (30, 98):
        c.fill(circle(x, 100, 14), INK)
        c.fill(circle(x, 100, 5), GREY)
    c.fill(circle(64, 18, 12), rgb("ffe0c4"))
    return c


@sprite("iconOffline")
def _icon_offline():
    c = Canvas(128, 128)
    c.shadow(circle(64, 64, 54), 3)
    c.fill(circle(64, 64, 54), WHITE)
    c.fill(circle(64, 64, 46), vertical(rgb("6fb6ff"), BLUE, 18, 110))
    c.fill(union(segment(64, 64, 64, 34, 9), segment(64, 64, 86, 76, 9)), WHITE)
    c.fill(circle(64, 64, 7), WHITE)
    return c


@sprite("topBar")
def _top_bar():
    c = Canvas(256, 96)
    c.fill(rounded_rect(2, 2, 254, 94, 46), (0.08, 0.09, 0.18, 0.6))
    return c


# ---------------------------------------------------------------- sounds

RATE = 22050


class Noise:
    """A small linear congruential generator: the same hiss on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def tone(freq, dur, vol=0.5, attack=0.004, decay=None, shape="sine", slide=0.0):
    """A note: frequency (Hz) sliding by `slide` Hz over its length, exponential fade."""
    n = int(dur * RATE)
    decay = decay if decay is not None else dur / 4
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq + slide * (t / dur)
        phase += 2 * math.pi * f / RATE
        if shape == "square":
            v = 1.0 if math.sin(phase) >= 0 else -1.0
            v *= 0.5
        elif shape == "triangle":
            v = 2 / math.pi * math.asin(math.sin(phase))
        else:
            v = math.sin(phase)
        env = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(v * env * vol)
    return out


def noise(dur, vol=0.3, decay=0.02, seed=1):
    rnd = Noise(seed)
    return [rnd.next() * vol * math.exp(-(i / RATE) / decay) for i in range(int(dur * RATE))]


def place(track, sound, at):
    start = int(at * RATE)
    if len(track) < start + len(sound):
        track.extend([0.0] * (start + len(sound) - len(track)))
    for i, v in enumerate(sound):
        track[start + i] += v
    return track


def sequence(parts):
    track = []
    for at, s in parts:
        place(track, s, at)
    return track


def note_hz(name):
    """Frequency of a note name such as "C5" or "F#4" (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    k = steps[name[0]]
    rest = name[1:]
    if rest[0] == "#":
        k += 1
        rest = rest[1:]
    elif rest[0] == "b":
        k -= 1
        rest = rest[1:]
    return 440.0 * 2 ** ((k + 12 * (int(rest) - 4)) / 12.0)


def bell(freq, dur, vol=0.4, decay=0.25, bright=0.5):
    """A mallet note: a sine with a few inharmonic partials that die faster."""
    partials = ((1.0, 1.0, 1.0), (2.0, 0.45 * bright, 0.55), (3.01, 0.22 * bright, 0.35), (4.2, 0.1 * bright, 0.2))
    n = int(dur * RATE)
    out = [0.0] * n
    for mul, amp, dk in partials:
        f = freq * mul
        if f > RATE / 2.2:
            continue
        w = 2 * math.pi * f / RATE
        d = decay * dk
        for i in range(n):
            t = i / RATE
            out[i] += math.sin(w * i) * amp * math.exp(-t / d) * min(1.0, t / 0.002)
    return [v * vol for v in out]


def pad(freq, dur, vol=0.2, attack=0.25, release=0.4):
    """A soft held chord tone: two slightly detuned triangles with a slow swell."""
    n = int(dur * RATE)
    out = []
    w1, w2 = 2 * math.pi * freq / RATE, 2 * math.pi * freq * 1.004 / RATE
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack) * min(1.0, (dur - t) / release)
        v = (2 / math.pi) * (math.asin(math.sin(w1 * i)) + math.asin(math.sin(w2 * i))) * 0.5
        out.append(v * env * vol)
    return out


def lowpass(samples, k):
    """One-pole smoothing: k near 0 keeps only the low end."""
    out, y = [], 0.0
    for v in samples:
        y += k * (v - y)
        out.append(y)
    return out


def hiss(dur, vol, decay, seed, k=0.35):
    """Filtered noise with a fast attack: brushes, whooshes and scrapes."""
    return lowpass(noise(dur, vol, decay, seed), k)


def echo(samples, delay=0.11, gain=0.3, taps=3):
    """A few fading repeats: a sense of room without a reverb."""
    d = int(delay * RATE)
    out = list(samples) + [0.0] * (d * taps)
    for tap in range(1, taps + 1):
        g = gain ** tap
        for i, v in enumerate(samples):
            out[i + d * tap] += v * g
    return out


def arpeggio(names, step, dur, vol=0.35, decay=0.25):
    return sequence([(i * step, bell(note_hz(n), dur, vol, decay)) for i, n in enumerate(names)])


def grind_loop():
    """Metal on metal, steady: a low rumble, a scrape band and a faint ring, one
    second long with its ends matched so it loops without a click."""
    n = RATE
    rnd = Noise(21)
    raw = [rnd.next() for _ in range(n)]
    scrape = lowpass([v - u for v, u in zip(raw, lowpass(raw, 0.08))], 0.5)
    rumble = lowpass(lowpass(raw, 0.02), 0.05)
    out = []
    for i in range(n):
        t = i / RATE
        wobble = 0.75 + 0.25 * math.sin(2 * math.pi * 6 * t)  # wheels turning: 6 bumps a second
        ring = 0.05 * math.sin(2 * math.pi * 1320 * t) + 0.03 * math.sin(2 * math.pi * 1980 * t)
        out.append(0.5 * scrape[i] * wobble + 2.2 * rumble[i] + ring)
    fade = int(0.05 * RATE)  # cross-fade the tail into the head
    for i in range(fade):
        a = i / fade
        out[i] = out[i] * a + out[n - fade + i] * (1 - a)
    return out[: n - fade]


def music_loop():
    """A light, bright loop: C - G - Am - F, two bars each at 100 beats a
    minute (19.2 s), mallet arpeggios over a soft pad, a round bass and brushed
    off-beats. Tails past the end wrap to the start so the loop is seamless."""
    beat = 0.6
    bars = [("C3", ["C4", "E4", "G4"], ["C5", "E5", "G5", "E5", "C5", "G4", "E5", "G5"]),
            ("G2", ["B3", "D4", "G4"], ["B4", "D5", "G5", "D5", "B4", "G4", "D5", "B4"]),
            ("A2", ["C4", "E4", "A4"], ["A4", "C5", "E5", "C5", "A4", "E5", "A5", "E5"]),
            ("F2", ["C4", "F4", "A4"], ["F4", "A4", "C5", "A4", "F5", "C5", "A4", "C5"])]
    length = int(len(bars) * 2 * 4 * beat * RATE)
    track = [0.0] * length
    parts = []
    t = 0.0
    for bass, chord, arp in bars:
        for rep in range(2):
            bar0 = t + rep * 4 * beat
            for n in chord:
                parts.append((bar0, pad(note_hz(n), 4 * beat, 0.05, 0.3, 0.5)))
            for b in range(4):
                parts.append((bar0 + b * beat, bell(note_hz(bass), beat * 0.95, 0.28, 0.35, 0.15)))
                parts.append((bar0 + b * beat + beat / 2, hiss(0.08, 0.12, 0.02, 31 + b, 0.6)))
            for i, n in enumerate(arp):
                accent = 1.0 if i % 2 == 0 else 0.7
                parts.append((bar0 + i * beat / 2, bell(note_hz(n), 0.9, 0.13 * accent, 0.3, 0.6)))
        t += 8 * beat
    for at, snd in parts:
        start = int(at * RATE)
        for i, v in enumerate(snd):
            track[(start + i) % length] += v
    return track


SOUNDS = {
    # Every button: a soft wooden tap.
    "click": lambda: sequence([(0, bell(1200, 0.08, 0.4, 0.02, 0.2)), (0, hiss(0.02, 0.12, 0.004, 3, 0.5))]),
    # Paying coins: a short "ka-ching".
    "cost": lambda: sequence([(0, hiss(0.05, 0.3, 0.012, 5, 0.7)), (0.03, bell(1318, 0.3, 0.3, 0.12)),
                              (0.09, bell(1760, 0.4, 0.28, 0.15))]),
    # A coin picked up on the road: two quick bright chimes.
    "getCoin": lambda: sequence([(0, bell(note_hz("B5"), 0.12, 0.35, 0.05, 0.8)),
                                 (0.06, bell(note_hz("E6"), 0.35, 0.4, 0.12, 0.8))]),
    # A level won: a rising major arpeggio landing on a held chord.
    "win": lambda: echo(sequence([(i * 0.1, bell(note_hz(n), 0.7, 0.3, 0.3)) for i, n in
                                  enumerate(("C5", "E5", "G5", "C6"))] +
                                 [(0.42, pad(note_hz(n), 0.9, 0.09, 0.05, 0.5)) for n in ("C4", "E4", "G4", "C5")]),
                        0.13, 0.25, 2),
    # A run lost: a gentle falling minor phrase, no buzzer.
    "fail": lambda: echo(sequence([(i * 0.17, bell(note_hz(n), 0.6, 0.32, 0.28, 0.3)) for i, n in
                                   enumerate(("E4", "C4", "A3"))] +
                                  [(0.36, pad(note_hz("A2"), 0.8, 0.1, 0.05, 0.5))]), 0.15, 0.2, 2),
    # A wall, a block or a saw taking a piece: a thunk with a short metallic snap.
    "cut": lambda: sequence([(0, [v * math.exp(-i / (RATE * 0.06)) for i, v in
                                  enumerate(tone(140, 0.18, 0.6, 0.001, 0.06, "sine", -60))]),
                             (0, hiss(0.12, 0.45, 0.03, 13, 0.6)),
                             (0.005, bell(2100, 0.1, 0.12, 0.03, 0.4))]),
    # The stick growing a segment: a soft rising "bloop".
    "grow": lambda: sequence([(0, tone(520, 0.14, 0.4, 0.004, 0.06, "sine", 380)),
                              (0.05, bell(note_hz("G5"), 0.2, 0.2, 0.07, 0.4))]),
    # One stair climbed: a short wooden step.
    "stair": lambda: sequence([(0, bell(note_hz("D5"), 0.15, 0.35, 0.05, 0.3)), (0, hiss(0.03, 0.1, 0.006, 17, 0.5))]),
    # While a wheel rides a rail (loops).
    "grind": grind_loop,
    "upgrade": lambda: echo(sequence([(0, tone(440, 0.3, 0.3, 0.005, 0.12, "triangle", 440)),
                                      (0.1, bell(note_hz("E6"), 0.35, 0.25, 0.12)),
                                      (0.16, bell(note_hz("A6"), 0.45, 0.2, 0.15))]), 0.09, 0.2, 2),
    "chestOpen": lambda: sequence([(0, hiss(0.25, 0.3, 0.06, 9, 0.3)), (0, tone(180, 0.15, 0.3, 0.002, 0.05))] +
                                  [(0.1 + i * 0.06, bell(note_hz(n), 0.5, 0.22, 0.2))
                                   for i, n in enumerate(("G5", "B5", "D6", "G6"))]),
    "unlock": lambda: echo(sequence([(0, bell(note_hz("E5"), 0.3, 0.3, 0.1)),
                                     (0.09, bell(note_hz("A5"), 0.3, 0.3, 0.1)),
                                     (0.18, bell(note_hz("E6"), 0.6, 0.32, 0.25))]), 0.1, 0.22, 2),
    # The background loop, quieter than the effects.
    "music": music_loop,
}

# Peak level per sound (full scale 1.0); effects sit above the music.
LEVELS = {"music": 0.42, "grind": 0.5}


def wav_bytes(samples, path, level=0.89):
    peak = max(1e-9, max(abs(v) for v in samples))
    scale = level / peak  # never clips
    frames = b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


# ---------------------------------------------------------------- main


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.path.join(here, "..", "resources"), help="resource folder to write into")
    ap.add_argument("--list", action="store_true", help="print the asset names and exit")
    args = ap.parse_args(argv)
    if args.list:
        print("sprites (Atlas/UI/...):", " ".join(sorted(SPRITES)))
        print("sounds (Sound/...):", " ".join(sorted(SOUNDS)))
        return 0
    ui_dir = os.path.join(args.out, "Atlas", "UI")
    sound_dir = os.path.join(args.out, "Sound")
    os.makedirs(ui_dir, exist_ok=True)
    os.makedirs(sound_dir, exist_ok=True)
    for name in sorted(SPRITES):
        with open(os.path.join(ui_dir, name + ".png"), "wb") as f:
            f.write(SPRITES[name]().png())
    for name in sorted(SOUNDS):
        wav_bytes(SOUNDS[name](), os.path.join(sound_dir, name + ".wav"), LEVELS.get(name, 0.89))
    print("wrote %d sprites to %s and %d sounds to %s" % (len(SPRITES), os.path.normpath(ui_dir), len(SOUNDS),
                                                       os.path.normpath(sound_dir)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
