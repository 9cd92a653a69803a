#!/usr/bin/python3
"""Runs Debian's Orca as it is, with its arguments, beside any other Orca.

Orca refuses to start while another Orca of the same user runs anywhere on
the machine, whatever its display and bus.  Each screen reader test runs its
own Orca on its own display, bus and speech server, and several run at once;
so this runs /usr/bin/orca with that one check left out, and nothing else
changed.  Fails when the check is not where it is expected.
"""
import sys

ORCA = "/usr/bin/orca"
CHECK = "if otherOrcas():"

source = open(ORCA, encoding="utf-8").read()
if CHECK not in source:
    sys.exit("private_orca.py: %s no longer has the check '%s'" % (ORCA, CHECK))
sys.argv[0] = ORCA
exec(compile(source.replace(CHECK, "if False:"), ORCA, "exec"))
