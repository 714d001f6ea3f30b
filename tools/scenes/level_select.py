"""Scene 1, the level select: a button per level (locked ones under their lock), Back, and the
loading screen that LevelLoder shows while a level loads."""
from . import catalogue
from .common import background, binding, button, fill, label, pace, rect, ref


def level_indices():
    """Level number -> build index, from the catalogue's level_N keys."""
    return {int(s.key[len("level_"):]): s.index for s in catalogue.read()
            if s.key.startswith("level_") and s.key[len("level_"):].isdigit()}


def build(scene):
    objects = [background([0.08, 0.12, 0.10, 1]), pace(),
               label("Title", "Choose a track", position=(0, -280), font=56),
               {"name": "Options", "components": [{"type": "playoptionscr"}]},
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
    objects.append(loading_screen())
    return objects


def lock(level, x, y):
    return {"name": f"Lock{level}",
            "components": [rect(position=(x, y), size=(300, 100)),
                           {"type": "Image", "color": [0.3, 0.3, 0.3, 1]}],
            "children": [{"name": f"Lock{level}Label", "components": [
                fill(), {"type": "Label", "text": f"Level {level} locked", "fontSize": 28}]}]}


def loading_screen():
    return {"name": "LoadingScreen", "active": False,
            "components": [fill(), {"type": "Image", "color": [0.05, 0.05, 0.05, 1]}],
            "children": [
                label("LoadingTitle", "Loading", position=(0, -80), font=48),
                {"name": "ProgressBar",
                 "components": [rect(position=(0, 20), size=(800, 40)), {"type": "Slider"}]},
                label("ProgressText", "0%", position=(0, 100))]}
