#!/usr/bin/env python3
"""Writes the models of data/models/: one binary glTF (.glb) per car of the showroom, and the
roadside tree.

    tools/make_models.py            regenerate data/models
    tools/make_models.py --check    compare data/models with a fresh generation (exit 1 when a
                                    file differs, is missing or is stray)

Each model is a node "Car" over "Body" and the four wheels "WheelFL", "WheelFR", "WheelRL",
"WheelRR" at their mounts, in the car template's frame (the car's root, +z its nose). The body
is lofted along the car from cross-sections: a lower hull whose top line gives the bonnet and
the boot, a cabin of tinted glass with painted pillars and roof, wheel arches, bumpers, grille,
head- and tail-lights. Materials carry the look: "paint" takes the colour the game gives each
car, "brake_light" glows while the car brakes. Wheels are a tyre and a five-spoke rim.

Geometry is built in the game's axes (+x the car's right) and written in glTF's (+x its left),
mirrored in x with triangles wound anticlockwise, as glTF asks."""
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generator  # noqa: E402
from scenes import cars  # noqa: E402  the cars' sizes and wheels come from their templates

# name: (base colour sRGB, roughness, emissive)
MATERIALS = {
    "paint": ((1.0, 1.0, 1.0), 0.3, (0, 0, 0)),
    "glass": ((0.07, 0.09, 0.12), 0.05, (0, 0, 0)),
    "trim": ((0.05, 0.05, 0.055), 0.7, (0, 0, 0)),
    "stripe": ((0.95, 0.95, 0.95), 0.35, (0, 0, 0)),
    "tyre": ((0.06, 0.06, 0.065), 0.9, (0, 0, 0)),
    "rim": ((0.78, 0.79, 0.8), 0.25, (0, 0, 0)),
    "headlight": ((0.95, 0.95, 0.9), 0.1, (0.75, 0.75, 0.65)),
    "brake_light": ((0.45, 0.03, 0.03), 0.2, (0.28, 0.02, 0.02)),
    "bark": ((0.36, 0.25, 0.16), 0.95, (0, 0, 0)),
    "leaves": ((0.2, 0.42, 0.16), 0.9, (0, 0, 0)),
}

# How each car is shaped, from its rear (t = 0) to its nose (t = 1):
#   belt   the hull's top line (bonnet, waist, boot), metres above the car's root
#   cabin  (t, height) of the roof line, from the rear window's foot to the windscreen's
#   sill   the hull's underside; plan  how much the hull narrows at the ends
STYLES = {
    "car_hatch": {"belt": [(0, 0.28), (0.06, 0.38), (0.7, 0.4), (0.92, 0.3), (1, 0.18)],
                  "cabin": [(0.04, 0.42), (0.1, 0.88), (0.55, 0.92), (0.74, 0.42)],
                  "sill": -0.32, "plan": 0.1},
    "car_coupe": {"belt": [(0, 0.26), (0.1, 0.34), (0.6, 0.34), (0.9, 0.24), (1, 0.12)],
                  "cabin": [(0.14, 0.36), (0.34, 0.78), (0.56, 0.8), (0.68, 0.36)],
                  "sill": -0.33, "plan": 0.12},
    "car_van": {"belt": [(0, 0.5), (0.05, 0.62), (0.8, 0.64), (0.94, 0.42), (1, 0.25)],
                "cabin": [(0.01, 0.64), (0.03, 1.28), (0.72, 1.3), (0.84, 0.66)],
                "sill": -0.3, "plan": 0.05},
    "car_muscle": {"belt": [(0, 0.38), (0.05, 0.44), (0.64, 0.44), (0.97, 0.36), (1, 0.28)],
                   "cabin": [(0.2, 0.46), (0.3, 0.86), (0.5, 0.88), (0.62, 0.46)],
                   "sill": -0.34, "plan": 0.06, "stripes": True},
    "car_racer": {"belt": [(0, 0.28), (0.08, 0.3), (0.5, 0.3), (0.85, 0.16), (1, 0.02)],
                  "cabin": [(0.26, 0.3), (0.4, 0.66), (0.52, 0.66), (0.66, 0.3)],
                  "sill": -0.36, "plan": 0.16, "wing": True},
}

STATIONS = 28
TYRE_WIDTH = 0.22


def lerp(a, b, t):
    return a + (b - a) * t


