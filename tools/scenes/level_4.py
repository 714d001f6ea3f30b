"""Level 4: the shared level (level.py) as the level-4 track."""
from . import level


def build(scene):
    return level.build(scene, 4)
