#!/usr/bin/env python3
"""Writes the UI's small image sets: one RGBA8 DDS atlas per set and its set file.

Each image is a 32 x 32 cell of its set's atlas, drawn here from its name so that the files are
reproducible: tier backgrounds as frames in the tier's colour, element and attribute icons as
discs and diamonds in their element's colour, pad buttons as rings, keys as rounded squares,
sort icons as bars, item icons as copies of
the demo's icon textures, the player messages' words as plates with their own row of strokes,
the character editor's head presets as portraits of each preset's head (its skin, hair and eye
tints from the head recipes, its hair and beard).
  data/assets/textures/ui/<set>.dds
  data/media-next/ui/imagesets/<set>.json   {"name", "texture", "images": {name: [x, y, w, h]}}
With image names after the data directory, only those images are drawn again, into the shipped
atlases at the places their set files give, and nothing else changes.
Usage: make_ui_image_sets.py <data directory> [image name ...]
"""
import json
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_builtin_textures import dds  # noqa: E402

CELL = 32
COLUMNS = 16

# The colours of the ten tiers of a playthrough (tier 0 is the grey of no tier).
TIER_COLOURS = [(0.27, 0.28, 0.32), (0.53, 0.53, 0.57), (0.54, 0.46, 0.30), (0.18, 0.35, 0.20), (0.25, 0.65, 0.35),
                (0.09, 0.32, 0.69), (0.18, 0.73, 0.91), (1.0, 0.55, 0.23), (0.79, 0.22, 0.31), (0.45, 0.26, 0.65),
                (0.90, 0.74, 0.25)]
ELEMENTS = {"fire": (0.95, 0.45, 0.15), "electro": (0.35, 0.65, 1.0), "poison": (0.45, 0.85, 0.25),
            "nano": (0.75, 0.4, 0.95)}
SORT_MODES = ["name", "newest", "tier", "set_name", "damage", "weapon_type", "energy_gain", "armor", "stability",
              "quest_type", "quest_state", "sell_value", "drone_consumption", "power_consumption", "fav"]
CHARACTER = ["techscrap", "impact", "attspeed", "energygain", "ammo", "armor", "dmg", "dmg_armored", "dmg_unarmored",
             "drone_consumption", "energy", "energy_decay", "exo", "health", "health_80", "move_speed", "setboni_full",
             "setboni_half", "stability", "stamina", "stamina_consume", "stamina_dodge", "stamina_run"]
MATERIAL_WORDS = ["weapon_", "head_", "chest_", "arms_", "legs_", "implant_"]
PAD_BUTTONS = ["a", "b", "x", "y", "lb", "rb", "lt", "rt", "start", "back"]
KEYS = ["space", "enter", "escape", "tab", "q", "e", "r", "f", "1", "2", "3", "4", "x"]


def shade(colour, factor):
    return tuple(min(1.0, c * factor) for c in colour)


def frame(colour):
    """A tier background: a darker fill inside a frame of the colour."""
    def texel(x, y):
        edge = min(x, y, CELL - 1 - x, CELL - 1 - y)
        if edge < 2:
            return colour + (1.0,)
        glow = 0.35 + 0.25 * (1.0 - y / CELL)
        return shade(colour, glow) + (1.0,)
    return texel


def disc(colour, ring=False):
    def texel(x, y):
        d = math.hypot(x + 0.5 - CELL / 2, y + 0.5 - CELL / 2)
        if d > 13.5 or (ring and d < 9.5):
            return (0.0, 0.0, 0.0, 0.0)
        return shade(colour, 1.0 - d / 40.0) + (1.0,)
    return texel


def diamond(colour):
    def texel(x, y):
        d = abs(x + 0.5 - CELL / 2) + abs(y + 0.5 - CELL / 2)
        return (shade(colour, 1.1 - d / 30.0) + (1.0,)) if d <= 14 else (0.0, 0.0, 0.0, 0.0)
    return texel


