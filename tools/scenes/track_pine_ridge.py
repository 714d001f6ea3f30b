"""Level 3, Pine Ridge: esses through the woods and a hairpin at the top of the ridge."""
from . import scenery as scenery_props
from .circuit import Circuit, bend, straight

NAME = "Pine Ridge"
LOOK = {"ground": [0.2, 0.33, 0.18, 1], "verge": [0.25, 0.4, 0.2, 1],
        "barrier": [0.8, 0.8, 0.78, 1], "sky": [0.55, 0.68, 0.82, 1], "fog": (70, 360),
        "ground_texture": "grass", "verge_texture": "grass", "model_trees": 20}


def circuit():
    return Circuit(NAME, 13, [
        straight(280),
        bend(50, 70),
        bend(45, -60),
        bend(45, 60),
        bend(45, -50),
        straight(150),
        bend(70, 80),
        straight(200),
        bend(22, 150),
        straight(120),
        bend(60, -40),
        straight(150),
        bend(55, 110),
        straight(120),
        bend(45, 40),
    ], adjust=(7, 11))


def scenery(c, rng):
    return (scenery_props.trees(c, rng, 220, kind="pine") + scenery_props.stands(c) + scenery_props.boards(c, rng)
            + scenery_props.windmills(c, rng, 1) + scenery_props.turning_sign(c))
