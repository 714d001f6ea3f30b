"""Level 1, Airfield: wide and sweeping round an old runway; no bend the autopilot takes below
30 mph."""
from . import scenery as scenery_props
from .circuit import Circuit, bend, straight

NAME = "Airfield"


def circuit():
    return Circuit(NAME, 16, [
        straight(320),
        bend(110, 90),
        straight(150),
        bend(80, 70),
        bend(140, -40),
        straight(120),
        bend(90, 100),
        straight(200),
        bend(100, 80),
        bend(200, -20),
        straight(100),
        bend(120, 80),
    ], adjust=(2, 7))


LOOK = {"ground": [0.34, 0.46, 0.28, 1], "verge": [0.38, 0.52, 0.3, 1],
        "barrier": [0.85, 0.85, 0.82, 1], "sky": [0.55, 0.7, 0.88, 1], "fog": (100, 450),
        "ground_texture": "grass", "verge_texture": "grass", "model_trees": 24}


def scenery(c, rng):
    return (scenery_props.blocks(c, rng, 4, "Hangars", [0.6, 0.62, 0.6, 1], 10, 14,
                                 footprint=(30, 45))
            + scenery_props.trees(c, rng, 140) + scenery_props.stands(c)
            + scenery_props.boards(c, rng) + scenery_props.windmills(c, rng, 2)
            + scenery_props.turning_sign(c))
