"""The scene and template generators: one module per scene key of data/scene_catalogue.json,
one per template family, and the helpers they share. tools/make_scenes.py runs them."""
