#!/usr/bin/env python3
"""Writes assets/courses/marble-run.json, the course of the game's races.

The course is data; this script only lays it out from a few building blocks (ramps,
peg fields, chambers, split lanes) so that its geometry stays consistent while it is
tuned. Run it from anywhere: python3 tools/course/marble_run.py
"""
import json
import math
import os

W = 4.3           # the inside of the side walls
NECK = 1.1        # half the width of every neck (3.7 marble diameters)
course = {"walls": [], "pegs": [], "pads": [], "obstacles": []}
positions = []
y = 0.0


def r(v):
    return round(v, 3)


def wall(*pts):
    course["walls"].append([[r(x), r(yy)] for x, yy in pts])


def ramp(top, from_left, gap=1.7, drop=1.7):
    """A ramp from one side wall across the course with a gap at its low end."""
    side = -W if from_left else W
    end = W - gap if from_left else -W + gap
    lip = end + (0.25 if from_left else -0.25)
    wall((side, top), (end, top - drop), (lip, top - drop - 0.35))


def zigzag(count, from_left=True, step=3.6):
    global y
    for _ in range(count):
        ramp(y, from_left)
        from_left = not from_left
        y -= step
    return from_left


def peg_field(rows, gap=1.5):
    """Rows of pegs offset half a spacing row to row: each peg a near-fair coin. Every
    gap between two pegs, and between a peg and a wall, is at least 2.3 marble diameters,
    so that no two marbles can wedge across one and stop."""
    global y
    for row in range(rows):
        xs = [-2.7, -0.9, 0.9, 2.7] if row % 2 == 0 else [-1.8, 0.0, 1.8]
        for x in xs:
            course["pegs"].append({"centre": [r(x), r(y - row * gap)], "radius": 0.16})
    y -= rows * gap


def funnel(height=3.2, centre=0.0):
    """Side walls narrowing to a neck at `centre`, `height` below y."""
    global y
    wall((-W, y), (centre - NECK, y - height))
    wall((W, y), (centre + NECK, y - height))
    y -= height


def chamber(obstacle=None, spawner_slot=False, height=7.0):
    """Open space that marbles fall through past one obstacle, closed by a funnel."""
    global y
    centre = (0.0, y - 2.6)
    if obstacle is not None:
        obstacle["position"] = [r(centre[0]), r(centre[1])]
        course["obstacles"].append(obstacle)
    if spawner_slot:
        positions.append([r(centre[0]), r(centre[1])])
    y -= height - 3.2
    funnel()


def split(left_pad, right_pad, depth=5.0, peak=0.28):
    """A wedge sends each marble into one of two chutes, each with a pad across it.

    The marbles leave the neck above it sliding off its left wall, so they cross the
    middle moving to the right, every one on nearly the same path: a peak in the middle
    would send all of them right. The peak stands `peak` to the right of the middle,
    where that path meets it, so that the small differences between marbles decide
    the lane; at 0.28 each lane takes about half of them."""
    global y
    wall((peak - 1.0, y - 1.0), (peak, y), (peak + 1.0, y - 1.0))  # the wedge
    wall((peak, y), (peak, y - depth))                              # the divider
    for kind, x0, x1 in ((left_pad, -W, peak), (right_pad, peak, W)):
        course["pads"].append({"kind": kind, "centre": [r((x0 + x1) / 2), r(y - depth / 2)],
                               "size": [r(x1 - x0 - 0.3), 0.8]})
    y -= depth
    y -= 0.8
    funnel()


def boost_ramp():
    """A long ramp falling to the left; a boost pad on its right half flings the marbles
    that land on it to the left at full speed, while the others roll from where they fell."""
    global y
    top = y - 1.5
    wall((W, top), (-W + 1.7, top - 1.6), (-W + 1.45, top - 1.95))
    # The pad lies on the ramp where the neck above drops about half of the field.
    x0, x1 = 0.4, 3.2
    run = 2 * W - 1.7
    slope_y = lambda x: top - 1.6 * (W - x) / run
    angle = math.atan2(1.6, run)
    cx = (x0 + x1) / 2
    # Lying on the ramp, its lower edge on the surface.
    course["pads"].append({"kind": "boost", "centre": [r(cx - 0.35 * math.sin(angle)),
                                                       r(slope_y(cx) + 0.35 * math.cos(angle))],
                           "size": [r(x1 - x0), 0.7], "rotation": r(math.degrees(angle))})
    y = top - 3.6


