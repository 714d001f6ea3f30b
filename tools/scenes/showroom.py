"""Scene 3, the car showroom: the selected car on a turntable under a light, a camera that
orbits it while the player drags, the car's price or "Owned", the wallet, the browse buttons,
Buy, Select and Back."""
import math

from . import readouts, ui_style as ui
from .common import binding, pace, ref

# rotatecar copies the shown car to the world origin and lets its wheels settle on the table.
# A car standing on flat ground keeps its origin 0.57 m (hatch, coupe, muscle, racer) to 0.61 m
# (van) above it (measured: `where Car(Clone)` after 4 s on level 1's ground), so the table's
# top lies between: the cars settle by 2 cm at most, and none drops in or starts bouncing.
TABLE_TOP = -0.59
TABLE_RADIUS = 3.2
TABLE_THICKNESS = 0.3

# The orbit camera starts where OrbitView would put it, so the first touch does not jump: the
# pitch inside OrbitView's limits (0..80 here), the yaw and the distance around the focus.
ORBIT_PITCH, ORBIT_YAW, ORBIT_DISTANCE = 14.0, 35.0, 6.6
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
        *lamps(),
        *props(),
        pace(),
        {"name": "Showroom", "components": [{
            "type": "rotatecar", "toRotate": ref("Turntable"), "buyButton": ref("Buy"),
            "startButton": ref("Select"), "listofvechile": ref("VehicleCatalogue"),
            "currency": ref(readouts.wallet_label("Wallet")), "carInfo": ref("CarInfo")}]},
        {"name": "BackScript", "components": [{"type": "backscript"}]},
        *ui_layer(),
    ]


def ui_layer():
    """Back, the car's name and price, the wallet at the top; the browse arrows at the side
    edges; Buy or Select above the banner's band, the lights beside them; the drag hint in the
    bottom left corner. Nothing covers the car in the middle."""
    return [
        ui.button("Back", "\u25C0  Back", binding("BackScript", "backscript.back"),
                  anchor=(0, 0), pivot=(0, 0), position=(ui.CORNER, ui.TOP), size=(200, ui.TOUCH),
                  font=ui.BODY),
        readouts.wallet("Wallet", anchor=(1, 0), pivot=(1, 0), position=(-ui.EDGE, ui.TOP + 16),
                        component=None),
        ui.text("Title", "", anchor=(0.5, 0), position=(0, ui.TOP + 40), size=(560, 72),
                font=ui.HEADING),
        ui.text("CarInfo", "", anchor=(0.5, 0), position=(0, ui.TOP + 100), size=(560, 50),
                font=ui.BODY, colour=ui.COIN),
        {"name": "Status", "components": [{
            "type": "ShowroomStatus", "showroom": ref("Showroom"), "carName": ref("Title"),
            "previous": ref("Previous"), "next": ref("Next"), "buy": ref("Buy"),
            "ownedColor": ui.OWNED, "priceColor": ui.COIN}]},
        ui.button("Previous", "\u25C0", binding("Showroom", "rotatecar.Leftbutton"),
                  anchor=(0, 0.5), pivot=(0, 0.5), position=(ui.EDGE, 0), size=(112, 136),
                  font=ui.HEADING),
        ui.button("Next", "\u25B6", binding("Showroom", "rotatecar.rightbutton"),
                  anchor=(1, 0.5), pivot=(1, 0.5), position=(-ui.EDGE, 0), size=(112, 136),
                  font=ui.HEADING),
        # rotatecar shows one of these two for the shown car.
        ui.button("Buy", "Buy", binding("Showroom", "rotatecar.BuyButton"), anchor=(0.5, 1),
                  pivot=(0.5, 1), position=(0, -124), size=(340, ui.TOUCH), kind="primary",
                  extra=[{"type": "AffordableButton"}]),
        ui.button("Select", "\u2713  Select", binding("Showroom", "rotatecar.StartGameButton"),
                  anchor=(0.5, 1), pivot=(0.5, 1), position=(0, -124), size=(340, ui.TOUCH),
                  kind="owned", active=False),
        ui.plate("DragHint", anchor=(0, 1), pivot=(0, 1), position=(ui.EDGE, -ui.EDGE),
                 size=(250, 64), children=[ui.filling_text(
                     "DragHintText", "\u21BB Drag to turn", font=ui.CAPTION, colour=ui.INK_DIM)]),
        {"name": "LightSwitch", "components": [{
            "type": "Lighton", "lightleft": ref("LampLeft/LampLeftGlow"),
            "lightright": ref("LampRight/LampRightGlow")}]},
        # Level with Buy, above the banner's band, which reaches this corner on a 16:9 screen.
        ui.plate("Lights", anchor=(1, 1), pivot=(1, 1), position=(-ui.EDGE, -124),
                 size=(380, 120), children=[
                     ui.text("LightsCaption", "LIGHTS", anchor=(0, 0.5), pivot=(0, 0.5),
                             position=(18, 0), size=(130, 42), font=ui.CAPTION,
                             colour=ui.INK_DIM, align="left"),
                     ui.button("LightsOn", "On", binding("LightSwitch", "Lighton.Onlight"),
                               anchor=(1, 0.5), pivot=(1, 0.5), position=(-124, 0),
                               size=(104, ui.TOUCH), font=ui.BODY),
                     ui.button("LightsOff", "Off", binding("LightSwitch", "Lighton.Offlight"),
                               anchor=(1, 0.5), pivot=(1, 0.5), position=(-12, 0),
                               size=(104, ui.TOUCH), font=ui.BODY, kind="quiet")]),
    ]


