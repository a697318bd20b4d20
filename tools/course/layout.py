"""Building blocks for laying out a course file (assets/courses/*.json).

A course is laid out from the top down: every block starts at the course's running height
`y` and moves it down past what it built. The blocks keep the rules that make a course
raceable: floors that fall, necks and peg gaps wider than 2.3 marble diameters, walls on
both sides the whole way down to a floor under the finish.
"""
import json
import math
import os

W = 4.3      # the inside of the side walls
NECK = 1.1   # half the width of a neck (3.7 marble diameters)


def r(v):
    return round(v, 3)


class Course:
    def __init__(self, name, theme=None):
        self.c = {"name": name, "marbleRadius": 0.3, "camera": {"startY": -2.5, "halfHeight": 8.0},
                  "cage": {"centre": [0.0, 0.0], "radius": 2.0, "edgePoints": 50}, "spawnPoint": [0.0, 0.0],
                  "walls": [], "pegs": [], "pads": [], "obstacles": []}
        if theme:
            self.c["theme"] = theme
        self.positions = []
        self.templates = []
        self.top = 3.0
        self.y = 0.0

    # ---- plain pieces ----
    def wall(self, *pts):
        self.c["walls"].append([[r(x), r(yy)] for x, yy in pts])

    def obstacle(self, o, x, y):
        o = dict(o)
        o["position"] = [r(x), r(y)]
        self.c["obstacles"].append(o)

    def pad(self, kind, x, y, w, h, rotation=None):
        p = {"kind": kind, "centre": [r(x), r(y)], "size": [r(w), r(h)]}
        if rotation is not None:
            p["rotation"] = r(rotation)
        self.c["pads"].append(p)

    # ---- blocks ----
    def opening(self, funnel_height=3.0):
        """The roof over the cage and the funnel under it."""
        self.wall((-W, self.top), (-2.0, 4.2), (2.0, 4.2), (W, self.top))
        self.y = -2.5
        self.funnel(funnel_height)

    def gap(self, dy):
        self.y -= dy

    def funnel(self, height=3.2, centre=0.0, neck=NECK):
        """Side walls narrowing to a neck at `centre`, `height` below y."""
        self.wall((-W, self.y), (centre - neck, self.y - height))
        self.wall((W, self.y), (centre + neck, self.y - height))
        self.y -= height

    def peg_field(self, rows, gap=1.5, radius=0.16):
        """Rows of pegs offset half a spacing row to row: each peg a near-fair coin."""
        for row in range(rows):
            xs = [-2.7, -0.9, 0.9, 2.7] if row % 2 == 0 else [-1.8, 0.0, 1.8]
            for x in xs:
                self.c["pegs"].append({"centre": [r(x), r(self.y - row * gap)], "radius": radius})
        self.y -= rows * gap

    def wide_peg_field(self, rows, gap=1.3, radius=0.14):
        """Closer rows of four and three pegs, shifted from peg_field's: every gap between
        two pegs and between a peg and a wall stays wider than 2.3 marble diameters."""
        for row in range(rows):
            xs = [-2.55, -0.85, 0.85, 2.55] if row % 2 == 0 else [-1.7, 0.0, 1.7]
            for x in xs:
                self.c["pegs"].append({"centre": [r(x), r(self.y - row * gap)], "radius": radius})
        self.y -= rows * gap

    def ramp(self, top, from_left, gap=1.7, drop=1.7):
        """A ramp from one side wall across the course with a gap at its low end."""
        side = -W if from_left else W
        end = W - gap if from_left else -W + gap
        lip = end + (0.25 if from_left else -0.25)
        self.wall((side, top), (end, top - drop), (lip, top - drop - 0.35))

    def zigzag(self, count, from_left=True, step=3.6, gap=1.7, drop=1.7, belts=None):
        """`count` ramps from alternate sides; `belts` maps a ramp's index to the speed of a
        conveyor laid along it (positive runs downhill, negative uphill)."""
        for i in range(count):
            self.ramp(self.y, from_left, gap, drop)
            if belts and i in belts:
                self.belt_on_ramp(self.y, from_left, belts[i], gap, drop)
            from_left = not from_left
            self.y -= step
        return from_left

    def belt_on_ramp(self, top, from_left, speed, gap=1.7, drop=1.7, thickness=0.2):
        """A conveyor lying on the ramp that ramp(top, from_left, gap, drop) made, its belt
        running at `speed` along the ramp, positive downhill."""
        run = 2 * W - gap
        angle = math.atan2(drop, run)
        # From the side wall (no step for a marble to catch on there) to 0.4 short of the
        # ramp's low end.
        length = math.hypot(run, drop) - 0.4
        along = length / 2 / math.hypot(run, drop)
        mx = -W + run * along if from_left else W - run * along
        my = top - drop * along
        nx = math.sin(angle) if from_left else -math.sin(angle)
        ny = math.cos(angle)
        # A belt's +x runs along its top: downhill is to the right from the left wall.
        rotation = -math.degrees(angle) if from_left else math.degrees(angle)
        belt_speed = speed if from_left else -speed
        self.obstacle({"kind": "Conveyor", "rotation": r(rotation),
                       "shape": {"kind": "box", "size": [r(length), thickness]}, "speed": r(belt_speed)},
                      mx + nx * thickness / 2, my + ny * thickness / 2)

    def bumpers(self, xs=(-2.0, 2.0), radius=0.45, kick=4.0, depth=2.4):
        """Kicking bumpers in a row across the course, every gap wider than 2.3 marble
        diameters."""
        for x in xs:
            self.obstacle({"kind": "Bumper", "shape": {"kind": "circle", "radius": radius}, "kick": kick},
                          x, self.y - depth / 2)
        self.y -= depth

    def trapdoor_floor(self, period=3.0, open_time=1.2, tilt=6.0, ledge=1.0, below=4.4):
        """A floor of two doors falling a little towards the middle, each hinged at the end
        of a ledge from its side wall and opening on its own clock with a phase drawn every
        race: the marbles gather on them, and whichever door opens first lets its side
        through first. A door hangs down from its hinge when open, `ledge` from the wall,
        so that no marble is caught between the two; `below` leaves the room for it."""
        t = math.radians(tilt)
        y = self.y - 0.5
        hinge_x = W - ledge
        hinge_y = y - ledge * math.tan(t)
        length = (hinge_x - 0.15) / math.cos(t)
        for side in (-1, 1):
            self.wall((side * W, y), (side * hinge_x, hinge_y))
            cx = side * (hinge_x - length * math.cos(t) / 2)
            cy = hinge_y - length * math.sin(t) / 2
            self.obstacle({"kind": "Trapdoor", "rotation": r(side * tilt),
                           "shape": {"kind": "box", "size": [r(length), 0.2]}, "period": period,
                           "openTime": open_time, "randomPhase": True,
                           "hinge": "left" if side < 0 else "right"}, cx, cy)
        self.y = hinge_y - length * math.sin(t) - below

    def fans(self, speed=200, size=2.4, depth=4.5):
        """Two fans turning against each other."""
        fy = self.y - 2.0
        self.obstacle({"kind": "turnScript", "shape": {"kind": "cross", "size": [size, 0.22]},
                       "rotationSpeed": speed}, -2.0, fy)
        self.obstacle({"kind": "turnScript", "rotateClockwise": False,
                       "shape": {"kind": "cross", "size": [size, 0.22]}, "rotationSpeed": speed}, 2.0, fy)
        self.y -= depth

    def chamber(self, obstacle=None, spawner_slot=False, height=7.0):
        """Open space that marbles fall through past one obstacle, closed by a funnel."""
        cy = self.y - 2.6
        if obstacle is not None:
            self.obstacle(obstacle, 0.0, cy)
        if spawner_slot:
            self.positions.append([0.0, r(cy)])
        self.y -= height - 3.2
        self.funnel()

    def split(self, left_pad, right_pad, depth=5.0, peak=1.0):
        """A wedge sends each marble into one of two chutes, each with a pad across it."""
        y = self.y
        self.wall((-peak, y - 1.0), (0.0, y), (peak, y - 1.0))
        self.wall((0.0, y), (0.0, y - depth))
        for kind, x in ((left_pad, -W / 2), (right_pad, W / 2)):
            if kind:
                self.pad(kind, x, y - depth / 2, W - 0.3, 0.8)
        self.y -= depth + 0.8
        self.funnel()

    def boost_ramp(self, x0=0.4, x1=3.2):
        """A long ramp falling to the left; a boost pad on its right half flings the marbles
        that land on it to the left (the only way a boost pad flings) at full speed, while
        the others roll from where they fell."""
        top = self.y - 1.5
        run = 2 * W - 1.7
        self.wall((W, top), (-W + 1.7, top - 1.6), (-W + 1.45, top - 1.95))
        angle = math.atan2(1.6, run)
        cx = (x0 + x1) / 2
        slope_y = top - 1.6 * (W - cx) / run
        # Lying on the ramp, its lower edge on the surface.
        self.pad("boost", cx - 0.35 * math.sin(angle), slope_y + 0.35 * math.cos(angle), x1 - x0, 0.7,
                 math.degrees(angle))
        self.y = top - 3.6

    def finish(self):
        """The last funnel, wide, the finish line in its neck, the bin and the side walls."""
        y = self.y
        self.wall((-W, y), (-1.7, y - 4.0))
        self.wall((W, y), (1.7, y - 4.0))
        self.c["finish"] = {"centre": [0.0, r(y - 5.0)], "size": [r(2 * W), 0.4]}
        bin_y = y - 9.0
        self.wall((-W, bin_y + 1.0), (0.0, bin_y), (W, bin_y + 1.0))
        self.wall((-W, self.top), (-W, bin_y))
        self.wall((W, self.top), (W, bin_y))
        self.bottom = bin_y

    def write(self, file_name):
        order = ["name", "marbleRadius", "camera", "cage", "spawnPoint", "finish", "walls", "pegs", "pads",
                 "obstacles", "spawner", "theme"]
        if self.positions:
            self.c["spawner"] = {"positions": self.positions, "templates": self.templates}
        out = {k: self.c[k] for k in order if k in self.c}
        here = os.path.dirname(os.path.abspath(__file__))
        path = os.path.join(here, "..", "..", "assets", "courses", file_name)
        with open(path, "w") as f:
            json.dump(out, f, indent=1)
            f.write("\n")
        h = self.top - self.bottom
        print("%s: course height %.1f units (%.1f screens)" % (file_name, h, h / 16.0))
