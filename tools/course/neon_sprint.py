#!/usr/bin/env python3
"""Writes assets/courses/neon-sprint.json: the short course, a sprint of about half a
minute. Peg fields, two pairs of fans, a boost ramp and a spawner chamber, under neon.
Run it from anywhere: python3 tools/course/neon_sprint.py
"""
from layout import Course

THEME = {"background": {"top": "#2A0F3F", "bottom": "#0C0418", "sparkle": "#FF9CF0"},
         "walls": {"style": "tube", "fill": "#FF3FA4", "edge": "#4A0630", "shine": "#FFC4E6"},
         "pegs": {"rim": "#3FF5FF", "face": "#1288A8", "flash": "#E8FFFF"},
         "pads": {"boost": "#B8FF3F"},
         "finish": {"posts": "#3FF5FF"},
         "cage": "#FF3FA4"}

c = Course("Neon Sprint", THEME)
c.opening()
c.gap(1.5)
c.peg_field(6)
c.gap(1.0)
c.fans(speed=220)
c.funnel()
c.gap(1.5)
c.zigzag(3)
c.gap(0.5)
c.funnel(2.5)
c.boost_ramp()
c.wide_peg_field(5)
c.gap(0.5)
c.funnel(2.5)
c.gap(1.0)
c.chamber(spawner_slot=True)
c.gap(1.0)
c.fans(speed=260, depth=4.0)
c.funnel(2.5)
c.gap(1.0)
c.zigzag(3, from_left=False)
c.peg_field(4)
c.gap(1.0)
c.finish()
c.templates = [
    {"kind": "MoveSideToSide", "shape": {"kind": "box", "size": [2.0, 0.25]}, "distance": 1.5},
    {"kind": "turnScript", "shape": {"kind": "cross", "size": [2.4, 0.22]}, "rotationSpeed": 250},
]
c.write("neon-sprint.json")