def lamps():
    """Two lamps on stands flanking the table as the camera first sees it; Lighton switches
    their glow."""
    def lamp(side, x, z):
        name = "Lamp" + side
        return {"name": name, "position": [x, TABLE_TOP, z], "children": [
            {"name": name + "Stand", "position": [0, 1.2, 0], "scale": [0.12, 2.4, 0.12],
             "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                             "color": [0.25, 0.26, 0.3, 1]}]},
            {"name": name + "Head", "position": [0, 2.45, 0], "scale": [0.5, 0.3, 0.5],
             "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.2, 0.2, 0.22, 1]}]},
            {"name": name + "Glow", "position": [0, 2.28, 0], "scale": [0.4, 0.06, 0.4],
             "components": [{"type": "MeshRenderer", "mesh": "box", "color": [1, 0.95, 0.8, 1],
                             "emission": [1, 0.9, 0.7, 1]}]}]}
    return [lamp("Left", -2.0, 5.6), lamp("Right", 6.4, -0.4)]


def props():
    """Two show wheels spinning on their own axles further back, facing the camera: one by
    rotate (about its z), one by rotate2 (about its x)."""
    def wheel(name, position, component, yaw, axle):
        face = [90, 0, 0] if axle == "z" else [0, 0, 90]
        spoke = [1.1, 0.14, 0.36] if axle == "z" else [0.36, 1.1, 0.14]
        return {"name": name, "position": position, "rotation": [0, yaw, 0],
                "components": [{"type": component}], "children": [
                    {"name": name + "Tyre", "rotation": face, "scale": [1.4, 0.3, 1.4],
                     "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                     "color": [0.08, 0.08, 0.09, 1]}]},
                    {"name": name + "Rim", "rotation": face, "scale": [0.9, 0.32, 0.9],
                     "components": [{"type": "MeshRenderer", "mesh": "cylinder",
                                     "color": [0.75, 0.76, 0.78, 1]}]},
                    {"name": name + "Spoke", "scale": spoke,
                     "components": [{"type": "MeshRenderer", "mesh": "box",
                                     "color": [0.35, 0.36, 0.4, 1]}]}]}
    return [wheel("ShowWheel", [-1.2, 0.4, 11.5], "rotate", ORBIT_YAW, "z"),
            wheel("ShowWheelSide", [9.6, 0.4, 4.6], "rotate2", ORBIT_YAW + 90, "x")]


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
