"""The scene generators' promises: ids follow paths (an inserted object moves no other id),
bad references and clashing ids stop the generator, and the data check sees every kind of
difference between data/ and a fresh generation (in data/models and data/textures too)."""
import contextlib
import difflib
import io
import math
import json
import os
import re
import shutil
import sys
import tempfile
import types
import unittest
import zlib
from unittest import mock

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

import generator  # noqa: E402
import make_scenes  # noqa: E402
import make_textures  # noqa: E402
from scenes import catalogue, common  # noqa: E402
from scenes.common import GeneratorError, binding, finish, ref  # noqa: E402


def ids_by_name(objects, out=None):
    out = {} if out is None else out
    for o in objects:
        if "id" in o:
            out[o["name"]] = o["id"]
        ids_by_name(o.get("children", []), out)
    return out


class Ids(unittest.TestCase):
    def scene(self, extra=()):
        return [*extra,
                {"name": "Menu", "components": [{"type": "firstmenuscreen"}]},
                {"name": "Panel", "children": [
                    {"name": "Label"},
                    {"name": "Play", "components": [
                        {"type": "Button", "onClick": [binding("Menu", "firstmenuscreen.playgame")]},
                        {"type": "Probe", "target": ref("Panel/Label"),
                         "copy": ref("Hud", below="Clock")}]}]},
                {"name": "Hud", "template": "level_hud"},
                {"name": "Unreferenced"}]

    def test_only_referenced_objects_get_ids_and_insertion_moves_none(self):
        before = finish(self.scene(), "scene.json")
        ids = ids_by_name(before)
        self.assertEqual(set(ids), {"Menu", "Label", "Hud"})
        self.assertEqual(ids["Label"], common.path_id("Panel/Label"))
        play = before[1]["children"][1]["components"]
        self.assertEqual(play[0]["onClick"][0]["target"], ids["Menu"])
        self.assertEqual(play[1]["target"], {"ref": ids["Label"]})
        self.assertEqual(play[1]["copy"], {"ref": ids["Hud"], "path": "Clock"})
        after = finish(self.scene(extra=[{"name": "NewFirst", "components": []}]), "scene.json")
        self.assertEqual(ids_by_name(after), ids)
        self.assertTrue(all(0 <= i < 2 ** 31 for i in ids.values()))

    def test_bad_references_and_clashes_stop_the_generator(self):
        cases = [
            ("a missing path", [{"name": "A", "components": [{"type": "P", "t": ref("B")}]}],
             'a reference to "B" names no object'),
            ("two objects at one path",
             [{"name": "B"}, {"name": "B"}, {"name": "A", "components": [{"type": "P", "t": ref("B")}]}],
             'a reference to "B" names 2 objects'),
            ("an id set by hand", [{"id": 4, "name": "A"}], '"A" sets an id by hand'),
        ]
        for name, objects, message in cases:
            with self.subTest(name), self.assertRaisesRegex(GeneratorError, message):
                finish(objects, "scene.json")
        objects = [{"name": "A"}, {"name": "B", "components": [{"type": "P", "a": ref("A"), "b": ref("B")}]}]
        with mock.patch.object(common, "path_id", lambda path: 7), \
                self.assertRaisesRegex(GeneratorError, 'the ids of "A" and "B" clash'):
            finish(objects, "scene.json")