def rounded(colour):
    def texel(x, y):
        cx = max(abs(x + 0.5 - CELL / 2) - 9, 0.0)
        cy = max(abs(y + 0.5 - CELL / 2) - 9, 0.0)
        d = math.hypot(cx, cy)
        if d > 5:
            return (0.0, 0.0, 0.0, 0.0)
        return (shade(colour, 0.6) if d > 3.5 else colour) + (1.0,)
    return texel


def bars(colour, count):
    def texel(x, y):
        slot = x * count // CELL
        height = 8 + (slot * 17) % 20
        inside = (x * count) % CELL > 3 and CELL - y <= height + 4 and y > 2
        return (colour + (1.0,)) if inside else (0.0, 0.0, 0.0, 0.0)
    return texel


def arrow(colour, up):
    def texel(x, y):
        yy = y if up else CELL - 1 - y
        half = yy * 0.5 if yy < 16 else 4
        inside = abs(x + 0.5 - CELL / 2) <= half and 4 <= yy <= 28
        return (colour + (1.0,)) if inside else (0.0, 0.0, 0.0, 0.0)
    return texel


def chevron(colour, left):
    """A selector arrow pointing left or right."""
    def texel(x, y):
        xx = CELL - 1 - x if left else x
        inside = 8 <= xx <= 24 and abs(y + 0.5 - CELL / 2) <= (24 - xx) * 0.75
        return (colour + (1.0,)) if inside else (0.0, 0.0, 0.0, 0.0)
    return texel


def gradient(colour):
    """A bar that fades out toward its right end (the highlight behind a menu row)."""
    def texel(x, y):
        return colour + (1.0 - x / CELL,)
    return texel


def picture(colour):
    """A save slot's picture of its level: a horizon over the ground in the level's colour."""
    def texel(x, y):
        if y < CELL // 2:
            return shade(colour, 0.5 + 0.5 * y / CELL) + (1.0,)
        return shade(colour, 0.35) + (1.0,)
    return texel


def colour_of(name):
    h = 2166136261
    for ch in name.encode():
        h = ((h ^ ch) * 16777619) & 0xFFFFFFFF
    return (0.45 + (h & 0xFF) / 512.0, 0.45 + ((h >> 8) & 0xFF) / 512.0, 0.45 + ((h >> 16) & 0xFF) / 512.0)


def next_images(data):
    images = {}
    for tier in range(11):
        images["tier%d_background" % tier] = frame(TIER_COLOURS[tier])
        if tier:
            images["tier%d_background_32" % tier] = frame(TIER_COLOURS[tier])
    for element, colour in ELEMENTS.items():
        images["icon_element_damage_" + element] = diamond(colour)
        images["icon_element_defense_" + element] = disc(colour)
    for word in CHARACTER:
        images["icon_char_" + word] = disc(colour_of(word))
    for word in ("charge_max", "charge_pre"):
        images["icon_implant_" + word] = diamond(colour_of(word))
    for mode in SORT_MODES:
        colour = colour_of(mode)
        images["sort_" + mode] = bars(colour, 3)
        images["sort_%s_medbay" % mode] = bars(shade(colour, 0.8), 3)
        images["sort_%s_infield" % mode] = bars(shade(colour, 1.2), 3)
    # The item grid's filter prompts for keyboard and mouse, whose names are known by hash only.
    for name in ("0x24B8A46C", "0x24B8A472"):
        images[name] = rounded((0.85, 0.85, 0.85))
    # The paperdoll's empty-slot icons (drone, head, body, arm, leg) and its set-bonus-off mark,
    # named by hash alone.
    for name in ("0xEAA3737C", "0xF701CD1C", "0xD08B5345", "0x94C21C00", "0x9A1FC352"):
        images[name] = disc(colour_of(name), ring=True)
    images["0x5BB70A37"] = disc((0.45, 0.45, 0.45))
    # The navigation buttons' marks, known by hash alone: new items (a gold disc) and something to
    # construct or upgrade (a green diamond).
    images["0xC4E506BE"] = disc((0.9, 0.7, 0.2))
    images["0x6D371552"] = diamond((0.33, 0.69, 0.43))
    images["diff_arrow_up"] = arrow((0.33, 0.69, 0.43), True)
    images["diff_arrow_down"] = arrow((0.78, 0.22, 0.22), False)
    for name in ("white", "drone_background", "blueprint_background", "consumables_background",
                 "consumables_background_32", "component_background"):
        images[name] = frame((0.85, 0.85, 0.85) if name == "white" else colour_of(name))
    # The main menu: the option selectors' arrows, plain and hovered, the option rows' highlight,
    # and the save slots' pictures: the default and the corrupted save's (known by hash alone) and
    # one per level, by level name.
    images["SliderTrackLeft"] = chevron((0.78, 0.82, 0.86), True)
    images["SliderTrackRight"] = chevron((0.78, 0.82, 0.86), False)
    images["SliderTrackLeftHover"] = chevron((0.54, 0.81, 0.88), True)
    images["SliderTrackRightHover"] = chevron((0.54, 0.81, 0.88), False)
    images["menu_row_highlight"] = gradient((0.85, 0.85, 0.85))
    images["0x8C5696E6"] = picture((0.45, 0.5, 0.6))
    images["0x39305462"] = picture((0.7, 0.2, 0.2))
    for level in ("empty_arena", "ui_demo", "gameplay_rules", "intro_plane", "detention_center", "core", "city_center",
                  "city_center_world2", "city_center_prophet"):
        images[level] = picture(colour_of(level))
    images.update(character_editor_images(data))
    return images