# ---- the course, from the top ----
course["name"] = "Marble Run"
course["marbleRadius"] = 0.3
course["camera"] = {"startY": -2.5, "halfHeight": 8.0}
course["cage"] = {"centre": [0.0, 0.0], "radius": 2.0, "edgePoints": 50}
course["spawnPoint"] = [0.0, 0.0]
top = 3.0
wall((-W, top), (-2.0, 4.2), (2.0, 4.2), (W, top))      # the roof over the cage
y = -2.5
funnel(3.0)
y -= 1.5
peg_field(6)
# Two fans turning against each other.
y -= 1.0
course["obstacles"].append({"kind": "turnScript", "position": [-2.0, r(y - 2.0)],
                            "shape": {"kind": "cross", "size": [2.4, 0.22]}, "rotationSpeed": 200})
course["obstacles"].append({"kind": "turnScript", "position": [2.0, r(y - 2.0)], "rotateClockwise": False,
                            "shape": {"kind": "cross", "size": [2.4, 0.22]}, "rotationSpeed": 200})
y -= 4.5
funnel()
y -= 1.5
zigzag(4)
y -= 0.5
funnel(2.5)
y -= 1.0
split("startBounce", "stopBounce")
y -= 1.0
for _ in range(2):
    chamber(spawner_slot=True)
y -= 0.5
boost_ramp()
peg_field(5)
y -= 0.5
funnel(2.5)
y -= 2.0
# A spinner that wakes as the leaders reach it and is gone 3 s later.
chamber({"kind": "RotateObject", "shape": {"kind": "box", "size": [3.0, 0.25]},
         "wakeArea": {"centre": [0.0, 4.0], "size": [8.6, 0.6]}})
for _ in range(2):
    chamber(spawner_slot=True)
y -= 0.5
chamber({"kind": "MoveLeftRightStop", "shape": {"kind": "box", "size": [2.0, 0.25]},
         "speed": 6, "maxDistance": 1.8})
y -= 1.0
zigzag(8)
peg_field(5)
y -= 1.0
# The last funnel, wide, so that the field comes back together before the line.
wall((-W, y), (-1.7, y - 4.0))
wall((W, y), (1.7, y - 4.0))
course["finish"] = {"centre": [0.0, r(y - 5.0)], "size": [r(2 * W), 0.4]}
bin_y = y - 9.0
wall((-W, bin_y + 1.0), (0.0, bin_y), (W, bin_y + 1.0))
wall((-W, top), (-W, bin_y))
wall((W, top), (W, bin_y))
course["spawner"] = {
    "positions": positions,
    "templates": [
        {"kind": "turnScript", "shape": {"kind": "cross", "size": [2.4, 0.22]}, "rotationSpeed": 250},
        {"kind": "MoveSideToSide", "shape": {"kind": "box", "size": [2.0, 0.25]}, "distance": 1.5},
        {"kind": "BlockFast", "shape": {"kind": "box", "size": [1.4, 0.3]},
         "startPosition": [-1.2, 0.5], "endPosition": [1.2, -0.5]},
        {"kind": "MoveLeftRightStop", "shape": {"kind": "circle", "radius": 0.45}, "speed": 5, "maxDistance": 1.8},
    ],
}

order = ["name", "marbleRadius", "camera", "cage", "spawnPoint", "finish", "walls", "pegs", "pads", "obstacles",
         "spawner"]
out = {k: course[k] for k in order}
here = os.path.dirname(os.path.abspath(__file__))
path = os.path.join(here, "..", "..", "assets", "courses", "marble-run.json")
with open(path, "w") as f:
    json.dump(out, f, indent=1)
    f.write("\n")
print("course height %.1f units (%.1f screens)" % (top - bin_y, (top - bin_y) / 16.0))
