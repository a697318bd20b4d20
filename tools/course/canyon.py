#!/usr/bin/env python3
"""Writes assets/courses/canyon.json: the long course down a desert canyon. Long zigzags
of ramps broken by peg fields, two split lanes onto pads, spinners that wake as the
leaders come, and a slider over the last funnel.
Run it from anywhere: python3 tools/course/canyon.py
"""
from layout import Course

THEME = {"background": {"top": "#F2A65A", "bottom": "#5A2A14", "sparkle": "#FFE8C0"},
         "walls": {"style": "tube", "fill": "#C8683A", "edge": "#4A1E0C", "shine": "#F6C49A"},
         "pegs": {"rim": "#F6E27A", "face": "#B0822A", "flash": "#FFFBE0"},
         "pads": {"boost": "#4CCC78", "lightGravity": "#7AD0F0", "heavyGravity": "#E04A2A"},
         "finish": {"posts": "#2A6A8A"},
         "cage": "#F6E27A"}

SPINNER = {"kind": "RotateObject", "shape": {"kind": "box", "size": [3.0, 0.25]},
           "wakeArea": {"centre": [0.0, 4.0], "size": [8.6, 0.6]}}

c = Course("Canyon", THEME)
c.opening()
c.gap(1.5)
c.peg_field(7)
c.gap(1.0)
c.funnel(2.5)
c.gap(1.5)
c.zigzag(4)
c.gap(0.5)
c.funnel(2.5)
c.gap(1.0)
c.split("boost", "boost")
c.gap(2.0)
c.chamber(SPINNER)
c.gap(0.5)
c.wide_peg_field(6)
c.gap(0.5)
c.funnel(2.5)
c.gap(1.5)
c.zigzag(4, from_left=False)
c.gap(0.5)
c.boost_ramp()
c.peg_field(5)
c.gap(0.5)
c.funnel(2.5)
c.gap(2.0)
c.chamber(dict(SPINNER, rotationSpeed=-140))
c.gap(1.0)
c.fans(speed=180)
c.funnel()
c.gap(1.5)
c.zigzag(3)
c.wide_peg_field(4)
c.gap(0.5)
c.chamber({"kind": "MoveLeftRightStop", "shape": {"kind": "box", "size": [2.0, 0.25]},
           "speed": 6, "maxDistance": 1.8})
c.gap(1.0)
c.zigzag(2, from_left=False)
c.peg_field(4)
c.gap(1.0)
c.finish()
c.write("canyon.json")
