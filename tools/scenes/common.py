"""What every scene and template generator shares: references by path, stable ids, and the
small UI and world pieces that several scenes use.

Objects are plain dicts in the scene-file format. A reference to another object of the same
file is written by that object's path of names ("LoadingScreen/ProgressBar"), never by an id:
`finish` gives each referenced object an id made from its path, so inserting, removing or
moving an object changes no other object's id, and objects nobody references carry none."""
import hashlib
import json

from . import ui_style


class GeneratorError(Exception):
    pass


class Ref:
    """An object of this file by its path of names; `below` descends by names from there at
    load time (into a template copy, whose own objects a file cannot give ids to). A bare
    reference is written as the id alone, as a binding's target is."""

    def __init__(self, path, below=None, bare=False):
        self.path, self.below, self.bare = path, below, bare

    def value(self, ids):
        if self.path not in ids:
            raise GeneratorError(f'no object at "{self.path}"')
        if self.bare and self.below is None:
            return ids[self.path]
        out = {"ref": ids[self.path]}
        if self.below is not None:
            out["path"] = self.below
        return out


def ref(path, below=None):
    return Ref(path, below)


def binding(target, operation, args=None, below=None):
    """A button or event binding: `target` is the path of the object holding the component."""
    out = {"target": Ref(target, below, bare=True), "operation": operation}
    if args is not None:
        out["args"] = list(args)
    return out


def path_id(path):
    """31 bits of the SHA-256 of the path: a positive 32-bit id that only the path decides."""
    return int.from_bytes(hashlib.sha256(path.encode()).digest()[:4], "big") >> 1


def _segment(o):
    # A template copy without a name of its own is known here by its template's name.
    return o.get("name") or o.get("template") or "GameObject"


def _refs(value, out):
    if isinstance(value, Ref):
        out.append(value)
    elif isinstance(value, dict):
        for v in value.values():
            _refs(v, out)
    elif isinstance(value, (list, tuple)):
        for v in value:
            _refs(v, out)


def _walk(objects, prefix, seen):
    for o in objects:
        path = prefix + _segment(o)
        seen.setdefault(path, []).append(o)
        _walk(o.get("children", []), path + "/", seen)


def finish(objects, where):
    """The objects with ids in place of path references. Stops on a reference to a path that
    no object has, or that two objects share, and on two paths whose ids clash."""
    seen = {}
    _walk(objects, "", seen)
    wanted = []
    _refs(objects, wanted)
    ids, owners = {}, {}
    for r in wanted:
        found = seen.get(r.path, [])
        if len(found) != 1:
            raise GeneratorError(f'{where}: a reference to "{r.path}" names '
                                 f'{"no object" if not found else f"{len(found)} objects"}')
        if r.path in ids:
            continue
        oid = path_id(r.path)
        if oid in owners:
            raise GeneratorError(f'{where}: the ids of "{owners[oid]}" and "{r.path}" clash '
                                 f"({oid}): rename one of them")
        ids[r.path], owners[oid] = oid, r.path

    def emit(o, prefix):
        path = prefix + _segment(o)
        out = {"id": ids[path]} if path in ids else {}
        for k, v in o.items():
            if k == "id":
                raise GeneratorError(f'{where}: "{path}" sets an id by hand')
            out[k] = [emit(c, path + "/") for c in v] if k == "children" else resolve(v)
        return out

    def resolve(v):
        if isinstance(v, Ref):
            return v.value(ids)
        if isinstance(v, dict):
            return {k: resolve(x) for k, x in v.items()}
        if isinstance(v, (list, tuple)):
            return [resolve(x) for x in v]
        return v

    return [emit(o, "") for o in objects]


def dump(doc):
    """JSON indented by one space a level, as json.dumps(indent=1) writes it, except that a list
    of plain numbers stays on one line: a position, a colour, a centre line's point each read as
    one line, and the circuits' long lists stay short."""
    return _encode(doc, 0) + "\n"


def _plain_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _encode(v, level):
    pad = " " * (level + 1)
    if isinstance(v, dict):
        if not v:
            return "{}"
        items = [pad + json.dumps(k) + ": " + _encode(x, level + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * level + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        if all(_plain_number(x) for x in v):
            return json.dumps(v)
        items = [pad + _encode(x, level + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + " " * level + "]"
    return json.dumps(v)


def scene_file(scene, objects):
    """The text of a scene file: the catalogue's title and the finished objects."""
    return dump({"name": scene.title, "objects": finish(objects, scene.file)})


def template_file(name, root):
    return dump(finish([root], name + ".json")[0])


# UI pieces, on the 1280x720 reference canvas, in the game's look (ui_style.py).

def rect(anchor=(0.5, 0.5), position=(0, 0), size=(100, 100), anchor_max=None, pivot=(0.5, 0.5)):
    return ui_style.rect(anchor, position, size, anchor_max, pivot)


def fill():
    """A rect covering its parent (or the screen)."""
    return ui_style.fill()


def label(name, text, anchor=(0.5, 0.5), position=(0, 0), size=(600, 60), font=ui_style.BODY,
          colour=ui_style.INK, align="center"):
    return ui_style.text(name, text, anchor, position, size, font, colour, align)


def button(name, text, on_click=None, anchor=(0.5, 0.5), position=(0, 0), size=(320, 100),
           active=True, kind="secondary"):
    """A button with its label (ui_style.button). Without `on_click` the button is bound where
    it is used (an override of a template copy)."""
    return ui_style.button(name, text, on_click, anchor, position, size, kind, active)


def panel(name, title, children, active=False, **look):
    """A panel hidden until a component shows it: a scrim and a card with the title
    (ui_style.panel)."""
    return ui_style.panel(name, title, children, active=active, **look)


def background(color=ui_style.BACKDROP):
    return {"name": "Background",
            "components": [fill(), {"type": "Image", "color": list(color), "raycastTarget": False}]}


def pace():
    return {"name": "FrameRate", "components": [{"type": "TargetFrameRate", "target": 60}]}


def override(path, component, **fields):
    """An override of a template copy: fields of the `component` on the object at `path` below
    the copy, given as in a component entry."""
    return {"path": path, "type": component, **fields}
