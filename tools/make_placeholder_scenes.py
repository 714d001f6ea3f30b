#!/usr/bin/env python3
"""Writes the nine simple scenes of data/scenes/: a title and the buttons that move between
scenes. The race and showroom content replaces them scene by scene."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "data", "scenes")


class Ids:
    def __init__(self):
        self.n = 0

    def __call__(self):
        self.n += 1
        return self.n


def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "UiRect", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "position": list(position), "size": list(size)}


def label(name, text, anchor=(0.5, 0.5), position=(0, 0), size=(600, 60), font=32, oid=None):
    size = (size[0], max(size[1], round(font * 1.5)))  # room for ascenders and descenders
    o = {"name": name, "components": [rect(anchor, position, size),
                                      {"type": "Label", "text": text, "fontSize": font}]}
    if oid:
        o["id"] = oid
    return o


def button(ids, name, text, target, operation, args=None, anchor=(0.5, 0.5), position=(0, 0),
           size=(300, 100), active=True, oid=None):
    binding = {"target": target, "operation": operation}
    if args is not None:
        binding["args"] = args
    o = {"id": oid or ids(), "name": name, "active": active,
         "components": [rect(anchor, position, size),
                        {"type": "Image", "color": [0.16, 0.42, 0.86, 1]},
                        {"type": "Button", "onClick": [binding]}],
         "children": [{"name": name + "Label",
                       "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                      {"type": "Label", "text": text, "fontSize": 34}]}]}
    return o


def panel(ids, name, title, children, oid=None, active=False):
    return {"id": oid or ids(), "name": name, "active": active,
            "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                           {"type": "Image", "color": [0, 0, 0, 0.75]}],
            "children": [label(name + "Title", title, position=(0, -220), font=48)] + children}


def background(color):
    return {"name": "Background", "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                                 {"type": "Image", "color": color, "raycastTarget": False}]}


def pace():
    return {"name": "FrameRate", "components": [{"type": "TargetFrameRate", "target": 60}]}


def pedal(ids, name, text, component, position, oid=None):
    return {"id": oid or ids(), "name": name,
            "components": [rect((1, 1), position, (150, 150), pivot=(1, 1)),
                           {"type": "Image", "color": [0.85, 0.85, 0.85, 0.35]},
                           {"type": "Button"}, {"type": component}],
            "children": [{"name": name + "Label", "components": [
                rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                {"type": "Label", "text": text, "fontSize": 30}]}]}


def driving_controls(ids):
    left, right = ids(), ids()
    steer = lambda oid, name, text, x: {
        "id": oid, "name": name,
        "components": [rect((0, 1), (x, -30), (150, 150), pivot=(0, 1)),
                       {"type": "Image", "color": [0.85, 0.85, 0.85, 0.35]}, {"type": "Button"}],
        "children": [{"name": name + "Label", "components": [
            rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), {"type": "Label", "text": text, "fontSize": 40}]}]}
    return {"name": "DrivingControls", "components": [{"type": "OnScreenControls"}],
            "children": [steer(left, "SteerLeft", "<", 30), steer(right, "SteerRight", ">", 200),
                         {"name": "Steering", "components": [
                             {"type": "SteeringControl", "left": {"ref": left}, "right": {"ref": right},
                              "rampRate": 4}]},
                         pedal(ids, "Forward", "Go", "ForwardButton", (-30, -30)),
                         pedal(ids, "BackWard", "Brake", "BackButton", (-200, -30))]}


def write(index, stem, objects):
    with open(os.path.join(OUT, f"{index}_{stem}.json"), "w") as f:
        json.dump({"name": stem.replace("_", " "), "objects": objects}, f, indent=1)
        f.write("\n")


def main_menu():
    ids = Ids()
    menu = ids()
    sound_label = ids()
    sound = ids()
    return [
        background([0.09, 0.11, 0.15, 1]),
        pace(),
        {"id": menu, "name": "Menu", "components": [{"type": "firstmenuscreen"}]},
        {"id": sound, "name": "Sound", "components": [
            rect((1, 0), (-150, 70), (240, 100)), {"type": "Image", "color": [0.2, 0.2, 0.25, 1]},
            {"type": "Button", "onClick": [{"target": sound, "operation": "SoundToggle.Toggle"}]},
            {"type": "SoundToggle", "label": {"ref": sound_label}}],
         "children": [{"id": sound_label, "name": "SoundLabel", "components": [
             rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), {"type": "Label", "text": "Sound: on", "fontSize": 30}]}]},
        label("Title", "Tarmac Sprint", position=(0, -200), font=72),
        button(ids, "Play", "Play", menu, "firstmenuscreen.playgame", position=(0, -40)),
        button(ids, "Cars", "Cars", menu, "firstmenuscreen.carOption", position=(0, 80)),
        button(ids, "Exit", "Exit", menu, "firstmenuscreen.exitt", position=(0, 200)),
    ]


LEVELS = [(1, 2), (2, 4), (3, 5), (4, 6), (5, 7), (6, 8)]


def level_select():
    ids = Ids()
    loader, options = ids(), ids()
    loading, bar, percent = ids(), ids(), ids()
    objects = [background([0.08, 0.12, 0.10, 1]), pace(),
               label("Title", "Choose a track", position=(0, -280), font=56),
               {"id": options, "name": "Options", "components": [{"type": "playoptionscr"}]},
               button(ids, "Back", "Back", options, "playoptionscr.back", anchor=(0, 1),
                      position=(170, -70), size=(240, 100))]
    fields = {"type": "LevelLoder", "lodingscreen": {"ref": loading}, "slider": {"ref": bar},
              "progressText": {"ref": percent}}
    for i, (level, index) in enumerate(LEVELS):
        x = -420 + (i % 3) * 420
        y = -80 + (i // 3) * 180
        name = f"level{level}" if level > 1 else "level1"
        btn_id = ids()
        objects.append(button(ids, name, f"Level {level}", loader, "LevelLoder.LoadLevel", [index],
                              position=(x, y), active=level == 1, oid=btn_id))
        if level > 1:
            lock_id = ids()
            objects.append({"id": lock_id, "name": f"Lock{level}",
                            "components": [rect(position=(x, y), size=(300, 100)),
                                           {"type": "Image", "color": [0.3, 0.3, 0.3, 1]}],
                            "children": [{"name": f"Lock{level}Label", "components": [
                                rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                {"type": "Label", "text": f"Level {level} locked", "fontSize": 28}]}]})
            fields[f"Lock{level}"] = {"ref": lock_id}
            fields[f"level{level}"] = {"ref": btn_id}
    objects.append({"id": loader, "name": "Loader", "components": [fields]})
    objects.append({"id": loading, "name": "LoadingScreen", "active": False,
                    "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                                   {"type": "Image", "color": [0.05, 0.05, 0.05, 1]}],
                    "children": [
                        label("LoadingTitle", "Loading", position=(0, -80), font=48),
                        {"id": bar, "name": "ProgressBar",
                         "components": [rect(position=(0, 20), size=(800, 40)), {"type": "Slider"}]},
                        label("ProgressText", "0%", position=(0, 100), oid=percent)]})
    return objects


def minimap_frame():
    """A thin frame around the minimap camera's corner of the screen."""
    edge = lambda name, amin, amax, size: {"name": name, "components": [
        rect(amin, (0, 0), size, anchor_max=amax), {"type": "Image", "color": [1, 1, 1, 0.85], "raycastTarget": False}]}
    return {"name": "MinimapFrame", "children": [
        edge("MinimapTop", (0.78, 0.25), (0.98, 0.25), (4, 4)),
        edge("MinimapBottom", (0.78, 0.55), (0.98, 0.55), (4, 4)),
        edge("MinimapLeft", (0.78, 0.25), (0.78, 0.55), (4, 4)),
        edge("MinimapRight", (0.98, 0.25), (0.98, 0.55), (4, 4))]}


