"""Level 1: the shared level (level.py) as the level-1 track."""
from . import level


def build(scene):
    return level.build(scene, 1)
