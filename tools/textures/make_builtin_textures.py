#!/usr/bin/env python3
"""Writes the renderer's other built-in textures as small DDS files (DX10 header, 8-bit RGBA).

Every texel is computed here from a fixed seed, so the files are reproducible:
  renderer_default_normal.dds     4 x 4, the flat tangent-space normal (0, 0, 1)
  renderer_green.dds              4 x 4, opaque green
  renderer_default_specular.dds   4 x 4, mid grey
  white.dds, black.dds            4 x 4, opaque white and opaque black
  renderer_search.dds             64 x 1, the morphological anti-aliasing's search lookup
  renderer_area.dds               64 x 64, the morphological anti-aliasing's covered areas
  renderer_noise_filmgrain.dds    32 x 32 grey value noise
  renderer_noise_random.dds       32 x 32 white noise in all four channels
  renderer_noise_curl.dds         32 x 32 divergence-free 2D field of a periodic potential
  renderer_flow_twirl.dds         32 x 32 flow field turning around the centre
  renderer_noise_3d.dds           16 x 16 x 16 white noise, stored as sRGB (loaded as linear)
  renderer_noise_3d_worley.dds    16 x 16 x 16 tiling cellular (Worley) noise
Usage: make_builtin_textures.py <output directory>
"""
import math
import struct
import sys
from pathlib import Path

DXGI_R8G8B8A8_UNORM = 28
DXGI_R8G8B8A8_UNORM_SRGB = 29
DDS_DIMENSION_2D = 3
DDS_DIMENSION_3D = 4


def dds(width, height, depth, texels, dxgi=DXGI_R8G8B8A8_UNORM):
    assert len(texels) == width * height * depth * 4
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8  # caps, height, width, pixel format, pitch
    caps2 = 0
    if depth > 1:
        flags |= 0x800000  # depth
        caps2 = 0x200000  # volume
    header = struct.pack(
        "<7I44x8I5I",
        124, flags, height, width, width * 4, depth if depth > 1 else 0, 1,
        32, 0x4, 0x30315844, 0, 0, 0, 0, 0,  # pixel format: FourCC "DX10"
        0x1000 | (0x8 if depth > 1 else 0), caps2, 0, 0, 0)
    dimension = DDS_DIMENSION_3D if depth > 1 else DDS_DIMENSION_2D
    dx10 = struct.pack("<5I", dxgi, dimension, 0, 1, 0)
    return b"DDS " + header + dx10 + bytes(texels)


class Random:
    """A 32-bit xorshift generator: the same bytes on every machine and Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x

    def byte(self):
        return self.next() >> 24

    def unit(self):
        return self.next() / 4294967296.0


def flat(size, colour):
    return bytes(colour) * (size * size)


def unorm(value):
    return max(0, min(255, int(round(value * 255.0))))


def signed_to_unorm(value):
    return unorm(value * 0.5 + 0.5)


def film_grain(size, rng):
    texels = bytearray()
    for _ in range(size * size):
        v = rng.byte()
        texels += bytes((v, v, v, 255))
    return texels


def white_noise(count, rng):
    return bytearray(rng.byte() for _ in range(count * 4))


def curl_noise(size):
    # The rotated gradient of a periodic potential has no divergence and tiles with the texture.
    texels = bytearray()
    k = 2.0 * math.pi / size
    for y in range(size):
        for x in range(size):
            # potential p = sin(k x) sin(2 k y) + 0.5 cos(2 k x) sin(k y); curl = (dp/dy, -dp/dx)
            dpdx = k * math.cos(k * x) * math.sin(2 * k * y) - k * math.sin(2 * k * x) * math.sin(k * y)
            dpdy = 2 * k * math.sin(k * x) * math.cos(2 * k * y) + 0.5 * k * math.cos(2 * k * x) * math.cos(k * y)
            scale = 1.0 / (2.5 * k)
            texels += bytes((signed_to_unorm(dpdy * scale), signed_to_unorm(-dpdx * scale), 128, 255))
    return texels


def twirl(size):
    texels = bytearray()
    centre = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            dx, dy = (x - centre) / centre, (y - centre) / centre
            radius = math.hypot(dx, dy)
            strength = max(0.0, 1.0 - radius)
            # Tangential direction, counter-clockwise, fading to nothing at the rim.
            fx, fy = (-dy / radius, dx / radius) if radius > 0.0 else (0.0, 0.0)
            texels += bytes((signed_to_unorm(fx * strength), signed_to_unorm(fy * strength), unorm(strength), 255))
    return texels


def worley(size, cells, rng):
    cell = size / cells
    points = {}
    for cz in range(cells):
        for cy in range(cells):
            for cx in range(cells):
                points[(cx, cy, cz)] = ((cx + rng.unit()) * cell, (cy + rng.unit()) * cell, (cz + rng.unit()) * cell)
    texels = bytearray()
    max_distance = cell * math.sqrt(3.0)
    for z in range(size):
        for y in range(size):
            for x in range(size):
                p = (x + 0.5, y + 0.5, z + 0.5)
                home = (int(p[0] // cell), int(p[1] // cell), int(p[2] // cell))
                nearest = max_distance
                for oz in (-1, 0, 1):
                    for oy in (-1, 0, 1):
                        for ox in (-1, 0, 1):
                            c = (home[0] + ox, home[1] + oy, home[2] + oz)
                            wrapped = tuple(v % cells for v in c)
                            shift = tuple((c[i] - wrapped[i]) * cell for i in range(3))
                            q = points[wrapped]
                            d = math.dist(p, (q[0] + shift[0], q[1] + shift[1], q[2] + shift[2]))
                            nearest = min(nearest, d)
                v = unorm(1.0 - nearest / max_distance)
                texels += bytes((v, v, v, 255))
    return texels


# The morphological anti-aliasing's lookup images, read by screenspace/smaa_weight.frag.glsl.
SEARCH_SIZE = 64
AREA_BLOCK = 16  # distances 0 to 15 pixels from the pixel to each end of its edge line
AREA_SUBSTEPS = 256


def search_lookup():
    """The search steps two pixels per bilinear fetch a quarter texel from the nearer pixel, which
    reads 3/4 of the nearer edge plus 1/4 of the farther one. Texel t stands for the fetched value
    t / 63 and holds how many pixels of the pair, counted from the nearer one, carry the edge
    (halved: 0, 1/2 or 1)."""
    texels = bytearray()
    for t in range(SEARCH_SIZE):
        value = t / (SEARCH_SIZE - 1)
        carried = 2 if value >= 0.875 else (1 if value >= 0.5 else 0)
        texels += bytes((unorm(carried / 2.0), 0, 0, 255))
    return texels


def crossing_height(crossing):
    """Where the silhouette meets the end of an edge line: a crossing edge on the pixel's own side
    (1) bends it half a pixel into that side, one on the neighbour's side (2) half a pixel into the
    neighbour's; none (0) or both (3) leave it on the edge."""
    return {1: -0.5, 2: 0.5}.get(crossing, 0.0)