def hash_range(first, last):
    return ["0x%08X" % value for value in range(first, last + 1)]


# The character editor's option pictures, named by hash alone: per page the female list, then the
# male one (head presets, hair, beard, cheeks, chin, eyes, eyebrows, nose, mouth, ears, outfit).
EDITOR_OPTION_IMAGES = (
    ["0x735CDC7A", "0xB7493B7B", "0xFB359A7C", "0x3F21F97D", "0x830E587E", "0xC6FAB77F"] +
    ["0xFA82EE7B", "0x3E6F4D7C", "0x825BAC7D", "0xC6480B7E", "0x0A346A7F", "0x4E20C980"] +
    hash_range(0x73A86FFC, 0x73A87005) + ["0x73A9703B", "0x73A9703C"] +
    hash_range(0xA22FAFBB, 0xA22FAFC4) + ["0xA230AFFA", "0xA230AFFB"] +
    hash_range(0x8CCD427B, 0x8CCD4282) +
    hash_range(0xD645E8E9, 0xD645E8F0) + hash_range(0xE3A993EA, 0xE3A993F1) +
    hash_range(0x9200466C, 0x92004673) + hash_range(0x94D142ED, 0x94D142F4) +
    hash_range(0xE633D454, 0xE633D45B) + hash_range(0x0BB744D5, 0x0BB744DC) +
    hash_range(0xD4CF19AC, 0xD4CF19B3) + hash_range(0x0125B62D, 0x0125B634) +
    hash_range(0x7D85BB83, 0x7D85BB8A) + hash_range(0x5A239384, 0x5A23938B) +
    hash_range(0x19E9A9DB, 0x19E9A9E2) + hash_range(0xE35F2DDC, 0xE35F2DE3) +
    hash_range(0xE16081F9, 0xE1608200) + hash_range(0x23E3B4FA, 0x23E3B501) +
    hash_range(0xFCF273BA, 0xFCF273BF))

# The colour grids' swatches in the tints they choose (8-bit values): skin, hair, eyes.
EDITOR_SKIN_SWATCHES = dict(zip(hash_range(0x9B7E66F8, 0x9B7E66FF), [
    (255, 255, 255), (239, 223, 213), (224, 218, 199), (197, 184, 167), (192, 179, 179), (183, 160, 143),
    (157, 144, 127), (124, 113, 101)]))
