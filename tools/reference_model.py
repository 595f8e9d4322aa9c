#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Independent reference model of the Sotrilka simulation.

A deliberately plain, slow re-statement of the simulation rules in Python,
written without looking at the C++ core, so that the two can be compared
pixel for pixel. It takes the same command line as sotrilka_batch (minus
--out) and prints the same --state text and --trace lines, so that
compare_with_reference.sh can diff the two.

Examples:
  reference_model.py --world assets/prostredi1.bmp --ticks 3000 --trace model.trace
  reference_model.py --world assets/prostredi1.bmp --ticks 500 --stats
  reference_model.py --check-rings

Standard library only.
"""

import argparse
import collections
import math
import struct
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

# ---------------------------------------------------------------- colour code

FREE = 0xFFFFFF
FOOD = 0x008000
NEST = 0x008081
TRAIL_HEAD = 256
GUARD_BASE = 0xFF0000
GUARD_LAST = 0xFF0096
PREDATOR = 0x800080


def is_nest_ground(v):
    return 0x008080 < v < 0x008100


def is_mark(v):
    return 251 <= v <= 255


# ------------------------------------------------------------------- tables

# Clockwise from the upper left: the scan order of almost every behaviour.
SCAN = ((-1, -1), (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0))

# Explore steps of ants; also the patrol walk of guards and the roam of predators.
PATROL = ((0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1))

# Heading step of carriers, lost ants and followers.
TRAIL = ((-1, 0), (-1, -1), (0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1))

# Trail code of each SCAN neighbour (explore trail detection, raid headings).
TRAIL_CODE_OF_SCAN = (1, 2, 3, 4, 5, 6, 7, 0)

# Heading set on stepping into the nest by a SCAN offset (laying, carrying).
ARRIVAL_CODE = (5, 6, 7, 0, 1, 2, 3, 4)

# Heading set by an eraser stepping into the nest by a SCAN offset.
ERASE_ARRIVAL_CODE = (4, 5, 6, 7, 0, 1, 2, 3)

# Side step: clockwise from the upper right, with the code that leads back.
SIDE_STEP = (((1, -1), 7), ((1, 0), 0), ((1, 1), 1), ((0, 1), 2),
             ((-1, 1), 3), ((-1, 0), 4), ((-1, -1), 5), ((0, -1), 6))

# Follower's mark scan: counter-clockwise from the left.
FOLLOW_SCAN = ((-1, 0), (-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1))

FRONT = (
    ((0, -1), (-1, 0), (1, 0), (1, -1), (-1, -1)),
    ((1, -1), (-1, -1), (0, -1), (1, 0), (1, 1)),
    ((1, 0), (0, -1), (0, 1), (1, -1), (1, 1)),
    ((1, 1), (1, -1), (1, 0), (0, 1), (-1, 1)),
    ((0, 1), (-1, 0), (1, 0), (-1, 1), (1, 1)),
    ((-1, 1), (-1, -1), (-1, 0), (0, 1), (1, 1)),
    ((-1, 0), (0, 1), (0, -1), (-1, 1), (-1, -1)),
    ((-1, -1), (0, -1), (1, -1), (-1, 0), (-1, 1)),
)

# Outer ring at distance two: food offset, bridge candidates, move offset.
OUTER_RING = (
    ((-2, -2), ((-1, -1),), (-1, -1)),
    ((-1, -2), ((-1, -1), (0, -1)), (-1, -1)),
    ((0, -2), ((-1, -1), (0, -1), (1, -1)), (0, -1)),
    ((1, -2), ((0, -1), (1, -1)), (1, -1)),
    ((2, -2), ((1, -1),), (1, -1)),
    ((2, -1), ((1, -1), (1, 0)), (1, -1)),
    ((2, 0), ((1, -1), (1, 0), (1, 1)), (1, 0)),
    ((2, 1), ((1, 0), (1, 1)), (1, 1)),
    ((2, 2), ((1, 1),), (1, 1)),
    ((1, 2), ((1, 1), (0, 1)), (0, 1)),
    ((0, 2), ((1, 1), (0, 1), (-1, 1)), (0, 1)),
    ((-1, 2), ((0, 1), (-1, 1)), (0, 1)),
    ((-2, 2), ((-1, 1),), (-1, 1)),
    ((-2, 1), ((-1, 1), (-1, 0)), (-1, 1)),
    ((-2, 0), ((-1, 1), (-1, 0), (-1, -1)), (-1, 0)),
    ((-2, -1), ((-1, 0), (-1, -1)), (-1, 0)),
)

# name: (min, max)
SETTINGS = {
    "AntCount": (1, 255),
    "ActionRadius": (50, 1000),
    "TurnPercent": (0, 100),
    "TimerInterval": (1, 2000),
    "NestRedrawPeriod": (50, 1000),
    "GuardCount": (2, 100),
    "PredatorCount": (1, 100),
    "FightLength": (50, 500),
    "NestRadius": (10, 100),
    "WorldResetPeriod": (500, 10000),
}

# ------------------------------------------------- x87 extended precision


def round_ext(x):
    """x (a Fraction) rounded to a 64-bit significand, ties to even."""
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length() - 64
    scale = Fraction(2) ** e
    while x / scale >= 2 ** 64:
        e += 1
        scale *= 2
    while x / scale < 2 ** 63:
        e -= 1
        scale /= 2
    return sign * round(x / scale) * scale


def float32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


# -------------------------------------------------------------- alarm rings

def _dec_cos_sin(x):
    """cos and sin of a Decimal by Taylor series at the context precision."""
    getcontext().prec += 5
    c, s = Decimal(1), Decimal(0)
    term_c, term_s = Decimal(1), x
    i = 0
    while True:
        s_old, c_old = s, c
        s += term_s
        i += 2
        term_c *= -x * x / (i * (i - 1))
        c += term_c
        term_s *= -x * x / ((i + 1) * i)
        if s == s_old and c == c_old:
            break
    getcontext().prec -= 5
    return +c, +s


def _fraction_to_decimal(f):
    return Decimal(f.numerator) / Decimal(f.denominator)


def ring_samples_extended(max_radius=50):
    """Per ring radius, the sampled offsets in order, with the angle summed
    in extended precision and the products and rounding taken from a
    50-digit evaluation. Also returns the closest approach of any product to
    a half-integer, which tells how safe the rounding is."""
    getcontext().prec = 50
    step = round_ext(Fraction(1, 100))
    # 2 pi lies far enough from 6.28 and 6.29 that its rounding does not matter.
    two_pi = Decimal("6.283185307179586476925286766559005768394338798750")
    angles = []
    a = Fraction(0)
    while True:
        a = round_ext(a + step)
        angles.append(a)
        if _fraction_to_decimal(a) > two_pi:
            break
    trig = [_dec_cos_sin(_fraction_to_decimal(a)) for a in angles]
    closest = Decimal(1)
    rings = {}
    for r in range(1, max_radius + 1):
        offs = []
        for c, s in trig:
            pair = []
            for v in (r * c, r * s):
                fl = v.to_integral_value(rounding="ROUND_FLOOR")
                closest = min(closest, abs(v - fl - Decimal("0.5")))
                pair.append(int(v.to_integral_value(rounding="ROUND_HALF_EVEN")))
            offs.append(tuple(pair))
        rings[r] = offs
    return rings, len(angles), closest


def ring_samples_double(max_radius=50):
    rings = {}
    for r in range(1, max_radius + 1):
        offs = []
        a = 0.0
        while True:
            a += 0.01
            offs.append((round(r * math.cos(a)), round(r * math.sin(a))))
            if a > 2 * math.pi:
                break
        rings[r] = offs
    return rings


def dedupe(offsets):
    seen, out = set(), []
    for o in offsets:
        if o not in seen:
            seen.add(o)
            out.append(o)
    return tuple(out)


# ------------------------------------------------------------------ hashing

M64 = (1 << 64) - 1


def mix(z):
    """SplitMix64's output function of z + 0x9E3779B97F4A7C15, modulo 2^64."""
    z = (z + 0x9E3779B97F4A7C15) & M64
    z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & M64
    z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & M64
    return z ^ (z >> 31)


