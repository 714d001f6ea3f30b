"""Level 6, Night City: square corners round the city blocks, a chicane and a hairpin."""
from . import scenery as scenery_props
from .circuit import Circuit, bend, straight

NAME = "Night City"
LOOK = {"ground": [0.16, 0.16, 0.18, 1], "verge": [0.3, 0.3, 0.32, 1],
        "barrier": [0.75, 0.75, 0.72, 1], "sky": [0.06, 0.07, 0.14, 1], "fog": (60, 340),
        "ground_texture": "concrete", "verge_texture": "concrete", "model_trees": 10}


def circuit():
    return Circuit(NAME, 12, [
        straight(280),
        bend(22, 90),
        straight(200),
        bend(22, 90),
        straight(90),
        bend(25, -90),
        straight(120),
        bend(25, 90),
        bend(25, -45),
        bend(25, 45),
        straight(160),
        bend(20, 90),
        straight(130),
        bend(20, 90),
        straight(100),
        bend(25, 90),
        bend(30, -90),
    ], adjust=(4, 12))


def scenery(c, rng):
    return (scenery_props.blocks(c, rng, 70, "CityBlocks", [0.4, 0.42, 0.5, 1], 12, 70,
                           footprint=(18, 40), near=120)
            + scenery_props.stands(c) + scenery_props.boards(c, rng) + scenery_props.turning_sign(c))