def curve(points, t):
    """The piecewise linear line through (t, y) points, held level past its ends."""
    if t <= points[0][0]:
        return points[0][1]
    for (t0, y0), (t1, y1) in zip(points, points[1:]):
        if t <= t1:
            return lerp(y0, y1, (t - t0) / (t1 - t0) if t1 > t0 else 1)
    return points[-1][1]


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalised(v):
    n = math.sqrt(v[0] ** 2 + v[1] ** 2 + v[2] ** 2)
    return (v[0] / n, v[1] / n, v[2] / n) if n > 1e-9 else (0.0, 1.0, 0.0)


class Mesh:
    """Triangles by material, flat shaded, in the game's axes and winding: seen from outside,
    a face's corners a, b, c have cross(b - a, c - a) along its outward normal."""

    def __init__(self):
        self.parts = {}  # material -> (positions, normals, indices)

    def polygon(self, material, corners, outward=None):
        """A flat convex polygon; `outward` flips it to face that way if it does not."""
        positions, normals, indices = self.parts.setdefault(material, ([], [], []))
        if len(corners) < 3:
            return
        n = normalised(cross(sub(corners[1], corners[0]), sub(corners[2], corners[0])))
        if outward is not None and n[0] * outward[0] + n[1] * outward[1] + n[2] * outward[2] < 0:
            corners = corners[::-1]
            n = (-n[0], -n[1], -n[2])
        base = len(positions)
        for c in corners:
            positions.append(c)
            normals.append(n)
        for i in range(1, len(corners) - 1):
            indices += [base, base + i, base + i + 1]

    def quad(self, material, a, b, c, d, outward=None):
        # Degenerate quads (two corners together at a pinched end) become triangles.
        corners = [a]
        for p in (b, c, d):
            if max(abs(p[k] - corners[-1][k]) for k in range(3)) > 1e-6:
                corners.append(p)
        if max(abs(corners[-1][k] - corners[0][k]) for k in range(3)) < 1e-6:
            corners.pop()
        if len(corners) >= 3:
            self.polygon(material, corners, outward)

    def box(self, material, centre, half):
        cx, cy, cz = centre
        hx, hy, hz = half
        for axis in range(3):
            for sign in (-1, 1):
                n = [0, 0, 0]
                n[axis] = sign
                u, v = [(1, 2), (0, 2), (0, 1)][axis]
                corners = []
                for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    p = [cx, cy, cz]
                    h = [hx, hy, hz]
                    p[axis] += sign * h[axis]
                    p[u] += su * h[u]
                    p[v] += sv * h[v]
                    corners.append(tuple(p))
                self.polygon(material, corners, tuple(n))


def loft(mesh, rings, materials, centre):
    """Joins rings of corners (same count, going round the section) into a closed skin with
    caps at both ends. materials[k] paints the strip from corner k to k + 1."""
    count = len(rings[0])
    for i in range(len(rings) - 1):
        a, b = rings[i], rings[i + 1]
        for k in range(count):
            k2 = (k + 1) % count
            if materials[k] is None:
                continue
            mid = [(a[k][j] + a[k2][j] + b[k][j] + b[k2][j]) / 4 for j in range(3)]
            out = sub(tuple(mid), (centre[0], centre[1], mid[2]))
            mesh.quad(materials[k], a[k], a[k2], b[k2], b[k], out)
    return rings


