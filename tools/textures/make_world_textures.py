#!/usr/bin/env python3
"""Writes the textures the game's world is drawn with as small DDS files (DX10 header, 8-bit RGBA).

Neutral, so that each surface material and each object's tint gives the colour; every texel is
computed from a fixed seed, so the files are reproducible:
  world_albedo.dds       64 x 64 light grey with soft value noise and a faint tile seam
  world_normal.dds       64 x 64 tangent-space normals of the same noise, gently bumped
  world_parameters.dds   64 x 64 roughness in red (0.6 to 0.9), metalness 0 in green
Usage: make_world_textures.py <output directory>
"""
import math
import sys
from pathlib import Path

from make_builtin_textures import Random, dds, signed_to_unorm, unorm

SIZE = 64


def value_noise(size, cells, rng):
    """Bilinear value noise on a periodic lattice of cells x cells, in [0, 1]."""
    lattice = [[rng.unit() for _ in range(cells)] for _ in range(cells)]
    field = []
    for y in range(size):
        row = []
        for x in range(size):
            fx, fy = x * cells / size, y * cells / size
            x0, y0 = int(fx), int(fy)
            tx, ty = fx - x0, fy - y0
            # smoothstep keeps the lattice from showing as creases
            tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
            a = lattice[y0 % cells][x0 % cells]
            b = lattice[y0 % cells][(x0 + 1) % cells]
            c = lattice[(y0 + 1) % cells][x0 % cells]
            d = lattice[(y0 + 1) % cells][(x0 + 1) % cells]
            row.append((a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty)
        field.append(row)
    return field


def layered_noise(size, rng):
    coarse = value_noise(size, 4, rng)
    fine = value_noise(size, 16, rng)
    return [[0.65 * coarse[y][x] + 0.35 * fine[y][x] for x in range(size)] for y in range(size)]


def albedo(field):
    texels = bytearray()
    for y, row in enumerate(field):
        for x, v in enumerate(row):
            seam = 0.9 if x in (0, SIZE - 1) or y in (0, SIZE - 1) else 1.0
            grey = (0.72 + 0.2 * v) * seam
            texels += bytes((unorm(grey), unorm(grey), unorm(grey * 0.98), 255))
    return texels


def normals(field, strength=2.0):
    texels = bytearray()
    for y in range(SIZE):
        for x in range(SIZE):
            dx = field[y][(x + 1) % SIZE] - field[y][(x - 1) % SIZE]
            dy = field[(y + 1) % SIZE][x] - field[(y - 1) % SIZE][x]
            nx, ny, nz = -dx * strength, -dy * strength, 1.0
            length = math.sqrt(nx * nx + ny * ny + nz * nz)
            texels += bytes((signed_to_unorm(nx / length), signed_to_unorm(ny / length), signed_to_unorm(nz / length), 255))
    return texels


def parameters(field):
    texels = bytearray()
    for row in field:
        for v in row:
            texels += bytes((unorm(0.6 + 0.3 * v), 0, 0, 255))
    return texels


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    field = layered_noise(SIZE, Random(0x0A7E11A5))
    files = {
        "world_albedo.dds": dds(SIZE, SIZE, 1, albedo(field)),
        "world_normal.dds": dds(SIZE, SIZE, 1, normals(field)),
        "world_parameters.dds": dds(SIZE, SIZE, 1, parameters(field)),
    }
    for name, data in files.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
