#!/usr/bin/env python3
"""Writes the game's skinned meshes as "<model>.skinned_mesh.json" files (docs/file-formats.md).

arena_turret: the arena's turret, in its model's space (centimetres, y up, the barrel along +z):
  a standing octagonal post on the bone "RigRoot" (a bone the turret's skeleton lacks, so the
  post keeps its place), a neck whose lower ring hangs on the post and whose upper ring hangs on
  "RigRootExtension" (its middle ring takes half of each), and a head with a barrel on
  "RigRootExtension", whose bind position is the skeleton's [0, 130, 0]. As the turret turns that
  bone to sweep and aim, the head and barrel turn with it and the neck twists.
Every vertex of a face carries the face's normal (flat shading). Usage:
make_skinned_meshes.py <output directory>
"""
import json
import math
import sys
from pathlib import Path


class Builder:
    def __init__(self, bones):
        self.bones = bones
        self.positions = []
        self.normals = []
        self.uvs = []
        self.blend_indices = []
        self.blend_weights = []
        self.indices = []

    def vertex(self, position, normal, uv, influences):
        """influences: up to four (bone index, weight) pairs summing to one."""
        padded = list(influences) + [(0, 0.0)] * (4 - len(influences))
        self.positions += [round(c, 3) for c in position]
        self.normals += [round(c, 5) for c in normal]
        self.uvs += [round(c, 4) for c in uv]
        self.blend_indices += [bone for bone, _ in padded]
        self.blend_weights += [round(weight, 4) for _, weight in padded]
        return len(self.positions) // 3 - 1

    def quad(self, corners, influences):
        """A flat quad of four corners in counter-clockwise order seen from outside; each corner's
        influences come from the list at the same place."""
        a, b, c = corners[0], corners[1], corners[2]
        u = [b[i] - a[i] for i in range(3)]
        v = [c[i] - a[i] for i in range(3)]
        n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
        length = math.sqrt(sum(x * x for x in n)) or 1.0
        n = [x / length for x in n]
        uvs = [(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]
        first = [self.vertex(corners[i], n, uvs[i], influences[i]) for i in range(4)]
        self.indices += [first[0], first[1], first[2], first[0], first[2], first[3]]

    def box(self, low, high, influence):
        x0, y0, z0 = low
        x1, y1, z1 = high
        faces = [
            [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)],  # +x
            [(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)],  # -x
            [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)],  # +y
            [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)],  # -y
            [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)],  # +z
            [(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)],  # -z
        ]
        for face in faces:
            self.quad(face, [influence] * 4)

    def prism(self, radius, rings, sides=8, cap_top=False, cap_bottom=False):
        """An upright prism through the rings, each (height, influences), lowest first."""
        def corner(ring, side):
            angle = 2.0 * math.pi * side / sides
            return (radius * math.cos(angle), rings[ring][0], radius * math.sin(angle))

        for ring in range(len(rings) - 1):
            for side in range(sides):
                corners = [corner(ring, side + 1), corner(ring, side), corner(ring + 1, side), corner(ring + 1, side + 1)]
                influences = [rings[ring][1], rings[ring][1], rings[ring + 1][1], rings[ring + 1][1]]
                self.quad(corners, influences)
        for ring, up, wanted in ((len(rings) - 1, 1.0, cap_top), (0, -1.0, cap_bottom)):
            if not wanted:
                continue
            centre = self.vertex((0.0, rings[ring][0], 0.0), (0.0, up, 0.0), (0.5, 0.5), rings[ring][1])
            ring_vertices = []
            for side in range(sides):
                x, y, z = corner(ring, side)
                ring_vertices.append(self.vertex((x, y, z), (0.0, up, 0.0), (0.5 + 0.5 * x / radius, 0.5 + 0.5 * z / radius),
                                                 rings[ring][1]))
            for side in range(sides):
                a, b = ring_vertices[side], ring_vertices[(side + 1) % sides]
                self.indices += [centre, b, a] if up > 0.0 else [centre, a, b]

    def document(self):
        return {
            "bones": [{"name": name, "position": list(position)} for name, position in self.bones],
            "positions": self.positions,
            "normals": self.normals,
            "uvs": self.uvs,
            "blendIndices": self.blend_indices,
            "blendWeights": self.blend_weights,
            "indices": self.indices,
        }


def arena_turret():
    builder = Builder([("RigRoot", (0.0, 0.0, 0.0)), ("RigRootExtension", (0.0, 130.0, 0.0))])
    post = [(0, 1.0)]
    head = [(1, 1.0)]
    builder.prism(28.0, [(0.0, post), (96.0, post)], cap_top=True, cap_bottom=True)
    builder.prism(14.0, [(96.0, post), (104.0, [(0, 0.5), (1, 0.5)]), (112.0, head)])
    builder.box((-32.0, 112.0, -30.0), (32.0, 148.0, 30.0), head)
    builder.box((-6.0, 124.0, 30.0), (6.0, 136.0, 100.0), head)
    return builder.document()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, make in (("arena_turret", arena_turret),):
        path = out / (name + ".skinned_mesh.json")
        path.write_text(json.dumps(make(), separators=(",", ":")) + "\n")
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