def silhouette_height(x, length, near, far):
    """The revectorised silhouette over an edge line of `length` pixels: from each bent end a
    straight line to the middle (both ends bent: L-shaped halves, which make the Z and U shapes),
    or from the one bent end across the whole line (the L shape)."""
    if near != 0.0 and far != 0.0:
        half = length / 2.0
        return near * (1.0 - x / half) if x < half else far * (x - half) / half
    if near != 0.0:
        return near * (1.0 - x / length)
    if far != 0.0:
        return far * x / length
    return 0.0


def covered_areas(near_distance, far_distance, near, far):
    """The areas between the silhouette and the edge over the pixel `near_distance` pixels from the
    line's near end: above the edge (on the neighbour's side) and below it (on the pixel's side)."""
    length = near_distance + far_distance + 1
    above = below = 0.0
    for i in range(AREA_SUBSTEPS):
        h = silhouette_height(near_distance + (i + 0.5) / AREA_SUBSTEPS, length, near, far)
        above += max(h, 0.0)
        below += max(-h, 0.0)
    return above / AREA_SUBSTEPS, below / AREA_SUBSTEPS


def area_lookup():
    """4 x 4 blocks by the crossings at the near end (x) and the far end (y), each 16 x 16 texels
    by the distances to the near end (x) and the far end (y); red the area on the neighbour's
    side, green the area on the pixel's own."""
    size = 4 * AREA_BLOCK
    texels = bytearray(size * size * 4)
    for near_crossing in range(4):
        for far_crossing in range(4):
            near, far = crossing_height(near_crossing), crossing_height(far_crossing)
            for near_distance in range(AREA_BLOCK):
                for far_distance in range(AREA_BLOCK):
                    above, below = covered_areas(near_distance, far_distance, near, far)
                    x = near_crossing * AREA_BLOCK + near_distance
                    y = far_crossing * AREA_BLOCK + far_distance
                    offset = (y * size + x) * 4
                    texels[offset:offset + 4] = bytes((unorm(above), unorm(below), 0, 255))
    return texels


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    rng = Random(0x5EED1234)
    files = {
        "renderer_default_normal.dds": dds(4, 4, 1, flat(4, (128, 128, 255, 255))),
        "renderer_green.dds": dds(4, 4, 1, flat(4, (0, 255, 0, 255))),
        "renderer_default_specular.dds": dds(4, 4, 1, flat(4, (128, 128, 128, 255))),
        "white.dds": dds(4, 4, 1, flat(4, (255, 255, 255, 255))),
        "black.dds": dds(4, 4, 1, flat(4, (0, 0, 0, 255))),
        "renderer_search.dds": dds(SEARCH_SIZE, 1, 1, search_lookup()),
        "renderer_area.dds": dds(4 * AREA_BLOCK, 4 * AREA_BLOCK, 1, area_lookup()),
        "renderer_noise_filmgrain.dds": dds(32, 32, 1, film_grain(32, rng)),
        "renderer_noise_random.dds": dds(32, 32, 1, white_noise(32 * 32, rng)),
        "renderer_noise_curl.dds": dds(32, 32, 1, curl_noise(32)),
        "renderer_flow_twirl.dds": dds(32, 32, 1, twirl(32)),
        "renderer_noise_3d.dds": dds(16, 16, 16, white_noise(16 * 16 * 16, rng), DXGI_R8G8B8A8_UNORM_SRGB),
        "renderer_noise_3d_worley.dds": dds(16, 16, 16, worley(16, 4, rng)),
    }
    for name, data in files.items():
        (out / name).write_bytes(data)


if __name__ == "__main__":
    main()
