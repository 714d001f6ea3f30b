"""The world a level races in: light, the chase and minimap cameras, the level's circuit (one
module per circuit: track_*.py) as a Track that extrudes its centre line into the road,
markings, verges, barriers and ground when the level loads, the circuit's scenery, and the
minimap's frame."""
import functools
import random

from . import (track_airfield, track_canyon, track_desert, track_harbour, track_night_city,
               track_pine_ridge)
from .circuit import BARRIER_HEIGHT, BARRIER_THICKNESS, VERGE
from .common import rect, ref

# The circuit of each level, by level number.
CIRCUITS = {1: track_airfield, 2: track_harbour, 3: track_pine_ridge, 4: track_desert,
            5: track_canyon, 6: track_night_city}
TRACK = "Track"
MINIMAP_CAMERA = "MinimapCamera"
ROAD = [0.3, 0.3, 0.32, 1]
PAINT = [1, 1, 1, 1]  # the markings carry their own colours


@functools.lru_cache(maxsize=None)
def circuit_of(number):
    return CIRCUITS[number].circuit()

MINIMAP_CAMERA = "MinimapCamera"


def build(number):
    module = CIRCUITS[number]
    c = circuit_of(number)
    look = module.LOOK
    return [
        {"name": "Sun", "rotation": [50, 30, 0],
         "components": [{"type": "DirectionalLight", "fog": "linear", "fogStart": look["fog"][0],
                         "fogEnd": look["fog"][1]}]},
        {"name": "MainCamera", "position": [0, 4, -9], "rotation": [14, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": look["sky"]},
                        {"type": "followcemera", "distance": 8, "height": 3.5}]},
        {"name": MINIMAP_CAMERA, "position": [0, 120, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 60,
                         "viewportRect": [0.78, 0.45, 0.2, 0.3], "depth": 1,
                         "backgroundColor": look["ground"]},
                        {"type": "MinimapScript"}]},
        track(c, look),
        *module.scenery(c, random.Random(number)),
        minimap_frame(),
    ]


def track(c, look):
    """The Track and the objects it builds into, hidden until it has built them."""
    at = TRACK + "/"

    def piece(name, colour, solid):
        components = [{"type": "MeshRenderer", "mesh": "generated", "color": colour}]
        if solid:
            components.append({"type": "MeshCollider"})
        return {"name": name, "active": False, "components": components}

    return {"name": TRACK, "components": [{
        "type": "Track",
        "points": [list(p) for p in c.points],
        "widths": [c.width] * len(c.points),
        "verge": VERGE, "barrierHeight": BARRIER_HEIGHT, "barrierThickness": BARRIER_THICKNESS,
        "road": ref(at + "Road"), "markings": ref(at + "Markings"), "verges": ref(at + "Verges"),
        "barriers": ref(at + "Barriers"), "ground": ref(at + "Ground"),
        "race": ref("RaceSetup")}],
        "children": [piece("Road", ROAD, True), piece("Markings", PAINT, False),
                     piece("Verges", look["verge"], False),
                     piece("Barriers", look["barrier"], True),
                     piece("Ground", look["ground"], True)]}


def minimap_frame():
    """A thin frame around the minimap camera's corner of the screen."""
    def edge(name, amin, amax):
        return {"name": name, "components": [
            rect(amin, (0, 0), (4, 4), anchor_max=amax),
            {"type": "Image", "color": [1, 1, 1, 0.85], "raycastTarget": False}]}
    return {"name": "MinimapFrame", "children": [
        edge("MinimapTop", (0.78, 0.25), (0.98, 0.25)),
        edge("MinimapBottom", (0.78, 0.55), (0.98, 0.55)),
        edge("MinimapLeft", (0.78, 0.25), (0.78, 0.55)),
        edge("MinimapRight", (0.98, 0.25), (0.98, 0.55))]}
