#!/usr/bin/env python3
"""Writes the character editor's two UI sheets in the sheet format (engine/README.md, "The UI").

  data/media-next/ui/sheet_character_editor_ui.json   navigation row, pages with their anchors,
                                                       the widgets, the button-prompt texts
  data/media-next/ui/sheet_character_editor_bg.json   the background with its two video plates

The screen is laid out in shares of the screen (centre-relative positions, y upward) so that the
editor reads at 320 x 180 as at 1920 x 1080: the row of page entries along the top, a column of
option grids on the left, the colour grid, stepper, gender buttons and description box on the
right, the character between them and the prompt line along the bottom. Every widget's shape
sits once at the sheet's top level; each page holds anchor shapes that say where the page wants
a widget (a page without an anchor for a widget does not show it).
Usage: make_character_editor_sheets.py <data directory>
"""
import json
import sys
from pathlib import Path

IMAGE_SET = "vt_ui_next"
FONT = 12.0

PANEL_DARK = [0.05, 0.06, 0.08, 0.82]
PANEL_CELL = [0.12, 0.14, 0.18, 1.0]
ACCENT = [0.95, 0.62, 0.2, 1.0]
HOVER = [1.0, 1.0, 1.0, 0.22]
TEXT = [0.9, 0.92, 0.95, 1.0]

# Anchor names of the widgets inside a page.
ANCHOR_DESCRIPTION = "0xCC60AC97"
ANCHOR_GENDER = "0x863CA56A"
ANCHOR_STEPPER = "0xFBD2FCCB"
ANCHOR_RANDOMIZE = "0xFBD2FCCC"
ANCHOR_COLOR_GRID = "0x9E2ECE02"
ANCHOR_MAIN_GRID = "0xB678D3E2"
ANCHOR_SECOND_GRID = "0x%08X" % 1357388405
ANCHOR_THIRD_GRID = "0x%08X" % 1357388406
ANCHOR_FACE_GRID = "0x%08X" % 2082746979

# Grid cells: the highlight shape and the shape whose panel is the cell's plate.
CELL_HIGHLIGHT = "0x43E2A692"
CELL_PLATE = "0x084EA1D7"

# The prompt line: the legend, the second prompt and the page prompt.
TEXT_LEGEND = "0x76584F16"
TEXT_SECOND_PROMPT = "0xEBD934D6"
TEXT_PAGE_PROMPT = "0x1DAA0A4F"

# The highlight particle effect a new highlight starts with (square-ish shapes).
EFFECT_DEFAULT = "0x95E4FD86"

LEFT_X = -0.31
RIGHT_X = 0.31


def shape(name, size=(1, 0, 1, 0), position=(0, 0, 0, 0), components=None, children=None, **extra):
    s = {"name": name, "size": list(size), "position": list(position)}
    s.update(extra)
    if components:
        s["components"] = components
    if children:
        s["children"] = children
    return s


def panel(colour):
    return {"type": "Panel", "color": list(colour)}


def image(name="white", colour=(1, 1, 1, 1)):
    return {"type": "Image", "imageSet": IMAGE_SET, "image": name, "color": list(colour)}


def text(content="", alignment=1, size=FONT, colour=TEXT):
    t = {"type": "Text", "fontSize": size, "alignment": alignment, "autoFit": 1, "color": list(colour)}
    if content:
        t["text"] = content
    return t


def highlight(name="_hover"):
    """A hidden plate over its parent that shows while the cursor is on the widget part (the
    highlight particle effect is given to it then)."""
    return shape(name, components=[panel(HOVER)], visible=False, internal=True)


def header(text_name, height, size=FONT):
    return shape("shape_header", (1, 0, height, 0), (0, 0, 0.5 - height / 2, 0), [panel(PANEL_DARK)],
                 [shape(text_name, (0.94, 0, 1, 0), components=[text(alignment=0, size=size)], internal=True)],
                 internal=True)


