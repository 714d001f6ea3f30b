#!/usr/bin/env python3
"""Writes every generated file of data/: the scenes of data/scenes/ (one module of
tools/scenes/ per key of data/scene_catalogue.json) and the templates of data/templates/
(the car templates and the vehicle catalogue, the level HUD).

    tools/make_scenes.py            regenerate data/scenes and data/templates
    tools/make_scenes.py --check    regenerate into a temporary folder and list what differs
                                    from data/ (exit 1 when anything does)

Both folders belong to the generators: a file there that no generator writes is stray, and a
regeneration removes it."""
import filecmp
import importlib
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generator  # noqa: E402
from scenes import catalogue  # noqa: E402
from scenes.common import GeneratorError, scene_file, template_file  # noqa: E402

DATA = catalogue.DATA
FOLDERS = ("scenes", "templates")
# The modules that write templates: each has templates() -> {name: root object}.
TEMPLATE_MODULES = ("cars", "level_hud")


def generate():
    """Every generated file: {"scenes/0_main_menu.json": text, ...}."""
    files = {}
    for scene in catalogue.read():
        module = importlib.import_module("scenes." + scene.key)
        files["scenes/" + scene.file] = scene_file(scene, module.build(scene))
    for name in TEMPLATE_MODULES:
        for stem, root in importlib.import_module("scenes." + name).templates().items():
            path = f"templates/{stem}.json"
            if path in files:
                raise GeneratorError(f"{path} is written by two template modules")
            files[path] = template_file(stem, root)
    return files


def existing(root):
    out = set()
    for folder in FOLDERS:
        d = os.path.join(root, folder)
        if os.path.isdir(d):
            out.update(f"{folder}/{f}" for f in os.listdir(d) if os.path.isfile(os.path.join(d, f)))
    return out


def write(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", newline="\n") as f:
            f.write(text)
    for stray in sorted(existing(root) - set(files)):
        os.remove(os.path.join(root, stray))
        print(f"make_scenes: removed data/{stray}, which no generator writes")


def check(files, data=DATA):
    """The differences between data/ and what the generators make, one line each."""
    with tempfile.TemporaryDirectory(prefix="tarmac-scenes-") as fresh:
        write(fresh, files)
        made, have = existing(fresh), existing(data)
        problems = [f"data/{p}: missing (the generators write it)" for p in sorted(made - have)]
        problems += [f"data/{p}: stray (no generator writes it)" for p in sorted(have - made)]
        problems += [f"data/{p}: differs from what the generators make" for p in sorted(made & have)
                     if not filecmp.cmp(os.path.join(fresh, p), os.path.join(data, p), shallow=False)]
    return problems


def main():
    checking = generator.checking(__doc__, "data/")
    try:
        files = generate()
    except (GeneratorError, catalogue.CatalogueError) as e:
        print(f"make_scenes: {e}", file=sys.stderr)
        return 1
    if not checking:
        write(DATA, files)
        return 0
    problems = check(files)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print("make_scenes: data/ is not what the generators make; change the generator in "
              "tools/scenes/ (never the generated file) and run tools/make_scenes.py",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
