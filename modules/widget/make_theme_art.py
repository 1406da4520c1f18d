#!/usr/bin/env python3
"""Paints the widget themes' image sheets and writes their sheet modules.

Every theme shares one frame layout (the same names at the same rectangles);
the themes differ in their palette. For each theme this writes
<out_png_dir>/<theme>.png and <out_lua_dir>/<theme>_sheet.lua, whose frames
are numbered in alphabetical order of their names, and once the picker
wheel's mask <out_png_dir>/widget_theme_pickerWheel_mask.png.

usage: make_theme_art.py OUT_PNG_DIR OUT_LUA_DIR
"""
import math
import os
import struct
import sys
import zlib

import cairo

SHEET_W, SHEET_H = 512, 228
# One content unit between frames. The image holds SCALE pixels per unit, so
# each frame's half of the gap is a row of its own edge pixels: a frame
# stretched with linear filtering samples its own colour, never a neighbour's.
PAD = 1
SCALE = 2

# Palettes: accent, track grey, light fill, "on" colour, text-field grey.
THEMES = {
    "widget_theme_ios7": dict(accent=(0.08, 0.49, 0.98), track=(0.72, 0.72, 0.74), light=(0.86, 0.92, 1.0),
                              on=(0.30, 0.85, 0.39), field=(0.89, 0.89, 0.91), base=(1, 1, 1)),
    "widget_theme_ios": dict(accent=(0.20, 0.40, 0.80), track=(0.62, 0.64, 0.68), light=(0.78, 0.85, 0.96),
                             on=(0.20, 0.50, 0.90), field=(0.86, 0.87, 0.90), base=(0.97, 0.97, 0.98)),
    "widget_theme_android": dict(accent=(0.40, 0.65, 0.10), track=(0.55, 0.55, 0.55), light=(0.85, 0.93, 0.74),
                                 on=(0.40, 0.65, 0.10), field=(0.90, 0.90, 0.90), base=(0.96, 0.96, 0.96)),
    "widget_theme_android_holo_light": dict(accent=(0.20, 0.71, 0.90), track=(0.70, 0.70, 0.70),
                                            light=(0.76, 0.90, 0.96), on=(0.20, 0.71, 0.90),
                                            field=(0.92, 0.92, 0.92), base=(1, 1, 1)),
    "widget_theme_android_holo_dark": dict(accent=(0.20, 0.71, 0.90), track=(0.35, 0.35, 0.35),
                                           light=(0.10, 0.30, 0.40), on=(0.20, 0.71, 0.90),
                                           field=(0.20, 0.20, 0.20), base=(0.13, 0.13, 0.13)),
}

BUTTON_TILE = 10
BUTTON_POS = {"topLeft": (0, 0), "topMiddle": (1, 0), "topRight": (2, 0),
              "middleLeft": (0, 1), "middle": (1, 1), "middleRight": (2, 1),
              "bottomLeft": (0, 2), "bottomMiddle": (1, 2), "bottomRight": (2, 2)}


def frame_sizes():
    sizes = {}
    for name in BUTTON_POS:
        sizes["button_" + name] = (BUTTON_TILE, BUTTON_TILE)
        sizes["button_" + name + "Over"] = (BUTTON_TILE, BUTTON_TILE)
    for name in ("slider_leftFrame", "slider_rightFrame", "silder_middleFrame", "slider_fill",
                 "slider_topFrameVertical", "slider_bottomFrameVertical", "silder_middleFrameVertical",
                 "slider_fillVertical"):
        sizes[name] = (2, 2)
    sizes["slider_handle"] = (45, 45)
    sizes["picker_bg"] = (1, 222)
    sizes["picker_overlay"] = (320, 222)
    sizes["picker_separator"] = (8, 1)
    sizes["picker_topFade"] = (1, 40)
    sizes["picker_bottomFade"] = (1, 40)
    sizes["picker_middleSpanTop"] = (1, 1)
    sizes["picker_middleSpanBottom"] = (1, 1)
    for name in ("scrollBar_top", "scrollBar_middle", "scrollBar_bottom"):
        sizes[name] = (2, 2)
    for name in ("tabBar_background", "tabBar_tabSelectedLeft", "tabBar_tabSelectedRight",
                 "tabBar_tabSelectedMiddle"):
        sizes[name] = (5, 49)
    sizes["spinner_spinner"] = (30, 30)
    for name in ("switchBg_off", "switchBg_inter", "switchBg_on"):
        sizes[name] = (51, 31)
    sizes["switch_handle"] = (31, 31)
    sizes["switch_handleOver"] = (31, 31)
    for name in ("switch_radioButtonDefault", "switch_radioButtonSelected", "switch_checkboxDefault",
                 "switch_checkboxSelected"):
        sizes[name] = (33, 33)
    for name in ("stepper_nonActive", "stepper_noMinus", "stepper_noPlus", "stepper_minusActive",
                 "stepper_plusActive"):
        sizes[name] = (102, 38)
    for name in ("progressView_leftFillBorder", "progressView_middleFillBorder", "progressView_rightFillBorder",
                 "progressView_leftFill", "progressView_middleFill", "progressView_rightFill"):
        sizes[name] = (4, 4)
    for name in ("segmentedControl_left", "segmentedControl_leftOn", "segmentedControl_right",
                 "segmentedControl_rightOn", "segmentedControl_middle", "segmentedControl_middleOn"):
        sizes[name] = (4, 29)
    sizes["segmentedControl_divider"] = (1, 29)
    for name in ("searchField_leftEdge", "searchField_rightEdge", "searchField_middle"):
        sizes[name] = (5, 29)
    sizes["searchField_magnifyingGlass"] = (15, 15)
    sizes["searchField_remove"] = (15, 15)
    return sizes