class Check(unittest.TestCase):
    def test_the_check_lists_missing_stray_and_differing_files(self):
        files = make_scenes.generate()
        with tempfile.TemporaryDirectory() as data:
            make_scenes.write(data, files)
            self.assertEqual(make_scenes.check(files, data), [])
            with open(os.path.join(data, "scenes", "5_level_3.json"), "a") as f:
                f.write(" ")
            os.remove(os.path.join(data, "templates", "level_hud.json"))
            shutil.copy(os.path.join(data, "scenes", "0_main_menu.json"),
                        os.path.join(data, "scenes", "9_extra.json"))
            self.assertEqual(make_scenes.check(files, data), [
                "data/templates/level_hud.json: missing (the generators write it)",
                "data/scenes/9_extra.json: stray (no generator writes it)",
                "data/scenes/5_level_3.json: differs from what the generators make"])

    def test_an_object_added_to_one_level_changes_only_that_file_by_that_object(self):
        files = make_scenes.generate()
        from scenes import level_3
        build = level_3.build
        cone = {"name": "Cone", "components": [{"type": "Probe", "at": ref("StartPoint")}]}
        with mock.patch.object(level_3, "build", lambda scene: [cone] + build(scene)):
            changed = make_scenes.generate()
        self.assertEqual([p for p in files if files[p] != changed[p]], ["scenes/5_level_3.json"])
        diff = [line for line in difflib.ndiff(files["scenes/5_level_3.json"].splitlines(),
                                               changed["scenes/5_level_3.json"].splitlines())
                if line[:1] in "+-"]
        self.assertTrue(diff and all(line.startswith("+") for line in diff), diff)
        self.assertIn('"name": "Cone"', "\n".join(diff))


class Folders(unittest.TestCase):
    """data/models and data/textures: one generator owns each folder."""

    def run_quietly(self, call, *args):
        out, err = io.StringIO(), io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
            code = call(*args)
        return code, out.getvalue().splitlines(), err.getvalue().splitlines()

    def test_the_check_lists_missing_stray_and_differing_files_and_a_regeneration_mends_them(self):
        files = {"car_a.glb": b"glTF a", "car_b.glb": b"glTF b", "tree.glb": b"glTF tree"}
        with tempfile.TemporaryDirectory() as data, mock.patch.object(generator, "DATA", data):
            models = os.path.join(data, "models")
            generator.write_folder("make_models", "models", files)
            self.assertEqual(self.run_quietly(generator.check_folder, "make_models", "models", files),
                             (0, [], []))
            with open(os.path.join(models, "car_a.glb"), "ab") as f:
                f.write(b" ")
            os.remove(os.path.join(models, "tree.glb"))
            with open(os.path.join(models, "car_old.glb"), "wb") as f:
                f.write(b"glTF old")
            self.assertEqual(self.run_quietly(generator.check_folder, "make_models", "models", files), (1, [], [
                "data/models/tree.glb: missing (the generator writes it)",
                "data/models/car_old.glb: stray (no generator writes it)",
                "data/models/car_a.glb: differs from what the generator makes",
                "make_models: data/models is not what tools/make_models.py makes; change the "
                "generator and run it"]))
            _, said, _ = self.run_quietly(generator.write_folder, "make_models", "models", files)
            self.assertEqual(said, ["make_models: removed data/models/car_old.glb, which no generator writes"])
            self.assertEqual(self.run_quietly(generator.check_folder, "make_models", "models", files),
                             (0, [], []))

    def test_the_textures_check_compares_pixels_not_their_packing(self):
        fast_zlib = types.SimpleNamespace(compress=lambda raw, level: zlib.compress(raw, 1),
                                          crc32=zlib.crc32)
        with tempfile.TemporaryDirectory() as data, mock.patch.object(generator, "DATA", data), \
                mock.patch.object(make_textures, "TEXTURES", {"kerb": make_textures.kerb}):
            path = os.path.join(data, "textures", "kerb.png")
            with mock.patch.object(sys, "argv", ["make_textures.py"]):
                self.assertEqual(make_textures.main(), 0)
            with open(path, "rb") as f:
                written = f.read()
            rows = [list(zip(*[iter(row)] * 3)) for row in make_textures.pixels_of(written)]

            def check_after_writing(rows):
                with mock.patch.object(make_textures, "zlib", fast_zlib):
                    packed = make_textures.png(rows)
                self.assertNotEqual(packed, written)
                with open(path, "wb") as f:
                    f.write(packed)
                with mock.patch.object(sys, "argv", ["make_textures.py", "--check"]):
                    return self.run_quietly(make_textures.main)

            # The same pixels packed another way pass; one channel one step off does not.
            self.assertEqual(check_after_writing(rows), (0, [], []))
            rows[7][9] = (rows[7][9][0] ^ 1,) + rows[7][9][1:]
            code, _, said = check_after_writing(rows)
            self.assertEqual((code, said[0]), (1, "data/textures/kerb.png: differs from what the generator makes"))