def track(ids):
    """A large flat ground with lane stripes, the start point and the race setup."""
    catalogue, start = ids(), ids()
    stripes = [{"name": f"Stripe{i}", "position": [0, 0.01, 10 + i * 12], "scale": [0.25, 0.02, 5],
                "components": [{"type": "MeshRenderer", "mesh": "box", "color": [0.9, 0.9, 0.85, 1]}]}
               for i in range(40)]
    return [
        {"name": "Sun", "rotation": [50, 30, 0],
         "components": [{"type": "DirectionalLight", "fog": "linear", "fogStart": 80, "fogEnd": 400}]},
        {"name": "MainCamera", "position": [0, 4, -9], "rotation": [14, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "backgroundColor": [0.55, 0.7, 0.88, 1]},
                        {"type": "followcemera", "distance": 8, "height": 3.5}]},
        {"name": "MinimapCamera", "position": [0, 120, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 60,
                         "viewportRect": [0.78, 0.45, 0.2, 0.3], "depth": 1,
                         "backgroundColor": [0.2, 0.25, 0.2, 1]},
                        {"type": "MinimapScript"}]},
        {"name": "Ground", "position": [0, -0.5, 1400], "scale": [400, 1, 3000],
         "components": [{"type": "BoxCollider"},
                        {"type": "MeshRenderer", "mesh": "box", "color": [0.34, 0.36, 0.34, 1]}],},
        {"name": "Stripes", "children": stripes},
        minimap_frame(),
        {"id": catalogue, "template": "vehicle_catalogue"},
        {"id": start, "name": "StartPoint", "position": [0, 1, 0]},
        {"name": "RaceSetup", "components": [{"type": "Gamemanegar", "list": {"ref": catalogue},
                                               "StartPoinnt": {"ref": start}}]},
    ]


