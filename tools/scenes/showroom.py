"""Scene 3, the car showroom: the vehicle catalogue, Start and Back."""
from .common import background, binding, button, label, pace


def build(scene):
    return [
        background([0.14, 0.10, 0.08, 1]),
        pace(),
        {"template": "vehicle_catalogue"},
        label("Title", "Showroom", position=(0, -280), font=56),
        {"name": "Showroom", "components": [{"type": "rotatecar"}]},
        {"name": "BackScript", "components": [{"type": "backscript"}]},
        button("Start", "Start", binding("Showroom", "rotatecar.StartGameButton"), anchor=(1, 1),
               position=(-180, -80), size=(300, 100)),
        button("Back", "Back", binding("BackScript", "backscript.back"), anchor=(0, 1),
               position=(170, -80), size=(240, 100)),
    ]
