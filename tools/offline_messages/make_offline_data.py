#!/usr/bin/env python3
"""Writes data/bin/OfflineData.bin: the developers' offline player messages (tutorial and level
hints) in the offline message format, version 2, little-endian:

  u8 version (2), i32 count, then per message: 64-byte zero-padded identifier, the bools
  Tutorial, Default, PostChange, ProphetPath (one byte each), u32 level name hash, vec3
  position (3 x f32), quaternion (x, y, z, w as f32), three times (u8 word id, u8 colour id),
  bool vertical.

Run from the repository root: tools/offline_messages/make_offline_data.py [output]
"""
import struct
import sys

IDENTIFIER_SIZE = 64
VERSION = 2


def name32(text):
    """The engine's name hash (sdbm over the bytes of the text)."""
    value = 0
    for byte in text.encode("utf-8"):
        value = (byte + (value << 6) + (value << 16) - value) & 0xFFFFFFFF
    return value


# The messages lie in "gameplay_rules", which the game mode "GameplayRules" starts in the
# action-driven state (the demo level's screens keep the view their tests look at). The tutorial
# messages stand ahead of the player's start; the level hint is shown as another player's
# message while the game is offline.
MESSAGES = [
    # identifier, tutorial, (default, post change, prophet path), level, position, words, colours, vertical
    ("tutorial_rules_read_messages", True, (True, True, True), "gameplay_rules", (0.0, 120.0, 900.0), (2, 10, 0), (0, 3, 0), False),
    ("tutorial_rules_rate_messages", True, (True, True, True), "gameplay_rules", (-600.0, 120.0, 800.0), (19, 28, 0), (4, 0, 0), False),
    ("tutorial_rules_write_messages", True, (True, True, True), "gameplay_rules", (600.0, 120.0, 800.0), (11, 37, 0), (2, 0, 0), True),
    ("hint_rules_centre", False, (True, True, True), "gameplay_rules", (0.0, 120.0, -600.0), (11, 37, 46), (2, 0, 5), False),
]


def encode(messages):
    out = bytearray()
    out += struct.pack("<Bi", VERSION, len(messages))
    for identifier, tutorial, phases, level, position, words, colours, vertical in messages:
        raw = identifier.encode("ascii")
        if len(raw) >= IDENTIFIER_SIZE:
            raise ValueError("identifier too long: " + identifier)
        out += raw + bytes(IDENTIFIER_SIZE - len(raw))
        out += struct.pack("<????", tutorial, *phases)
        out += struct.pack("<I", name32(level))
        out += struct.pack("<3f", *position)
        out += struct.pack("<4f", 0.0, 0.0, 0.0, 1.0)
        for word, colour in zip(words, colours):
            out += struct.pack("<BB", word, colour)
        out += struct.pack("<?", vertical)
    return bytes(out)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "data/bin/OfflineData.bin"
    with open(path, "wb") as file:
        file.write(encode(MESSAGES))


if __name__ == "__main__":
    main()