ORDERS = [
    lambda s: (-s[1], -s[0]),
    lambda s: (-s[0] * s[1], -s[1]),
    lambda s: (-max(s), -min(s)),
    lambda s: (-s[0], -s[1]),
]


def pack(sizes):
    """MaxRects (best short side fit) with a gap of PAD between frames, so
    stretched frames never sample their neighbours; the first of a few orders
    that fits wins."""
    for score in SCORES:
        for order in ORDERS:
            placed = pack_in_order(sizes, sorted(sizes, key=lambda n: (order(sizes[n]), n)), score)
            if placed:
                return placed
    raise SystemExit("widget theme frames do not fit the %dx%d sheet" % (SHEET_W, SHEET_H))


SCORES = [
    lambda fx, fy, fw, fh, w, h: (min(fw - w, fh - h), max(fw - w, fh - h), fy, fx),
    lambda fx, fy, fw, fh, w, h: (fy + h, fx),
    lambda fx, fy, fw, fh, w, h: (fw * fh - w * h, min(fw - w, fh - h)),
    lambda fx, fy, fw, fh, w, h: (fx + w, fy),
]


def pack_in_order(sizes, order, scoring):
    # Cells may hang their border over the sheet edge.
    free = [(-(PAD // 2), -(PAD // 2), SHEET_W + PAD, SHEET_H + PAD)]
    placed = {}
    for name in order:
        w, h = sizes[name][0] + PAD, sizes[name][1] + PAD
        best = None
        for fx, fy, fw, fh in free:
            if w <= fw and h <= fh:
                score = scoring(fx, fy, fw, fh, w, h)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        x, y = best[1], best[2]
        placed[name] = (x + PAD // 2, y + PAD // 2)
        new_free = []
        for fx, fy, fw, fh in free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                new_free.append((fx, fy, fw, fh))
                continue
            if x > fx:
                new_free.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                new_free.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                new_free.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                new_free.append((fx, y + h, fw, fy + fh - y - h))
        free = [r for r in new_free
                if not any(o is not r and o[0] <= r[0] and o[1] <= r[1] and o[0] + o[2] >= r[0] + r[2]
                           and o[1] + o[3] >= r[1] + r[3] and o != r for o in new_free)]
        free = list(dict.fromkeys(free))
    return placed


def rounded(cr, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def fill_stroke(cr, fill, stroke, width=1.0):
    if fill is not None:
        cr.set_source_rgb(*fill)
        if stroke is not None:
            cr.fill_preserve()
        else:
            cr.fill()
    if stroke is not None:
        cr.set_source_rgb(*stroke)
        cr.set_line_width(width)
        cr.stroke()


def paint_frame(cr, name, w, h, p):
    """Paints frame `name` into the w x h box at the origin."""
    a, track, light, on, field, base = p["accent"], p["track"], p["light"], p["on"], p["field"], p["base"]
    if name.startswith("button_"):
        key = name[len("button_"):]
        over = key.endswith("Over")
        col, row = BUTTON_POS[key[:-4] if over else key]
        # One 36x36 rounded box cut into nine tiles.
        cr.translate(-col * BUTTON_TILE, -row * BUTTON_TILE)
        rounded(cr, 0.75, 0.75, 3 * BUTTON_TILE - 1.5, 3 * BUTTON_TILE - 1.5, 8)
        fill_stroke(cr, light if over else base, a, 1.5)
    elif name in ("slider_fill", "slider_fillVertical", "progressView_leftFill", "progressView_middleFill",
                  "progressView_rightFill", "scrollBar_top", "scrollBar_middle", "scrollBar_bottom"):
        cr.set_source_rgb(*(track if name.startswith("scrollBar") else a))
        cr.paint()
    elif name.startswith("slider_") and name != "slider_handle" or name.startswith("silder_") \
            or name.startswith("progressView_"):
        cr.set_source_rgb(*track)
        cr.paint()
    elif name == "slider_handle":
        cr.arc(22.5, 23, 20, 0, 2 * math.pi)
        fill_stroke(cr, (1, 1, 1), track, 1.0)
    elif name == "picker_bg":
        cr.set_source_rgb(*base)
        cr.paint()
    elif name == "picker_overlay":
        cr.set_source_rgb(*track)
        for y in (92.5, 129.5):
            cr.move_to(0, y)
            cr.line_to(w, y)
        cr.set_line_width(1)
        cr.stroke()
    elif name in ("picker_separator", "picker_middleSpanTop", "picker_middleSpanBottom"):
        cr.set_source_rgb(*track)
        cr.paint()
    elif name in ("picker_topFade", "picker_bottomFade"):
        g = cairo.LinearGradient(0, 0, 0, h)
        top = name == "picker_topFade"
        g.add_color_stop_rgba(0, base[0], base[1], base[2], 1 if top else 0)
        g.add_color_stop_rgba(1, base[0], base[1], base[2], 0 if top else 1)
        cr.set_source(g)
        cr.paint()
    elif name.startswith("tabBar_"):
        cr.set_source_rgb(*(field if name == "tabBar_background" else light))
        cr.paint()
        cr.set_source_rgb(*track)
        cr.rectangle(0, 0, w, 1)
        cr.fill()
    elif name == "spinner_spinner":
        cr.set_line_width(2.5)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        for i in range(12):
            ang = i * math.pi / 6
            cr.set_source_rgba(track[0] * 0.6, track[1] * 0.6, track[2] * 0.6, 0.25 + 0.75 * i / 11)
            cr.move_to(15 + 7 * math.cos(ang), 15 + 7 * math.sin(ang))
            cr.line_to(15 + 13 * math.cos(ang), 15 + 13 * math.sin(ang))
            cr.stroke()
    elif name.startswith("switchBg_"):
        rounded(cr, 0.75, 0.75, w - 1.5, h - 1.5, 15)
        state = name[len("switchBg_"):]
        fill_stroke(cr, on if state == "on" else (field if state == "inter" else base),
                    on if state == "on" else track, 1.5)
    elif name in ("switch_handle", "switch_handleOver"):
        cr.arc(15.5, 15.5, 14, 0, 2 * math.pi)
        fill_stroke(cr, (1, 1, 1) if name == "switch_handle" else (0.93, 0.93, 0.93), track, 1.0)
    elif name.startswith("switch_radio"):
        cr.arc(16.5, 16.5, 14, 0, 2 * math.pi)
        selected = name.endswith("Selected")
        fill_stroke(cr, a if selected else base, a if selected else track, 1.5)
        if selected:
            cr.arc(16.5, 16.5, 6, 0, 2 * math.pi)
            fill_stroke(cr, (1, 1, 1), None)
    elif name.startswith("switch_checkbox"):
        rounded(cr, 2.75, 2.75, 27.5, 27.5, 5)
        selected = name.endswith("Selected")
        fill_stroke(cr, a if selected else base, a if selected else track, 1.5)
        if selected:
            cr.move_to(9, 17)
            cr.line_to(14, 22)
            cr.line_to(24, 11)
            cr.set_source_rgb(1, 1, 1)
            cr.set_line_width(3)
            cr.stroke()
    elif name.startswith("stepper_"):
        state = name[len("stepper_"):]
        rounded(cr, 0.75, 0.75, w - 1.5, h - 1.5, 5)
        fill_stroke(cr, base, a, 1.5)
        if state in ("minusActive", "plusActive"):
            cr.save()
            rounded(cr, 0.75, 0.75, w - 1.5, h - 1.5, 5)
            cr.clip()
            cr.rectangle(0 if state == "minusActive" else w / 2, 0, w / 2, h)
            cr.set_source_rgb(*light)
            cr.fill()
            cr.restore()
            rounded(cr, 0.75, 0.75, w - 1.5, h - 1.5, 5)
            fill_stroke(cr, None, a, 1.5)
        cr.move_to(w / 2, 0)
        cr.line_to(w / 2, h)
        cr.set_source_rgb(*a)
        cr.set_line_width(1)
        cr.stroke()
        cr.set_line_width(2)
        cr.set_source_rgb(*(track if state == "noMinus" else a))
        cr.move_to(w / 4 - 8, h / 2)
        cr.line_to(w / 4 + 8, h / 2)
        cr.stroke()
        cr.set_source_rgb(*(track if state == "noPlus" else a))
        cr.move_to(3 * w / 4 - 8, h / 2)
        cr.line_to(3 * w / 4 + 8, h / 2)
        cr.move_to(3 * w / 4, h / 2 - 8)
        cr.line_to(3 * w / 4, h / 2 + 8)
        cr.stroke()
    elif name.startswith("segmentedControl_"):
        part = name[len("segmentedControl_"):]
        if part == "divider":
            cr.set_source_rgb(*a)
            cr.paint()
            return
        selected = part.endswith("On")
        part = part[:-2] if selected else part
        ox = {"left": 0, "middle": -10, "right": -16}[part]
        rounded(cr, ox + 0.75, 0.75, 20 - 1.5, h - 1.5, 4)
        fill_stroke(cr, a if selected else base, a, 1.5)
    elif name.startswith("searchField_"):
        part = name[len("searchField_"):]
        if part in ("leftEdge", "middle", "rightEdge"):
            ox = {"leftEdge": 0, "middle": -5, "rightEdge": -10}[part]
            rounded(cr, ox, 0, 15, h, 5)
            fill_stroke(cr, field, None)
        elif part == "magnifyingGlass":
            cr.arc(6, 6, 4.5, 0, 2 * math.pi)
            cr.move_to(9.5, 9.5)
            cr.line_to(14, 14)
            cr.set_source_rgb(*track)
            cr.set_line_width(1.5)
            cr.stroke()
        else:
            cr.arc(7.5, 7.5, 7, 0, 2 * math.pi)
            fill_stroke(cr, track, None)
            cr.move_to(4.5, 4.5)
            cr.line_to(10.5, 10.5)
            cr.move_to(10.5, 4.5)
            cr.line_to(4.5, 10.5)
            cr.set_source_rgb(1, 1, 1)
            cr.set_line_width(1.5)
            cr.stroke()
    else:
        raise SystemExit("no painter for widget frame " + name)


def extrude(surface, names, sizes, placed):
    source = cairo.ImageSurface(cairo.FORMAT_ARGB32, SHEET_W * SCALE, SHEET_H * SCALE)
    copy = cairo.Context(source)
    copy.set_source_surface(surface, 0, 0)
    copy.paint()
    cr = cairo.Context(surface)
    for name in names:
        x, y = placed[name]
        w, h = sizes[name]
        x, y, w, h = x * SCALE, y * SCALE, w * SCALE, h * SCALE
        # Edges first, then corners, each copied one pixel outwards.
        for (dx, dy, rx, ry, rw, rh) in ((-1, 0, x - 1, y, 1, h), (1, 0, x + w, y, 1, h),
                                         (0, -1, x, y - 1, w, 1), (0, 1, x, y + h, w, 1),
                                         (-1, -1, x - 1, y - 1, 1, 1), (1, -1, x + w, y - 1, 1, 1),
                                         (-1, 1, x - 1, y + h, 1, 1), (1, 1, x + w, y + h, 1, 1)):
            if rx < 0 or ry < 0 or rx >= SHEET_W * SCALE or ry >= SHEET_H * SCALE:
                continue
            cr.save()
            cr.rectangle(rx, ry, rw, rh)
            cr.clip()
            cr.set_operator(cairo.OPERATOR_SOURCE)
            cr.set_source_surface(source, dx, dy)
            cr.paint()
            cr.restore()


def write_sheet_module(path, theme, names, sizes, placed):
    lines = ["-- Generated by modules/widget/make_theme_art.py: do not edit.",
             "-- The frames of %s.png, numbered in alphabetical order of their names." % theme,
             "local sheetData = {}", "",
             "sheetData.sheet = {", "\tframes = {"]
    for name in names:
        x, y = placed[name]
        w, h = sizes[name]
        lines.append("\t\t{ x = %d, y = %d, width = %d, height = %d }, -- %s" % (x, y, w, h, name))
    lines += ["\t},", "\tsheetContentWidth = %d," % SHEET_W, "\tsheetContentHeight = %d," % SHEET_H, "}", "",
              "sheetData.frameIndex = {"]
    for i, name in enumerate(names):
        lines.append("\t[\"%s\"] = %d," % (name, i + 1))
    lines += ["}", "",
              "function sheetData:getSheet()", "\treturn self.sheet", "end", "",
              "function sheetData:getFrameIndex(name)", "\treturn self.frameIndex[name]", "end", "",
              "return sheetData", ""]
    text = "\n".join(lines)
    # Only rewrite a changed module so its chunk is not rebuilt for nothing.
    if os.path.exists(path) and open(path).read() == text:
        return
    with open(path, "w") as f:
        f.write(text)


# The picker wheel's mask, shared by every theme: a grey image whose white
# opening is the window the columns show through, 8 units inside the edges of
# a 320 x 222 wheel (the picker scales it to its own size), in the black
# margin masks need.
PICKER_MASK = "widget_theme_pickerWheel_mask.png"
MASK_W, MASK_H = 328, 232
MASK_OPENING = (12, 13, 304, 206)


def write_picker_mask(png_dir):
    left, top, width, height = MASK_OPENING
    rows = bytearray()
    for y in range(MASK_H):
        rows.append(0)
        inside = top <= y < top + height
        for x in range(MASK_W):
            rows.append(255 if inside and left <= x < left + width else 0)

    write_png(os.path.join(png_dir, PICKER_MASK), MASK_W, MASK_H, 0, rows)


def write_png(path, width, height, colour_type, rows):
    """Writes rows (each a filter byte and its pixels) as an 8-bit PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def write_unfiltered_png(surface, path):
    """Writes an ARGB32 surface as the RGBA PNG Cairo would write, with every
    row unfiltered: the art's flat colours compress as well that way, and the
    runtime decodes it without undoing a filter for every byte (a third of
    the time). The colours are unpremultiplied as Cairo's own writer does."""
    surface.flush()
    width, height, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    little = sys.byteorder == "little"
    # unpremultiplied[alpha][value], rounded as Cairo rounds.
    unpremultiplied = [None] + [bytes(min(255, (v * 255 + a // 2) // a) for v in range(256)) for a in range(1, 256)]
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        line = data[y * stride:y * stride + width * 4]
        for x in range(0, width * 4, 4):
            if little:
                b, g, r, a = line[x], line[x + 1], line[x + 2], line[x + 3]
            else:
                a, r, g, b = line[x], line[x + 1], line[x + 2], line[x + 3]
            if a == 0:
                rows += b"\0\0\0\0"
            elif a == 255:
                rows += bytes((r, g, b, 255))
            else:
                table = unpremultiplied[a]
                rows += bytes((table[r], table[g], table[b], a))
    write_png(path, width, height, 6, rows)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    png_dir, lua_dir = sys.argv[1], sys.argv[2]
    os.makedirs(png_dir, exist_ok=True)
    os.makedirs(lua_dir, exist_ok=True)
    sizes = frame_sizes()
    assert len(sizes) == 74, len(sizes)
    names = sorted(sizes)
    placed = pack(sizes)
    write_picker_mask(png_dir)
    for theme, palette in THEMES.items():
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, SHEET_W * SCALE, SHEET_H * SCALE)
        cr = cairo.Context(surface)
        cr.scale(SCALE, SCALE)
        for name in names:
            x, y = placed[name]
            w, h = sizes[name]
            cr.save()
            cr.rectangle(x, y, w, h)
            cr.clip()
            cr.translate(x, y)
            paint_frame(cr, name, w, h, palette)
            cr.restore()
        extrude(surface, names, sizes, placed)
        write_unfiltered_png(surface, os.path.join(png_dir, theme + ".png"))
        write_sheet_module(os.path.join(lua_dir, theme + "_sheet.lua"), theme, names, sizes, placed)


if __name__ == "__main__":
    main()