def car_model(stem, size, radius, half_track, axle):
    style = STYLES[stem]
    w, _, length = size
    hw = w / 2
    mesh = Mesh()
    sill = style["sill"]
    z_of = lambda t: -length / 2 + t * length

    def half_width(t):
        edge = min(t, 1 - t) / 0.12
        return hw * (1 - style["plan"] * max(0.0, 1 - edge) ** 2)

    # The hull: an octagon-like section from the sill up to the belt line.
    rings = []
    for i in range(STATIONS + 1):
        t = i / STATIONS
        z, top, h = z_of(t), curve(style["belt"], t), half_width(t)
        rings.append([(-h * 0.92, sill, z), (-h, sill + 0.12, z), (-h, top - 0.08, z),
                      (-h * 0.9, top, z), (h * 0.9, top, z), (h, top - 0.08, z),
                      (h, sill + 0.12, z), (h * 0.92, sill, z)])
    centre_y = (sill + 0.4) / 2
    loft(mesh, rings, ["paint"] * 7 + ["trim"], (0, centre_y))
    mesh.polygon("paint", rings[0], (0, 0, -1))
    mesh.polygon("paint", rings[-1], (0, 0, 1))

    # The cabin: glass sides over the belt, a painted roof; the windscreen and rear window
    # are the roof's steep ends.
    cabin = style["cabin"]
    t0, t1 = cabin[0][0], cabin[-1][0]
    crings = []
    steps = 16
    for i in range(steps + 1):
        t = lerp(t0, t1, i / steps)
        z, belt, h = z_of(t), curve(style["belt"], t) - 0.02, half_width(t)
        roof = max(curve(cabin, t), belt + 0.01)
        crings.append([(-h * 0.86, belt, z), (-h * 0.7, roof, z), (h * 0.7, roof, z),
                       (h * 0.86, belt, z)])
    for i in range(steps):
        a, b = crings[i], crings[i + 1]
        rise = abs((a[1][1] - b[1][1]) / (b[1][2] - a[1][2]))
        roof_material = "glass" if rise > 0.6 else "paint"
        mesh.quad("glass", a[0], a[1], b[1], b[0], (-1, 0, 0))
        mesh.quad(roof_material, a[1], a[2], b[2], b[1], (0, 1, 0))
        mesh.quad("glass", a[2], a[3], b[3], b[2], (1, 0, 0))
    # Pillars: painted strips on the glass at the cabin's ends and middle.
    for t in (lerp(t0, t1, 0.5),) + ((t0 + 0.03, t1 - 0.03) if stem != "car_van" else (t1 - 0.03,)):
        belt = curve(style["belt"], t)
        roof = curve(cabin, t)
        h = half_width(t)
        for side in (-1, 1):
            x_low, x_high = side * h * 0.865, side * h * 0.705
            z = z_of(t)
            mesh.quad("paint", (x_low, belt, z - 0.06), (x_high, roof - 0.01, z - 0.06),
                      (x_high, roof - 0.01, z + 0.06), (x_low, belt, z + 0.06), (side, 0.4, 0))

    # Wheel arches: dark half discs on the hull's sides behind each tyre.
    for z in (axle, -axle):
        t = (z + length / 2) / length
        h = half_width(t) + 0.004
        for side in (-1, 1):
            pts = [(side * h, -0.3 + (radius + 0.07) * math.sin(a), z + (radius + 0.07) * math.cos(a))
                   for a in [math.pi * k / 12 for k in range(13)]]
            mesh.polygon("trim", pts, (side, 0, 0))

    # Bumpers, grille, lights.
    front, rear = length / 2, -length / 2
    nose_top = curve(style["belt"], 1.0)
    tail_top = curve(style["belt"], 0.0)
    # Bumpers in the body's colour over a dark valance, so the tyres below read apart from them.
    for z, sign in ((front - 0.03, 1), (rear + 0.03, -1)):
        mesh.box("paint", (0, sill + 0.14, z), (hw * 0.88, 0.07, 0.06))
        mesh.box("trim", (0, sill + 0.04, z - sign * 0.02), (hw * 0.8, 0.04, 0.05))
    grille_y = min(nose_top - 0.08, sill + 0.32)
    mesh.box("trim", (0, grille_y, front), (hw * 0.35, 0.06, 0.02))
    light_y = max(nose_top - 0.07, sill + 0.2)
    for side in (-1, 1):
        mesh.box("headlight", (side * hw * 0.62, light_y, front - 0.01), (0.17, 0.05, 0.03))
        mesh.box("brake_light", (side * hw * 0.66, tail_top - 0.09, rear + 0.01), (0.16, 0.05, 0.03))
    if style.get("stripes"):
        for side in (-1, 1):
            for t_a, t_b in ((cabin[-1][0], 1.0), (0.0, cabin[0][0])):
                z_a, z_b = z_of(t_a), z_of(t_b)
                steps_s = 8
                for i in range(steps_s):
                    ta, tb = lerp(t_a, t_b, i / steps_s), lerp(t_a, t_b, (i + 1) / steps_s)
                    ya, yb = curve(style["belt"], ta) + 0.004, curve(style["belt"], tb) + 0.004
                    za, zb = z_of(ta), z_of(tb)
                    x0, x1 = side * 0.1, side * 0.26
                    mesh.quad("stripe", (x0, ya, za), (x1, ya, za), (x1, yb, zb), (x0, yb, zb), (0, 1, 0))
    if style.get("wing"):
        wing_z = rear + 0.25
        top = tail_top + 0.32
        for side in (-1, 1):
            mesh.box("trim", (side * hw * 0.55, (tail_top + top) / 2, wing_z), (0.04, (top - tail_top) / 2, 0.05))
        mesh.box("paint", (0, top + 0.02, wing_z - 0.02), (hw * 0.95, 0.025, 0.2))
        for side in (-1, 1):
            mesh.box("trim", (side * hw * 0.95, top, wing_z - 0.02), (0.015, 0.08, 0.22))
    return mesh


