"""The car templates of data/templates/ and the vehicle catalogue that lists them.

Every car: root "Car" tagged "Player" with its CarController (the car's body and raycast
wheels), a body collider, KartLap and CarUserControl (name and price), CarLook with its skid
marks and smoke; "Body" and the four wheels drawing their parts of the car's model; a child
"CarPos" whose
collider reaches further forward than any other collider of the car by more than one physics
tick's travel at top speed, so that it is the first of the car to reach a finish, and is longer
than that travel, so that it never steps over a thin trigger between two ticks. It meets
triggers only: it never bumps into walls, the ground or other cars."""
from . import names
from .common import ref

TICK = 0.02
MPH = 0.44704
CATALOGUE = "vehicle_catalogue"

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


def car(stem, name, price, colour, size, tuning):
    w, h, l = size
    body_y = 0.2 + (h - 0.6) / 2
    # The wheel objects are the car controller's: it puts them where the wheels are, steered
    # and spinning, and each draws its wheel of the model.
    wheels = [{"name": wheel, "position": [x * (w / 2 - 0.1), -0.3, z * (l / 2 - 0.7)],
               "components": [model(stem, wheel)]}
              for wheel, x, z in WHEELS]
    top_speed_tick = tuning["topSpeed"] * MPH * TICK
    # Its tip comfortably more than one tick's travel ahead of the body; it runs back into the
    # body so that, longer than a tick's travel, it cannot step over a thin trigger either.
    nose_front = l / 2 + top_speed_tick + 0.5
    nose_length = nose_front - (l / 2 - 1.0)
    controller = {"type": "CarController", "wheelHalfTrack": round(w / 2 - 0.1, 3),
                  "frontAxle": round(l / 2 - 0.7, 3), "rearAxle": round(-(l / 2 - 0.7), 3),
                  "wheels": [ref(names.CAR + "/" + wheel) for wheel, _, _ in WHEELS]}
    controller.update(tuning)
    body = model(stem, "Body", colour)
    body.update({"blobShadow": True, "shadowDrop": 0.3})
    children = [{"name": "Body", "components": [body]}]
    children.append({"name": names.CAR_POS, "tag": names.CAR_POS_TAG, "position": [0, body_y, 0],
                     "components": [{"type": "BoxCollider", "size": [0.6, 0.4, nose_length],
                                     "center": [0, 0, round(nose_front - nose_length / 2, 3)],
                                     "onlyTriggers": True}]})
    children += wheels
    return {"name": names.CAR, "tag": names.PLAYER_TAG,
            "components": [controller,
                           {"type": "BoxCollider", "size": [w, h, l], "center": [0, body_y, 0]},
                           {"type": "KartLap"},
                           {"type": "CarUserControl", "carName": name, "carPrice": price},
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
