"""Circuits as a driver would describe them: straights and bends (a radius and how far round),
closed exactly by lengthening or shortening two of the straights, then sampled into the
centre line that a level's Track extrudes.

Every circuit starts on a straight along +z through the start line at the origin; distances
along the lap are measured from the start line. The generator refuses a circuit that crosses
itself, a bend tighter than its barriers allow, and two parts of the circuit closer than
PART_GAP barrier to barrier (a trigger or a gate across one part must not reach another)."""
import math

from .common import GeneratorError

SPACING = 3.0            # m between centre-line points at most
VERGE = 3.0              # m of flat verge between the road's edge and the barrier
BARRIER_THICKNESS = 0.8  # m
BARRIER_HEIGHT = 1.2     # m
PART_GAP = 30.0          # m barrier to barrier between two parts of a circuit
START_BACK = 60.0        # m of the start straight behind the start line
START_AHEAD = 60.0       # m of it ahead of the start line, at least
BEND_ROOM = 2.0          # m a bend's centre keeps beyond the inner barrier's far side
# Two points lie on different parts of the circuit when the way round between them is much
# longer than the way across: a half circle's ratio (pi/2) and this many metres more.
SAME_PART_SLACK = 20.0


def straight(length):
    return ("straight", float(length))


def bend(radius, degrees):
    """A bend of constant radius; positive degrees turn right."""
    return ("bend", float(radius), float(degrees))


def _right(h):
    return (math.cos(h), -math.sin(h))


def _ahead(h):
    return (math.sin(h), math.cos(h))