def level(number, index):
    ids = Ids()
    pause, clock, win, gameover = ids(), ids(), ids(), ids()
    pause_panel, lose_panel, win_panel, gameover_panel, timer = ids(), ids(), ids(), ids(), ids()
    cont = f"after{number}open{number + 1}" if number < 6 else "Allopen"
    return track(ids) + [
        pace(),
        label("Title", f"Level {number}", position=(0, -300), font=48),
        driving_controls(ids),
        label("Timer", "", anchor=(0.5, 0), position=(0, 50), size=(300, 60), font=40, oid=timer),
        {"id": pause, "name": "PauseMenu", "components": [{"type": "Pausemanu", "PauseManuUI": {"ref": pause_panel}}]},
        {"id": clock, "name": "Clock", "components": [{"type": "countdown", "LoseUI": {"ref": lose_panel},
                                                       "timerUI": {"ref": timer}}]},
        button(ids, "PauseButton", "Pause", pause, "Pausemanu.pauseButton", anchor=(1, 0),
               position=(-130, 70), size=(200, 100)),
        panel(ids, "PausePanel", "Paused", [
            button(ids, "Resume", "Resume", pause, "Pausemanu.Resume", position=(0, -60)),
            button(ids, "PauseMenuButton", "Main menu", pause, "Pausemanu.manu", position=(0, 60)),
            button(ids, "PauseQuit", "Quit", pause, "Pausemanu.quuit", position=(0, 180))], oid=pause_panel),
        panel(ids, "LosePanel", "Time is up", [
            button(ids, "LoseBack", "Level select", clock, "countdown.back", position=(0, -60)),
            button(ids, "LoseRestart", "Restart", clock, f"countdown.RestartLevel{number}", position=(0, 60))],
              oid=lose_panel),
        {"id": win_panel, "name": "WinPanel", "active": False,
         "components": [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                        {"type": "Image", "color": [0, 0.2, 0, 0.8]},
                        {"type": "winmenuScript", "text": {"ref": ids.n + 100}}],
         "children": [label("WinTitle", "You win!", position=(0, -220), font=56),
                      label("Prize", "", position=(0, -120), font=44, oid=ids.n + 100),
                      button(ids, "Continue", "Continue", win_panel, "winmenuScript." + cont, position=(0, 0)),
                      button(ids, "WinBack", "Main menu", win_panel, "winmenuScript.back", position=(0, 120))]},
        {"id": gameover, "name": "GameOver", "components": [{"type": "gameovermenu"}]},
        panel(ids, "GameOverPanel", "Game over", [
            button(ids, "GameOverRestart", "Main menu", gameover, "gameovermenu.Restart", position=(0, -60)),
            button(ids, "GameOverQuit", "Quit", gameover, "gameovermenu.QuitGame", position=(0, 60))],
              oid=gameover_panel),
    ]


def showroom():
    ids = Ids()
    room, back = ids(), ids()
    return [
        background([0.14, 0.10, 0.08, 1]),
        pace(),
        {"template": "vehicle_catalogue"},
        label("Title", "Showroom", position=(0, -280), font=56),
        {"id": room, "name": "Showroom", "components": [{"type": "rotatecar"}]},
        {"id": back, "name": "BackScript", "components": [{"type": "backscript"}]},
        button(ids, "Start", "Start", room, "rotatecar.StartGameButton", anchor=(1, 1),
               position=(-180, -80), size=(300, 100)),
        button(ids, "Back", "Back", back, "backscript.back", anchor=(0, 1),
               position=(170, -80), size=(240, 100)),
    ]


def main():
    os.makedirs(OUT, exist_ok=True)
    write(0, "main_menu", main_menu())
    write(1, "level_select", level_select())
    write(3, "showroom", showroom())
    for number, index in LEVELS:
        write(index, f"level_{number}", level(number, index))


if __name__ == "__main__":
    main()