def pixel_term(i, v):
    return mix((i << 32) | (v & 0xFFFFFFFF))


WORD_FACTORS = (0x9E3779B97F4A7C15, 0xC2B2AE3D27D4EB4F, 0x165667B19E3779F9)


def record_term(r, words):
    return mix((mix(r) + sum(w * c for w, c in zip(words, WORD_FACTORS))) & M64)


# ---------------------------------------------------------------- the model

class Ant:
    __slots__ = ("X", "Y", "Carrying", "Exploring", "LayingTrail", "ErasingTrail",
                 "Lost", "Heading", "UnderColour", "Steps")

    def __init__(self):
        self.X = self.Y = 0
        self.Carrying = self.Exploring = self.LayingTrail = False
        self.ErasingTrail = self.Lost = False
        self.Heading = 0
        self.UnderColour = 0
        self.Steps = 0


class Guard:
    __slots__ = ("X", "Y", "Heading", "AlarmRaised", "UnderColour", "Active", "Responding")

    def __init__(self):
        self.X = self.Y = 0
        self.Heading = 0
        self.AlarmRaised = False
        self.UnderColour = 0
        self.Active = False
        self.Responding = False


class Predator:
    __slots__ = ("X", "Y", "Heading", "AdjacentGuards", "Opponent", "UnderColour",
                 "FightTicks", "Active")

    def __init__(self):
        self.X = self.Y = 0
        self.Heading = 0
        self.AdjacentGuards = 0
        self.Opponent = 0
        self.UnderColour = 0
        self.FightTicks = 0
        self.Active = False