class Circuit:
    """A closed circuit. `pieces` start with the start straight (it runs START_BACK metres
    behind the start line and the rest ahead); `adjust` names two straights, not parallel,
    whose lengths change to close the loop."""

    def __init__(self, name, width, pieces, adjust):
        self.name, self.width = name, float(width)
        if not pieces or pieces[0][0] != "straight" or pieces[0][1] < START_BACK + START_AHEAD:
            raise GeneratorError(f"circuit {name}: it must start on a straight of at least "
                                 f"{START_BACK + START_AHEAD:g} m")
        turn = sum(p[2] for p in pieces if p[0] == "bend")
        if abs(abs(turn) - 360.0) > 1e-6:
            raise GeneratorError(f"circuit {name}: its bends turn {turn:g} degrees, not 360")
        low = self.half_outer() + BEND_ROOM
        for p in pieces:
            if p[0] == "bend" and p[1] < low:
                raise GeneratorError(f"circuit {name}: a bend of radius {p[1]:g} m is tighter "
                                     f"than its barriers allow ({low:g} m)")
        self.pieces = self._closed(list(pieces), adjust)
        self.points = self._sample()
        self.lap = sum(math.dist(self.points[i], self.points[(i + 1) % len(self.points)])
                       for i in range(len(self.points)))
        self._distances = []
        d = 0.0
        for i, p in enumerate(self.points):
            self._distances.append(d)
            d += math.dist(p, self.points[(i + 1) % len(self.points)])
        self._check_parts()

    def half_outer(self):
        """From the centre line to the far side of a barrier."""
        return self.width / 2 + VERGE + BARRIER_THICKNESS

    # --- building -----------------------------------------------------------------------

    def _walk(self, pieces):
        """The end of the pieces from the start: (x, z, heading)."""
        x, z, h = 0.0, -START_BACK, 0.0
        for p in pieces:
            x, z, h = self._piece_end(p, x, z, h)
        return x, z, h

    @staticmethod
    def _piece_end(p, x, z, h):
        if p[0] == "straight":
            a = _ahead(h)
            return x + a[0] * p[1], z + a[1] * p[1], h
        radius, phi = p[1], math.radians(p[2])
        side = 1.0 if phi > 0 else -1.0
        r0, r1 = _right(h), _right(h + phi)
        cx, cz = x + side * radius * r0[0], z + side * radius * r0[1]
        return cx - side * radius * r1[0], cz - side * radius * r1[1], h + phi

    def _closed(self, pieces, adjust):
        a, b = adjust
        if pieces[a][0] != "straight" or pieces[b][0] != "straight" or a == b:
            raise GeneratorError(f"circuit {self.name}: it closes by two straights")
        # The heading of each piece where it starts.
        headings, h = [], 0.0
        for p in pieces:
            headings.append(h)
            if p[0] == "bend":
                h += math.radians(p[2])
        ex, ez, _ = self._walk(pieces)
        gx, gz = 0.0 - ex, -START_BACK - ez
        da, db = _ahead(headings[a]), _ahead(headings[b])
        det = da[0] * db[1] - da[1] * db[0]
        if abs(det) < 0.2:
            raise GeneratorError(f"circuit {self.name}: its closing straights are nearly parallel")
        ta = (gx * db[1] - gz * db[0]) / det
        tb = (da[0] * gz - da[1] * gx) / det
        out = list(pieces)
        for i, extra in ((a, ta), (b, tb)):
            length = out[i][1] + extra
            if length < 10.0:
                raise GeneratorError(f"circuit {self.name}: closing it leaves straight {i} "
                                     f"{length:.1f} m long")
            out[i] = ("straight", length)
        ex, ez, _ = self._walk(out)
        if math.hypot(ex, ez + START_BACK) > 1e-6:
            raise GeneratorError(f"circuit {self.name}: it does not close")
        return out

    def _sample(self):
        """Points every SPACING m at most, the first on the start line."""
        pts = []
        x, z, h = 0.0, -START_BACK, 0.0
        for p in self.pieces:
            if p[0] == "straight":
                n = max(1, math.ceil(p[1] / SPACING))
                a = _ahead(h)
                pts += [(x + a[0] * p[1] * k / n, z + a[1] * p[1] * k / n) for k in range(n)]
            else:
                radius, phi = p[1], math.radians(p[2])
                side = 1.0 if phi > 0 else -1.0
                r0 = _right(h)
                cx, cz = x + side * radius * r0[0], z + side * radius * r0[1]
                n = max(1, math.ceil(radius * abs(phi) / SPACING))
                for k in range(n):
                    r = _right(h + phi * k / n)
                    pts.append((cx - side * radius * r[0], cz - side * radius * r[1]))
            x, z, h = self._piece_end(p, x, z, h)
        # The start straight is sampled so that a point falls on the start line (z = 0).
        first = self.pieces[0][1]
        n = max(1, math.ceil(first / SPACING))
        step = first / n
        if abs(START_BACK / step - round(START_BACK / step)) > 1e-9:
            pts = self._with_start_point(pts)
        start = min(range(len(pts)), key=lambda i: math.hypot(*pts[i]))
        pts = pts[start:] + pts[:start]
        return [(round(px, 2), 0.0, round(pz, 2)) for px, pz in pts]

    @staticmethod
    def _with_start_point(pts):
        for i in range(len(pts) - 1):
            (x0, z0), (x1, z1) = pts[i], pts[i + 1]
            if abs(x0) < 1e-9 and abs(x1) < 1e-9 and z0 < 0.0 < z1:
                return pts[:i + 1] + [(0.0, 0.0)] + pts[i + 1:]
        raise GeneratorError("the start line is not on the start straight")

    # --- checks ---------------------------------------------------------------------------

    def _check_parts(self):
        """No two parts of the circuit closer than PART_GAP barrier to barrier (a crossing is
        the closest of all)."""
        reach = PART_GAP + 2 * self.half_outer()
        cells = {}
        for i, (x, _, z) in enumerate(self.points):
            cells.setdefault((math.floor(x / reach), math.floor(z / reach)), []).append(i)
        for (cx, cz), members in cells.items():
            near = [j for dx in (-1, 0, 1) for dz in (-1, 0, 1)
                    for j in cells.get((cx + dx, cz + dz), [])]
            for i in members:
                for j in near:
                    if j <= i:
                        continue
                    across = math.dist(self.points[i], self.points[j])
                    if across >= reach:
                        continue
                    round_the_way = self.along(self._distances[i], self._distances[j])
                    if round_the_way > math.pi / 2 * across + SAME_PART_SLACK:
                        gap = across - 2 * self.half_outer()
                        raise GeneratorError(
                            f"circuit {self.name}: the parts at {self._distances[i]:.0f} m and "
                            f"{self._distances[j]:.0f} m round the lap are {gap:.1f} m apart "
                            f"barrier to barrier (at least {PART_GAP:g})")

    # --- along the lap ----------------------------------------------------------------------

    def along(self, a, b):
        """The shorter way round between two distances along the lap."""
        d = abs(a - b) % self.lap
        return min(d, self.lap - d)

    def at(self, distance):
        """(x, z, heading in degrees) on the centre line at a distance along the lap."""
        d = distance % self.lap
        n = len(self.points)
        for i in range(n):
            d0 = self._distances[i]
            d1 = self._distances[i + 1] if i + 1 < n else self.lap
            if d0 <= d <= d1:
                (x0, _, z0), (x1, _, z1) = self.points[i], self.points[(i + 1) % n]
                t = (d - d0) / (d1 - d0) if d1 > d0 else 0.0
                heading = math.degrees(math.atan2(x1 - x0, z1 - z0))
                return x0 + t * (x1 - x0), z0 + t * (z1 - z0), heading
        raise GeneratorError("no such distance")

    def offset(self, distance, across):
        """(x, z, heading) `across` metres right of the centre line at a distance."""
        x, z, heading = self.at(distance)
        r = _right(math.radians(heading))
        return x + r[0] * across, z + r[1] * across, heading

    def nearest(self, x, z):
        """The distance from (x, z) to the nearest centre-line point."""
        return min(math.hypot(x - px, z - pz) for px, _, pz in self.points)

    def straights(self):
        """(start, end) distances along the lap of each straight, from the start line."""
        out, d = [], -START_BACK
        for p in self.pieces:
            length = p[1] if p[0] == "straight" else p[1] * math.radians(abs(p[2]))
            if p[0] == "straight":
                out.append((d % self.lap, (d + length) % self.lap))
            d += length
        return out
