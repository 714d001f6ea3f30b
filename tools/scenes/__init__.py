"""The scene and template generators, run by tools/make_scenes.py.

- A scene: one module per key of data/scene_catalogue.json, with `build(scene) -> [objects]`
  (scene.index, .key, .file, .title come from the catalogue). The six levels are the same
  level (level.py) with their number; level.py joins the track (track.py), the race
  (race.py) and one copy of the level HUD, whose title and level-bound buttons it overrides.
- A template: a module listed in make_scenes.TEMPLATE_MODULES, with
  `templates() -> {file stem: root object}` (cars.py, level_hud.py).
- Objects are dicts in the scene-file format, without ids. Refer to another object of the
  same file by its path of names: `ref("LoadingScreen/ProgressBar")` for a field,
  `binding("Menu", "firstmenuscreen.playgame")` for a button; `below=` reaches into a
  template copy. Ids come from those paths (common.finish), so an object added anywhere
  moves no other id and changes only its own file.
- A name or tag that C++ looks up lives in names.py.

After a change, run tools/make_scenes.py and commit the generator with what it wrote;
scripts/test fails while data/ differs from what the generators make."""