def wheel_model(radius, outward):
    """A tyre round the x axis and a five-spoke rim on its outer face (`outward` = -1 or 1)."""
    mesh = Mesh()
    segments = 20
    half = TYRE_WIDTH / 2
    ring = lambda r, x: [(x, r * math.cos(2 * math.pi * k / segments),
                          r * math.sin(2 * math.pi * k / segments)) for k in range(segments)]
    # The tread, its rounded shoulders and the side walls.
    profile = [(radius * 0.78, -half), (radius * 0.96, -half), (radius, -half * 0.7),
               (radius, half * 0.7), (radius * 0.96, half), (radius * 0.78, half)]
    rings = [ring(r, x) for r, x in profile]
    for i in range(len(rings) - 1):
        a, b = rings[i], rings[i + 1]
        for k in range(segments):
            k2 = (k + 1) % segments
            mid = [(a[k][j] + a[k2][j] + b[k][j] + b[k2][j]) / 4 for j in range(3)]
            out = (0.0, mid[1], mid[2])
            if abs(profile[i][1] - profile[i + 1][1]) < 1e-6 or profile[i][0] == profile[i + 1][0]:
                pass
            side = profile[i][1] == profile[i + 1][1]
            mesh.quad("tyre", a[k], a[k2], b[k2], b[k], (mid[0], 0, 0) if side else out)
    # The inner face closed, dark; the rim on the outer one.
    inner, outer = -half * outward, half * outward
    mesh.polygon("tyre", ring(radius * 0.78, inner), (-outward, 0, 0))
    face = outer + 0.004 * outward
    dish = outer - 0.03 * outward
    mesh.polygon("rim", ring(radius * 0.2, face + 0.01 * outward), (outward, 0, 0))  # hub
    rim_in, rim_out = ring(radius * 0.66, face), ring(radius * 0.78, face)
    for k in range(segments):
        k2 = (k + 1) % segments
        mesh.quad("rim", rim_in[k], rim_in[k2], rim_out[k2], rim_out[k], (outward, 0, 0))
    mesh.polygon("trim", ring(radius * 0.66, dish), (outward, 0, 0))  # the dark inside
    for s in range(5):
        a = 2 * math.pi * s / 5
        ca, sa = math.cos(a), math.sin(a)
        perp = (-sa, ca)
        w0, w1 = 0.045, 0.03
        r0, r1 = radius * 0.15, radius * 0.68
        corners = [(face + 0.006 * outward, ca * r0 + perp[0] * w0, sa * r0 + perp[1] * w0),
                   (face + 0.006 * outward, ca * r1 + perp[0] * w1, sa * r1 + perp[1] * w1),
                   (face + 0.006 * outward, ca * r1 - perp[0] * w1, sa * r1 - perp[1] * w1),
                   (face + 0.006 * outward, ca * r0 - perp[0] * w0, sa * r0 - perp[1] * w0)]
        mesh.polygon("rim", corners, (outward, 0, 0))
    return mesh


class Glb:
    """A glTF document and its binary chunk, written in glTF's axes."""

    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "tools/make_models.py"},
                    "buffers": [{}], "bufferViews": [], "accessors": [], "meshes": [],
                    "materials": [], "nodes": [], "scenes": [], "scene": 0}
        self.bin = bytearray()
        self.material_index = {}
        for name, (colour, rough, emissive) in MATERIALS.items():
            m = {"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": [*colour, 1.0], "metallicFactor": 0.0, "roughnessFactor": rough}}
            if any(emissive):
                m["emissiveFactor"] = list(emissive)
            self.material_index[name] = len(self.doc["materials"])
            self.doc["materials"].append(m)

    def view(self, data, target, count, component, kind, lo=None, hi=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["bufferViews"].append({"buffer": 0, "byteOffset": len(self.bin),
                                        "byteLength": len(data), "target": target})
        self.bin += data
        a = {"bufferView": len(self.doc["bufferViews"]) - 1, "componentType": component,
             "count": count, "type": kind}
        if lo is not None:
            a["min"], a["max"] = lo, hi
        self.doc["accessors"].append(a)
        return len(self.doc["accessors"]) - 1

    def mesh(self, name, mesh):
        prims = []
        for material in MATERIALS:
            if material not in mesh.parts:
                continue
            positions, normals, indices = mesh.parts[material]
            if not indices:
                continue
            # glTF's axes: x mirrored, triangles wound the other way.
            pos = [(-p[0], p[1], p[2]) for p in positions]
            nor = [(-n[0], n[1], n[2]) for n in normals]
            ind = []
            for t in range(0, len(indices), 3):
                ind += [indices[t], indices[t + 2], indices[t + 1]]
            r = lambda v: [round(c, 5) for c in v]
            lo = [min(p[k] for p in pos) for k in range(3)]
            hi = [max(p[k] for p in pos) for k in range(3)]
            p_acc = self.view(b"".join(struct.pack("<3f", *r(p)) for p in pos), 34962, len(pos),
                              5126, "VEC3", r(lo), r(hi))
            n_acc = self.view(b"".join(struct.pack("<3f", *r(n)) for n in nor), 34962, len(nor),
                              5126, "VEC3")
            i_acc = self.view(struct.pack(f"<{len(ind)}H", *ind), 34963, len(ind), 5123, "SCALAR")
            prims.append({"attributes": {"POSITION": p_acc, "NORMAL": n_acc}, "indices": i_acc,
                          "material": self.material_index[material]})
        self.doc["meshes"].append({"name": name, "primitives": prims})
        return len(self.doc["meshes"]) - 1

    def node(self, name, mesh=None, at=(0, 0, 0), children=None):
        n = {"name": name}
        if any(at):
            n["translation"] = [round(-at[0], 5), round(at[1], 5), round(at[2], 5)]
        if mesh is not None:
            n["mesh"] = mesh
        if children:
            n["children"] = children
        self.doc["nodes"].append(n)
        return len(self.doc["nodes"]) - 1

    def bytes(self):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["buffers"][0]["byteLength"] = len(self.bin)
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        text += b" " * (-len(text) % 4)
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        return (struct.pack("<III", 0x46546C67, 2, total) +
                struct.pack("<II", len(text), 0x4E4F534A) + text +
                struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin))


