"""Props beside a circuit: trees, stands by the start straight, boards along the lap, spinning
props, and whatever a circuit's own module adds (blocks of a city, rocks, containers). Every
kind of prop is one Scenery object, one mesh in one material, so that a level holds a handful
of objects rather than hundreds. Props stand outside the barriers, clear of the road by
CLEARANCE; random placements come from a source seeded by the level, so every generation
writes the same file."""
import math

from .circuit import START_BACK

CLEARANCE = 5.0  # m beyond the far side of a barrier that every prop keeps clear
VIEW = 140.0     # m from the road within which random props are put

TRUNK = [0.36, 0.25, 0.15, 1]
LEAVES = [0.2, 0.45, 0.18, 1]
PINE = [0.12, 0.32, 0.16, 1]
STAND = [0.72, 0.72, 0.75, 1]
SEATS = [[0.15, 0.3, 0.7, 1], [0.7, 0.15, 0.15, 1], [0.85, 0.75, 0.2, 1]]
BOARD_COLOURS = [[0.9, 0.9, 0.9, 1], [0.85, 0.2, 0.15, 1], [0.15, 0.35, 0.8, 1],
                 [0.95, 0.75, 0.1, 1], [0.1, 0.6, 0.3, 1]]
TOWER = [0.85, 0.85, 0.82, 1]
BLADES = [0.95, 0.95, 0.95, 1]


def r2(v):
    return round(v, 2)


def props(name, shape, color, items):
    """One Scenery object: items are (x, y, z, (across, high, along), turn, colour or None)."""
    positions = [[r2(x), r2(y), r2(z)] for x, y, z, _, _, _ in items]
    sizes = [[r2(s) for s in size] for _, _, _, size, _, _ in items]
    scenery = {"type": "Scenery", "shape": shape, "positions": positions, "sizes": sizes}
    if any(t for *_, t, _ in items):
        scenery["turns"] = [r2(t) for *_, t, _ in items]
    if any(c is not None for *_, c in items):
        scenery["colors"] = [c if c is not None else [1, 1, 1, 1] for *_, c in items]
    return {"name": name, "components": [
        {"type": "MeshRenderer", "mesh": "generated", "color": color}, scenery]}


def clear_of_road(c, x, z, radius):
    return c.nearest(x, z) >= c.half_outer() + CLEARANCE + radius


def bounds(c, margin):
    xs = [p[0] for p in c.points]
    zs = [p[2] for p in c.points]
    return min(xs) - margin, max(xs) + margin, min(zs) - margin, max(zs) + margin


def scatter(c, rng, count, radius, near=VIEW, tries=40):
    """Up to `count` spots (x, z) clear of the road and within `near` of it, `radius` apart."""
    x0, x1, z0, z1 = bounds(c, near)
    out = []
    for _ in range(count * tries):
        if len(out) == count:
            break
        x, z = rng.uniform(x0, x1), rng.uniform(z0, z1)
        if not clear_of_road(c, x, z, radius) or c.nearest(x, z) > near:
            continue
        if any(math.hypot(x - a, z - b) < 2 * radius for a, b in out):
            continue
        out.append((x, z))
    return out


def trees(c, rng, count, kind="round"):
    """Trees: trunks and crowns (round leaves, or pines' cones)."""
    trunks, crowns = [], []
    for x, z in scatter(c, rng, count, radius=3.0):
        height = rng.uniform(5.0, 10.0)
        trunk_h = height * (0.3 if kind == "pine" else 0.45)
        trunks.append((x, 0, z, (0.5, trunk_h, 0.5), 0, None))
        if kind == "pine":
            crowns.append((x, trunk_h * 0.6, z, (height * 0.45, height, height * 0.45), 0, None))
        else:
            d = height * 0.6
            crowns.append((x, trunk_h - d * 0.25, z, (d, d, d), 0, None))
    return [props("TreeTrunks", "cylinder", TRUNK, trunks),
            props("TreeCrowns", "cone" if kind == "pine" else "sphere",
                  PINE if kind == "pine" else LEAVES, crowns)]


