"""data/scene_catalogue.json, read as strictly as the game reads it (flow/scene_catalogue.cpp):
build index -> key, file, title."""
import json
import os
import re
from dataclasses import dataclass

DATA = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "data"))
FILE = os.path.join(DATA, "scene_catalogue.json")
KEY = re.compile(r"[a-z_][a-z0-9_]*\Z")


@dataclass(frozen=True)
class Scene:
    index: int
    key: str    # the generator module that writes it: tools/scenes/<key>.py
    file: str   # in data/scenes
    title: str


class CatalogueError(Exception):
    pass


def read(path=FILE):
    def refuse(at, reason):
        raise CatalogueError(f"{path}: {at}: {reason}")

    try:
        with open(path) as f:
            doc = json.load(f)
    except (OSError, ValueError) as e:
        refuse("/", f"cannot be read: {e}")
    if not isinstance(doc, dict) or set(doc) != {"scenes"} or not isinstance(doc["scenes"], list):
        refuse("/", 'a scene catalogue is an object with "scenes", a list')
    scenes, keys, files = [], {}, {}
    for i, entry in enumerate(doc["scenes"]):
        at = f"/scenes/{i}"
        if not isinstance(entry, dict) or set(entry) != {"index", "key", "file", "title"}:
            refuse(at, "expected a scene {index, key, file, title}")
        if entry["index"] != i or isinstance(entry["index"], bool):
            refuse(at + "/index", f"scenes are listed by build index: expected {i}")
        key, file, title = entry["key"], entry["file"], entry["title"]
        if not all(isinstance(v, str) and v for v in (key, file, title)):
            refuse(at, "key, file and title are texts that are not empty")
        if not KEY.match(key):
            refuse(at + "/key", f'"{key}" is not a key: lower-case letters, digits and _')
        if "/" in file or "\\" in file or file.startswith(".") or not file.endswith(".json") \
                or len(file) <= 5:
            refuse(at + "/file", f'"{file}" is not a .json file name in data/scenes')
        if key in keys:
            refuse(at + "/key", f'key "{key}" is also at {keys[key]}')
        if file in files:
            refuse(at + "/file", f'file "{file}" is also at {files[file]}')
        keys[key], files[file] = at, at
        scenes.append(Scene(i, key, file, title))
    return scenes
