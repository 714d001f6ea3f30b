"""The read-outs that several scenes show: the race speedometer, the distance and the wallet.

The speedometer is a dial of the UI: AnalogueSpeedBehaviour turns its needle by the needle
object's world z angle, which the UI draws as a turn about the object's pivot, anticlockwise
as seen: up at 0, so 0 mph points down to the left (113) and 300 mph just past the bottom
(-190). Ticks every 50 mph stand at the needle's angles for those speeds."""
from . import ui_style as ui
from .common import ref

# AnalogueSpeedBehaviour's minAngle and maxAngle: the needle's angle at 0 and at 300 mph.
ZERO_ANGLE, FULL_ANGLE = 113, -190
DIAL = 210                  # the dial's diameter
# The dial's centre from the bottom right corner: above the pedals.
DIAL_CENTRE = (-175, -300)


def needle_angle(mph):
    return ZERO_ANGLE + (FULL_ANGLE - ZERO_ANGLE) * mph / 300


def speedometer(at):
    """The dial (face, rim, ticks, needle, speed and "mph"), the gear beside it and the
    component that drives them, below the HUD's root `at`."""
    dial = at + "Dial/"
    r = DIAL / 2
    ticks = [tick(f"Tick{mph}", needle_angle(mph), major=mph % 100 == 0) for mph in range(0, 301, 50)]
    face = {"name": "Dial", "components": [
        ui.rect((1, 1), DIAL_CENTRE, (DIAL, DIAL)), ui.image(ui.PLATE, r)], "children": [
        {"name": "DialRim", "components": [ui.fill(), ui.image(ui.INK_DIM, r, outline=3)]},
        *ticks,
        # Turned about the dial's centre; the bar rides on it between the rim and the number.
        {"name": "Needle", "rotation": [0, 0, ZERO_ANGLE], "components": [ui.fill()], "children": [
            {"name": "NeedleBar", "components": [
                ui.rect((0.5, 0.5), (0, -r * 0.52), (7, r * 0.42), pivot=(0.5, 1)),
                ui.image(ui.NEEDLE, 3.5)]}]},
        ui.text("SpeedText", "0", position=(0, -12), size=(112, 48), font=ui.NUMBER),
        ui.text("SpeedUnit", "mph", position=(0, 30), size=(100, 42), font=ui.CAPTION,
                colour=ui.INK_DIM),
    ]}
    gear = ui.plate("Gear", anchor=(1, 1), pivot=(1, 0.5),
                    position=(DIAL_CENTRE[0] - r - 14, DIAL_CENTRE[1] - 44), size=(164, 72), children=[
                        ui.text("GearCaption", "GEAR", anchor=(0, 0.5), pivot=(0, 0.5),
                                position=(14, 0), size=(84, 42), font=ui.CAPTION,
                                colour=ui.INK_DIM, align="left"),
                        ui.text("GearText", "1", anchor=(1, 0.5), pivot=(1, 0.5),
                                position=(-14, 0), size=(52, 60), font=ui.NUMBER - 4,
                                align="right")])
    return [
        face,
        gear,
        {"name": "Speedometer", "components": [{
            "type": "AnalogueSpeedBehaviour", "neddel": ref(dial + "Needle"),
            "Text": ref(dial + "SpeedText"), "gearnum": ref(at + "Gear/GearText")}]},
    ]


def tick(name, angle, major):
    """A tick on the dial's rim at the needle's angle for one speed."""
    length = 18 if major else 11
    return {"name": name, "rotation": [0, 0, round(angle, 3)], "components": [ui.fill()],
            "children": [{"name": name + "Bar", "components": [
                ui.rect((0.5, 0), (0, 7), (4 if major else 3, length), pivot=(0.5, 0)),
                ui.image(ui.INK if major else ui.INK_DIM, 1.5)]}]}


def distance(at, name="DistanceText"):
    """The distance read-out beside the dial: `score` shows the z of its `player`, which the
    level sets (the HUD template cannot name a level's object), in metres."""
    r = DIAL / 2
    value = ui.text(name, "0", anchor=(1, 0.5), pivot=(1, 0.5), position=(-44, 0), size=(110, 60),
                    font=ui.NUMBER - 4, align="right")
    value["components"].append({"type": "score", "scoretext": ref(at + "Distance/" + name)})
    return [ui.plate("Distance", anchor=(1, 1), pivot=(1, 0.5),
                     position=(DIAL_CENTRE[0] - r - 14, DIAL_CENTRE[1] + 40), size=(164, 72),
                     children=[value, ui.text("DistanceUnit", "m", anchor=(1, 0.5), pivot=(1, 0.5),
                                              position=(-14, 4), size=(28, 42), font=ui.CAPTION,
                                              colour=ui.INK_DIM, align="right")])]


def wallet(path, anchor=(0, 0), position=(ui.EDGE, ui.TOP), component="Coin", pivot=(0, 0)):
    """The wallet at `path`: a coin and the amount ("$ 0") on a plate named after it + "Plate",
    the amount's label kept current by a Coin on it. With component None, the label only: a
    component elsewhere (playoptionscr) writes it, through wallet_label(path)."""
    name = path.rsplit("/", 1)[-1]
    extra = [{"type": component, "cointext": ref(wallet_label(path))}] if component else []
    return ui.wallet_plate(name + "Plate", name, anchor, position, pivot=pivot, label_extra=extra)


def wallet_label(path):
    """The path of the amount's label of the wallet at `path`."""
    head, _, name = path.rpartition("/")
    return (head + "/" if head else "") + name + "Plate/" + name
