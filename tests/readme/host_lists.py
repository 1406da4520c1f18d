#!/usr/bin/env python3
"""The README lists what the host takes and what it needs, as the host says:
every option and environment variable `orvane --help` names and every feed
kind it lists are in the README, every key name of the host's key table is
under "Key names", and the packages it names for a player's machine hold
every package the built runtime and its modules link against (the base
system's C and C++ libraries aside).

    host_lists.py README BUILD_DIR SOURCE_DIR
"""
import os
import re
import shutil
import subprocess
import sys

KEY_TABLE = "platform/linux/input/Kav_LinuxKeyServices.cpp"
PLAYER_SECTION = "### What a player's machine needs"
# On every Debian system: the C library (and its loader) and the compiler's runtime.
BASE = {"libc6", "libgcc-s1", "libstdc++6"}
LOADER = re.compile(r"^ld-linux")
# A sanitizer's runtime: such a tree is not what ships (and links more).
SANITIZER = re.compile(r"^lib(?:a|ub|t|l)san\.so")


def section(text, heading):
    start = text.index(heading)
    end = re.search(r"\n#{1,3} ", text[start + len(heading):])
    return text[start:start + len(heading) + end.start()] if end else text[start:]


def package_of(path):
    for candidate in (os.path.realpath(path), path):
        for name in (candidate, candidate[len("/usr"):] if candidate.startswith("/usr/") else None):
            if not name:
                continue
            run = subprocess.run(["dpkg", "-S", name], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            if run.returncode == 0:
                return run.stdout.split(":")[0]
    return None


def linked_packages(binary):
    """{package: library} of each library the binary names itself (NEEDED);
    None for a sanitizer's build."""
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]",
                        subprocess.run(["readelf", "-d", binary], stdout=subprocess.PIPE, text=True).stdout)
    if any(SANITIZER.match(library) for library in needed):
        return None
    paths = dict(re.findall(r"^\s*(\S+) => (/\S+)", subprocess.run(["ldd", binary], stdout=subprocess.PIPE,
                                                                    text=True).stdout, re.M))
    found = {}
    for library in needed:
        if LOADER.match(library):
            continue
        package = package_of(paths[library]) if library in paths else None
        found[package or "(no package for %s)" % library] = library
    return found


def main():
    readme, build, source = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    text = open(readme).read()
    help_text = subprocess.run([os.path.join(build, "orvane"), "--help"], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True).stdout
    faults = []
    rows = [line for line in section(text, "### Options").splitlines() if line.startswith("| ")]
    for option in sorted(set(re.findall(r"^  (--[\w-]+)", help_text, re.M))):
        if not any("`%s" % option in row for row in rows):
            faults.append("option %s is in no row of the README's options" % option)
    for kind in re.findall(r"^    (\w+) \{", help_text, re.M):
        if "| `%s` |" % kind not in text:
            faults.append("feed kind %s is in no row of the README's feed kinds" % kind)
    for variable in sorted(set(re.findall(r"\bORVANE_\w+", help_text))):
        if variable not in text:
            faults.append("environment variable %s is not in the README" % variable)
    keys = section(text, "### Key names")
    for name in re.findall(r'\{ \d+, "((?:\\.|[^"])*)" \}', open(os.path.join(source, KEY_TABLE)).read()):
        name = name.replace("\\\\", "\\")
        spelled = re.search(r"`%s`" % re.escape(name), keys) or (name.startswith("`") and "`` ` ``" in keys)
        ranged = re.match(r"^(?:[a-z0-9]|f\d+|numPad\d)$", name)
        if not spelled and not ranged:
            faults.append("key name %r is not under the README's Key names" % name)
    if shutil.which("dpkg") and shutil.which("readelf"):
        player = section(text, PLAYER_SECTION)
        named = set(re.findall(r"\b(?:lib|fonts-)[\w.+-]*\w", player))
        for binary in ("orvane", "orvane-video.so", "orvane-webkit.so"):
            path = os.path.join(build, binary)
            if not os.path.exists(path):
                continue
            linked = linked_packages(path)
            if linked is None:
                print("%s is a sanitizer's build: its packages are not what a player needs" % binary)
                continue
            for package, library in sorted(linked.items()):
                if package not in named and package not in BASE:
                    faults.append("%s links %s (%s), which the README's player packages do not name"
                                  % (binary, library, package))
    if faults:
        print("\n".join(faults))
        return 1
    print("the README lists every option, feed kind, key name and player package the host has")
    return 0


if __name__ == "__main__":
    sys.exit(main())
