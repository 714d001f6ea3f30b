"""Scene 3, the car showroom: the selected car on a turntable under a light, a camera that
orbits it while the player drags, the car's price or "Owned", the wallet, the browse buttons,
Buy, Select and Back."""
import math

from .common import binding, button, label, pace, ref

# rotatecar copies the shown car to the world origin and lets its wheels settle on the table.
# A car standing on flat ground keeps its origin 0.57 m (hatch, coupe, muscle, racer) to 0.61 m
# (van) above it (measured: `where Car(Clone)` after 4 s on level 1's ground), so the table's
# top lies between: the cars settle by 2 cm at most, and none drops in or starts bouncing.
TABLE_TOP = -0.59
TABLE_RADIUS = 3.2
TABLE_THICKNESS = 0.3

# The orbit camera starts where OrbitView would put it, so the first touch does not jump: the
# pitch inside OrbitView's limits (0..80 here), the yaw and the distance around the focus.
ORBIT_PITCH, ORBIT_YAW, ORBIT_DISTANCE = 14.0, 35.0, 8.0
FOCUS = (0.0, 0.3, 0.0)


def orbit_position(pitch, yaw, distance, focus):
    """(0, 0, -distance) turned by the Euler rotation (pitch, yaw, 0), plus the focus: the
    engine's Euler order (yaw last) and sense (+yaw turns +z towards +x, +pitch looks down)."""
    p, y = math.radians(pitch), math.radians(yaw)
    x = -distance * math.cos(p) * math.sin(y)
    up = distance * math.sin(p)
    z = -distance * math.cos(p) * math.cos(y)
    return [round(focus[0] + x, 4), round(focus[1] + up, 4), round(focus[2] + z, 4)]


def build(scene):
    return [
        {"name": "Sun", "rotation": [45, 20, 0],
         "components": [{"type": "DirectionalLight"}]},
        camera(),
        {"name": "Focus", "position": list(FOCUS)},
        turntable(),
        {"name": "VehicleCatalogue", "template": "vehicle_catalogue"},
        background_floor(),
        pace(),
        label("Title", "Showroom", position=(0, -300), font=56),
        label("CarInfo", "", anchor=(0.5, 1), position=(0, -190), size=(600, 60), font=44),
        label("Wallet", "$0", anchor=(1, 0), position=(-150, 60), size=(240, 50), font=32),
        {"name": "Showroom", "components": [{
            "type": "rotatecar", "toRotate": ref("Turntable"), "buyButton": ref("Buy"),
            "startButton": ref("Select"), "listofvechile": ref("VehicleCatalogue"),
            "currency": ref("Wallet"), "carInfo": ref("CarInfo")}]},
        {"name": "BackScript", "components": [{"type": "backscript"}]},
        button("Previous", "<", binding("Showroom", "rotatecar.Leftbutton"), anchor=(0, 0.5),
               position=(90, 0), size=(120, 120)),
        button("Next", ">", binding("Showroom", "rotatecar.rightbutton"), anchor=(1, 0.5),
               position=(-90, 0), size=(120, 120)),
        # rotatecar shows one of these two for the shown car.
        button("Buy", "Buy", binding("Showroom", "rotatecar.BuyButton"), anchor=(0.5, 1),
               position=(0, -80), size=(300, 100)),
        button("Select", "Select", binding("Showroom", "rotatecar.StartGameButton"),
               anchor=(0.5, 1), position=(0, -80), size=(300, 100), active=False),
        button("Back", "Back", binding("BackScript", "backscript.back"), anchor=(0, 0),
               position=(170, 80), size=(240, 100)),
    ]


def camera():
    return {"name": "ShowroomCamera",
            "position": orbit_position(ORBIT_PITCH, ORBIT_YAW, ORBIT_DISTANCE, FOCUS),
            "rotation": [ORBIT_PITCH, ORBIT_YAW, 0],
            "components": [{"type": "Camera", "fieldOfView": 50,
                            "backgroundColor": [0.14, 0.10, 0.08, 1]},
                           {"type": "OrbitView", "target": ref("Focus"),
                            "distance": ORBIT_DISTANCE, "yMinLimit": 0, "yMaxLimit": 80}]}


def turntable():
    """The table turns on physics ticks; its top is a kinematic body, so the car's wheels ride
    on it as it turns."""
    return {"name": "Turntable", "position": [0, 0, 0],
            "components": [{"type": "RigidBody", "isKinematic": True}],
            "children": [{"name": "TableTop", "position": [0, TABLE_TOP - TABLE_THICKNESS / 2, 0],
                          "scale": [2 * TABLE_RADIUS, TABLE_THICKNESS, 2 * TABLE_RADIUS],
                          "components": [{"type": "BoxCollider"},
                                         {"type": "MeshRenderer", "mesh": "cylinder",
                                          "color": [0.55, 0.55, 0.58, 1]}]}]}


def background_floor():
    """A dark floor around the table, so that the car does not float in the void."""
    return {"name": "Floor", "position": [0, TABLE_TOP - TABLE_THICKNESS - 0.05, 0],
            "scale": [60, 0.1, 60],
            "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.2, 0.17, 0.15, 1]}]}
