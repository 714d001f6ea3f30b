"""The car templates of data/templates/ and the vehicle catalogue that lists them.

Every car: root "Car" tagged "Player" with its CarController (the car's body and raycast
wheels), a body collider, KartLap and CarUserControl (name and price), CarLook with its skid
marks and smoke; "Body" and the four wheels drawing their parts of the car's model; a child
"CarPos" whose
collider reaches further forward than any other collider of the car by more than one physics
tick's travel at top speed, so that it is the first of the car to reach a finish, and is longer
than that travel, so that it never steps over a thin trigger between two ticks. It meets
triggers only: it never bumps into walls, the ground or other cars, and it is alone on
NOSE_LAYER, the one layer the position gates meet.

Every car also has an opponent template, "opponent_<car>": the same looks and tuning, driven by
an OpponentDriver instead of the player's pedals, so without CarUserControl, KartLap and the
nose; its root is "Opponent", tagged "Opponent"."""
from . import names
from .common import ref

TICK = 0.02
MPH = 0.44704
CATALOGUE = "vehicle_catalogue"
NOSE_LAYER = 3
OPPONENT = "Opponent"
OPPONENT_TAG = "Opponent"

CARS = [
    # file stem, name, price, colour, (width, height, length), tuning
    ("car_hatch", "Hatch", 0, [0.85, 0.18, 0.16, 1], (1.7, 0.6, 3.8),
     {"mass": 1100, "engineForce": 8500, "topSpeed": 105, "grip": 1.8, "steeringAngle": 34}),
    ("car_coupe", "Coupe", 250, [0.16, 0.36, 0.85, 1], (1.8, 0.55, 4.2),
     {"mass": 1200, "engineForce": 10000, "topSpeed": 120, "grip": 1.9, "steeringAngle": 32}),
    ("car_van", "Van", 400, [0.92, 0.86, 0.3, 1], (1.9, 1.2, 4.6),
     {"mass": 1900, "engineForce": 11000, "topSpeed": 80, "grip": 1.6, "steeringAngle": 30,
      "wheelRadius": 0.38}),
    ("car_muscle", "Muscle", 700, [0.95, 0.5, 0.1, 1], (1.9, 0.6, 4.6),
     {"mass": 1500, "engineForce": 13500, "topSpeed": 130, "grip": 1.7, "steeringAngle": 30,
      "rearDriveShare": 1.0}),
    ("car_racer", "Racer", 1200, [0.12, 0.7, 0.3, 1], (1.8, 0.45, 4.4),
     {"mass": 1000, "engineForce": 10000, "topSpeed": 140, "grip": 2.1, "steeringAngle": 28}),
]

WHEELS = [("WheelFL", -1, 1), ("WheelFR", 1, 1), ("WheelRL", -1, -1), ("WheelRR", 1, -1)]


def templates():
    out = {stem: car(stem, name, price, colour, size, tuning)
           for stem, name, price, colour, size, tuning in CARS}
    out.update({opponent_template(stem): opponent(stem, colour, size, tuning)
                for stem, _, _, colour, size, tuning in CARS})
    # One catalogue for the showroom and every level, so that "pointer" names the same car.
    out[CATALOGUE] = {"name": "VehicleCatalogue",
                      "components": [{"type": "Vechicallist",
                                      "vechial": [{"template": c[0]} for c in CARS]}]}
    return out


def model(stem, node, colour=None):
    """A part of the car's model (data/models/STEM.glb, made by tools/make_models.py)."""
    renderer = {"type": "ModelRenderer", "model": stem, "node": node}
    if colour:
        renderer["color"] = colour
    return renderer


def opponent_template(stem):
    """The opponent template of a car template: "car_hatch" -> "opponent_hatch"."""
    return "opponent_" + stem.removeprefix("car_")


def car(stem, name, price, colour, size, tuning):
    root = body(stem, names.CAR, names.PLAYER_TAG, colour, size, tuning)
    w, h, l = size
    top_speed_tick = tuning["topSpeed"] * MPH * TICK
    # Its tip comfortably more than one tick's travel ahead of the body; it runs back into the
    # body so that, longer than a tick's travel, it cannot step over a thin trigger either.
    nose_front = l / 2 + top_speed_tick + 0.5
    nose_length = nose_front - (l / 2 - 1.0)
    nose = {"name": names.CAR_POS, "tag": names.CAR_POS_TAG, "position": [0, body_height(h), 0],
            "components": [{"type": "BoxCollider", "size": [0.6, 0.4, nose_length],
                            "center": [0, 0, round(nose_front - nose_length / 2, 3)],
                            "onlyTriggers": True, "layer": NOSE_LAYER}]}
    # Between the body and the wheels, where it has always been among the car's children.
    root["children"].insert(1, nose)
    controls = [{"type": "KartLap"}, {"type": "CarUserControl", "carName": name, "carPrice": price}]
    root["components"][2:2] = controls
    return root


def opponent(stem, colour, size, tuning):
    root = body(stem, OPPONENT, OPPONENT_TAG, colour, size, tuning)
    root["components"].insert(2, {"type": "OpponentDriver"})
    return root


def body_height(h):
    return 0.2 + (h - 0.6) / 2


def body(stem, root_name, tag, colour, size, tuning):
    """What a player's car and an opponent share: the controller on its wheels, the body's
    collider, the model and its lights, skid marks and smoke."""
    w, h, l = size
    body_y = body_height(h)
    # The wheel objects are the car controller's: it puts them where the wheels are, steered
    # and spinning, and each draws its wheel of the model.
    wheels = [{"name": wheel, "position": [x * (w / 2 - 0.1), -0.3, z * (l / 2 - 0.7)],
               "components": [model(stem, wheel)]}
              for wheel, x, z in WHEELS]
    controller = {"type": "CarController", "wheelHalfTrack": round(w / 2 - 0.1, 3),
                  "frontAxle": round(l / 2 - 0.7, 3), "rearAxle": round(-(l / 2 - 0.7), 3),
                  "wheels": [ref(root_name + "/" + wheel) for wheel, _, _ in WHEELS]}
    controller.update(tuning)
    drawn = model(stem, "Body", colour)
    drawn.update({"blobShadow": True, "shadowDrop": 0.3})
    children = [{"name": "Body", "components": [drawn]}] + wheels
    return {"name": root_name, "tag": tag,
            "components": [controller,
                           {"type": "BoxCollider", "size": [w, h, l], "center": [0, body_y, 0]},
                           {"type": "CarLook"}, {"type": "SkidMarks"}, {"type": "TyreSmoke"}],
            "children": children}


# What draws a car, and nothing that makes one drive.
_LOOK = {"MeshRenderer", "ModelRenderer"}


def display(index):
    """The drawn parts of the catalogue's car `index`, as children for a prop of a menu's stage:
    no controller, no collider, no tag, no entry, so nothing finds it or drives it."""
    stem, name, price, colour, size, tuning = CARS[index]
    template = templates()[stem]

    def look(o):
        out = {k: v for k, v in o.items() if k not in ("components", "children", "tag")}
        kept = [c for c in o.get("components", []) if c["type"] in _LOOK]
        if kept:
            out["components"] = kept
        children = [look(c) for c in o.get("children", []) if c.get("name") != names.CAR_POS]
        if children:
            out["children"] = children
        return out
    return [look(c) for c in template.get("children", []) if c.get("name") != names.CAR_POS]
