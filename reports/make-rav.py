#!/usr/bin/env python3
"""Writes the pedigree charts' report definitions, kalvenor.rav and
kalvenor1.rav (the same chart with the individual's photo), next to this
script. The file is data the program reads at every run; edit the layout
here and run this script again (python3 reports/make-rav.py)."""

import json
import os

FONT = "Liberation Sans"
INK = "#2B3A55"      # title, frames of the page
FRAME = "#5A6478"    # ancestor frames and joining lines
CAPTION = "#6B7280"  # static captions
SIRE = "#EEF2F8"     # fathers' boxes
DAM = "#F8EEF1"      # mothers' boxes
HEADER = "#F6F4EE"   # the individual's and the breeder's blocks

# Page: A4 landscape, 10 mm margins.
LEFT, TOP, RIGHT, BOTTOM = 10.0, 10.0, 287.0, 200.0
# Ancestor columns: box width and the step from one column to the next.
COLUMN_X = 17.0
BOX_W = 63.5
STEP = 67.5
AREA_TOP, AREA_BOTTOM = 53.1, 198.8
SLOT = (AREA_BOTTOM - AREA_TOP) / 16
GAP = 0.7  # between two boxes of the last column
PAD_X = 1.5
# The right edge of every box keeps room for the mark of an ancestor that
# stands in several boxes.
MARK_W = 4.0
MARK_PEN = 0.6
# With the photo, the parents' boxes are this high and the photo's box lies
# between them, in the parents' column, clear of every text.
PHOTO_PARENT_H = 52.0
PHOTO_GAP = 2.0


def r(v):
    return round(v, 3)


def rect(x, y, w, h):
    return [r(x), r(y), r(w), r(h)]


def font(size, bold=False, italic=False, min_size=6.5):
    f = {"family": FONT, "size": size}
    if min_size != 6.5:
        f["minSize"] = min_size
    if bold:
        f["bold"] = True
    if italic:
        f["italic"] = True
    return f


def label(text, x, y, w, h, size=7.0, bold=False, italic=False, color=CAPTION, align="left",
          valign="center"):
    c = {"kind": "label", "text": text, "rect": rect(x, y, w, h),
         "font": font(size, bold, italic), "color": color}
    if align != "left":
        c["align"] = align
    if valign != "center":
        c["valign"] = valign
    return c


def text(name, x, y, w, h, size, bold=False, **extra):
    c = {"name": name, "kind": "text", "rect": rect(x, y, w, h), "font": font(size, bold)}
    c.update(extra)
    return c


def memo(name, x, y, w, h, size):
    return {"name": name, "kind": "memo", "rect": rect(x, y, w, h), "font": font(size)}


def box(x, y, w, h, pen=FRAME, width=0.25, fill=None, radius=0):
    c = {"kind": "box", "rect": rect(x, y, w, h), "pen": pen, "penWidth": width}
    if fill:
        c["fill"] = fill
    if radius:
        c["radius"] = radius
    return c


def line(x1, y1, x2, y2, pen=FRAME, width=0.3):
    return {"kind": "line", "rect": rect(x1, y1, x2 - x1, y2 - y1), "pen": pen,
            "penWidth": width}


def header():
    out = [
        box(LEFT, TOP, RIGHT - LEFT, BOTTOM - TOP, pen=INK, width=0.6),
        box(LEFT + 1, TOP + 1, RIGHT - LEFT - 2, BOTTOM - TOP - 2, pen=INK, width=0.2),
        # The program writes another heading for a planned mating.
        text("nadpis", LEFT + 2, 12.2, RIGHT - LEFT - 4, 8, 18, bold=True, text="RODOKMEŇ",
             color=INK, align="center"),
    ]
    # The individual.
    x, y, w, h = 13.0, 21.0, 150.0, 23.0
    out += [box(x, y, w, h, pen=FRAME, width=0.3, fill=HEADER, radius=0.8)]
    out += [
        label("Číslo", 15, 22, 14, 5.5), text("cislo", 29, 22, 50, 5.5, 11, bold=True),
        label("Meno", 81, 22, 12, 5.5), text("meno", 93, 22, 68, 5.5, 11, bold=True),
        label("Plemeno", 15, 27.7, 14, 4.5), text("plemeno", 29, 27.7, 50, 4.5, 9),
        label("Farba", 81, 27.7, 12, 4.5), text("farba", 93, 27.7, 68, 4.5, 9),
        label("Popis", 15, 32.6, 14, 3.6, valign="top"), memo("popis", 29, 32.6, 132, 10.9, 8),
    ]
    # The breeder.
    x, y, w, h = 165.0, 21.0, 119.0, 23.0
    out += [box(x, y, w, h, pen=FRAME, width=0.3, fill=HEADER, radius=0.8)]
    out += [
        label("Chovateľ", 167, 21.4, 40, 3.4),
        text("Text1", 167, 24.8, 115, 5.0, 10, bold=True),
        text("Text2", 167, 29.9, 115, 3.9, 8),
        text("Text3", 167, 33.8, 115, 3.9, 8),
        memo("memo1", 167, 37.8, 115, 5.9, 7),
    ]
    # The pedigree's figures, worked out from the whole known pedigree.
    out.append(text("koeficient", 15, 44.6, 269, 4.2, 9, color=INK))
    captions = ["Rodičia", "Starí rodičia", "Prastarí rodičia", "Praprastarí rodičia"]
    for g, caption in enumerate(captions):
        out.append(label(caption, COLUMN_X + g * STEP, 49.1, BOX_W, 3.6, size=7, italic=True))
    return out


