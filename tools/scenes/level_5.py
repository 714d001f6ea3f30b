"""Level 5: the shared level (level.py) as the level-5 track."""
from . import level


def build(scene):
    return level.build(scene, 5)
