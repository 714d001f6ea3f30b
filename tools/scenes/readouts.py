"""The read-outs that several scenes show: the race speedometer, the distance and the wallet.

The speedometer's needle turns by its world rotation about z, which the UI does not draw, so
the dial is a small world of its own: a face and a needle far from every track, filmed by an
orthographic camera that draws them over the bottom centre of the screen. The speed and gear
labels sit on it in the UI."""
from .common import label, rect, ref

# Far beyond every other camera's reach (their far clip is 1000 m), so that only the dial's
# own camera sees it.
DIAL_AT = [5000, 0, 0]
DIAL_RADIUS = 1.0
# The dial camera's corner of the screen, from the bottom left, and the UI rect over it.
DIAL_VIEWPORT = [0.4, 0.0, 0.2, 0.32]
DIAL_FACE = [0.08, 0.09, 0.11, 1]
NEEDLE = [0.95, 0.2, 0.12, 1]
MARK = [0.85, 0.85, 0.85, 1]
# The needle's roll at 0 and at 300 mph (AnalogueSpeedBehaviour's minAngle and maxAngle).
ZERO_ROLL, FULL_ROLL = 113, -190


def speedometer(at):
    """The dial (camera, face, marks, needle) and the labels, below the HUD's root `at`."""
    x, y, z = DIAL_AT
    marks = [mark(f"Mark{mph}", ZERO_ROLL + (FULL_ROLL - ZERO_ROLL) * mph / 300)
             for mph in range(0, 301, 50)]
    # The dial's labels over the camera's rect: the reference canvas is 1280 x 720.
    centre_up = (DIAL_VIEWPORT[1] + DIAL_VIEWPORT[3] / 2) * 720
    dial = {"name": "Dial", "position": [x, y, z], "children": [
        {"name": "DialCamera", "position": [0, 0, -5],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 1.15,
                         "viewportRect": DIAL_VIEWPORT, "depth": 2, "clearFlags": "depth",
                         "nearClip": 0.1, "farClip": 20, "fog": False}]},
        {"name": "DialFace", "rotation": [90, 0, 0],
         "scale": [2 * DIAL_RADIUS, 0.05, 2 * DIAL_RADIUS],
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": DIAL_FACE}]},
        {"name": "Marks", "position": [0, 0, -0.05], "children": marks},
        # Turned about its own position: the bar is its child, from the centre outwards.
        {"name": "Needle", "position": [0, 0, -0.1], "children": [
            {"name": "NeedleBar", "position": [0, 0.4, 0], "scale": [0.06, 0.8, 0.02],
             "components": [{"type": "MeshRenderer", "mesh": "box", "color": NEEDLE}]}]},
    ]}
    return [
        dial,
        {"name": "Speedometer", "components": [{
            "type": "AnalogueSpeedBehaviour", "neddel": ref(at + "Dial/Needle"),
            "Text": ref(at + "SpeedText"), "gearnum": ref(at + "GearText")}]},
        # Under the needle's pivot, clear of the marks on the rim.
        label("SpeedText", "0", anchor=(0.5, 1), position=(0, 35 - centre_up), size=(160, 48),
              font=38),
        label("SpeedUnit", "mph", anchor=(0.5, 1), position=(0, 63 - centre_up), size=(120, 27),
              font=18),
        label("GearText", "1", anchor=(0.5, 1), position=(165, -centre_up), size=(80, 44),
              font=34),
        label("GearCaption", "gear", anchor=(0.5, 1), position=(165, 34 - centre_up),
              size=(80, 30), font=20),
    ]


def mark(name, roll):
    """A short tick on the dial's rim at the needle's roll for one speed."""
    return {"name": name, "rotation": [0, 0, round(roll, 3)], "children": [
        {"name": name + "Bar", "position": [0, 0.88 * DIAL_RADIUS, 0], "scale": [0.04, 0.16, 0.02],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": MARK}]}]}


def distance(at, name="DistanceText"):
    """The distance read-out: `score` shows the z of its `player`, which the level sets (the
    HUD template cannot name a level's object)."""
    readout = label(name, "0", anchor=(0, 0), position=(150, 205), size=(260, 50), font=34)
    readout["components"].append({"type": "score", "scoretext": ref(at + name)})
    return [label("DistanceCaption", "Distance", anchor=(0, 0), position=(150, 168),
                  size=(260, 34), font=22), readout]


def wallet(path, anchor=(0, 0), position=(150, 60), component="Coin"):
    """A wallet label ("$ 0") at `path`, kept current by a Coin on it. With component None,
    the label only: a component elsewhere (playoptionscr) writes it."""
    name = path.rsplit("/", 1)[-1]
    out = label(name, "$ 0", anchor=anchor, position=position, size=(220, 50), font=32)
    if component:
        out["components"].append({"type": component, "cointext": ref(path)})
    return out
