"""Scene 1, the level select: six cards, one per level, on a grid; a locked level's card lies
under its lock, which carries a padlock, what opens it for good and the offer of one race for
coins (levelunlock); Back and the wallet at the top; and the loading screen that LevelLoder
shows while a level loads, with the track's name (LoadingTitle), a bar, the percentage and a
tip on the controls."""
from . import catalogue, level, readouts, ui_style as ui
from .common import background, binding, pace, ref

UNLOCK_PRICE = 500  # levelunlock's price of one attempt

CARD = (360, 220)
GAP = 28
GRID_TOP = 140  # below the top bar; the last row ends clear of the banner band


def level_indices():
    """Level number -> build index, from the catalogue's level_N keys."""
    return {int(s.key[len("level_"):]): s.index for s in catalogue.read()
            if s.key.startswith("level_") and s.key[len("level_"):].isdigit()}


def slot(i):
    """The centre of card `i` (0..5), from the middle of the screen."""
    x = (i % 3 - 1) * (CARD[0] + GAP)
    y = GRID_TOP + CARD[1] / 2 + (i // 3) * (CARD[1] + GAP) - 360
    return x, y


def build(scene):
    objects = [background(), pace(),
               ui.text("Title", "Choose a track", anchor=(0.5, 0), position=(0, ui.TOP + 48),
                       size=(560, 72), font=ui.HEADING),
               {"name": "Options", "components": [{"type": "playoptionscr",
                                                   "cointext": ref(readouts.wallet_label("Wallet"))}]},
               readouts.wallet("Wallet", anchor=(1, 0), pivot=(1, 0),
                               position=(-ui.EDGE, ui.TOP + 16), component=None),
               ui.button("Back", "\u25C0  Back", binding("Options", "playoptionscr.back"),
                         anchor=(0, 0), pivot=(0, 0), position=(ui.CORNER, ui.TOP),
                         size=(200, ui.TOUCH), font=ui.BODY)]
    loader = {"type": "LevelLoder", "lodingscreen": ref("LoadingScreen"),
              "slider": ref("LoadingScreen/ProgressBar"),
              "progressText": ref("LoadingScreen/ProgressText")}
    for i, (number, index) in enumerate(sorted(level_indices().items())):
        x, y = slot(i)
        name = f"level{number}"
        objects.append(level_card(name, number, index, x, y))
        if number > 1:
            objects.append(lock(number, x, y))
            loader[f"Lock{number}"] = ref(f"Lock{number}")
            loader[f"level{number}"] = ref(name)
    objects.append({"name": "Loader", "components": [loader]})
    objects.append(offers(sorted(number for number in level_indices() if number > 1)))
    objects.append(loading_screen())
    return objects


def level_card(name, number, index, x, y):
    """The card that races level `number`: the whole card is the button. It names the track on
    the loading screen first, then starts the load."""
    return ui.card(name, position=(x, y), size=CARD, touch=True, active=number == 1, extra=[
        {"type": "Button", "onClick": [binding(name, "LoadingTitle.Show"),
                                       binding("Loader", "LevelLoder.LoadLevel", [index])]},
        {"type": "LoadingTitle", "title": ref("LoadingScreen/LoadingTitle"),
         "trackName": level.track_name(number)}], children=[
        ui.text(name + "Number", f"Level {number}", anchor=(0, 0), pivot=(0, 0),
                position=(24, 16), size=(CARD[0] - 48, 54), font=ui.BUTTON, align="left"),
        ui.text(name + "Track", level.track_name(number), anchor=(0, 0), pivot=(0, 0),
                position=(24, 72), size=(CARD[0] - 48, 42), font=ui.CAPTION, colour=ui.INK_DIM,
                align="left"),
        ui.plate(name + "Race", anchor=(1, 1), pivot=(1, 1), position=(-20, -20),
                 size=(170, 64), colour=ui.ACCENT, children=[
                     ui.filling_text(name + "RaceLabel", "\u25B6 Race", font=ui.BODY)])])


def lock(number, x, y):
    """What stands in a locked level's place: a padlock, the level, how to open it for good,
    and the offer of one race for coins, inside the lock so that it leaves with it."""
    name = f"Lock{number}"
    return ui.card(name, position=(x, y), size=CARD, colour=ui.LOCKED, touch=True, children=[
        ui.padlock(name + "Icon", anchor=(0, 0), position=(24 + 26, 14 + 40), scale=0.8,
                   colour=ui.INK),
        ui.text(name + "Number", f"Level {number}", anchor=(0, 0), pivot=(0, 0),
                position=(84, 10), size=(CARD[0] - 108, 54), font=ui.BUTTON, align="left"),
        ui.text(name + "Hint", f"Win level {number - 1} to unlock", anchor=(0, 0), pivot=(0, 0),
                position=(84, 64), size=(CARD[0] - 108, 42), font=ui.CAPTION, colour=ui.INK,
                align="left"),
        ui.button(f"Unlock{number}", f"Play once \u00B7 $ {UNLOCK_PRICE}",
                  binding(f"Offers/Level{number}Offer", "levelunlock.buy"), anchor=(0.5, 1),
                  pivot=(0.5, 1), position=(0, -12), size=(CARD[0] - 32, ui.TOUCH), kind="coin",
                  font=ui.BODY, extra=[{"type": "AffordableButton", "price": UNLOCK_PRICE}])])


def offers(levels):
    """A levelunlock per locked level: a paid attempt hides the lock and shows the level's
    card, for this visit only (the lock follows the level's flag when the scene opens again),
    hence "Play once". Each lists every locked level's card, whose count is what its unlock
    would try; no button binds unlock."""
    cards = [ref(f"level{number}") for number in levels]
    return {"name": "Offers", "children": [
        {"name": f"Level{number}Offer", "components": [{
            "type": "levelunlock", "buyButton": ref(f"level{number}"),
            "startButton": ref(f"Lock{number}"), "levelButton": cards}]}
        for number in levels]}


def loading_screen():
    return {"name": "LoadingScreen", "active": False,
            "components": [ui.fill(), ui.image(ui.BACKDROP, touch=True)],
            "children": [
                ui.text("LoadingCaption", "Loading", position=(0, -150), size=(600, 42),
                        font=ui.CAPTION, colour=ui.INK_DIM),
                ui.text("LoadingTitle", "", position=(0, -96), size=(900, 80), font=ui.DISPLAY - 16),
                {"name": "ProgressBar", "components": [
                    ui.rect(position=(0, -10), size=(720, 20)),
                    {"type": "Slider", "knob": False, "fillColor": ui.ACCENT,
                     "backColor": ui.SURFACE_EDGE}]},
                ui.text("ProgressText", "0%", position=(0, 50), size=(400, 54), font=ui.BUTTON),
                ui.plate("LoadingTip", position=(0, 170), size=(940, 80), colour=ui.SURFACE,
                         children=[ui.filling_text(
                             "LoadingTipText",
                             "Steer with \u25C0 \u25B6 at the bottom left, "
                             "drive with GO and BRAKE at the right",
                             font=ui.CAPTION, colour=ui.INK_DIM)])]}