class Model:
    def __init__(self, rings):
        self.W = self.H = 0
        self.pix = []
        self.S = 0
        self.full = True
        self.rings = rings
        # parameters
        self.Running = False
        self.AntCount = 0
        self.ActionRadius = 0
        self.TurnProbability = 0.0
        self.TickCount = 0
        self.GuardLimit = 0
        self.PredatorCount = 0
        self.NestRadius = 0
        self.FightLength = 0
        self.WorldResetPeriod = 0
        self.NestRedrawPeriod = 0
        self.set_thresholds()
        self.ants = [Ant() for _ in range(255)]
        self.guards = [Guard() for _ in range(151)]
        self.predators = [Predator() for _ in range(100)]
        self.rhash = 0  # the raster hash, kept as pixels are written
        self.stats = collections.Counter()  # how often each behaviour branch ran

    # ---- raster

    def px(self, x, y):
        if 0 <= x < self.W and 0 <= y < self.H:
            return self.pix[y * self.W + x]
        return -1

    def put(self, x, y, c):
        if 0 <= x < self.W and 0 <= y < self.H:
            i = y * self.W + x
            old = self.pix[i]
            if old != c:
                self.pix[i] = c
                self.rhash = (self.rhash + pixel_term(i, c) - pixel_term(i, old)) & M64

    def assign(self, w, h, pixels):
        self.W, self.H, self.pix = w, h, pixels
        self.rhash = (mix((w << 32) | h) + sum(pixel_term(i, v) for i, v in enumerate(pixels))) & M64

    def fill_circle(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    # ---- random source

    def random(self, n):
        self.S = (self.S * 134775813 + 1) & 0xFFFFFFFF
        return (self.S * n) >> 32

    def random_state_next(self):
        self.S = (self.S * 134775813 + 1) & 0xFFFFFFFF
        return self.S

    def random_real(self):
        return self.random_state_next() / 4294967296.0  # exact

    def random_heading(self):
        while True:
            h = round(self.random_real() * 10)  # exact product; round() is half-even
            if h < 8:
                return h

    def set_thresholds(self):
        """Integer forms of the turn tests on the drawn state S (RandomReal = S / 2^32)."""
        p = Fraction(self.TurnProbability)
        two32 = 1 << 32
        # ants and predators: r1 > 1 - p, r2 < p
        self.cw_above = math.floor((1 - p) * two32)     # S > this
        self.acw_below = math.ceil(p * two32)           # S < this
        # guards: r1 > 0.6L - p, r2 < 0.4L + p in extended precision
        t1 = round_ext(round_ext(Fraction(6, 10)) - p)
        t2 = round_ext(round_ext(Fraction(4, 10)) + p)
        self.guard_cw_above = math.floor(t1 * two32)
        self.guard_acw_below = math.ceil(t2 * two32)

    def turn(self, heading, cw_above, acw_below):
        if self.random_state_next() > cw_above:
            return (heading + 1) % 8
        if self.random_state_next() < acw_below:
            return (heading + 7) % 8
        return heading

    # ---- start-up, reset, tick

    def defaults(self):
        self.TickCount = 1
        self.NestRedrawPeriod = 100
        self.WorldResetPeriod = 1000
        self.FightLength = 100
        self.Running = False
        self.TurnProbability = float32(0.1)
        self.ActionRadius = 100
        self.AntCount = 10
        self.GuardLimit = 0xFF0005
        self.PredatorCount = 5
        self.NestRadius = 25
        self.set_thresholds()

    def apply_setting(self, name, p):
        if name == "AntCount":
            self.AntCount = p
        elif name == "ActionRadius":
            self.ActionRadius = p
        elif name == "TurnPercent":
            self.TurnProbability = float32(p / 100)
            self.set_thresholds()
        elif name == "TimerInterval":
            pass
        elif name == "GuardCount":
            self.GuardLimit = GUARD_BASE + p
        elif name == "PredatorCount":
            self.PredatorCount = p
        elif name == "FightLength":
            self.FightLength = p
        elif name == "NestRadius":
            self.NestRadius = p
        elif name == "NestRedrawPeriod":
            self.NestRedrawPeriod = p
        elif name == "WorldResetPeriod":
            self.WorldResetPeriod = p

    def paint_nest(self):
        self.fill_circle(self.W // 2, self.H // 2, self.NestRadius, NEST)

    def seed_near_centre(self, rec, cx, cy):
        half = self.NestRadius // 2
        a = self.random(half)
        b = self.random(half)
        rec.X = cx + a if self.random_real() > 0.5 else cx - a
        rec.Y = cy + b if self.random_real() > 0.5 else cy - b

    def reset_world(self):
        W, H = self.W, self.H
        for x in range(W):
            for y in range(H):
                v = self.pix[y * W + x]
                if v < 0x008000 or v == PREDATOR:
                    self.put(x, y, FREE)
        cx, cy = W // 2, H // 2
        for n in range(1, self.AntCount + 1):
            a = self.ants[n - 1]
            self.seed_near_centre(a, cx, cy)
            a.Carrying = False
            a.Exploring = True
            a.LayingTrail = a.ErasingTrail = a.Lost = False
            a.Steps = 0
            a.Heading = self.random_heading()
            a.UnderColour = NEST
        for k in range(self.GuardLimit - GUARD_BASE):
            g = self.guards[k]
            self.seed_near_centre(g, cx, cy)
            g.AlarmRaised = False
            g.Responding = False
            g.Heading = self.random_heading()
            g.UnderColour = NEST
            g.Active = True
        for p in range(self.PredatorCount):
            pr = self.predators[p]
            pr.X = self.random(W)
            pr.Y = self.random(H)
            pr.AdjacentGuards = 0
            pr.FightTicks = 0
            pr.Heading = self.random_heading()
            pr.UnderColour = FREE
            pr.Active = True
        self.paint_nest()

    def tick(self):
        if self.TickCount % self.NestRedrawPeriod == 0:
            self.stats["nest repaint"] += 1
            self.paint_nest()
        if self.TickCount > self.WorldResetPeriod:
            self.stats["periodic reset"] += 1
            self.reset_world()
            self.TickCount = 1
        if not self.Running:
            return
        self.TickCount = (self.TickCount + 1) & 0xFFFF
        for n in range(1, self.AntCount + 1):
            self.ant_step(self.ants[n - 1], n)
        if not self.full:
            return
        for k in range(self.GuardLimit - GUARD_BASE):
            if self.guards[k].Active:
                self.guard_step(self.guards[k], GUARD_BASE + k)
        for p in range(self.PredatorCount):
            if self.predators[p].Active:
                self.predator_tick(self.predators[p])

    # ---- ants

    def ant_step(self, ant, n):
        if ant.Lost:
            self.carry_home_along_trail(ant, n)
        elif ant.ErasingTrail:
            self.erase_trail(ant)
        elif ant.LayingTrail:
            self.lay_trail_home(ant, n)
        elif ant.Carrying:
            self.carry_home_along_trail(ant, n)
        elif ant.Exploring:
            if self.pick_up_food(ant):
                self.lay_trail_home(ant, n)
                return
            ant.Steps = (ant.Steps + 1) & 0xFFFF
            if ant.Steps > self.ActionRadius:
                self.return_along_track(ant, n)
            else:
                self.explore_turn(ant)
                self.explore_step(ant, n)
        else:
            self.follow_trail_to_food(ant, n)

    def explore_turn(self, ant):
        ant.Heading = self.turn(ant.Heading, self.cw_above, self.acw_below)
        for i, (dx, dy) in enumerate(SCAN):
            v = self.px(ant.X + dx, ant.Y + dy)
            if 250 < v < 257:
                ant.Heading = TRAIL_CODE_OF_SCAN[i]
                ant.Exploring = False
                self.stats["explorer joins trail"] += 1
                return

    def explore_step(self, ant, n):
        dx, dy = PATROL[ant.Heading]
        tx, ty = ant.X + dx, ant.Y + dy
        if all(self.px(ant.X + fx, ant.Y + fy) == FREE for fx, fy in FRONT[ant.Heading]):
            self.stats["explore free step"] += 1
            self.put(ant.X, ant.Y, n)
            ant.UnderColour = FREE
            ant.X, ant.Y = tx, ty
            self.put(tx, ty, n)
            return
        t = self.px(tx, ty)
        if is_nest_ground(t) or (t == FREE and is_nest_ground(ant.UnderColour)):
            self.stats["explore nest step"] += 1
            self.put(ant.X, ant.Y, ant.UnderColour)
            ant.X, ant.Y = tx, ty
            ant.UnderColour = t
            self.put(tx, ty, n)

    def return_along_track(self, ant, n):
        self.put(ant.X, ant.Y, FREE)
        for dx, dy in SCAN:
            if self.px(ant.X + dx, ant.Y + dy) == n:
                ant.X += dx
                ant.Y += dy
                break
        else:
            for dx, dy in SCAN:
                v = self.px(ant.X + dx, ant.Y + dy)
                if is_nest_ground(v):
                    ant.X += dx
                    ant.Y += dy
                    ant.Steps = 0
                    ant.UnderColour = v
                    self.stats["return arrives"] += 1
                    break
        self.put(ant.X, ant.Y, n)

    def pick_up_food(self, ant):
        for dx, dy in SCAN:
            if self.px(ant.X + dx, ant.Y + dy) == FOOD:
                ant.Carrying = True
                ant.UnderColour = TRAIL_HEAD
                self.stats["pick up food, exploring" if ant.Exploring else "pick up food, following"] += 1
                if ant.Exploring:
                    self.put(ant.X + dx, ant.Y + dy, TRAIL_HEAD)
                    ant.LayingTrail = True
                else:
                    self.put(ant.X + dx, ant.Y + dy, FREE)
                ant.Exploring = False
                return True
        return False

    def reach_food_nearby(self, ant):
        for (fx, fy), bridges, (mx, my) in OUTER_RING:
            if self.px(ant.X + fx, ant.Y + fy) != FOOD:
                continue
            ant.Carrying = True
            self.stats["reach food nearby"] += 1
            self.put(ant.X, ant.Y, ant.UnderColour)
            ant.UnderColour -= 1
            if ant.UnderColour < 251:
                ant.UnderColour = 255
            bridge = bridges[-1]
            for b in bridges[:-1]:
                if self.px(ant.X + b[0], ant.Y + b[1]) == FREE:
                    bridge = b
                    break
            self.put(ant.X + bridge[0], ant.Y + bridge[1], ant.UnderColour)
            self.put(ant.X + fx, ant.Y + fy, TRAIL_HEAD)
            ant.X += mx
            ant.Y += my
            self.put(ant.X, ant.Y, ant.UnderColour)
            return True
        return False

    def lay_trail_home(self, ant, n):
        for dx, dy in SCAN:
            if self.px(ant.X + dx, ant.Y + dy) == n:
                ant.UnderColour += 1
                if ant.UnderColour > 255:
                    ant.UnderColour = 251
                self.put(ant.X, ant.Y, ant.UnderColour)
                ant.X += dx
                ant.Y += dy
                break
        else:
            for i, (dx, dy) in enumerate(SCAN):
                v = self.px(ant.X + dx, ant.Y + dy)
                if 0x008081 <= v <= 0x0080FF:
                    ant.UnderColour += 1
                    if ant.UnderColour > 255:
                        ant.UnderColour = 251
                    self.put(ant.X, ant.Y, ant.UnderColour)
                    ant.UnderColour = v
                    ant.X += dx
                    ant.Y += dy
                    ant.Heading = ARRIVAL_CODE[i]
                    ant.LayingTrail = False
                    ant.Carrying = False
                    self.stats["trail laid home"] += 1
                    break
        self.put(ant.X, ant.Y, n)

    def side_step(self, ant):
        for (dx, dy), code in SIDE_STEP:
            if self.px(ant.X + dx, ant.Y + dy) == FREE:
                ant.X += dx
                ant.Y += dy
                ant.Heading = code
                return

    def carry_home_along_trail(self, ant, n):
        self.put(ant.X, ant.Y, ant.UnderColour)
        dx, dy = TRAIL[ant.Heading]
        ant.X += dx
        ant.Y += dy
        v = self.px(ant.X, ant.Y)
        ant.UnderColour = v
        arrived = False
        if v == TRAIL_HEAD:
            for dx, dy in SCAN:
                if is_mark(self.px(ant.X + dx, ant.Y + dy)):
                    ant.X += dx
                    ant.Y += dy
                    break
        else:
            sought = v + 1 if v + 1 <= 255 else 251
            ant.UnderColour = sought
            for dx, dy in SCAN:
                if self.px(ant.X + dx, ant.Y + dy) == sought:
                    ant.X += dx
                    ant.Y += dy
                    break
            else:
                for i, (dx, dy) in enumerate(SCAN):
                    if 0x008081 <= self.px(ant.X + dx, ant.Y + dy) <= 0x0080FF:
                        ant.X += dx
                        ant.Y += dy
                        ant.Carrying = False
                        if ant.Lost:
                            ant.Exploring = True
                        ant.Lost = False
                        ant.Heading = ARRIVAL_CODE[i]
                        arrived = True
                        self.stats["carrier or lost ant arrives"] += 1
                        break
        if not arrived:
            self.side_step(ant)
        ant.UnderColour = self.px(ant.X, ant.Y)
        self.put(ant.X, ant.Y, n)

    def follow_trail_to_food(self, ant, n):
        self.put(ant.X, ant.Y, ant.UnderColour)
        dx, dy = TRAIL[ant.Heading]
        ant.X += dx
        ant.Y += dy
        v = self.px(ant.X, ant.Y)
        sought = v - 1 if v - 1 >= 251 else 255
        ant.UnderColour = sought
        became_lost = False
        for dx, dy in FOLLOW_SCAN:
            if self.px(ant.X + dx, ant.Y + dy) == sought:
                ant.X += dx
                ant.Y += dy
                break
        else:
            for dx, dy in SCAN:
                if self.px(ant.X + dx, ant.Y + dy) == TRAIL_HEAD:
                    ant.X += dx
                    ant.Y += dy
                    if not self.pick_up_food(ant) and not self.reach_food_nearby(ant):
                        ant.ErasingTrail = True
                        self.stats["trail exhausted"] += 1
                        return
                    break
            else:
                ant.Lost = True
                became_lost = True
                self.stats["follower lost"] += 1
        self.side_step(ant)
        ant.UnderColour = self.px(ant.X, ant.Y)
        self.put(ant.X, ant.Y, n)
        if became_lost:
            self.carry_home_along_trail(ant, n)
            self.carry_home_along_trail(ant, n)

    def erase_trail(self, ant):
        ant.UnderColour = self.px(ant.X, ant.Y)
        self.put(ant.X, ant.Y, FREE)
        if ant.UnderColour == TRAIL_HEAD:
            for dx, dy in SCAN:
                if is_mark(self.px(ant.X + dx, ant.Y + dy)):
                    ant.X += dx
                    ant.Y += dy
                    break
            return
        sought = ant.UnderColour + 1
        if sought > 255:
            sought = 251
        ant.UnderColour = sought
        for dx, dy in SCAN:
            if self.px(ant.X + dx, ant.Y + dy) == sought:
                ant.X += dx
                ant.Y += dy
                return
        for i, (dx, dy) in enumerate(SCAN):
            v = self.px(ant.X + dx, ant.Y + dy)
            if 0x008081 <= v <= 0x0080FF:
                ant.UnderColour = v
                ant.X += dx
                ant.Y += dy
                ant.Heading = ERASE_ARRIVAL_CODE[i]
                ant.ErasingTrail = False
                ant.Exploring = True
                self.stats["eraser arrives"] += 1
                return

    # ---- guards

    def guard_step(self, g, colour):
        if self.guard_watch(g):
            return
        if g.Responding:
            self.guard_climb_alarm(g, colour)
        else:
            self.guard_patrol(g, colour)

    def guard_watch(self, g):
        if not any(self.px(g.X + dx, g.Y + dy) == PREDATOR for dx, dy in SCAN):
            return False
        g.AlarmRaised = True
        g.Responding = False
        self.stats["alarm raised"] += 1
        for r in range(1, self.NestRadius // 2 + 1):
            for dx, dy in self.rings[r]:
                if self.px(g.X + dx, g.Y + dy) == NEST:
                    self.put(g.X + dx, g.Y + dy, 0x008100 - r)
        return True

    def guard_patrol(self, g, colour):
        g.Heading = self.turn(g.Heading, self.guard_cw_above, self.guard_acw_below)
        for dx, dy in SCAN:
            if 0x008085 <= self.px(g.X + dx, g.Y + dy) <= 0x0080FF:
                self.put(g.X, g.Y, g.UnderColour)
                g.X += dx
                g.Y += dy
                g.Responding = True
                self.stats["guard starts responding"] += 1
                g.UnderColour = self.px(g.X, g.Y)
                self.put(g.X, g.Y, colour)
                return
        self.put(g.X, g.Y, g.UnderColour)
        dx, dy = PATROL[g.Heading]
        if self.px(g.X + dx, g.Y + dy) == NEST:
            g.X += dx
            g.Y += dy
        g.UnderColour = self.px(g.X, g.Y)
        self.put(g.X, g.Y, colour)

    def guard_climb_alarm(self, g, colour):
        self.put(g.X, g.Y, g.UnderColour)
        u = g.UnderColour
        for target in (u + 1, u):
            hit = next(((dx, dy) for dx, dy in SCAN if self.px(g.X + dx, g.Y + dy) == target), None)
            if hit:
                self.stats["climb to higher shade" if target == u + 1 else "climb along shade"] += 1
                g.X += hit[0]
                g.Y += hit[1]
                break
        g.UnderColour = self.px(g.X, g.Y)
        self.put(g.X, g.Y, colour)

    # ---- predators

    def predator_tick(self, pr):
        prev = pr.Opponent
        pr.AdjacentGuards = 0
        pr.Heading = self.turn(pr.Heading, self.cw_above, self.acw_below)
        for dx, dy in SCAN:
            c = self.px(pr.X + dx, pr.Y + dy)
            if GUARD_BASE <= c <= GUARD_LAST:
                pr.AdjacentGuards += 1
                pr.Opponent = c
        if pr.AdjacentGuards >= 2:
            self.stats["predator dies"] += 1
            pr.Active = False
            self.put(pr.X, pr.Y, FREE)
            self.paint_nest()
            return
        if pr.AdjacentGuards == 0:
            pr.FightTicks = 0
        elif pr.Opponent == prev:
            pr.FightTicks = min(pr.FightTicks + 1, 0xFFFF)
        else:
            pr.FightTicks = 1
        if pr.FightTicks > self.FightLength and GUARD_BASE <= pr.Opponent <= GUARD_LAST:
            g = self.guards[pr.Opponent - GUARD_BASE]
            self.stats["predator kills guard"] += 1
            g.Active = False
            self.put(g.X, g.Y, FREE)
            pr.FightTicks = 0
            return
        for i, (dx, dy) in enumerate(SCAN):
            if 0x008081 <= self.px(pr.X + dx, pr.Y + dy) <= 0x0080FF:
                self.stats["raid step"] += 1
                pr.Heading = TRAIL_CODE_OF_SCAN[i]
                self.put(pr.X, pr.Y, pr.UnderColour)
                pr.UnderColour = FREE
                pr.X += dx
                pr.Y += dy
                if self.TickCount + 1 == self.NestRedrawPeriod or self.TickCount > self.WorldResetPeriod:
                    self.TickCount = (self.TickCount - 2) & 0xFFFF
                else:
                    self.TickCount = (self.TickCount - 1) & 0xFFFF
                if self.TickCount > self.WorldResetPeriod:
                    self.stats["raid sends TickCount past the reset period"] += 1
                return
        self.put(pr.X, pr.Y, pr.UnderColour)
        dx, dy = PATROL[pr.Heading]
        pr.X += dx
        pr.Y += dy
        cx, cy = self.W // 2, self.H // 2
        if pr.X < 0:
            pr.X += 1
        if pr.Y < 0:
            pr.Y += 1
        if pr.X > 2 * cx:
            pr.X -= 1
        if pr.Y > 2 * cy:
            pr.Y -= 1
        if pr.X == self.W or pr.Y == self.H:
            self.stats["predator just outside the raster"] += 1
        pr.UnderColour = self.px(pr.X, pr.Y)
        self.put(pr.X, pr.Y, PREDATOR)

    # ---- outputs

    def state_text(self):
        b = int
        out = [f"TickCount {self.TickCount}", f"Running {b(self.Running)}", f"RandomState {self.S}"]
        for n, a in enumerate(self.ants, 1):
            out.append(f"Ant {n} {a.X} {a.Y} {b(a.Carrying)} {b(a.Exploring)} {b(a.LayingTrail)} "
                       f"{b(a.ErasingTrail)} {b(a.Lost)} {a.Heading} {a.UnderColour} {a.Steps}")
        for k, g in enumerate(self.guards):
            out.append(f"Guard {k} {g.X} {g.Y} {g.Heading} {b(g.AlarmRaised)} {g.UnderColour} "
                       f"{b(g.Active)} {b(g.Responding)}")
        for p, pr in enumerate(self.predators):
            out.append(f"Predator {p} {pr.X} {pr.Y} {pr.Heading} {pr.AdjacentGuards} {pr.Opponent} "
                       f"{pr.UnderColour} {pr.FightTicks} {b(pr.Active)}")
        return "\n".join(out) + "\n"

    def raster_hash(self):
        """The sum, modulo 2^64, of mix(W * 2^32 + H) and mix(i * 2^32 + pixel i) for every
        pixel i, row by row: kept by put() as pixels change."""
        return self.rhash

    def state_hash(self):
        """The sum of one term per record of the state text, each record's numbers packed
        into 64-bit words (the trace's hashes in the documentation)."""
        u = lambda v: v & 0xFFFFFFFF
        h = record_term(0, [u(self.S) | self.TickCount << 32 | int(self.Running) << 48])
        for n, a in enumerate(self.ants, 1):
            h += record_term(n, [u(a.X) | u(a.Y) << 32,
                                 int(a.Carrying) | int(a.Exploring) << 8 | int(a.LayingTrail) << 16
                                 | int(a.ErasingTrail) << 24 | int(a.Lost) << 32 | (a.Heading & 0xFF) << 40,
                                 u(a.UnderColour) | a.Steps << 32])
        for k, g in enumerate(self.guards):
            h += record_term(256 + k, [u(g.X) | u(g.Y) << 32,
                                       g.Heading | int(g.AlarmRaised) << 8 | u(g.UnderColour) << 32,
                                       int(g.Active) | int(g.Responding) << 8])
        for p, pr in enumerate(self.predators):
            h += record_term(407 + p, [u(pr.X) | u(pr.Y) << 32,
                                       pr.Heading | pr.AdjacentGuards << 8 | u(pr.Opponent) << 32,
                                       u(pr.UnderColour) | pr.FightTicks << 32 | int(pr.Active) << 48])
        return h & M64


def load_bmp(path):
    """Uncompressed 24-bit Windows bitmap -> (width, height, pixels 0x00BBGGRR row-major)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError("Bitmap image is not valid")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits, compression = struct.unpack_from("<HI", data, 28)
    if bits != 24 or compression != 0:
        raise ValueError("only uncompressed 24-bit bitmaps are supported")
    top_down = height < 0
    height = abs(height)
    stride = (width * 3 + 3) // 4 * 4
    pixels = [0] * (width * height)
    for row in range(height):
        y = row if top_down else height - 1 - row
        base = offset + row * stride
        for x in range(width):
            b, g, r = data[base + 3 * x: base + 3 * x + 3]
            pixels[y * width + x] = r | (g << 8) | (b << 16)
    return width, height, pixels


def save_bmp(path, width, height, pixels):
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for v in pixels[y * width:(y + 1) * width]:
            row += bytes((v >> 16 & 255, v >> 8 & 255, v & 255))
        rows.append(bytes(row) + bytes(stride - len(row)))
    body = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def pixel_differences(path_a, path_b, limit=20):
    """Lines 'x y a b' for the first pixels that differ between two bitmaps."""
    wa, ha, pa = load_bmp(path_a)
    wb, hb, pb = load_bmp(path_b)
    if (wa, ha) != (wb, hb):
        return [f"sizes differ: {wa}x{ha} and {wb}x{hb}"]
    out = []
    for i, (a, b) in enumerate(zip(pa, pb)):
        if a != b:
            out.append(f"{i % wa} {i // wa} 0x{a:06x} 0x{b:06x}")
            if len(out) == limit:
                break
    return out


def write_fight_world(path, width=121, height=91):
    """A small world that makes every guard and predator behaviour happen soon.

    Predators take any guard-coloured pixel for a guard, and a predator whose
    heading leads off the raster stays at the edge, so posts of guard colour
    along the edges give long fights, kills of guards and deaths between two
    posts. Food patches, crumbs and a wall with a gap keep the ants busy."""
    pix = [FREE] * (width * height)

    def put(x, y, c):
        if 0 <= x < width and 0 <= y < height:
            pix[y * width + x] = c

    k = 0
    for y in range(0, height, 4):
        for x in (1, width - 1):
            put(x, y, GUARD_BASE + k % 7)
            k += 1
    for x in range(0, width, 4):
        for y in (1, height - 1):
            put(x, y, GUARD_BASE + k % 7)
            k += 1
    for y in range(10, 16):
        for x in range(10, 18):
            put(x, y, FOOD)
    for y in range(height - 20, height - 14):
        for x in range(width - 25, width - 17):
            put(x, y, FOOD)
    for y in range(5, height - 5):
        if abs(y - height // 2) > 2:
            put(width // 2 + 30, y, 0x808080)
    # Crumbs of one to three pixels: trails that run dry soon and get erased.
    for i in range(40):
        x, y = (i * 37) % (width - 8) + 4, (i * 23) % (height - 8) + 4
        for j in range(i % 3 + 1):
            put(x + j, y, FOOD)
    save_bmp(path, width, height, pix)


def build_rings(check=False):
    ext, count, closest = ring_samples_extended()
    if check:
        dbl = ring_samples_double()
        same = all(ext[r] == dbl[r] for r in ext)
        print(f"samples per ring: {count}; double accumulation gives the same pixels "
              f"for r = 1..50: {same}; closest product to a half-integer: {closest:.3e}")
    return {r: dedupe(offs) for r, offs in ext.items()}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--world")
    ap.add_argument("--lite", action="store_true")
    ap.add_argument("--ticks", type=int, default=1000)
    ap.add_argument("--set", action="append", default=[])
    ap.add_argument("--stopped", action="store_true")
    ap.add_argument("--state")
    ap.add_argument("--trace")
    ap.add_argument("--out", help="write the final raster as a 24-bit bitmap")
    ap.add_argument("--write-fight-world", metavar="BMP",
                    help="write a small world in which fights and kills happen soon")
    ap.add_argument("--pixel-diff", nargs=2, metavar="BMP",
                    help="print the first pixels that differ between two bitmaps")
    ap.add_argument("--stats", action="store_true",
                    help="print how often each behaviour branch ran")
    ap.add_argument("--check-rings", action="store_true",
                    help="compare the extended-precision ring table with double arithmetic")
    args = ap.parse_args(argv)

    if args.write_fight_world:
        write_fight_world(args.write_fight_world)
        return 0
    if args.pixel_diff:
        for line in pixel_differences(*args.pixel_diff):
            print(line)
        return 0

    settings = []
    for item in args.set:
        name, _, value = item.partition("=")
        if name not in SETTINGS or not value.lstrip("-").isdigit():
            print(f"bad setting: {item}", file=sys.stderr)
            return 2
        lo, hi = SETTINGS[name]
        if not lo <= int(value) <= hi:
            print(f"{name} out of range {lo}..{hi}: {value}", file=sys.stderr)
            return 2
        settings.append((name, int(value)))

    model = Model(build_rings(args.check_rings))
    if not args.world:
        return 0 if args.check_rings else 2
    model.full = not args.lite
    model.defaults()
    try:
        model.assign(*load_bmp(args.world))
    except (OSError, ValueError) as e:
        print(f"{e}.", file=sys.stderr)
        return 1
    model.reset_world()
    if settings:
        for name, value in settings:
            model.apply_setting(name, value)
        model.reset_world()
    if not args.stopped:
        model.Running = True

    trace = open(args.trace, "w", newline="\n") if args.trace else None
    for i in range(1, args.ticks + 1):
        model.tick()
        if trace:
            trace.write(f"{i} {model.TickCount} {model.raster_hash():016x} {model.state_hash():016x}\n")
    if trace:
        trace.close()
    if args.state:
        with open(args.state, "w", newline="\n") as f:
            f.write(model.state_text())
    if args.stats:
        for name, count in sorted(model.stats.items()):
            print(f"{count:9d}  {name}")
    if args.out:
        save_bmp(args.out, model.W, model.H, model.pix)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