def icosahedron(mesh, material, centre, radii):
    """A low-poly ball: twenty flat faces, which read as foliage from any side."""
    g = (1 + math.sqrt(5)) / 2
    v = [(-1, g, 0), (1, g, 0), (-1, -g, 0), (1, -g, 0), (0, -1, g), (0, 1, g), (0, -1, -g),
         (0, 1, -g), (g, 0, -1), (g, 0, 1), (-g, 0, -1), (-g, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    n = math.sqrt(1 + g * g)
    p = [(centre[0] + x / n * radii[0], centre[1] + y / n * radii[1], centre[2] + z / n * radii[2])
         for x, y, z in v]
    for a, b, c in faces:
        mid = [(p[a][k] + p[b][k] + p[c][k]) / 3 - centre[k] for k in range(3)]
        mesh.polygon(material, [p[a], p[b], p[c]], tuple(mid))


def tree_file():
    """A roadside tree: a six-sided trunk under two lumps of leaves, its foot at its origin."""
    mesh = Mesh()
    sides = 6
    ring = lambda r, y: [(r * math.cos(2 * math.pi * k / sides), y, r * math.sin(2 * math.pi * k / sides))
                         for k in range(sides)]
    low, high = ring(0.28, 0.0), ring(0.2, 3.2)
    for k in range(sides):
        k2 = (k + 1) % sides
        mid = ((low[k][0] + low[k2][0]) / 2, 0, (low[k][2] + low[k2][2]) / 2)
        mesh.quad("bark", low[k], low[k2], high[k2], high[k], mid)
    icosahedron(mesh, "leaves", (0, 4.0, 0), (2.1, 2.0, 2.1))
    icosahedron(mesh, "leaves", (0.5, 5.4, 0.3), (1.4, 1.4, 1.4))
    glb = Glb()
    root = glb.node("Tree", glb.mesh("tree", mesh))
    glb.doc["scenes"] = [{"nodes": [root]}]
    return glb.bytes()


def model_file(stem, size, tuning):
    w, _, length = size
    radius = tuning.get("wheelRadius", 0.34)
    half_track = w / 2 - 0.1
    axle = length / 2 - 0.7
    glb = Glb()
    body = glb.node("Body", glb.mesh("body", car_model(stem, size, radius, half_track, axle)))
    left = glb.mesh("wheel_left", wheel_model(radius, -1))
    right = glb.mesh("wheel_right", wheel_model(radius, 1))
    wheels = [glb.node(name, left if x < 0 else right, (x * half_track, -0.3, z * axle))
              for name, x, z in cars.WHEELS]
    root = glb.node("Car", children=[body] + wheels)
    glb.doc["scenes"] = [{"nodes": [root]}]
    return glb.bytes()


def generate():
    files = {stem + ".glb": model_file(stem, size, tuning)
             for stem, _, _, _, size, tuning in cars.CARS}
    files["tree.glb"] = tree_file()
    return files


def main():
    checking = generator.checking(__doc__, "data/models")
    made = generate()
    if checking:
        return generator.check_folder("make_models", "models", made)
    generator.write_folder("make_models", "models", made)
    return 0


if __name__ == "__main__":
    sys.exit(main())
