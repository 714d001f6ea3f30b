"""data/templates/level_hud.json: what every level shows over the race, its driving controls,
timer, place read-out, start banner and pause button, the speedometer, distance and wallet
(readouts.py), and its panels (pause, race lost, win, game over, the "win" contact's menu) with
the components behind them. The two buttons that lead to a particular level (Restart, Continue)
and the title are left to each level, which sets them by overrides of its copy (level.py); the
race of each level refers into its copy (race.py)."""
from . import monetisation, names, readouts
from . import ui_style as ui
from .common import binding, ref

NAME = "level_hud"
ROOT = "LevelHud"

# Below the copy's root: what each level overrides.
TITLE = "PausePanel/PausePanelCard/Title"
RESTART = "LosePanel/LosePanelCard/LoseRestart"
CONTINUE = "WinPanel/WinPanelCard/Continue"
CLOCK = "Clock"
WIN_PANEL = "WinPanel"
DISTANCE = "Distance/DistanceText"  # its score's player is the level's minimap camera
# Below the copy's root: what the race of each level (race.py) refers to.
LOSE_PANEL = "LosePanel"
GAME_OVER_PANEL = "GameOverPanel"
GAME_WIN_MENU = "GameWinMenu"
POSITION = "Place/Position"
START_BANNER = "StartBanner"


def templates():
    return {NAME: hud()}


# The minimap's corner of the screen, as fractions from the top left (its camera's viewport is
# the same from the bottom left, track.py): under the pause button and the wallet, above the
# speedometer.
MINIMAP = (0.80, 0.18, 0.965, 0.42)


def minimap_viewport():
    """The minimap camera's viewportRect: x, y from the bottom, width, height."""
    x0, y0, x1, y1 = MINIMAP
    return [x0, round(1 - y1, 4), round(x1 - x0, 4), round(y1 - y0, 4)]


def hud():
    at = ROOT + "/"  # paths of this template's own objects
    return {"name": ROOT, "children": [
        driving_controls(at),
        *top_left(at),
        *readouts.speedometer(at),
        *readouts.distance(at, DISTANCE.rsplit("/", 1)[-1]),
        *top_right(at),
        {"name": "PauseMenu", "components": [{"type": "Pausemanu", "PauseManuUI": ref(at + "PausePanel")}]},
        {"name": CLOCK, "components": [{"type": "countdown", "LoseUI": ref(at + LOSE_PANEL),
                                        "timerUI": ref(at + "Time/Timer")}]},
        start_banner(),
        game_over_card(at, GAME_OVER_PANEL, "You hit an obstacle"),
        game_over_card(at, GAME_WIN_MENU, "Bonus crate!"),
        pause_panel(at),
        lose_panel(at),
        win_panel(at),
        {"name": "GameOver", "components": [{"type": "gameovermenu"}]},
        monetisation.interstitial(),
    ]}


def readout(name, caption, value_name, width, font=ui.NUMBER, anchor=(0, 0), position=(0, 0),
            pivot=(0, 0)):
    """A number of the race on a plate, its caption above it."""
    return ui.plate(name, anchor=anchor, pivot=pivot, position=position, size=(width, 104), children=[
        ui.text(name + "Caption", caption, anchor=(0, 0), pivot=(0, 0), position=(16, 4),
                size=(width - 32, 42), font=ui.CAPTION, colour=ui.INK_DIM, align="left"),
        ui.text(value_name, "", anchor=(0, 1), pivot=(0, 1), position=(16, -2),
                size=(width - 32, 62), font=font, align="left")])


def top_left(at):
    """The place and the race clock."""
    return [
        readout("Place", "POS", POSITION.rsplit("/", 1)[-1], 136, position=(ui.CORNER, ui.TOP)),
        # "GameOver" is the widest thing the clock writes.
        readout("Time", "TIME", "Timer", 224, font=40, position=(ui.CORNER + 136 + 10, ui.TOP)),
    ]


def top_right(at):
    """Pause, the wallet and the minimap's frame."""
    x0, y0, x1, y1 = MINIMAP
    return [
        ui.button("PauseButton", "", binding(at + "PauseMenu", "Pausemanu.pauseButton"),
                  anchor=(1, 0), pivot=(1, 0), position=(-ui.EDGE, ui.TOP), size=(ui.TOUCH, ui.TOUCH),
                  children=[ui.pause_icon("PauseIcon")]),
        readouts.wallet(at + "WalletText", anchor=(1, 0), pivot=(1, 0),
                        position=(-(ui.EDGE + ui.TOUCH + 12), ui.TOP + 16)),
        {"name": "MinimapFrame", "components": [
            ui.rect((x0, y0), (0, 0), (6, 6), anchor_max=(x1, y1)),
            ui.image(ui.INK, 6, outline=3)]},
    ]


def start_banner():
    """The start banner, top centre under the top row, which the finish line's reveal hides."""
    return ui.plate(START_BANNER, anchor=(0.5, 0), pivot=(0.5, 0), position=(0, ui.TOP + 116),
                    size=(416, 64), children=[ui.filling_text(
                        START_BANNER + "Text", "Reach the finish first \u00B7 4 rivals",
                        font=ui.CAPTION)])


