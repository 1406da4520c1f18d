#!/usr/bin/env python3
"""Runs the swap scene while this process keeps swapping each asset name
between a regular file and a FIFO (a hard link of each, renamed over the
name, so the name always exists), as fast as it can.

    swap_files.py ORVANE GAME_DIR SUPPORT_DIR

The game ends itself once it met both; a load that blocked would keep it
running: the run is then killed after a generous time and the test fails.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import wave
import zlib

BACKSTOP_SECONDS = 600
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def png_bytes():
    """A 2x2 opaque red PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + b"\xff\x00\x00\xff" * 2 for _ in range(2))
    header = struct.pack(">IIBBBBB", 2, 2, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def write_wav(path):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(8000)
        out.writeframes(bytes(range(0, 200)))


def main():
    orvane, game_source, support = sys.argv[1:4]
    root = tempfile.mkdtemp(prefix="orvane-swap-")
    try:
        game = os.path.join(root, "game")
        stock = os.path.join(root, "stock")
        os.makedirs(game)
        os.makedirs(stock)
        shutil.copy(os.path.join(game_source, "main.lua"), game)
        shutil.copy(os.path.join(support, "check.lua"), game)

        files = {"swap.png": png_bytes(), "sheet.png": png_bytes(), "swapmod.lua": b"return 42\n"}
        for name, data in files.items():
            with open(os.path.join(stock, name), "wb") as out:
                out.write(data)
        write_wav(os.path.join(stock, "swap.wav"))
        names = list(files) + ["swap.wav"]
        if os.path.exists(FONT):
            shutil.copy(FONT, os.path.join(stock, "swapfont.ttf"))
            names.append("swapfont.ttf")
        for name in names:
            os.mkfifo(os.path.join(stock, name + ".fifo"))
            os.link(os.path.join(stock, name), os.path.join(game, name))

        log_path = os.path.join(root, "run.log")
        with open(log_path, "wb") as log:
            run = subprocess.Popen([orvane, "--frames", "1000000", game], stdout=log, stderr=subprocess.STDOUT)
            swaps = 0
            deadline = time.monotonic() + BACKSTOP_SECONDS
            while run.poll() is None:
                if time.monotonic() > deadline:
                    run.kill()
                    run.wait()
                    break
                suffix = ".fifo" if swaps % 2 == 0 else ""
                for name in names:
                    spare = os.path.join(game, name + ".next")
                    os.link(os.path.join(stock, name + suffix), spare)
                    os.rename(spare, os.path.join(game, name))
                swaps += 1
        output = open(log_path, encoding="utf-8", errors="replace").read()
        print(output)
        print("%d swaps of %s" % (swaps, ", ".join(names)))
        if run.returncode != 0:
            print("FAILED: the run ended with %d%s" % (run.returncode,
                  " (killed: a load blocked)" if run.returncode < 0 else ""))
            return 1
        if " passed, 0 failed" not in output:
            print("FAILED: the scene did not pass")
            return 1
        return 0
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
