#!/usr/bin/env python3
"""Plays the README's "A first game" as a reader would: writes its Lua files
into a game folder, runs its command and checks that the lines the README
shows as the output appear, in that order, as whole lines of what the run
printed. Given --archive it ships the game through tools/make-archive.sh
first and runs the archive; given --by-hand it ships the game with the shell
block of "Shipping a game as an archive" that calls "kob create" (run as
written, build/ standing for BUILD_DIR), runs the archive that block made,
then runs the block again on the game with an image in a subfolder and an
Info.json added and checks that both land beside the archive. Given
--player it ships the game through tools/make-archive.sh, copies the runtime
with the block of "What a player's machine needs" (its lines before the one
that runs the game) and runs the archive with that copy, which must find its
resources beside it.

    first_game.py README BUILD_DIR [--archive | --by-hand | --player]
"""
import filecmp
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SECTION = "## A first game"
ARCHIVE_SECTION = "## Shipping a game as an archive"
PLAYER_SECTION = "### What a player's machine needs"


def section(text, heading=SECTION):
    """From the heading to the next heading of its level or above (outside code)."""
    start = text.index(heading)
    level, at, code = len(heading.split(" ")[0]), start + len(heading), False
    for line in text[at:].splitlines(True):
        code = code != line.startswith("```")
        if not code and re.match(r"#{1,%d} " % level, line):
            return text[start:at]
        at += len(line)
    return text[start:]


def blocks_of(text, heading=SECTION):
    return re.findall(r"```(\w*)\n(.*?)```", section(text, heading), re.S)


def by_hand_block(text):
    """The shell block that builds the archive with kob, and the folder it
    ships into."""
    for lang, body in blocks_of(text, ARCHIVE_SECTION):
        m = re.search(r"kob create (\S+)/resource\.orvane-archive", body)
        if lang == "sh" and m:
            return body, m.group(1)
    raise SystemExit("no archive-by-hand block in the README's shipping section")


def runtime_block(text):
    """The lines of the player's block that copy the runtime, and the
    program they copy it to (the command the block runs the game with)."""
    for lang, body in blocks_of(text, PLAYER_SECTION):
        lines = body.splitlines()
        runs = [i for i, line in enumerate(lines) if re.match(r"\S+/orvane\b", line)]
        if lang == "sh" and runs:
            return "\n".join(lines[:runs[0]]), lines[runs[0]].split()[0]
    raise SystemExit("no block that copies the runtime in the README's player section")


def write_game(folder, files):
    os.makedirs(folder)
    for name, body in files.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(body)


def ship_by_hand(block, work, build):
    """Runs the block as a reader would, in WORK with build/ at hand."""
    os.symlink(build, os.path.join(work, "build"))
    if subprocess.run(["sh", "-eu", "-c", block], cwd=work).returncode != 0:
        raise SystemExit("the README's archive-by-hand block failed")


def game_files(blocks):
    """Each Lua block whose first line is "-- NAME.lua..." is that file."""
    files = {}
    for lang, body in blocks:
        m = re.match(r"-- ([\w./-]+\.lua)\b", body)
        if lang == "lua" and m:
            files[m.group(1)] = body
    return files


def command_and_output(blocks):
    """The shell block that runs the host: its command (continued lines
    joined) and the "# " lines under it."""
    for lang, body in blocks:
        if lang != "sh" or "build/orvane" not in body:
            continue
        command, expected = [], []
        for line in body.splitlines():
            if line.startswith("# "):
                expected.append(line[2:])
            elif line.strip():
                command.append(line.rstrip("\\").strip())
        if expected:
            return " ".join(command), expected
    raise SystemExit("no command with output in the README's first game")


def in_order(expected, printed):
    at = 0
    for want in expected:
        while at < len(printed) and printed[at] != want:
            at += 1
        if at == len(printed):
            return want
        at += 1
    return None


def main():
    readme, build = sys.argv[1], os.path.abspath(sys.argv[2])
    archive = "--archive" in sys.argv[3:]
    by_hand = "--by-hand" in sys.argv[3:]
    player = "--player" in sys.argv[3:]
    top = os.path.dirname(os.path.abspath(readme))
    text = open(readme).read()
    blocks = blocks_of(text)
    files = game_files(blocks)
    command, expected = command_and_output(blocks)
    args = shlex.split(command)
    game = args[-1]
    with tempfile.TemporaryDirectory() as work:
        write_game(os.path.join(work, game), files)
        if by_hand:
            block, shipped = by_hand_block(text)
            ship_by_hand(block, work, build)
            left = [n for n in os.listdir(os.path.join(work, shipped)) if n.endswith(".lua")]
            if left:
                raise SystemExit("the README's block copied Lua sources beside the archive: %s" % left)
            args[-1] = shipped
        elif archive or player:
            shipped = game + "-shipped"
            subprocess.run([os.path.join(top, "tools", "make-archive.sh"), game, shipped, build],
                           cwd=work, check=True)
            args[-1] = shipped
        args[0] = os.path.join(build, "orvane")
        if player:
            block, program = runtime_block(text)
            ship_by_hand(block, work, build)
            os.remove(os.path.join(work, "build"))
            args[0] = os.path.join(work, program)
        run = subprocess.run(args, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=600)
        print(run.stdout)
        if run.returncode != 0:
            raise SystemExit("the README's command ended with %d" % run.returncode)
        missing = in_order(expected, run.stdout.splitlines())
        if missing is not None:
            raise SystemExit("the README says the run prints %r; it did not (in that order)" % missing)
    if by_hand:
        with_assets(text, game, files, top, build)
    print("the README's first game prints what the README says")


def with_assets(text, game, files, top, build):
    """The block again, on the game with an image in a subfolder and an
    Info.json: both must come out beside the archive at their paths."""
    block, shipped = by_hand_block(text)
    image = os.path.join("images", "ball.png")
    with tempfile.TemporaryDirectory() as work:
        write_game(os.path.join(work, game), dict(files, **{"Info.json": "{}\n"}))
        os.makedirs(os.path.join(work, game, "images"))
        shutil.copy(os.path.join(top, "samples", "gallery", "ball.png"), os.path.join(work, game, image))
        ship_by_hand(block, work, build)
        for name in (image, "Info.json"):
            copied = os.path.join(work, shipped, name)
            if not os.path.isfile(copied) or not filecmp.cmp(os.path.join(work, game, name), copied, shallow=False):
                raise SystemExit("the README's block did not put %s beside the archive" % name)
    print("the README's archive by hand ships a game's images beside the archive")


if __name__ == "__main__":
    main()
