"""data/templates/level_hud.json: what every level shows over the race, its driving controls,
timer, place read-out, start banner and pause button, the speedometer, distance and wallet
(readouts.py), and its panels (pause, race lost, win, game over, the "win" contact's menu) with
the components behind them. The two buttons that lead to a particular level (Restart, Continue)
and the title are left to each level, which sets them by overrides of its copy (level.py); the
race of each level refers into its copy (race.py)."""
from . import monetisation, names, readouts
from .common import binding, button, fill, label, panel, rect, ref

NAME = "level_hud"
ROOT = "LevelHud"

# Below the copy's root: what each level overrides.
TITLE = "Title"
RESTART = "LosePanel/LoseRestart"
CONTINUE = "WinPanel/Continue"
CLOCK = "Clock"
WIN_PANEL = "WinPanel"
DISTANCE = "DistanceText"  # its score's player is the level's minimap camera
# Below the copy's root: what the race of each level (race.py) refers to.
LOSE_PANEL = "LosePanel"
GAME_OVER_PANEL = "GameOverPanel"
GAME_WIN_MENU = "GameWinMenu"
POSITION = "Position"
START_BANNER = "StartBanner"


def templates():
    return {NAME: hud()}


def hud():
    at = ROOT + "/"  # paths of this template's own objects
    return {"name": ROOT, "children": [
        label(TITLE, "", position=(0, -300), font=48),
        driving_controls(at),
        # The clock under the place read-out, clear of the title.
        label("Timer", "", anchor=(0, 0), position=(150, 110), size=(260, 60), font=40),
        # The distance and the wallet under the clock.
        *readouts.speedometer(at),
        *readouts.distance(at, DISTANCE),
        readouts.wallet(at + "WalletText", position=(150, 260)),
        {"name": "PauseMenu", "components": [{"type": "Pausemanu", "PauseManuUI": ref(at + "PausePanel")}]},
        {"name": CLOCK, "components": [{"type": "countdown", "LoseUI": ref(at + "LosePanel"),
                                        "timerUI": ref(at + "Timer")}]},
        button("PauseButton", "Pause", binding(at + "PauseMenu", "Pausemanu.pauseButton"),
               anchor=(1, 0), position=(-130, 70), size=(200, 100)),
        panel("PausePanel", "Paused", [
            button("Resume", "Resume", binding(at + "PauseMenu", "Pausemanu.Resume"), position=(0, -60)),
            button("PauseMenuButton", "Main menu", binding(at + "PauseMenu", "Pausemanu.manu"),
                   position=(0, 60)),
            button("PauseQuit", "Quit", binding(at + "PauseMenu", "Pausemanu.quuit"), position=(0, 180))]),
        # One lose panel for both endings: the clock running out and a rival finishing first.
        panel(LOSE_PANEL, "Race lost", [
            monetisation.also_shows_interstitial(
                button("LoseBack", "Level select", binding(at + CLOCK, "countdown.back"),
                       position=(0, -60)), ROOT),
            button("LoseRestart", "Restart", position=(0, 60))]),
        win_panel(at),
        {"name": "GameOver", "components": [{"type": "gameovermenu"}]},
        monetisation.interstitial(),
        panel("GameOverPanel", "Game over", [
            button("GameOverRestart", "Main menu", binding(at + "GameOver", "gameovermenu.Restart"),
                   position=(0, -60)),
            button("GameOverQuit", "Quit", binding(at + "GameOver", "gameovermenu.QuitGame"),
                   position=(0, 60))]),
    ] + race_readouts(at)}


def race_readouts(at):
    """The place read-out that the position gates write, the start banner that the finish-line
    reveal hides, and the menu of a "win" contact (the obstacle contact's second menu)."""
    return [
        label(POSITION, "", anchor=(0, 0), position=(150, 50), size=(260, 60), font=40),
        label(START_BANNER, "Race to the finish line", position=(0, -160), font=34),
        panel(GAME_WIN_MENU, "Bonus crate!", [
            button("GameWinRestart", "Main menu", binding(at + "GameOver", "gameovermenu.Restart"),
                   position=(0, -60)),
            button("GameWinQuit", "Quit", binding(at + "GameOver", "gameovermenu.QuitGame"),
                   position=(0, 60))]),
    ]


def win_panel(at):
    return {"name": WIN_PANEL, "active": False,
            "components": [fill(), {"type": "Image", "color": [0, 0.2, 0, 0.8]},
                           {"type": "winmenuScript", "text": ref(at + WIN_PANEL + "/Prize")},
                           {"type": "Backbutton"}],
            "children": [label("WinTitle", "You win!", position=(0, -220), font=56),
                         label("Prize", "", position=(0, -120), font=44),
                         button("Continue", "Continue", position=(0, 0)),
                         button("WinBack", "Main menu", binding(at + WIN_PANEL, "winmenuScript.back"),
                                position=(0, 120))]}


def driving_controls(at):
    """The steering buttons at the bottom left and the pedals at the bottom right."""
    def steer(name, text, x):
        return {"name": name,
                "components": [rect((0, 1), (x, -30), (150, 150), pivot=(0, 1)),
                               {"type": "Image", "color": [0.85, 0.85, 0.85, 0.35]}, {"type": "Button"}],
                "children": [{"name": name + "Label", "components": [
                    fill(), {"type": "Label", "text": text, "fontSize": 40}]}]}
    controls = at + "DrivingControls/"
    return {"name": "DrivingControls", "components": [{"type": "OnScreenControls"}],
            "children": [steer("SteerLeft", "<", 30), steer("SteerRight", ">", 200),
                         {"name": "Steering", "components": [
                             {"type": "SteeringControl", "left": ref(controls + "SteerLeft"),
                              "right": ref(controls + "SteerRight"), "rampRate": 4}]},
                         pedal(names.FORWARD, "Go", "ForwardButton", (-30, -30)),
                         pedal(names.BACKWARD, "Brake", "BackButton", (-200, -30))]}


def pedal(name, text, component, position):
    return {"name": name,
            "components": [rect((1, 1), position, (150, 150), pivot=(1, 1)),
                           {"type": "Image", "color": [0.85, 0.85, 0.85, 0.35]},
                           {"type": "Button"}, {"type": component}],
            "children": [{"name": name + "Label", "components": [
                fill(), {"type": "Label", "text": text, "fontSize": 30}]}]}
