"""Level 2: the shared level (level.py) as the level-2 track."""
from . import level


def build(scene):
    return level.build(scene, 2)
