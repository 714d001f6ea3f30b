"""The race of a level on its circuit (track.py): the vehicle catalogue, the start grid and the
race setup that places the selected car at the front of it, the four opponents (grid.py); the
position gates, which follow the opponents; the finish-line reveal and the finish; the obstacle
sensor that rides with the placed car, the cones it meets and, on some levels, a "win" crate.

Distances are along the lap from the start line (circuit.py). The finish line stands FINISH m
past the start line, hidden until the player's car has passed the reveal about two thirds
round, so the race is one lap; it lies clear of every grid slot, so revealing it while the cars
stand still reports nothing. The finish and the reveal span the road from barrier to barrier
and meet the car bodies and the player's nose, not the obstacle layer (a cone knocked over the
line decides nothing); the gates meet the nose alone."""
import math

from . import cars, grid, level_hud
from .circuit import START_BACK, VERGE
from .common import ref
from .track import circuit_of

HUD = level_hud.ROOT  # the level's copy of the HUD template (level.py)

FINISH = 15.0        # m past the start line
REVEAL_SHARE = 2 / 3  # of the lap, where the finish line is revealed
TRIGGER_HEIGHT = 8.0
TRIGGER_DEPTH = 1.0   # thicker than anything steps over in a tick

# Collision layers: car bodies keep the default layer 0, the player's nose has its own
# (cars.NOSE_LAYER); cones are obstacles; the sensor meets obstacles only, so the road, the cars
# and the triggers never reach it (and a finish never mistakes it for an arrival).
BODY_LAYER = 0
OBSTACLE_LAYER = 8
SENSOR_LAYER = 9
ARRIVALS = (1 << BODY_LAYER) | (1 << cars.NOSE_LAYER)  # what the finish and the reveal meet

# The gate pairs: up gate, down gate, and whether both write the place read-out. Pair N follows
# OpponentN.
GATE_PAIRS = [
    ("CarPositionUp", "CarPositionDown", True),
    ("Incpossec", "decrisepossec", True),
    ("incriseposthi", "dicposthi", False),
    ("incposfor", "dicposfor", False),
]
GATE_BEHIND = 1.5   # m behind its opponent, the up gate
GATE_AHEAD = 5.5    # m ahead of it, the down gate
GATE_DEPTH = 0.5
GATE_HEIGHT = 4.0

CONES_PER_STRAIGHT = 2
CONE_STRAIGHTS = 3
START_CONE = 60.0  # m along the lap
CONE_FROM_EDGE = 1.0  # m out from the road's edge, on the verge
WIN_CRATE_LEVELS = (1, 3)

WHITE = [0.95, 0.95, 0.95, 1]
BLACK = [0.08, 0.08, 0.08, 1]
ORANGE = [1.0, 0.45, 0.05, 1]
CRATE = [0.75, 0.55, 0.2, 1]


def r2(v):
    return round(v, 2)


def across(c):
    """From barrier to barrier."""
    return 2 * (c.width / 2 + VERGE)


def build(number):
    c = circuit_of(number)
    return [
        {"name": "VehicleCatalogue", "template": "vehicle_catalogue"},
        grid.start_point(),
        {"name": "RaceSetup", "components": [{"type": "Gamemanegar", "list": ref("VehicleCatalogue"),
                                               "StartPoinnt": ref("StartPoint")}]},
        *grid.opponents(number),
        {"name": "PositionGates", "children": [gate_pair(c, n, *pair)
                                               for n, pair in enumerate(GATE_PAIRS, 1)]},
        reveal(c),
        finish_line(c),
        obstacle_sensor(),
        {"name": "Obstacles", "children": obstacles(c, number)},
        grid.autopilot(),
    ]


def across_trigger(c, distance, height, depth, mask):
    """A trigger box standing across the road at a distance along the lap."""
    x, z, heading = c.at(distance)
    return ({"position": [r2(x), height / 2, r2(z)], "rotation": [0, r2(heading), 0]},
            {"type": "BoxCollider", "size": [r2(across(c)), height, depth], "isTrigger": True,
             "mask": mask})


def gate_pair(c, n, up, down, labelled):
    """Both gates hold the pair's own two objects; the up gate is armed at the start. They stand
    where their opponent's follower puts them from the first physics tick on."""
    pair = f"PositionGates/Pair{n}"
    up_name, down_name = f"GateUp{n}", f"GateDown{n}"
    fields = {"Incri": ref(f"{pair}/{up_name}"), "decri": ref(f"{pair}/{down_name}")}
    if labelled:
        fields["Text"] = ref(HUD, below=level_hud.POSITION)
    slot = grid.SLOTS[n - 1][1]  # the opponent's place along the start straight

    def gate(name, kind, distance, active):
        pose, box = across_trigger(c, distance, GATE_HEIGHT, GATE_DEPTH, 1 << cars.NOSE_LAYER)
        return {"name": name, "active": active, **pose,
                "components": [box, {"type": kind, **fields}]}
    return {"name": f"Pair{n}",
            "components": [{"type": "GateFollower", "opponent": ref(grid.opponent_name(n)),
                            "up": ref(f"{pair}/{up_name}"), "down": ref(f"{pair}/{down_name}"),
                            "behind": GATE_BEHIND, "ahead": GATE_AHEAD,
                            "height": GATE_HEIGHT / 2}],
            "children": [gate(up_name, up, slot - GATE_BEHIND, True),
                         gate(down_name, down, slot + GATE_AHEAD, False)]}


