#!/usr/bin/env python3
"""Writes the renderer's built-in fallback textures as DDS files (DX10 header, RGBA8).

renderer_default.dds: an 8 x 8 magenta and grey checker board with its full mip chain, so that
a missing texture is obvious on screen. Usage: make_default_textures.py <output directory>
"""
import struct
import sys
from pathlib import Path

DXGI_R8G8B8A8_UNORM = 28


def dds(width, height, levels):
    header = struct.pack(
        "<7I44x8I5I",
        124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000, height, width, 0, 0, len(levels),
        32, 0x4, 0x30315844, 0, 0, 0, 0, 0,  # pixel format: FourCC "DX10"
        0x1000 | (0x400008 if len(levels) > 1 else 0), 0, 0, 0, 0)
    dx10 = struct.pack("<5I", DXGI_R8G8B8A8_UNORM, 3, 0, 1, 0)
    return b"DDS " + header + dx10 + b"".join(levels)


def checker(size, cell, first, second):
    texels = bytearray()
    for y in range(size):
        for x in range(size):
            texels += bytes(first if ((x // cell) + (y // cell)) % 2 == 0 else second)
    return bytes(texels)


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    out.mkdir(parents=True, exist_ok=True)
    magenta, grey = (255, 0, 255, 255), (64, 64, 64, 255)
    mean = tuple((a + b) // 2 for a, b in zip(magenta, grey))
    levels = [checker(8, 2, magenta, grey), checker(4, 1, magenta, grey), checker(2, 1, mean, mean), checker(1, 1, mean, mean)]
    (out / "renderer_default.dds").write_bytes(dds(8, 8, levels))


if __name__ == "__main__":
    main()