EDITOR_HAIR_SWATCHES = dict(zip(hash_range(0x238165B3, 0x238165BC) + hash_range(0x238265F2, 0x238265F7), [
    (222, 252, 255), (244, 220, 175), (96, 85, 57), (170, 141, 96), (255, 169, 102), (255, 157, 81), (255, 146, 38),
    (176, 64, 56), (117, 109, 104), (80, 76, 69), (0, 3, 81), (163, 169, 182), (255, 102, 0), (0, 159, 105),
    (159, 0, 106), (16, 135, 255)]))
EDITOR_EYE_SWATCHES = dict(zip(hash_range(0xFE0EA0F0, 0xFE0EA0F9) + ["0xFE0FA12F", "0xFE0FA130"], [
    (255, 255, 255), (171, 171, 171), (168, 196, 227), (92, 144, 200), (158, 184, 255), (181, 174, 255),
    (173, 209, 179), (144, 184, 104), (201, 211, 146), (252, 173, 128), (137, 93, 70), (172, 144, 55)]))


def swatch(rgb):
    colour = tuple(v / 255.0 for v in rgb)

    def texel(x, y):
        edge = min(x, y, CELL - 1 - x, CELL - 1 - y)
        return (shade(colour, 0.6) if edge < 2 else colour) + (1.0,)
    return texel


# The head presets' pictures, in the order of the option lists (female, then male): each preset's
# head recipe and whether its hair and beard are worn.
EDITOR_PRESET_HEADS = (
    [("0x%08X" % recipe, True, False, True) for recipe in
     (0xF1CFA223, 0xF1CFA225, 0xF1CFA224, 0xF1CFA226, 0xF1CFA228, 0xF1CFA227)] +
    [("0x%08X" % recipe, hair, beard, False) for recipe, hair, beard in
     ((0x8B0314E2, True, True), (0x8B0314E4, False, False), (0x8B0314E3, True, False), (0x8B0314E5, True, True),
      (0x8B0314E7, True, False), (0x8B0314E6, True, False))])


def portrait(recipe, hair, beard, long_hair):
    """A head preset's picture: its head on a dark backdrop, the face in the recipe's skin tint,
    the eyes in its eye tint, its hair (long for the female presets) and beard in its hair tint."""
    skin = tuple(recipe.get("skinTint", (1.0, 1.0, 1.0))[:3])
    hair_tint = tuple(recipe.get("hairTint", (1.0, 1.0, 1.0))[:3])
    eyes = tuple(recipe.get("eyeTint", (1.0, 1.0, 1.0))[:3])

    def texel(x, y):
        cx, cy = x + 0.5 - 16.0, y + 0.5 - 15.0
        face = (cx / 8.0) ** 2 + (cy / 10.0) ** 2 <= 1.0
        crown = (cx / 9.5) ** 2 + ((cy + 1.0) / 11.5) ** 2 <= 1.0
        if hair and crown and not face and (cy < -2.0 or long_hair):
            return hair_tint + (1.0,)
        if hair and long_hair and 7.0 <= abs(cx) <= 10.5 and -2.0 <= cy <= 12.0:
            return hair_tint + (1.0,)
        if face:
            if hair and cy < -6.5:
                return hair_tint + (1.0,)
            if abs(cy + 1.0) <= 1.0 and 2.0 <= abs(cx) <= 4.5:
                return eyes + (1.0,)
            if beard and cy > 3.0:
                return shade(hair_tint, 0.85) + (1.0,)
            if abs(cy - 5.0) <= 0.5 and abs(cx) <= 2.5:
                return shade(skin, 0.55) + (1.0,)
            return skin + (1.0,)
        if y >= 26 and abs(cx) <= 12.0 - (31 - y) * 0.8:
            return (0.22, 0.24, 0.28, 1.0)
        return shade((0.16, 0.18, 0.22), 1.0 - 0.25 * y / CELL) + (1.0,)
    return texel


