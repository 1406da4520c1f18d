#!/usr/bin/env python3
"""Prints the colour of points of the X screen, as a person would see them
(every window on it, whichever program draws it): one line "R G B" (0-255)
per point.

    screen_pixels.py X Y [X Y ...]
"""
import ctypes
import sys

Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


def channel(pixel, mask):
    shift = (mask & -mask).bit_length() - 1
    return ((pixel & mask) >> shift) * 255 // (mask >> shift)


def main():
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XGetImage.restype = ctypes.POINTER(XImage)
    xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                               ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("no X display")
    root = xlib.XDefaultRootWindow(display)
    points = [int(value) for value in sys.argv[1:]]
    for x, y in zip(points[0::2], points[1::2]):
        image = xlib.XGetImage(display, root, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
        if not image or image.contents.bits_per_pixel != 32:
            sys.exit("cannot read the screen at %d %d" % (x, y))
        bytes_ = image.contents.data
        pixel = bytes_[0] | bytes_[1] << 8 | bytes_[2] << 16 | bytes_[3] << 24
        if image.contents.byte_order != 0:
            pixel = bytes_[3] | bytes_[2] << 8 | bytes_[1] << 16 | bytes_[0] << 24
        print(channel(pixel, image.contents.red_mask), channel(pixel, image.contents.green_mask),
              channel(pixel, image.contents.blue_mask))
    xlib.XCloseDisplay(display)


if __name__ == "__main__":
    main()
