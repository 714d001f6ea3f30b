"""Level 4, Desert Run: long and fast across the flats, with a hairpin at each end."""
from . import scenery as scenery_props
from .circuit import Circuit, bend, straight

NAME = "Desert Run"
LOOK = {"ground": [0.78, 0.66, 0.45, 1], "verge": [0.82, 0.72, 0.5, 1],
        "barrier": [0.9, 0.88, 0.82, 1], "sky": [0.7, 0.78, 0.9, 1], "fog": (120, 520),
        "ground_texture": "sand", "verge_texture": "sand", "model_trees": 0}


def circuit():
    return Circuit(NAME, 15, [
        straight(340),
        bend(80, 60),
        straight(250),
        bend(24, 150),
        straight(220),
        bend(90, -60),
        straight(180),
        bend(40, 100),
        straight(200),
        bend(26, 140),
        straight(100),
        bend(100, -30),
    ], adjust=(4, 8))


def scenery(c, rng):
    return (scenery_props.blocks(c, rng, 40, "Rocks", [0.6, 0.42, 0.3, 1], 2, 12, footprint=(4, 14))
            + scenery_props.trees(c, rng, 30) + scenery_props.stands(c) + scenery_props.boards(c, rng)
            + scenery_props.windmills(c, rng, 2) + scenery_props.turning_sign(c))
