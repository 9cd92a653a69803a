#!/usr/bin/env python3
"""Fails when the libraries the companion command links need Qt: any symbol
that the named static libraries use, define nowhere among themselves, and
that a Qt library defines.

Run as: plain_libraries.py <nm> --qt <Qt library>... --libraries <library>...
"""
import subprocess
import sys


def names(nm, arguments):
    listing = subprocess.run([nm] + arguments, check=True, capture_output=True, text=True)
    for line in listing.stdout.splitlines():
        fields = line.split()
        if len(fields) >= 2 and not line.endswith(":"):
            yield fields[-2], fields[-1]


nm = sys.argv[1]
qt_at = sys.argv.index("--qt")
libraries_at = sys.argv.index("--libraries")
qt_libraries = sys.argv[qt_at + 1:libraries_at]
libraries = sys.argv[libraries_at + 1:]

used, defined = set(), set()
for library in libraries:
    for kind, name in names(nm, [library]):
        (used if kind == "U" else defined).add(name)
qt = set()
for library in qt_libraries:
    qt.update(name.split("@")[0] for kind, name in names(nm, ["-D", "--defined-only", library]))

missing = sorted((used - defined) & qt)
if not qt:
    sys.exit("no symbols read from the Qt libraries: " + " ".join(qt_libraries))
if missing:
    demangled = subprocess.run(["c++filt"] + missing, check=True, capture_output=True, text=True).stdout
    sys.exit("Qt symbols the command's libraries need:\n  " + "\n  ".join(demangled.splitlines()))
print(f"{len(used - defined)} symbols used from outside {len(libraries)} libraries, none of them Qt's "
      f"({len(qt)} symbols in {len(qt_libraries)} Qt libraries)")