def grid_cell(column, column_width):
    """Cell "col_<c>" of a row: its plate, background, selection marker, picture and highlight.
    Hidden until a page fills it."""
    return shape("col_%d" % column, (column_width * 0.92, 0, 0.9, 0), (column_width * (column - 1.5), 0, 0, 0),
                 [panel([0, 0, 0, 0])], visible=False, children=[
                     shape(CELL_PLATE, components=[panel(PANEL_CELL)], internal=True),
                     shape("img_active", (1.08, 0, 1.08, 0), components=[panel(ACCENT)], visible=False,
                           internal=True),
                     shape("img_bg", (0.94, 0, 0.94, 0), components=[image("white", (0.2, 0.22, 0.26, 1))],
                           internal=True),
                     shape("img_fg", (0.84, 0, 0.84, 0), components=[image("white")], internal=True),
                     highlight(CELL_HIGHLIGHT),
                 ])


def preset_grid(name, height, rows_shown):
    """A grid of five rows of nine cells; rows_shown rows fit its height, four columns its width
    (the page fill moves the grid shape for fewer columns and hides the cells it does not use).
    The fill puts the grid shape back in the middle of the widget, so the header takes the strip
    the centred grid leaves free above it, half the grid's share of the screen."""
    header_share = 0.1 / height
    row_height = 1.0 / rows_shown
    rows = []
    for r in range(5):
        y = 0.5 - row_height * (r + 0.5)
        rows.append(shape("row_%d" % r, (1, 0, row_height, 0), (0, 0, y, 0),
                          children=[grid_cell(c, 0.25) for c in range(9)], internal=True))
    grid = shape("shape_grid", (1, 0, 1 - header_share, 0), (0, 0, -header_share / 2, 0), children=rows,
                 internal=True)
    return shape(name, (0.34, 0, height, 0), children=[header("txt_value_header", header_share / 2, FONT * 0.66), grid],
                 visible=False)


