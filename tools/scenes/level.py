"""What every level scene is made of: its track, its race, the frame rate and one copy of the
level HUD template, whose title and level-bound buttons it overrides. level_1.py ... level_6.py
call `build` with their number; what differs between levels belongs here as a parameter or in
the modules it calls (track.py, race.py)."""
from . import level_hud, monetisation, race, track
from .common import binding, override, pace, ref

LEVELS = 6
HUD = level_hud.ROOT  # the level's copy of the HUD template keeps its root's name


def track_name(number):
    """The name of the level's circuit, as the level select and its loading screen show it."""
    return track.CIRCUITS[number].NAME


def continue_operation(number):
    """The win panel's Continue: pay and open the next level, or every level after the last."""
    return f"winmenuScript.after{number}open{number + 1}" if number < LEVELS else "winmenuScript.Allopen"


def build(scene, number):
    return track.build(number) + race.build(number) + [
        pace(),
        hud(number),
    ]


def hud(number):
    return {"name": HUD, "template": level_hud.NAME, "overrides": [
        override(level_hud.TITLE, "Label", text=f"Level {number}"),
        override(level_hud.RESTART, "Button", onClick=[
            binding(HUD, f"countdown.RestartLevel{number}", below=level_hud.CLOCK)]),
        override(level_hud.CONTINUE, "Button", onClick=[
            binding(HUD, continue_operation(number), below=level_hud.WIN_PANEL),
            monetisation.show_interstitial(HUD, in_copy=True)]),
        # The car is placed at run time; the minimap camera keeps above it (a frame behind).
        override(level_hud.DISTANCE, "score", player=ref(track.MINIMAP_CAMERA)),
    ]}
