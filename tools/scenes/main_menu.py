"""Scene 0, the main menu: a display car turning behind the title, Play (the one large primary
button), Cars and a small Exit; a top bar with the wallet, the coin shop's button, the rewarded
video and the sound toggle; the graphics setting in the bottom right corner; the banner and the coin
shop (monetisation.py)."""
from . import cars, monetisation, readouts, ui_style as ui
from .common import binding, pace, ref

# The menu's column, against the left edge; the car turns to its right.
COLUMN_X = 96
COLUMN_WIDTH = 460


def build(scene):
    return [
        *display_stage(),
        pace(),
        {"name": "Menu", "components": [{"type": "firstmenuscreen"}]},
        *top_bar(),
        ui.text("Title", "Tarmac Sprint", anchor=(0, 0.5), pivot=(0, 0.5),
                position=(COLUMN_X, -178), size=(COLUMN_WIDTH + 200, 100), font=ui.DISPLAY,
                align="left"),
        ui.text("Tagline", "Beat four rivals to the finish", anchor=(0, 0.5), pivot=(0, 0.5),
                position=(COLUMN_X + 4, -112), size=(COLUMN_WIDTH + 200, 42), font=ui.CAPTION,
                colour=ui.INK_DIM, align="left"),
        ui.button("Play", "\u25B6  Play", binding("Menu", "firstmenuscreen.playgame"),
                  anchor=(0, 0.5), pivot=(0, 0.5), position=(COLUMN_X, -12),
                  size=(COLUMN_WIDTH, 124), kind="primary", font=ui.HEADING),
        ui.button("Cars", "Cars", binding("Menu", "firstmenuscreen.carOption"),
                  anchor=(0, 0.5), pivot=(0, 0.5), position=(COLUMN_X, 122),
                  size=(COLUMN_WIDTH, ui.TOUCH)),
        ui.button("Exit", "Exit", binding("Menu", "firstmenuscreen.exitt"),
                  anchor=(0, 0.5), pivot=(0, 0.5), position=(COLUMN_X, 234),
                  size=(200, ui.TOUCH), kind="quiet", font=ui.BODY),
    ] + monetisation.main_menu()


def top_bar():
    """The wallet and the coin shop's button at the top left; the rewarded video and the sound
    at the top right."""
    return [
        readouts.wallet("Wallet", position=(ui.CORNER, ui.TOP + 16)),
        ui.button("Sound", "Sound: on", binding("Sound", "SoundToggle.Toggle"),
                  anchor=(1, 0), pivot=(1, 0), position=(-ui.EDGE, ui.TOP), size=(220, ui.TOUCH),
                  font=ui.BODY, kind="quiet",
                  extra=[{"type": "SoundToggle", "label": ref("Sound/SoundLabel")}]),
        ui.button("Graphics", "Graphics: auto", binding("Graphics", "GraphicsToggle.Toggle"),
                  anchor=(1, 1), pivot=(1, 1), position=(-ui.EDGE, -ui.EDGE),
                  size=(260, ui.TOUCH), font=ui.CAPTION, kind="quiet",
                  extra=[{"type": "GraphicsToggle", "label": ref("Graphics/GraphicsLabel")}]),
    ]


def display_stage():
    """The world behind the menu: a light, a camera, a floor and a plain display car turning on
    its plinth (not a car template's copy, which would be tagged "Player" and drive)."""
    return [
        {"name": "Sun", "rotation": [38, 150, 0], "components": [{"type": "DirectionalLight"}]},
        {"name": "MenuCamera", "position": [-2.6, 1.9, -7.2], "rotation": [9, 8, 0],
         "components": [{"type": "Camera", "fieldOfView": 42,
                         "backgroundColor": [0.07, 0.09, 0.14, 1]}]},
        {"name": "Floor", "position": [0, -0.75, 0], "scale": [80, 0.1, 80],
         "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.09, 0.1, 0.13, 1]}]},
        {"name": "Plinth", "position": [0, -0.62, 0], "scale": [6.2, 0.16, 6.2],
         "components": [{"type": "MeshRenderer", "mesh": "cylinder", "color": [0.2, 0.22, 0.27, 1]}]},
        {"name": "DisplayCar", "position": [0, 0, 0], "rotation": [0, -30, 0],
         "components": [{"type": "rotatett", "rotationSpeed": 15}],
         "children": cars.display(0)},
    ]
