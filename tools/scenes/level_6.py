"""Level 6: the shared level (level.py) as the level-6 track."""
from . import level


def build(scene):
    return level.build(scene, 6)
