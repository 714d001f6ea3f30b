"""Level 5, Canyon Pass: narrow and twisting between the canyon walls, esses and a hairpin."""
from . import scenery as scenery_props
from .circuit import Circuit, bend, straight

NAME = "Canyon Pass"
LOOK = {"ground": [0.62, 0.4, 0.28, 1], "verge": [0.66, 0.46, 0.32, 1],
        "barrier": [0.85, 0.82, 0.76, 1], "sky": [0.75, 0.62, 0.5, 1], "fog": (70, 380),
        "ground_texture": "sand", "verge_texture": "sand", "model_trees": 0}


def circuit():
    return Circuit(NAME, 12, [
        straight(260),
        bend(40, 80),
        straight(170),
        bend(35, -70),
        bend(35, 70),
        bend(35, -70),
        straight(140),
        bend(22, 150),
        straight(160),
        bend(50, 60),
        bend(30, -50),
        straight(160),
        bend(40, 100),
        straight(100),
        bend(45, 90),
    ], adjust=(11, 13))


def scenery(c, rng):
    return (scenery_props.blocks(c, rng, 60, "CanyonWalls", [0.55, 0.33, 0.22, 1], 15, 45,
                           footprint=(15, 40), near=110)
            + scenery_props.stands(c) + scenery_props.boards(c, rng) + scenery_props.turning_sign(c))
