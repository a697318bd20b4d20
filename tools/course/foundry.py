#!/usr/bin/env python3
"""Writes assets/courses/foundry.json: the machine course. Chambers where the spawner
places shuttling blocks, sliders, gliders and fans in a new order every race, kicking
bumpers, a conveyor running up a ramp, a split onto the gravity pads, a floor of two
trapdoors on their own clocks, and short runs of ramps.
Run it from anywhere: python3 tools/course/foundry.py
"""
from layout import Course

THEME = {"background": {"top": "#2E3236", "bottom": "#121416", "sparkle": "#FFB050"},
         "walls": {"style": "flat", "fill": "#8A949E", "thickness": 0.2},
         "pegs": {"rim": "#FF8A2A", "face": "#7A3A10", "flash": "#FFE0A0"},
         "pads": {"boost": "#FFC02A", "lightGravity": "#6AC8FF", "heavyGravity": "#FF5A2A", "icon": "#1A1A1A"},
         "finish": {"light": "#F0F0F0", "dark": "#FF8A2A", "posts": "#5A646E"},
         "cage": "#FF8A2A"}

c = Course("Foundry", THEME)
c.opening()
c.gap(1.5)
c.wide_peg_field(6)
c.bumpers()
c.funnel(2.5)
c.gap(1.0)
for _ in range(2):
    c.chamber(spawner_slot=True)
c.gap(1.0)
c.zigzag(3, belts={1: 2.5})
c.gap(0.5)
c.funnel(2.5)
c.gap(1.0)
c.split("startBounce", "stopBounce")
c.gap(1.0)
for _ in range(2):
    c.chamber(spawner_slot=True)
c.gap(0.5)
c.peg_field(5)
c.gap(0.5)
c.funnel(2.5)
c.gap(1.0)
c.trapdoor_floor()
c.funnel(2.5)
c.gap(1.0)
for _ in range(2):
    c.chamber(spawner_slot=True)
c.gap(1.0)
c.zigzag(5)
c.wide_peg_field(4)
c.gap(1.0)
c.finish()
c.templates = [
    {"kind": "BlockFast", "shape": {"kind": "box", "size": [1.4, 0.3]},
     "startPosition": [-1.2, 0.5], "endPosition": [1.2, -0.5]},
    {"kind": "MoveLeftRightStop", "shape": {"kind": "box", "size": [2.0, 0.25]}, "speed": 6, "maxDistance": 1.8},
    {"kind": "turnScript", "shape": {"kind": "cross", "size": [2.4, 0.22]}, "rotationSpeed": 250},
    {"kind": "MoveSideToSide", "shape": {"kind": "circle", "radius": 0.45}, "distance": 1.5},
    {"kind": "turnScript", "rotateClockwise": False, "shape": {"kind": "cross", "size": [2.4, 0.22]},
     "rotationSpeed": 200},
    {"kind": "MoveLeftRightStop", "shape": {"kind": "circle", "radius": 0.45}, "speed": 5, "maxDistance": 1.8},
]
c.write("foundry.json")