class Catalogue(unittest.TestCase):
    def test_the_generators_refuse_a_broken_catalogue_as_the_game_does(self):
        def entry(i, key=None, file=None):
            return {"index": i, "key": key or f"s{i}", "file": file or f"{i}.json", "title": "T"}
        cases = [
            ("file outside the folder", [entry(0, file="../x.json")], "/scenes/0/file"),
            ("file not .json", [entry(0, file="0.txt")], "/scenes/0/file"),
            ("duplicate key", [entry(0), entry(1, key="s0")], '/scenes/1/key: key "s0" is also at /scenes/0'),
            ("duplicate file", [entry(0), entry(1, file="0.json")], "/scenes/1/file"),
            ("index out of order", [entry(0), entry(2)], "/scenes/1/index"),
        ]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "scene_catalogue.json")
            for name, scenes, where in cases:
                with self.subTest(name):
                    with open(path, "w") as f:
                        json.dump({"scenes": scenes}, f)
                    with self.assertRaisesRegex(catalogue.CatalogueError, re.escape(where)):
                        catalogue.read(path)
            self.assertEqual([s.key for s in catalogue.read()][:2], ["main_menu", "level_select"])


class Circuits(unittest.TestCase):
    """The circuit generator closes a lap exactly and refuses what the race cannot use."""

    def test_a_lap_closes_and_starts_on_a_straight_along_z(self):
        from scenes.circuit import Circuit, bend, straight
        c = Circuit("Test", 14, [straight(200), bend(60, 90), straight(100), bend(60, 90),
                                 straight(100), bend(60, 90), straight(100), bend(60, 90)],
                    adjust=(2, 4))
        self.assertEqual(c.points[0], (0.0, 0.0, 0.0))
        for x, _, z in c.points:
            if -60 <= z <= 60 and abs(x) < 30:
                self.assertEqual(x, 0.0)
        gaps = [math.dist(c.points[i], c.points[(i + 1) % len(c.points)]) for i in range(len(c.points))]
        self.assertLessEqual(max(gaps), 3.0 + 1e-6)
        self.assertAlmostEqual(sum(gaps), c.lap, places=3)

    def test_what_the_race_cannot_use_is_refused(self):
        from scenes.circuit import Circuit, bend, straight
        from scenes.common import GeneratorError
        cases = [
            ("not a whole turn", [straight(200), bend(60, 90), straight(100), bend(60, 90)],
             (0, 2), "turn 180 degrees"),
            ("a bend tighter than its barriers", [straight(200), bend(8, 180), straight(100),
                                                  bend(60, 180)], (0, 2), "tighter than"),
            ("a hairpin whose legs run 40 m apart", [straight(300), bend(20, 180), straight(100),
                                                     bend(14, 90), straight(30), bend(14, 90)],
             (2, 4), "barrier to barrier"),
            ("no start straight", [bend(60, 180), straight(100), bend(60, 180)], (1, 1),
             "start on a straight"),
        ]
        for name, pieces, adjust, message in cases:
            with self.subTest(name):
                with self.assertRaisesRegex(GeneratorError, message):
                    Circuit("Test", 12, pieces, adjust)

    def test_the_six_circuits_differ_in_length_and_width(self):
        from scenes import track
        circuits = [track.circuit_of(n) for n in range(1, 7)]
        lengths = sorted(round(c.lap) for c in circuits)
        self.assertEqual(len(set(lengths)), 6, lengths)
        for c in circuits:
            self.assertTrue(12 <= c.width <= 16, c.name)
            self.assertTrue(1400 <= c.lap <= 2600, (c.name, c.lap))


if __name__ == "__main__":
    unittest.main()
