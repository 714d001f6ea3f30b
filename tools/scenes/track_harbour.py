"""Level 2, Harbour Loop: round the container quays, a chicane after the first bend and a
tight corner onto the back straight."""
from . import scenery as scenery_props
from .circuit import Circuit, bend, straight

NAME = "Harbour Loop"
LOOK = {"ground": [0.36, 0.38, 0.36, 1], "verge": [0.42, 0.44, 0.4, 1],
        "barrier": [0.85, 0.85, 0.8, 1], "sky": [0.6, 0.72, 0.86, 1], "fog": (90, 420),
        "ground_texture": "concrete", "verge_texture": "grass", "model_trees": 12}


def circuit():
    return Circuit(NAME, 14, [
        straight(300),
        bend(60, 90),
        straight(160),
        bend(30, 40),
        bend(30, -80),
        bend(30, 40),
        straight(140),
        bend(55, 110),
        straight(180),
        bend(28, 70),
        straight(100),
        bend(70, -30),
        bend(45, 120),
    ], adjust=(8, 10))


def scenery(c, rng):
    return (scenery_props.blocks(c, rng, 40, "Containers", [0.75, 0.3, 0.2, 1], 2.6, 8.0,
                           footprint=(3, 12), near=90)
            + scenery_props.blocks(c, rng, 6, "Cranes", [0.9, 0.7, 0.1, 1], 25, 40, footprint=(4, 8))
            + scenery_props.trees(c, rng, 40) + scenery_props.stands(c) + scenery_props.boards(c, rng)
            + scenery_props.turning_sign(c))