def preset_grid_big():
    cells = []
    for i in range(6):
        x = (i % 3 - 1) / 3.0
        y = 0.25 - (i // 3) * 0.5
        cells.append(shape("col_%d" % i, (0.31, 0, 0.46, 0), (x, 0, y, 0), [panel([0, 0, 0, 0])], [
            shape(CELL_PLATE, components=[panel(PANEL_CELL)], internal=True),
            shape("img_active", (1.06, 0, 1.06, 0), components=[panel(ACCENT)], visible=False, internal=True),
            shape("img_fg", (0.9, 0, 0.9, 0), components=[image("white", (0.37, 0.37, 0.37, 1))], internal=True),
            highlight(),
        ]))
    return shape("_grid_presets_big", (0.34, 0, 0.62, 0),
                 children=[shape("shape_grid_big", children=cells, internal=True)], visible=False)


def button(name):
    """A labelled button; as a stepper it shows its two arrows, the rule under the label and one
    dot per option."""
    dots = []
    for k in range(8):
        dots.append(shape("dot_%d" % k, (0.09, 0, 1, 0), ((k - 3.5) * 0.12, 0, 0, 0), children=[
            shape("img", (0.6, 0, 0.6, 0), components=[image("white", (0.5, 0.5, 0.5, 1))], internal=True)],
            internal=True))
    return shape(name, visible=False, children=[
        shape("shape_button", (0.62, 0, 0.5, 0), (0, 0, 0.2, 0), [panel(PANEL_DARK)], [
            shape("txt_value_label", (0.94, 0, 1, 0), components=[text()], internal=True),
            highlight()]),
        shape("shape_deco", (0.9, 0, 0.04, 0), (0, 0, -0.12, 0), [panel(ACCENT)], internal=True),
        shape("shape_button_left", (0.14, 0, 0.5, 0), (-0.42, 0, 0.2, 0), [image("SliderTrackLeft")]),
        shape("shape_button_right", (0.14, 0, 0.5, 0), (0.42, 0, 0.2, 0), [image("SliderTrackRight")]),
        shape("shape_dots", (0.8, 0, 0.26, 0), (0, 0, -0.34, 0), children=dots, internal=True),
    ])


def gender_button(name, label, x):
    return shape(name, (0.48, 0, 1, 0), (x, 0, 0, 0), [panel(PANEL_DARK)], [
        shape("_active", (1, 0, 0.1, 0), (0, 0, -0.45, 0), components=[panel(ACCENT)], visible=False,
              internal=True),
        shape("image", (0.3, 0, 0.8, 0), (-0.3, 0, 0, 0),
              components=[image("icon_gender_" + label.lower(), (0.37, 0.37, 0.37, 1))], internal=True),
        shape("txt_gender", (0.6, 0, 1, 0), (0.18, 0, 0, 0), components=[text(label)], internal=True),
        highlight(),
    ])


def gender_buttons():
    return shape("_gender_button", (0.34, 0, 0.1, 0), visible=False, children=[
        gender_button("shape_button_male", "Male", -0.26),
        gender_button("shape_button_female", "Female", 0.26)])


def carousell():
    return shape("_carousell_1", (0.34, 0, 0.42, 0), visible=False, children=[
        header("txt_value_header", 0.2),
        shape("shape_carousell", (1, 0, 0.78, 0), (0, 0, -0.11, 0), [panel(PANEL_DARK)], [
            shape("txt_value_desc", (0.94, 0, 0.9, 0), components=[text(alignment=0, size=FONT * 0.85)],
                  internal=True)], internal=True),
    ])


def navigation():
    entries = []
    labels = ["Head", "Hair", "Skin", "Face", "Eyes", "Brows", "Nose", "Mouth", "Ears", "Outfit", "Done"]
    for i in range(11):
        children = [
            shape("_bg", components=[panel([0.14, 0.08, 0.14, 0.39])], internal=True),
            shape("_active", (1, 0, 0.12, 0), (0, 0, -0.44, 0), components=[panel(ACCENT)], visible=False,
                  internal=True),
            shape("txt_entry", (0.92, 0, 1, 0), components=[text(labels[i], size=FONT * 0.85)], internal=True),
            highlight(),
        ]
        if i == 10:
            # The finish entry: the hold-to-finish bar grows from the left edge; the flash plays
            # once the editor finishes.
            children.insert(1, shape("_progress", (0, 0, 1, -2), (-0.5, 0, 0, 0), components=[panel(ACCENT)],
                                     pivot=[0.0, 0.5], internal=True))
            children.append(shape("_effect_flash", components=[panel([1, 1, 1, 0.35]),
                                                               {"type": "ParticleEffect", "effect": EFFECT_DEFAULT}],
                                  visible=False, internal=True))
        entries.append(shape("btn_%d" % i, (0.08, 0, 0.8, 0), ((i - 5) * 0.088, 0, 0, 0), [panel([0, 0, 0, 0])],
                             children))
    return shape("shape_navigation", (0.98, 0, 0.1, 0), (0, 0, 0.44, 0), children=[
        shape("shape_active", (1, 0, 0.06, 0), (0, 0, -0.5, 0), components=[panel(ACCENT)], visible=False,
              internal=True)] + entries)


def anchor(name, x, y, size=(0.34, 0, 0.1, 0), visible=True):
    """Where a page wants a widget: no components, so it is neither drawn nor hit."""
    return shape(name, size, (x, 0, y, 0), visible=visible, internal=True)


def page(name, anchors):
    return shape(name, children=anchors, visible=False, internal=True)


def pages():
    hair_anchors = [anchor(ANCHOR_MAIN_GRID, LEFT_X, 0.03), anchor(ANCHOR_COLOR_GRID, RIGHT_X, 0.13),
                    anchor(ANCHOR_SECOND_GRID, RIGHT_X, -0.22)]
    single = [anchor(ANCHOR_MAIN_GRID, LEFT_X, 0.03)]
    return shape("shape_pages", children=[
        shape("shape_active", (0.99, 0, 0.8, 0), (0, 0, -0.04, 0), components=[panel([0.95, 0.62, 0.2, 0.06])],
              visible=False, internal=True),
        page("page_character", [anchor(ANCHOR_FACE_GRID, LEFT_X, 0.03),
                                anchor(ANCHOR_DESCRIPTION, RIGHT_X, 0.11),
                                anchor(ANCHOR_GENDER, RIGHT_X, -0.2),
                                anchor(ANCHOR_RANDOMIZE, RIGHT_X, -0.33, (0.22, 0, 0.12, 0))]),
        page("page_hair", []),
        page("page_hair_male", hair_anchors),
        page("page_hair_female", json.loads(json.dumps(hair_anchors))),
        page("page_skin", [anchor(ANCHOR_COLOR_GRID, LEFT_X, 0.13),
                           anchor(ANCHOR_STEPPER, LEFT_X, -0.22, (0.34, 0, 0.16, 0))]),
        page("page_face_shape", [anchor(ANCHOR_MAIN_GRID, LEFT_X, 0.03), anchor(ANCHOR_SECOND_GRID, LEFT_X, -0.22),
                                 anchor(ANCHOR_STEPPER, RIGHT_X, 0.0, (0.34, 0, 0.16, 0))]),
        page("page_eyes", single + [anchor(ANCHOR_COLOR_GRID, RIGHT_X, 0.13)]),
        page("page_eyebrows", single + [anchor(ANCHOR_COLOR_GRID, RIGHT_X, 0.13)]),
        page("page_nose", json.loads(json.dumps(single))),
        page("page_mouth", json.loads(json.dumps(single))),
        page("page_ears", json.loads(json.dumps(single))),
        page("page_outfit", json.loads(json.dumps(single))),
    ], internal=True)


def ui_sheet():
    return shape("sheet_character_editor_ui", visible=False, components=[{"type": "Sheet"}], children=[
        # The area between the columns on which the mouse turns the character.
        shape("shape_char_movement", (0.26, 0, 0.76, 0), (0, 0, -0.04, 0), [panel([0, 0, 0, 0])]),
        pages(),
        carousell(),
        gender_buttons(),
        button("_button_1"),
        button("_button_2"),
        preset_grid("_grid_presets_1", 0.62, 4),
        preset_grid("_grid_presets_2", 0.34, 2),
        preset_grid("_grid_presets_3", 0.34, 2),
        preset_grid("_grid_colors", 0.4, 4),
        preset_grid_big(),
        navigation(),
        shape(TEXT_PAGE_PROMPT, (0.4, 0, 0.05, 0), (0, 0, 0.36, 0), components=[text(size=FONT * 0.85)],
              internal=True),
        shape(TEXT_LEGEND, (0.7, 0, 0.06, 0), (-0.14, 0, -0.46, 0), components=[text(alignment=0, size=FONT * 0.85)],
              internal=True),
        shape(TEXT_SECOND_PROMPT, (0.24, 0, 0.06, 0), (0.37, 0, -0.46, 0),
              components=[text(alignment=2, size=FONT * 0.85)], internal=True),
    ])


def bg_sheet():
    # The two video plates: the menu's background video, and the one drawn over it. Both let the
    # character in front of the editor camera show through.
    return shape("sheet_character_editor_bg", visible=False, depthOffset=-10.0, internal=True, children=[
        shape("character_editor_bg_video", components=[panel([0.03, 0.04, 0.06, 0.3])], internal=True),
        shape("character_editor_bg_overlay", components=[panel([0.0, 0.0, 0.0, 0.0])], internal=True),
    ])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    directory = Path(sys.argv[1]) / "media-next/ui"
    directory.mkdir(parents=True, exist_ok=True)
    for sheet in (ui_sheet(), bg_sheet()):
        (directory / (sheet["name"] + ".json")).write_text(json.dumps(sheet, indent=1) + "\n")


if __name__ == "__main__":
    main()
