"""The start of a level's race: the player's start point at the front on the left of the start
straight, and the four opponents in two staggered columns behind, none in the lane behind the
player (an idle player blocks nobody) and no two cars touching; each car stands just above the
road, facing +z. Opponent N is "OpponentN", tagged "Opponent", painted its own colour so that
the player's car stands out, and drives at the level's pace."""
from . import cars
from .common import override

START = (-3.5, 0.0)  # the player's start point: x across the start straight, z along it
SLOTS = [(0.5, -8.0), (4.0, -14.0), (0.5, -20.0), (4.0, -26.0)]  # opponents 1..4
HEIGHT = 1.0          # m above the road where a car is put, to drop onto its wheels
# The lane each opponent keeps, m right of the centre line: a car's width and more apart, and
# clear of the player's start lane (-3.5), so that an idle player blocks nobody.
LANES = [1.5, 4.0, -1.0, 4.0]
# Each level's opponents drive at this share of the speed plan, the first of them; each later
# one a little slower. The autopilot in the first car drives at the whole plan, so it wins.
PACE = {1: 0.80, 2: 0.82, 3: 0.84, 4: 0.86, 5: 0.87, 6: 0.88}
PACE_STEP = 0.012
# Silver, graphite, teal and purple: none the player's red, and none the HUD's white ink.
RIVAL_PAINT = [[0.62, 0.65, 0.7, 1], [0.22, 0.23, 0.25, 1], [0.1, 0.6, 0.62, 1],
               [0.45, 0.2, 0.62, 1]]
OPPONENTS = 4


def opponent_name(n):
    return f"Opponent{n}"


def pace(number, n):
    return round(PACE[number] * (1 - PACE_STEP * (n - 1)), 4)


def start_point():
    return {"name": "StartPoint", "position": [START[0], HEIGHT, START[1]]}


def opponents(number):
    out = []
    for n in range(1, OPPONENTS + 1):
        stem = cars.CARS[(number + n) % len(cars.CARS)][0]
        x, z = SLOTS[n - 1]
        out.append({"name": opponent_name(n), "template": cars.opponent_template(stem),
                    "tag": cars.OPPONENT_TAG, "position": [x, HEIGHT, z], "overrides": [
                        override("", "OpponentDriver", pace=pace(number, n), lane=LANES[n - 1]),
                        override("Body", "ModelRenderer", color=RIVAL_PAINT[n - 1])]})
    return out


def autopilot():
    """The automation script's driver for the player's car (`autopilot on`)."""
    return {"name": "Autopilot", "components": [{"type": "Autopilot"}]}
