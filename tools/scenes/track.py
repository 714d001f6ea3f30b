"""The world a level races in: light and sky, the chase and minimap cameras, the ground with its
road, kerbs and lane stripes, tyre walls and trees beside it (the minimap's frame is the level
HUD's)."""
from . import level_hud

MINIMAP_CAMERA = "MinimapCamera"


# Each level's sky (the Sky component's mood) and where its sun stands (the Sun's rotation:
# it shines along its +z).
MOODS = {1: ("day", [50, 30, 0]), 2: ("dusk", [9, 160, 0]), 3: ("overcast", [60, 30, 0]),
         4: ("day", [42, -40, 0]), 5: ("dusk", [11, 200, 0]), 6: ("night", [38, 210, 0])}


def textured(mesh, texture, scale, colour=(1, 1, 1, 1), shadows=True):
    renderer = {"type": "MeshRenderer", "mesh": mesh, "color": list(colour), "texture": texture,
                "textureScale": scale}
    if not shadows:
        renderer["castShadows"] = False
    return renderer


def scenery():
    """The road down the middle of the ground, kerbs along it, tyre walls and trees."""
    road = [{"name": "Road", "position": [0, 0.005, 1400], "scale": [14, 0.01, 3000],
             "components": [textured("box", "asphalt", 6, shadows=False)]}]
    road += [{"name": f"Kerb{side}", "position": [x, 0.012, 1400], "scale": [1.2, 0.02, 3000],
              "components": [textured("box", "kerb", 4, shadows=False)]}
             for side, x in (("Left", -7.6), ("Right", 7.6))]
    walls = [{"name": f"TyreWall{i}", "position": [x, 0.5, 30 + (i // 2) * 30], "scale": [1, 1, 6],
              "components": [textured("box", "tyre_wall", 2.4)]}
             for i, x in enumerate([-11, 11] * 12)]
    trees = []
    for i in range(32):
        x = (-24 if i % 2 else 26) + (i % 5) * 1.5
        z = 15 + (i // 2) * 25 + (i % 3) * 4
        trees.append({"name": f"Tree{i}", "position": [x, 0, z], "rotation": [0, i * 47 % 360, 0],
                      "components": [{"type": "ModelRenderer", "model": "tree"}]})
    gantry = {"name": "StartGantry", "position": [0, 0, 12], "children": [
        {"name": "PostLeft", "position": [-9, 3, 0], "scale": [0.6, 6, 0.6],
         "components": [textured("box", "concrete", 2)]},
        {"name": "PostRight", "position": [9, 3, 0], "scale": [0.6, 6, 0.6],
         "components": [textured("box", "concrete", 2)]},
        {"name": "Beam", "position": [0, 6.2, 0], "scale": [18.6, 0.8, 0.8],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.85, 0.1, 0.1, 1]}]}]}
    return road + walls + trees + [gantry]


def build(number):
    stripes = [{"name": f"Stripe{i}", "position": [0, 0.01, 10 + i * 12], "scale": [0.25, 0.02, 5],
                "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.9, 0.9, 0.85, 1],
                                "castShadows": False}]}
               for i in range(40)]
    mood, sun = MOODS[number]
    return [
        {"name": "Sun", "rotation": sun,
         "components": [{"type": "DirectionalLight", "fog": "linear", "fogStart": 80, "fogEnd": 400},
                        {"type": "Sky", "mood": mood}]},
        {"name": "MainCamera", "position": [0, 4, -9], "rotation": [14, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.7, 0.88, 1]},
                        {"type": "followcemera", "distance": 8, "height": 3.5},
                        {"type": "ChaseCameraFeel"}]},
        {"name": MINIMAP_CAMERA, "position": [0, 120, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 60,
                         "viewportRect": level_hud.minimap_viewport(), "depth": 1,
                         "backgroundColor": [0.2, 0.25, 0.2, 1]},
                        {"type": "MinimapScript"}]},
        {"name": "Ground", "position": [0, -0.5, 1400], "scale": [400, 1, 3000],
         "components": [{"type": "BoxCollider"}, textured("box", "grass", 8, shadows=False)]},
        {"name": "Stripes", "children": stripes},
        {"name": "Scenery", "children": scenery()},
    ]
