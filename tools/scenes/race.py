"""The race of a level: the vehicle catalogue, the start point and the race setup that places
the selected car there."""
from .common import ref


def build(number):
    return [
        {"name": "VehicleCatalogue", "template": "vehicle_catalogue"},
        {"name": "StartPoint", "position": [0, 1, 0]},
        {"name": "RaceSetup", "components": [{"type": "Gamemanegar", "list": ref("VehicleCatalogue"),
                                               "StartPoinnt": ref("StartPoint")}]},
    ]
