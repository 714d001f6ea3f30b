"""Scene 1, the level select: a button per level (locked ones under their lock), Back, the
wallet, an offer to open each locked level for coins, and the loading screen that LevelLoder
shows while a level loads."""
from . import catalogue, readouts
from .common import background, binding, button, fill, label, pace, rect, ref


def level_indices():
    """Level number -> build index, from the catalogue's level_N keys."""
    return {int(s.key[len("level_"):]): s.index for s in catalogue.read()
            if s.key.startswith("level_") and s.key[len("level_"):].isdigit()}


def build(scene):
    objects = [background([0.08, 0.12, 0.10, 1]), pace(),
               label("Title", "Choose a track", position=(0, -280), font=56),
               {"name": "Options", "components": [{"type": "playoptionscr",
                                                   "cointext": ref("Wallet")}]},
               readouts.wallet("Wallet", anchor=(1, 0), position=(-150, 60), component=None),
               button("Back", "Back", binding("Options", "playoptionscr.back"), anchor=(0, 1),
                      position=(170, -70), size=(240, 100))]
    loader = {"type": "LevelLoder", "lodingscreen": ref("LoadingScreen"),
              "slider": ref("LoadingScreen/ProgressBar"),
              "progressText": ref("LoadingScreen/ProgressText")}
    for i, (level, index) in enumerate(sorted(level_indices().items())):
        x = -420 + (i % 3) * 420
        y = -80 + (i // 3) * 180
        name = f"level{level}"
        objects.append(button(name, f"Level {level}", binding("Loader", "LevelLoder.LoadLevel", [index]),
                              position=(x, y), active=level == 1))
        if level > 1:
            objects.append(lock(level, x, y))
            loader[f"Lock{level}"] = ref(f"Lock{level}")
            loader[f"level{level}"] = ref(name)
    objects.append({"name": "Loader", "components": [loader]})
    objects.append(offers(sorted(level for level in level_indices() if level > 1)))
    objects.append(loading_screen())
    return objects


def lock(level, x, y):
    return {"name": f"Lock{level}",
            "components": [rect(position=(x, y), size=(300, 100)),
                           {"type": "Image", "color": [0.3, 0.3, 0.3, 1]}],
            "children": [{"name": f"Lock{level}Label", "components": [
                fill(), {"type": "Label", "text": f"Level {level} locked", "fontSize": 28}]},
                # Under the lock, so it goes with it.
                button(f"Unlock{level}", f"Unlock ${UNLOCK_PRICE}",
                       binding(f"Offers/Level{level}Offer", "levelunlock.buy"), anchor=(0.5, 1),
                       position=(0, 32), size=(220, 56))]}


UNLOCK_PRICE = 500  # levelunlock's price of one attempt


def offers(levels):
    """A levelunlock per locked level: a paid attempt hides the lock and shows the level's
    button (for this visit; the lock follows the level's flag when the scene opens again).
    Each lists every locked level's button, whose count is what its unlock tries."""
    buttons = [ref(f"level{level}") for level in levels]
    return {"name": "Offers", "children": [
        {"name": f"Level{level}Offer", "components": [{
            "type": "levelunlock", "buyButton": ref(f"level{level}"),
            "startButton": ref(f"Lock{level}"), "levelButton": buttons}]}
        for level in levels]}


def loading_screen():
    return {"name": "LoadingScreen", "active": False,
            "components": [fill(), {"type": "Image", "color": [0.05, 0.05, 0.05, 1]}],
            "children": [
                label("LoadingTitle", "Loading", position=(0, -80), font=48),
                {"name": "ProgressBar",
                 "components": [rect(position=(0, 20), size=(800, 40)), {"type": "Slider"}]},
                label("ProgressText", "0%", position=(0, 100))]}
