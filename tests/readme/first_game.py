#!/usr/bin/env python3
"""Plays the README's "A first game" as a reader would: writes its Lua files
into a game folder, runs its command and checks that the lines the README
shows as the output appear, in that order, as whole lines of what the run
printed. A section given with --archive also ships the game through
tools/make-archive.sh first and runs the archive.

    first_game.py README BUILD_DIR [--archive]
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

SECTION = "## A first game"


def section(text):
    start = text.index(SECTION)
    end = text.find("\n## ", start + len(SECTION))
    return text[start:end if end >= 0 else len(text)]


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
    top = os.path.dirname(os.path.abspath(readme))
    blocks = re.findall(r"```(\w*)\n(.*?)```", section(open(readme).read()), re.S)
    files = game_files(blocks)
    command, expected = command_and_output(blocks)
    args = shlex.split(command)
    game = args[-1]
    with tempfile.TemporaryDirectory() as work:
        os.makedirs(os.path.join(work, game))
        for name, body in files.items():
            with open(os.path.join(work, game, name), "w") as f:
                f.write(body)
        if archive:
            shipped = game + "-shipped"
            subprocess.run([os.path.join(top, "tools", "make-archive.sh"), game, shipped, build],
                           cwd=work, check=True)
            args[-1] = shipped
        args[0] = os.path.join(build, "orvane")
        run = subprocess.run(args, cwd=work, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             text=True, timeout=600)
        print(run.stdout)
        if run.returncode != 0:
            raise SystemExit("the README's command ended with %d" % run.returncode)
        missing = in_order(expected, run.stdout.splitlines())
        if missing is not None:
            raise SystemExit("the README says the run prints %r; it did not (in that order)" % missing)
    print("the README's first game prints what the README says")


if __name__ == "__main__":
    main()