def pause_panel(at):
    menu = at + "PauseMenu"
    return ui.panel("PausePanel", "Paused", [
        ui.text(TITLE.rsplit("/", 1)[-1], "", position=(0, -150), size=(480, 42), font=ui.CAPTION,
                colour=ui.INK_DIM),
        ui.button("Resume", "\u25B6  Resume", binding(menu, "Pausemanu.Resume"), position=(0, -60),
                  size=(420, 120), kind="primary", font=ui.HEADING),
        ui.button("PauseMenuButton", "Main menu", binding(menu, "Pausemanu.manu"),
                  position=(0, 60), size=(420, ui.TOUCH)),
        ui.button("PauseQuit", "Quit", binding(menu, "Pausemanu.quuit"), position=(0, 166),
                  size=(240, ui.TOUCH), kind="quiet", font=ui.BODY)], size=(540, 520))


def lose_panel(at):
    """One lose panel for both endings: the clock running out and a rival finishing first."""
    return ui.panel(LOSE_PANEL, "Race lost", [
        ui.text("LoseReason", "Out of time, or a rival finished first", position=(0, -110),
                size=(480, 42), font=ui.CAPTION, colour=ui.INK_DIM),
        ui.button("LoseRestart", "\u21BB  Try again", position=(0, -12), size=(420, 112),
                  kind="primary", font=ui.HEADING - 4),
        monetisation.also_shows_interstitial(
            ui.button("LoseBack", "Level select", binding(at + CLOCK, "countdown.back"),
                      position=(0, 106), size=(420, ui.TOUCH)), ROOT)],
        size=(540, 420), title_colour=ui.LOSS)


def win_panel(at):
    win = at + WIN_PANEL
    return ui.panel(WIN_PANEL, "You win!", [
        ui.text("PrizeCaption", "PRIZE", position=(0, -150), size=(300, 42), font=ui.CAPTION,
                colour=ui.INK_DIM),
        ui.coin("PrizeCoin", position=(-96, -95), diameter=44),
        ui.text("Prize", "", anchor=(0.5, 0.5), pivot=(0, 0.5), position=(-62, -95),
                size=(220, 66), font=ui.NUMBER, colour=ui.COIN, align="left"),
        ui.button("Continue", "Continue  \u25B6", position=(0, 10), size=(420, 112),
                  kind="primary", font=ui.HEADING - 4),
        ui.button("WinBack", "Main menu", binding(win, "winmenuScript.back"), position=(0, 124),
                  size=(420, ui.TOUCH))],
        size=(540, 500), title_colour=ui.WIN,
        extra=[{"type": "winmenuScript", "text": ref(f"{win}/{WIN_PANEL}Card/Prize")},
               {"type": "Backbutton"}])


def game_over_card(at, name, title):
    """A compact card at the top centre, clear of the pedals, the steering and the banner's
    band: it stays up while the race goes on."""
    menu = at + "GameOver"
    return ui.card(name, anchor=(0.5, 0), pivot=(0.5, 0), position=(0, ui.TOP + 116),
                   size=(600, 200), active=False, touch=True, children=[
                       ui.text(name + "Title", title, anchor=(0.5, 0), pivot=(0.5, 0),
                               position=(0, 14), size=(560, 60), font=ui.HEADING - 8),
                       ui.button(name + "Restart", "Main menu",
                                 binding(menu, "gameovermenu.Restart"), anchor=(0.5, 1),
                                 pivot=(0.5, 1), position=(-118, -20), size=(260, ui.TOUCH)),
                       ui.button(name + "Quit", "Quit", binding(menu, "gameovermenu.QuitGame"),
                                 anchor=(0.5, 1), pivot=(0.5, 1), position=(138, -20),
                                 size=(220, ui.TOUCH), kind="quiet", font=ui.BODY)])


def driving_controls(at):
    """Steering at the bottom left and the pedals at the bottom right, each a translucent pad
    with its sign; between them the banner's band stays free."""
    controls = at + "DrivingControls/"
    return {"name": "DrivingControls", "components": [{"type": "OnScreenControls"}],
            "children": [control("SteerLeft", "\u25C0", None, (0, 1), (ui.EDGE, -ui.EDGE)),
                         control("SteerRight", "\u25B6", None, (0, 1), (ui.EDGE + PAD[0] + 16, -ui.EDGE)),
                         {"name": "Steering", "components": [
                             {"type": "SteeringControl", "left": ref(controls + "SteerLeft"),
                              "right": ref(controls + "SteerRight"), "rampRate": 4}]},
                         control(names.BACKWARD, "\u25BC", "BRAKE", (1, 1),
                                 (-(ui.EDGE + PAD[0] + 16), -ui.EDGE), "BackButton"),
                         control(names.FORWARD, "\u25B2", "GO", (1, 1), (-ui.EDGE, -ui.EDGE),
                                 "ForwardButton")]}


PAD = (130, 150)


def control(name, icon, word, corner, position, component=None):
    """A pad of the driving controls in a bottom corner (`corner` its anchor)."""
    extra = [{"type": component}] if component else []
    children = [ui.text(name + "Icon", icon, position=(0, -14 if word else 0), size=(110, 72),
                        font=ui.HEADING + 8)]
    if word:
        children.append(ui.text(name + "Label", word, anchor=(0.5, 1), pivot=(0.5, 1),
                                position=(0, -10), size=(120, 42), font=ui.CAPTION))
    return {"name": name, "components": [
        ui.rect(corner, position, PAD, pivot=corner), ui.image(ui.CONTROL, 22, touch=True),
        {"type": "Button"}, *extra], "children": [
        {"name": name + "Rim", "components": [ui.fill(), ui.image(ui.CONTROL_RIM, 22, outline=2)]},
        *children]}
