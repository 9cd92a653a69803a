#!/usr/bin/python3
"""Runs Debian's Orca as it is, with its arguments, beside any other Orca.

Orca refuses to start while another Orca of the same user runs anywhere on
the machine, whatever its display and bus.  Each screen reader test runs its
own Orca on its own display, bus and speech server, and several run at once;
so this runs /usr/bin/orca with that one check left out, and with its debug
file written a line at a time (so that a failing test can show what Orca
did up to then); nothing else changed.  Fails when either is not where it
is expected.
"""
import sys

ORCA = "/usr/bin/orca"
CHANGES = {
    "if otherOrcas():": "if False:",
    "open(args.debug_file, 'w')": "open(args.debug_file, 'w', buffering=1)",
}

source = open(ORCA, encoding="utf-8").read()
for old, new in CHANGES.items():
    if old not in source:
        sys.exit("private_orca.py: %s no longer has '%s'" % (ORCA, old))
    source = source.replace(old, new)
sys.argv[0] = ORCA
exec(compile(source, ORCA, "exec"))
