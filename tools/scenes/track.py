"""The world a level races in: light and sky, the chase and minimap cameras, the level's circuit
(one module per circuit: track_*.py) as a Track that extrudes its centre line into the road,
markings, verges, tyre walls and ground when the level loads, the circuit's scenery and start
gantry (the minimap's frame is the level HUD's)."""
import functools
import random

from . import (level_hud, scenery, track_airfield, track_canyon, track_desert, track_harbour,
               track_night_city, track_pine_ridge)
from .circuit import BARRIER_HEIGHT, BARRIER_THICKNESS, VERGE
from .common import ref

# The circuit of each level, by level number.
CIRCUITS = {1: track_airfield, 2: track_harbour, 3: track_pine_ridge, 4: track_desert,
            5: track_canyon, 6: track_night_city}
TRACK = "Track"
MINIMAP_CAMERA = "MinimapCamera"
GANTRY = 5.0  # m past the start line, the start gantry over the road

# Each level's sky (the Sky component's mood) and where its sun stands (the Sun's rotation:
# it shines along its +z).
MOODS = {1: ("day", [50, 30, 0]), 2: ("dusk", [9, 160, 0]), 3: ("overcast", [60, 30, 0]),
         4: ("day", [42, -40, 0]), 5: ("dusk", [11, 200, 0]), 6: ("night", [38, 210, 0])}


@functools.lru_cache(maxsize=None)
def circuit_of(number):
    return CIRCUITS[number].circuit()


def textured(mesh, texture, scale, colour=(1, 1, 1, 1), shadows=True):
    renderer = {"type": "MeshRenderer", "mesh": mesh, "color": list(colour), "texture": texture,
                "textureScale": scale}
    if not shadows:
        renderer["castShadows"] = False
    return renderer


def build(number):
    module = CIRCUITS[number]
    c = circuit_of(number)
    look = module.LOOK
    mood, sun = MOODS[number]
    return [
        {"name": "Sun", "rotation": sun,
         "components": [{"type": "DirectionalLight", "fog": "linear", "fogStart": look["fog"][0],
                         "fogEnd": look["fog"][1]},
                        {"type": "Sky", "mood": mood}]},
        {"name": "MainCamera", "position": [0, 4, -9], "rotation": [14, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": look["sky"]},
                        {"type": "followcemera", "distance": 8, "height": 3.5},
                        {"type": "ChaseCameraFeel"}]},
        {"name": MINIMAP_CAMERA, "position": [0, 120, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 60,
                         "viewportRect": level_hud.minimap_viewport(), "depth": 1,
                         "backgroundColor": look["ground"]},
                        {"type": "MinimapScript"}]},
        track(c, look),
        {"name": "Scenery", "children": module.scenery(c, random.Random(number))
                                        + scenery.model_trees(c, random.Random(100 + number),
                                                              look["model_trees"])
                                        + [gantry(c)]},
    ]


def track(c, look):
    """The Track and the objects it builds into, hidden until it has built them: the asphalt,
    the grass (or sand) of the verges and the ground, the tyre walls, each textured along the
    world's axes; the kerbs and lines in their own colours."""
    at = TRACK + "/"

    def piece(name, renderer, solid):
        renderer["mesh"] = "generated"
        components = [renderer]
        if solid:
            components.append({"type": "MeshCollider"})
        return {"name": name, "active": False, "components": components}

    markings = {"type": "MeshRenderer", "color": [1, 1, 1, 1], "castShadows": False}
    return {"name": TRACK, "components": [{
        "type": "Track",
        "points": [list(p) for p in c.points],
        "widths": [c.width] * len(c.points),
        "verge": VERGE, "barrierHeight": BARRIER_HEIGHT, "barrierThickness": BARRIER_THICKNESS,
        "road": ref(at + "Road"), "markings": ref(at + "Markings"), "verges": ref(at + "Verges"),
        "barriers": ref(at + "Barriers"), "ground": ref(at + "Ground"),
        "race": ref("RaceSetup")}],
        "children": [
            piece("Road", textured("generated", "asphalt", 6, shadows=False), True),
            piece("Markings", markings, False),
            piece("Verges", textured("generated", look["verge_texture"], 8, shadows=False), False),
            piece("Barriers", textured("generated", "tyre_wall", 2.4), True),
            piece("Ground", textured("generated", look["ground_texture"], 8, shadows=False), True)]}


def gantry(c):
    """A gantry over the start straight: posts beside the road and a beam across."""
    post_x = round(c.width / 2 + VERGE / 2, 2)
    return {"name": "StartGantry", "position": [0, 0, GANTRY], "children": [
        {"name": "PostLeft", "position": [-post_x, 3, 0], "scale": [0.6, 6, 0.6],
         "components": [textured("box", "concrete", 2)]},
        {"name": "PostRight", "position": [post_x, 3, 0], "scale": [0.6, 6, 0.6],
         "components": [textured("box", "concrete", 2)]},
        {"name": "Beam", "position": [0, 6.2, 0], "scale": [round(2 * post_x + 0.6, 2), 0.8, 0.8],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.85, 0.1, 0.1, 1]}]}]}