def character_editor_images(data):
    images = {name: disc(colour_of(name)) for name in EDITOR_OPTION_IMAGES}
    recipes = {entry["name"].upper().replace("0X", "0x"): entry for entry in
               json.loads((data / "bin/MorphConfigurationManager.bin").read_text())["configurations"]}
    for name, (recipe, hair, beard, long_hair) in zip(EDITOR_OPTION_IMAGES, EDITOR_PRESET_HEADS):
        images[name] = portrait(recipes[recipe], hair, beard, long_hair)
    for table in (EDITOR_SKIN_SWATCHES, EDITOR_HAIR_SWATCHES, EDITOR_EYE_SWATCHES):
        for name, rgb in table.items():
            images[name] = swatch(rgb)
    images["icon_gender_male"] = diamond((0.45, 0.65, 0.95))
    images["icon_gender_female"] = disc((0.95, 0.5, 0.65))
    # The highlights the editor's widgets give their particle effects.
    for name in ("icon_random_highlight", "icon_gender_highlight", "icon_nav_highlight", "icon_face_highlight"):
        images[name] = frame((0.95, 0.62, 0.2))
    return images


def texture_copy(path):
    """An RGBA8 DDS texture (DX10 header) of the data, scaled to the cell by nearest texels."""
    raw = path.read_bytes()
    height, width = int.from_bytes(raw[12:16], "little"), int.from_bytes(raw[16:20], "little")
    texels = raw[148:148 + width * height * 4]

    def texel(x, y):
        at = ((y * height // CELL) * width + x * width // CELL) * 4
        return tuple(v / 255.0 for v in texels[at:at + 4])
    return texel


def item_images(data):
    images = {}
    # The demo's item icons are texture files; the set holds them under the same names, so the
    # menus that look an icon up in the set show the same picture.
    types = json.loads((data / "bin/ItemTypeManager.bin").read_text())
    for entry in types["itemTypes"]:
        for key in ("icon", "iconSmall"):
            icon = entry.get(key)
            if icon and icon.endswith(".dds") and (data / icon).is_file():
                images[icon] = texture_copy(data / icon)
    for i, word in enumerate(MATERIAL_WORDS):
        for grade in range(1, 6):
            colour = shade(TIER_COLOURS[grade * 2], 1.1)
            images["component_%s%02d" % (word, grade)] = diamond(colour)
            images["component_%s%02d_32" % (word, grade)] = diamond(colour)
    # The fallback icon is named by its hash alone.
    images["0x7DA830D6"] = rounded((0.5, 0.5, 0.5))
    # The hint panel's fallback icon, named by hash alone.
    images["0x464C8F7C"] = rounded((0.5, 0.5, 0.5))
    return images


def menu_widget_images():
    # The option rows' slider arrows (plain and hovered) and the highlight of a selected row.
    images = {"SliderTrackLeft": diamond((0.75, 0.75, 0.78)), "SliderTrackRight": diamond((0.75, 0.75, 0.78)),
              "SliderTrackLeftHover": diamond((0.54, 0.81, 0.88)), "SliderTrackRightHover": diamond((0.54, 0.81, 0.88)),
              "game_menu_row_highlight": rounded((0.25, 0.35, 0.45)),
              "game_menu_row_highlight_border": frame((0.54, 0.81, 0.88))}
    return images


# The weapon category icons the HUD names by hash alone: no category first, then categories 0 to 4.
WEAPON_CATEGORY_ICONS = ["0x2F1BA199", "0x1FACA41E", "0x772EF524", "0xC31E08D8", "0x4AE05908", "0xD87F36E6"]


def hud_images():
    images = {"techscrap_64": diamond((0.9, 0.74, 0.25)), "health_64": disc((0.8, 0.2, 0.25)),
              "energy_64": disc((0.35, 0.65, 1.0)), "stamina_64": disc((0.3, 0.85, 0.4))}
    images[WEAPON_CATEGORY_ICONS[0]] = disc((0.6, 0.6, 0.6), ring=True)
    for icon in WEAPON_CATEGORY_ICONS[1:]:
        images[icon] = diamond(colour_of(icon))
    # The left border of a highlighted menu row, by the name the option and binding rows ask for.
    images["game_menu_row_highlight_border"] = frame((0.54, 0.81, 0.88))
    # The drone slots' icons, the modules' HUD icon names: told apart by shape and colour.
    images["drone_module_shot"] = diamond((0.95, 0.6, 0.2))
    images["drone_module_strike"] = chevron((0.95, 0.35, 0.3), False)
    images["drone_module_beam"] = bars((0.4, 0.75, 1.0), 3)
    images["drone_module_hover"] = disc((0.6, 0.9, 0.6), ring=True)
    images["drone_emp_grenade"] = disc((0.45, 0.55, 1.0))
    return images


def button_images():
    images = {}
    for button in PAD_BUTTONS:
        images["btn_%s_64" % button] = disc(colour_of(button), ring=button in ("lt", "rt", "lb", "rb"))
    images["thumb_r_ud_64"] = disc((0.7, 0.7, 0.7), ring=True)
    images["thumb_l_64"] = disc((0.7, 0.7, 0.7), ring=True)
    # The stepper hint of the character editor's prompt line.
    images["dpad_left_right_64"] = rounded((0.7, 0.7, 0.7))
    return images


def key_images():
    images = {"key_" + key: rounded((0.85, 0.85, 0.85)) for key in KEYS}
    # The gear page's set-switch prompt for keyboard and mouse, named by hash alone.
    images["0x03E106F4"] = rounded((0.85, 0.85, 0.85))
    return images


# The inputs of the binding sets whose images a prompt shows, by set: input name -> image.
PAD_INPUTS = {"pad_" + button: "btn_%s_64" % button for button in PAD_BUTTONS}
PAD_INPUTS.update({"pad_lshoulder": "btn_lb_64", "pad_rshoulder": "btn_rb_64", "pad_select": "btn_back_64",
                   "pad_ls": "thumb_l_64", "pad_l3": "thumb_l_64", "pad_lthumb": "thumb_l_64",
                   "pad_rs": "thumb_r_ud_64", "pad_r3": "thumb_r_ud_64", "pad_rthumb": "thumb_r_ud_64",
                   "pad_rstick": "thumb_r_ud_64", "pad_right_stick": "thumb_r_ud_64"})
KEY_INPUTS = {"key_" + key: "key_" + key for key in KEYS}
KEY_INPUTS["key_return"] = "key_enter"
INPUTS = {"gui_buttons": PAD_INPUTS, "gui_keyboard": KEY_INPUTS}

# The player messages' words, named by their images' hashes: runs of consecutive hashes, each
# given by its first hash and its length (the vocabulary's table in the game module holds the
# same runs).
MESSAGE_WORD_RUNS = [(0xB6D559ED, 9), (0x063A65AE, 9), (0xD2B261A1, 9), (0x7B13B4A4, 9), (0xDBA4FCA2, 9),
                     (0xD1BD14EE, 9), (0x1D1EF888, 9), (0xB6D65A2B, 4), (0x063B65EC, 6), (0xD2B361DF, 5),
                     (0x7B14B4E2, 2), (0xD1BE152C, 1), (0x1D1FF8C6, 1), (0x2E555838, 9), (0x2E565876, 1),
                     (0xF33420A9, 2), (0x7AECDA9A, 5)]


def word_mark(number):
    """A message word: a pale plate with its own row of strokes (the word's number in bits), so
    that every word reads apart from the others."""
    def texel(x, y):
        if y < 6 or y > 25 or x < 1 or x > 30:
            return (0.0, 0.0, 0.0, 0.0)
        if 11 <= y <= 20 and 3 <= x <= 28:
            bit = (x - 3) // 4
            if bit < 7 and (number >> (6 - bit)) & 1 and (x - 3) % 4 != 3:
                return (0.12, 0.12, 0.14, 1.0)
        return (0.92, 0.9, 0.84, 1.0)
    return texel


def sparkle():
    """The glint over a word, or a category, with words the player has not seen yet: a gold
    four-pointed star with a dark rim in the plate's upper right corner, clear elsewhere, so the
    word under it still reads."""
    cx, cy, reach = 23.5, 8.5, 8.0

    def texel(x, y):
        dx, dy = abs(x + 0.5 - cx), abs(y + 0.5 - cy)
        star = math.sqrt(dx) + math.sqrt(dy)
        if star <= math.sqrt(reach) - 0.6:
            return (1.0, 0.78, 0.2, 1.0)
        if star <= math.sqrt(reach) + 0.3:
            return (0.35, 0.2, 0.02, 1.0)
        return (0.0, 0.0, 0.0, 0.0)
    return texel


def message_word_images():
    images = {}
    number = 1
    for first, length in MESSAGE_WORD_RUNS:
        for i in range(length):
            images["0x%08X" % ((first + i) & 0xFFFFFFFF)] = word_mark(number)
            number += 1
    # Named so that it sorts after every word: the words keep their places in the atlas.
    images["message_word_new"] = sparkle()
    return images


def online_images():
    # The avenged player's notice shows its icon from a set of its own, both named by hash alone.
    return {"0xB3AFEDC2": chevron((0.85, 0.3, 0.3), False)}


# The sets whose names are hashes alone, by file: their files take a readable name.
SET_NAMES = {"vt_ui_online": "0x77FCF4C4"}


SETS = {"vt_ui_next": next_images, "vt_ui_items": item_images, "vt_ui_hud": hud_images, "gui_buttons": button_images,
        "gui_keyboard": key_images, "game_menu_widgets": menu_widget_images, "vt_ui_message_words": message_word_images,
        "vt_ui_online": online_images}


def write_set(data, name, images):
    names = sorted(images)
    rows = (len(names) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL, rows * CELL
    texels = bytearray(width * height * 4)
    rects = {}
    for index, image in enumerate(names):
        ox, oy = (index % COLUMNS) * CELL, (index // COLUMNS) * CELL
        draw = images[image]
        for y in range(CELL):
            for x in range(CELL):
                r, g, b, a = draw(x, y)
                at = ((oy + y) * width + ox + x) * 4
                texels[at:at + 4] = bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in (r, g, b, a))
        rects[image] = [ox, oy, CELL, CELL]
    texture = "assets/textures/ui/%s.dds" % name
    (data / "assets/textures/ui").mkdir(parents=True, exist_ok=True)
    (data / texture).write_bytes(dds(width, height, 1, texels))
    (data / "media-next/ui/imagesets").mkdir(parents=True, exist_ok=True)
    description = {"name": SET_NAMES.get(name, name), "texture": texture, "images": rects}
    if name in INPUTS:
        description["inputs"] = dict(sorted(INPUTS[name].items()))
    (data / "media-next/ui/imagesets" / (name + ".json")).write_text(json.dumps(description, indent=1) + "\n")


def redraw_images(data, name, images, wanted):
    """Draws the wanted images of the set again into its shipped atlas, at their places."""
    description = json.loads((data / "media-next/ui/imagesets" / (name + ".json")).read_text())
    path = data / description["texture"]
    atlas = bytearray(path.read_bytes())
    width = struct.unpack_from("<I", atlas, 16)[0]
    header = 4 + 124 + 20
    for image in wanted:
        ox, oy, w, h = description["images"][image]
        draw = images[image]
        for y in range(h):
            for x in range(w):
                at = header + ((oy + y) * width + ox + x) * 4
                atlas[at:at + 4] = bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in draw(x, y))
    path.write_bytes(bytes(atlas))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    data = Path(sys.argv[1])
    wanted = set(sys.argv[2:])
    for name, images in SETS.items():
        drawn = images(data) if images in (item_images, next_images) else images()
        if not wanted:
            write_set(data, name, drawn)
        elif wanted & set(drawn):
            redraw_images(data, name, drawn, sorted(wanted & set(drawn)))


if __name__ == "__main__":
    main()