def reveal(c):
    pose, box = across_trigger(c, REVEAL_SHARE * c.lap, TRIGGER_HEIGHT, TRIGGER_DEPTH, ARRIVALS)
    return {"name": "FinishReveal", **pose,
            "components": [box, {"type": "Showfinishpoint", "WinUI": ref("FinishLine"),
                                 "StartUI": ref(HUD, below=level_hud.START_BANNER)}]}


def finish_line(c):
    """The finish, hidden until the reveal shows it: a chequered strip and a gantry over the road,
    and the finish trigger across it."""
    width = c.width
    squares = int(width)
    strip = {"name": "Strip", "position": [0, 0.012, 0], "scale": [width, 0.02, 1.5],
             "components": [{"type": "MeshRenderer", "mesh": "box", "color": WHITE}]}
    chequer = [{"name": f"Square{i}", "position": [r2(-width / 2 + 0.5 + 2 * i), 0.022, 0],
                "scale": [1, 0.02, 1.5],
                "components": [{"type": "MeshRenderer", "mesh": "box", "color": BLACK}]}
               for i in range(squares // 2)]
    post_x = r2(width / 2 + VERGE / 2)
    posts = [{"name": f"Post{side}", "position": [post_x * (1 if side == "Right" else -1), 2.75, 0],
              "scale": [0.4, 5.5, 0.4],
              "components": [{"type": "MeshRenderer", "mesh": "box", "color": WHITE}]}
             for side in ("Left", "Right")]
    banner = {"name": "Banner", "position": [0, 5.7, 0], "scale": [r2(2 * post_x + 0.4), 0.8, 0.3],
              "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.85, 0.1, 0.1, 1]}]}
    pose, box = across_trigger(c, FINISH, TRIGGER_HEIGHT, TRIGGER_DEPTH, ARRIVALS)
    x, z, heading = c.at(FINISH)
    return {"name": "FinishLine", "active": False, "position": [r2(x), 0, r2(z)],
            "rotation": [0, r2(heading), 0], "children": [
                {"name": "FinishTrigger", "position": [0, TRIGGER_HEIGHT / 2, 0],
                 "components": [box,
                                {"type": "Winmanu", "WinUI": ref(HUD, below=level_hud.WIN_PANEL),
                                 "loseui": ref(HUD, below=level_hud.LOSE_PANEL)}]},
                strip, *chequer, *posts, banner]}


def obstacle_sensor():
    """The level's one obstacle contact. It refers to the level's menus, so it is a level object
    rather than part of a car template; it goes under the placed car in its start step."""
    return {"name": "ObstacleSensor", "components": [
        {"type": "BoxCollider", "size": [1.7, 0.45, 4.3], "center": [0, 0.2, 0],
         "layer": SENSOR_LAYER, "mask": 1 << OBSTACLE_LAYER},
        {"type": "collision", "GameoverMenuUI": ref(HUD, below=level_hud.GAME_OVER_PANEL),
         "GameWinMenuUI": ref(HUD, below=level_hud.GAME_WIN_MENU)},
        {"type": "RideWithPlayer"}]}


def obstacles(c, number):
    """Cones on the verges beside the longest straights, off every driver's line (drivers keep
    to the road), and the "win" crate on some levels. Light bodies, on the obstacle layer; few,
    as every body costs the physics on every tick."""
    # One beside the start straight, on the player's side, a little way past the finish line.
    out, spots = [], [(START_CONE, -1)]
    # Not beside the grid or the finish, where the cars stand and bunch up.
    straights = [(start, (end - start) % c.lap) for start, end in c.straights()
                 if c.along(start, 0.0) > START_BACK]
    for start, length in sorted(straights, key=lambda s: -s[1])[:CONE_STRAIGHTS]:
        for k in range(CONES_PER_STRAIGHT):
            spots.append((start + length * (k + 1) / (CONES_PER_STRAIGHT + 1), 1 if k % 2 else -1))
    spots.sort()
    for i, (d, side) in enumerate(spots, 1):
        x, z, heading = c.offset(d, side * (c.width / 2 + CONE_FROM_EDGE))
        out.append({"name": f"Cone{i}", "tag": "col", "position": [r2(x), 0.45, r2(z)],
                    "rotation": [0, r2(heading), 0],
                    "components": [{"type": "RigidBody", "mass": 4},
                                   {"type": "BoxCollider", "size": [0.45, 0.9, 0.45],
                                    "layer": OBSTACLE_LAYER}],
                    "children": [{"name": "ConeBody", "scale": [0.45, 0.9, 0.45],
                                  "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                                  "color": ORANGE}]}]})
    if number in WIN_CRATE_LEVELS and spots:
        d = spots[len(spots) // 2][0] + 25.0
        x, z, heading = c.offset(d, -(c.width / 2 + VERGE / 2))
        out.append({"name": "WinCrate", "tag": "win", "position": [r2(x), 0.6, r2(z)],
                    "rotation": [0, r2(heading), 0],
                    "components": [{"type": "RigidBody", "mass": 30},
                                   {"type": "BoxCollider", "size": [1.2, 1.2, 1.2],
                                    "layer": OBSTACLE_LAYER}],
                    "children": [{"name": "CrateBody", "scale": [1.2, 1.2, 1.2],
                                  "components": [{"type": "MeshRenderer", "mesh": "box",
                                                  "color": CRATE}]}]})
    return out