# Rows of a box per generation: (font size, bold) of R1..R4, the row height,
# the space above the rows and the memo's font size (None: no memo).
GENERATIONS = {
    # The first generation's rows end at the box's middle, where its line enters.
    1: {"rows": [(10, False), (11, True), (9, False), (9, False)], "row_h": 4.8, "top": None,
        "memo": 8},
    2: {"rows": [(9, False), (9.5, True), (8, False), (8, False)], "row_h": 4.1, "top": 1.0,
        "memo": 7.5},
    3: {"rows": [(8, False), (8.5, True), (7.5, False), (7.5, False)], "row_h": 3.6,
        "top": "center", "memo": None},
    4: {"rows": [(6.5, False), (6.5, True), (6.5, False)], "row_h": 2.6, "top": "center",
        "memo": None},
}


def box_geometry(g, b, photo=False):
    """Top-left corner and size of box b (from 1) of generation g."""
    slot = SLOT * 16 / 2 ** g
    x = COLUMN_X + (g - 1) * STEP
    if photo and g == 1:
        y = AREA_TOP + GAP / 2 if b == 1 else AREA_BOTTOM - GAP / 2 - PHOTO_PARENT_H
        return x, y, BOX_W, PHOTO_PARENT_H
    y = AREA_TOP + (b - 1) * slot + GAP / 2
    return x, y, BOX_W, slot - GAP


def photo_box():
    """The picture component between the parents' boxes."""
    _, fy, _, fh = box_geometry(1, 1, True)
    _, my, _, _ = box_geometry(1, 2, True)
    top = fy + fh + PHOTO_GAP
    return {"name": "Image1", "kind": "picture",
            "rect": rect(COLUMN_X, top, BOX_W, my - PHOTO_GAP - top)}


def ancestors(photo=False):
    frames, marks, lines, fields = [], [], [], []
    for g in range(1, 5):
        column = GENERATIONS[g]
        for b in range(1, 2 ** g + 1):
            x, y, w, h = box_geometry(g, b, photo)
            frames.append(box(x, y, w, h, fill=SIRE if b % 2 else DAM, radius=0.6))
            name = f"S{g}B{b}"
            if g == 1:
                fields.append(label("OTEC" if b == 1 else "MATKA", x + PAD_X, y + 0.8, 30, 3.6,
                                    size=7, bold=True, color=INK))
            rows = column["rows"]
            # Rounded edges shared by neighbouring rows, so no two overlap.
            top = column["top"]
            if top is None:
                top = h / 2 - len(rows) * column["row_h"]
            elif top == "center":
                top = (h - len(rows) * column["row_h"]) / 2
            edges = [r(y + top + i * column["row_h"]) for i in range(len(rows) + 1)]
            for i, (size, bold) in enumerate(rows, start=1):
                fields.append(text(f"{name}R{i}", x + PAD_X, edges[i - 1], w - 2 * PAD_X - MARK_W,
                                   edges[i] - edges[i - 1], size, bold))
            row_y = edges[-1]
            # Its letter beside the rows, and a heavy frame that prints in
            # black and white, when the ancestor stands in more than one box.
            below = r(y + h - row_y) if column["memo"] else 0.9
            marks.append(text(f"{name}Z", x, y, w, h, 8 if g < 4 else 7, bold=True, color=INK,
                              align="right", valign="top", pen=INK, penWidth=MARK_PEN,
                              radius=0.6, whenFilled=True,
                              padding=[r(w - MARK_W + 0.2), 0.9, 0.9, below]))
            if column["memo"]:
                top = row_y + 0.8
                fields.append(memo(f"{name}m", x + PAD_X, top, w - 2 * PAD_X,
                                   y + h - 0.8 - top, column["memo"]))
            # The joining lines to the two parents.
            if g < 4:
                right = x + w
                mid = right + (STEP - BOX_W) / 2
                child_y = y + h / 2
                fx, fy, _, fh = box_geometry(g + 1, 2 * b - 1, photo)
                _, my, _, mh = box_geometry(g + 1, 2 * b, photo)
                father_y, mother_y = fy + fh / 2, my + mh / 2
                lines += [line(right, child_y, mid, child_y),
                          line(mid, father_y, mid, mother_y),
                          line(mid, father_y, fx, father_y),
                          line(mid, mother_y, fx, mother_y)]
    # The individual's block to its parents.
    lane = 14.5
    _, fy, _, fh = box_geometry(1, 1, photo)
    _, my, _, mh = box_geometry(1, 2, photo)
    lines += [line(lane, 44.0, lane, my + mh / 2),
              line(lane, fy + fh / 2, COLUMN_X, fy + fh / 2),
              line(lane, my + mh / 2, COLUMN_X, my + mh / 2)]
    return frames + marks + lines + fields + ([photo_box()] if photo else [])


def write(file_name, photo):
    page = {"name": "Page1", "paper": "A4", "orientation": "landscape",
            "margins": [10, 10, 10, 10], "components": header() + ancestors(photo)}
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), file_name)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("{\n")
        f.write('  "format": "kalvenor-report",\n  "version": 1,\n  "reports": [{\n')
        f.write('    "name": "Report1",\n    "pages": [{\n')
        for key in ("name", "paper", "orientation", "margins"):
            f.write(f'      "{key}": {json.dumps(page[key], ensure_ascii=False)},\n')
        f.write('      "components": [\n')
        comps = page["components"]
        for i, c in enumerate(comps):
            sep = "," if i + 1 < len(comps) else ""
            f.write("        " + json.dumps(c, ensure_ascii=False) + sep + "\n")
        f.write("      ]\n    }]\n  }]\n}\n")
    kinds = {}
    for c in comps:
        kinds[c["kind"]] = kinds.get(c["kind"], 0) + 1
    print(path, kinds)


def main():
    write("kalvenor.rav", False)
    write("kalvenor1.rav", True)


if __name__ == "__main__":
    main()