def model_trees(c, rng, count):
    """The tree model (data/models/tree.glb) beside the start straight, where the cars stand and
    the camera sees them close (one object each, so a few); the trees further out are merged
    (trees())."""
    out = []
    stand_x = c.half_outer() + CLEARANCE + 16.0  # beyond the stands on the left
    for _ in range(count * 40):
        if len(out) == count:
            break
        x, z = rng.uniform(-60.0, 60.0), rng.uniform(-80.0, 240.0)
        if not clear_of_road(c, x, z, 3.0) or (x < 0 and -x < stand_x and -60 < z < 45):
            continue
        if any(math.hypot(x - a["position"][0], z - a["position"][2]) < 7.0 for a in out):
            continue
        out.append({"name": f"Tree{len(out)}", "position": [r2(x), 0, r2(z)],
                    "rotation": [0, rng.randrange(360), 0],
                    "components": [{"type": "ModelRenderer", "model": "tree"}]})
    return out


def stands(c):
    """Grandstands along the start straight, on its left, facing the road."""
    x = -(c.half_outer() + CLEARANCE + 5.0)
    decks, seats = [], []
    for i, z in enumerate((-35.0, -8.0, 19.0)):
        decks.append((x - 1.0, 0, z, (10.0, 2.5, 24.0), 0, None))
        for row in range(4):
            seats.append((x + 2.5 - 2.0 * row, 2.5 + 1.2 * row, z, (2.0, 1.2, 24.0), 0,
                          SEATS[i % len(SEATS)]))
        seats.append((x - 4.5, 2.5, z, (1.0, 6.0, 24.0), 0, STAND))
    return [props("Stands", "box", STAND, decks + seats)]


def boards(c, rng, every=140.0):
    """Advertising boards outside the barriers, along the lap on alternate sides."""
    items = []
    d, side = START_BACK + 40.0, 1
    while d < c.lap - 40.0:
        x, z, heading = c.offset(d, side * (c.half_outer() + 2.5))
        items.append((x, 0, z, (0.3, 2.2, 9.0), heading, rng.choice(BOARD_COLOURS)))
        d += every
        side = -side
    return [props("Boards", "box", [1, 1, 1, 1], items)]


def windmills(c, rng, count):
    """Towers with turning blades that face the road: the blades are the only moving props."""
    towers, rotors = [], []
    for i, (x, z) in enumerate(scatter(c, rng, count, radius=12.0, near=90.0)):
        towers.append((x, 0, z, (2.0, 22.0, 2.0), 0, None))
        # The rotor spins about its own forward axis, which looks at the nearest road point.
        px, _, pz = min(c.points, key=lambda p: math.hypot(p[0] - x, p[2] - z))
        yaw = math.degrees(math.atan2(px - x, pz - z))
        rotors.append({"name": f"Windmill{i + 1}", "position": [r2(x), 22.0, r2(z)],
                       "rotation": [0, r2(yaw), 0], "components": [{"type": "rotate"}],
                       "children": [
                           {"name": "BladeA", "position": [0, 0, 1.4], "scale": [1.2, 18, 0.3],
                            "components": [{"type": "MeshRenderer", "mesh": "box", "color": BLADES}]},
                           {"name": "BladeB", "position": [0, 0, 1.4], "scale": [18, 1.2, 0.3],
                            "components": [{"type": "MeshRenderer", "mesh": "box", "color": BLADES}]}]})
    return [props("WindmillTowers", "cylinder", TOWER, towers)] + rotors


def turning_sign(c, name="TurningSign"):
    """A sign on a pole beside the start straight that turns on the spot."""
    x = c.half_outer() + CLEARANCE + 4.0
    return [props("SignPole", "cylinder", TOWER, [(x, 0, 50.0, (0.6, 8.0, 0.6), 0, None)]),
            {"name": name, "position": [r2(x), 9.5, 50.0],
             "components": [{"type": "rotatett", "rotationSpeed": 40},
                            {"type": "MeshRenderer", "mesh": "box", "color": [0.9, 0.15, 0.1, 1]}],
             "children": []}]


def blocks(c, rng, count, name, color, low, high, footprint=(14, 30), near=VIEW):
    """Boxes of buildings, rocks or containers: `count` of them, `low`..`high` metres high."""
    items = []
    for x, z in scatter(c, rng, count, radius=footprint[1] * 0.75, near=near):
        w, l = rng.uniform(*footprint), rng.uniform(*footprint)
        items.append((x, 0, z, (w, rng.uniform(low, high), l), rng.uniform(0, 90), None))
    return [props(name, "box", color, items)]
