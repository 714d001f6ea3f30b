"""The race of a level: the vehicle catalogue, the start point and the race setup that places
the selected car there; the position gates; the finish-line reveal and the finish; the obstacle
sensor that rides with the placed car, and the cones it meets.

On the flat ground the car starts at the origin facing +z. The reveal stands 150 m ahead; the
finish line, hidden until the player's car has passed the reveal, 300 m ahead. Until the gates
follow rivals, they are parked off the car's path, where nothing crosses them."""
from . import level_hud
from .common import ref

HUD = level_hud.ROOT  # the level's copy of the HUD template (level.py)

REVEAL_Z = 150
FINISH_Z = 300
ACROSS = [400, 8, 1]  # a trigger across the whole ground, thicker than nothing steps over

# Collision layers: cones are obstacles; the sensor meets obstacles only, so the road, the cars
# and the triggers never reach it (and a finish never mistakes it for an arrival).
OBSTACLE_LAYER = 8
SENSOR_LAYER = 9

# The gate pairs: up gate, down gate, and whether both write the place read-out.
GATE_PAIRS = [
    ("CarPositionUp", "CarPositionDown", True),
    ("Incpossec", "decrisepossec", True),
    ("incriseposthi", "dicposthi", False),
    ("incposfor", "dicposfor", False),
]
GATES_PARKED_X = -60

CONES = [(-7, 60), (7, 95), (-7, 130), (7, 190), (-7, 230), (7, 265)]

WHITE = [0.95, 0.95, 0.95, 1]
BLACK = [0.08, 0.08, 0.08, 1]
ORANGE = [1.0, 0.45, 0.05, 1]


def build(number):
    return [
        {"name": "VehicleCatalogue", "template": "vehicle_catalogue"},
        {"name": "StartPoint", "position": [0, 1, 0]},
        {"name": "RaceSetup", "components": [{"type": "Gamemanegar", "list": ref("VehicleCatalogue"),
                                               "StartPoinnt": ref("StartPoint")}]},
        {"name": "PositionGates", "children": [g for n, pair in enumerate(GATE_PAIRS, 1)
                                               for g in gate_pair(n, *pair)]},
        {"name": "FinishReveal", "position": [0, 2, REVEAL_Z],
         "components": [{"type": "BoxCollider", "size": ACROSS, "isTrigger": True},
                        {"type": "Showfinishpoint", "WinUI": ref("FinishLine"),
                         "StartUI": ref(HUD, below=level_hud.START_BANNER)}]},
        finish_line(),
        obstacle_sensor(),
        {"name": "Cones", "children": [cone(i, x, z) for i, (x, z) in enumerate(CONES, 1)]},
    ]


def gate_pair(n, up, down, labelled):
    """Both gates hold the pair's own two objects; the up gate is armed at the start."""
    up_name, down_name = f"GateUp{n}", f"GateDown{n}"
    fields = {"Incri": ref(f"PositionGates/{up_name}"), "decri": ref(f"PositionGates/{down_name}")}
    if labelled:
        fields["Text"] = ref(HUD, below=level_hud.POSITION)

    def gate(name, kind, z, active):
        return {"name": name, "active": active, "position": [GATES_PARKED_X, 2, z],
                "components": [{"type": "BoxCollider", "size": [8, 4, 1], "isTrigger": True},
                               {"type": kind, **fields}]}
    return [gate(up_name, up, 20 * n, True), gate(down_name, down, 20 * n + 10, False)]


def finish_line():
    """The finish, hidden until the reveal shows it: a chequered strip and a gantry over the road,
    and the finish trigger across the ground."""
    strip = {"name": "Strip", "position": [0, 0.01, 0], "scale": [16, 0.02, 1.5],
             "components": [{"type": "MeshRenderer", "mesh": "box", "color": WHITE}]}
    squares = [{"name": f"Square{i}", "position": [-7.5 + 2 * i, 0.02, 0], "scale": [1, 0.02, 1.5],
                "components": [{"type": "MeshRenderer", "mesh": "box", "color": BLACK}]}
               for i in range(8)]
    posts = [{"name": f"Post{side}", "position": [9 * (1 if side == "Right" else -1), 2.5, 0],
              "scale": [0.4, 5, 0.4],
              "components": [{"type": "MeshRenderer", "mesh": "box", "color": WHITE}]}
             for side in ("Left", "Right")]
    banner = {"name": "Banner", "position": [0, 5.2, 0], "scale": [18.4, 0.8, 0.3],
              "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.85, 0.1, 0.1, 1]}]}
    return {"name": "FinishLine", "active": False, "position": [0, 0, FINISH_Z], "children": [
        {"name": "FinishTrigger", "position": [0, 2, 0],
         "components": [{"type": "BoxCollider", "size": ACROSS, "isTrigger": True},
                        {"type": "Winmanu", "WinUI": ref(HUD, below=level_hud.WIN_PANEL),
                         "loseui": ref(HUD, below=level_hud.LOSE_PANEL)}]},
        strip, *squares, *posts, banner]}


def obstacle_sensor():
    """The level's one obstacle contact. It refers to the level's menus, so it is a level object
    rather than part of a car template; it goes under the placed car in its start step."""
    return {"name": "ObstacleSensor", "components": [
        {"type": "BoxCollider", "size": [1.7, 0.45, 4.3], "center": [0, 0.2, 0],
         "layer": SENSOR_LAYER, "mask": 1 << OBSTACLE_LAYER},
        {"type": "collision", "GameoverMenuUI": ref(HUD, below=level_hud.GAME_OVER_PANEL),
         "GameWinMenuUI": ref(HUD, below=level_hud.GAME_WIN_MENU)},
        {"type": "RideWithPlayer"}]}


def cone(i, x, z):
    return {"name": f"Cone{i}", "tag": "col", "position": [x, 0.45, z],
            "components": [{"type": "RigidBody", "mass": 4},
                           {"type": "BoxCollider", "size": [0.45, 0.9, 0.45], "layer": OBSTACLE_LAYER}],
            "children": [{"name": "ConeBody", "scale": [0.45, 0.9, 0.45],
                          "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": ORANGE}]}]}
