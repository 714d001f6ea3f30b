"""Scene 0, the main menu: the title, Play, Cars, Exit, the sound and graphics toggles, the
wallet, and the adverts and coin shop (monetisation.py)."""
from . import monetisation, readouts
from .common import background, binding, button, fill, label, pace, rect, ref


def build(scene):
    return [
        background([0.09, 0.11, 0.15, 1]),
        pace(),
        {"name": "Menu", "components": [{"type": "firstmenuscreen"}]},
        sound_toggle(),
        graphics_toggle(),
        readouts.wallet("Wallet", position=(150, 60)),
        label("Title", "Tarmac Sprint", position=(0, -200), font=72),
        button("Play", "Play", binding("Menu", "firstmenuscreen.playgame"), position=(0, -40)),
        button("Cars", "Cars", binding("Menu", "firstmenuscreen.carOption"), position=(0, 80)),
        button("Exit", "Exit", binding("Menu", "firstmenuscreen.exitt"), position=(0, 200)),
    ] + monetisation.main_menu()


def sound_toggle():
    return {"name": "Sound", "components": [
        rect((1, 0), (-150, 70), (240, 100)), {"type": "Image", "color": [0.2, 0.2, 0.25, 1]},
        {"type": "Button", "onClick": [binding("Sound", "SoundToggle.Toggle")]},
        {"type": "SoundToggle", "label": ref("Sound/SoundLabel")}],
        "children": [{"name": "SoundLabel", "components": [
            fill(), {"type": "Label", "text": "Sound: on", "fontSize": 30}]}]}


def graphics_toggle():
    return {"name": "Graphics", "components": [
        rect((1, 0), (-150, 190), (240, 100)), {"type": "Image", "color": [0.2, 0.2, 0.25, 1]},
        {"type": "Button", "onClick": [binding("Graphics", "GraphicsToggle.Toggle")]},
        {"type": "GraphicsToggle", "label": ref("Graphics/GraphicsLabel")}],
        "children": [{"name": "GraphicsLabel", "components": [
            fill(), {"type": "Label", "text": "Graphics: auto", "fontSize": 28}]}]}
