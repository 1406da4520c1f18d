#!/usr/bin/env python3
"""The README and the contributors' page lead where they say: the README
links the contributors' page on its first screen, and every relative link of
either page names a file of the tree and, after "#", a heading of that file.

    links.py README.md CONTRIBUTING.md
"""
import os
import re
import sys

FIRST_SCREEN = 25
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")


def slug(heading):
    """The anchor a heading gets: lower case, punctuation dropped, spaces as dashes."""
    text = heading.strip().lower().replace("`", "")
    return re.sub(r"[^\w\- ]", "", text).replace(" ", "-")


def anchors(path):
    found, code = set(), False
    with open(path) as f:
        for line in f:
            if line.startswith("```"):
                code = not code
            elif not code and re.match(r"#{1,6} ", line):
                found.add(slug(line.lstrip("#")))
    return found


def links(path):
    found, code = [], False
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.startswith("```"):
                code = not code
            elif not code:
                found.extend((number, target) for target in LINK.findall(line))
    return found


def main():
    readme, contributing = (os.path.abspath(p) for p in sys.argv[1:3])
    faults = []
    first = [target for number, target in links(readme) if number <= FIRST_SCREEN]
    if not any(os.path.basename(target.split("#")[0]) == os.path.basename(contributing) for target in first):
        faults.append("the README does not link %s on its first %d lines" % (os.path.basename(contributing),
                                                                              FIRST_SCREEN))
    for page in (readme, contributing):
        for number, target in links(page):
            if re.match(r"\w+://|mailto:", target):
                continue
            name, _, anchor = target.partition("#")
            path = os.path.normpath(os.path.join(os.path.dirname(page), name)) if name else page
            if not os.path.exists(path):
                faults.append("%s:%d: %s names no file" % (os.path.basename(page), number, target))
            elif anchor and (not path.endswith(".md") or anchor not in anchors(path)):
                faults.append("%s:%d: %s names no heading of %s" % (os.path.basename(page), number, target,
                                                                    os.path.basename(path)))
    if faults:
        print("\n".join(faults))
        return 1
    print("the README and the contributors' page lead where they say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
