"""The world a level races in: light, the chase and minimap cameras, the ground with its lane
stripes (the minimap's frame is the level HUD's)."""
from . import level_hud

MINIMAP_CAMERA = "MinimapCamera"


def build(number):
    stripes = [{"name": f"Stripe{i}", "position": [0, 0.01, 10 + i * 12], "scale": [0.25, 0.02, 5],
                "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.9, 0.9, 0.85, 1]}]}
               for i in range(40)]
    return [
        {"name": "Sun", "rotation": [50, 30, 0],
         "components": [{"type": "DirectionalLight", "fog": "linear", "fogStart": 80, "fogEnd": 400}]},
        {"name": "MainCamera", "position": [0, 4, -9], "rotation": [14, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.7, 0.88, 1]},
                        {"type": "followcemera", "distance": 8, "height": 3.5}]},
        {"name": MINIMAP_CAMERA, "position": [0, 120, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 60,
                         "viewportRect": level_hud.minimap_viewport(), "depth": 1,
                         "backgroundColor": [0.2, 0.25, 0.2, 1]},
                        {"type": "MinimapScript"}]},
        {"name": "Ground", "position": [0, -0.5, 1400], "scale": [400, 1, 3000],
         "components": [{"type": "BoxCollider"},
                        {"type": "MeshRenderer", "mesh": "box", "color": [0.34, 0.36, 0.34, 1]}]},
        {"name": "Stripes", "children": stripes},
    ]
