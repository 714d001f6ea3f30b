"""Level 3: the shared level (level.py) as the level-3 track."""
from . import level


def build(scene):
    return level.build(scene, 3)
