#!/usr/bin/env python3
"""Fails when src/'s files go round in a circle, by their includes or by
their calls.

Includes: a file's header and its source count as one module (NAME.h with
NAME.cpp); an include of a project header is an edge from the including
module to the included one.

Calls: in each static library named, an object file that uses a symbol which
another of its object files defines calls into that one.  This sees what
the includes cannot: a header declaring what a file other than its own
source defines.  Only strong definitions count; inline functions and
templates are everyone's.

Run as: circles.py <top of the source tree> [<nm> <library>...].
"""
import os
import re
import subprocess
import sys

top = sys.argv[1]
src = os.path.join(top, "src")
# Where "NAME.h" is looked for, as the build's include paths give it.
bases = [src, os.path.join(src, "platform", "include"), os.path.join(src, "platform")]


def module(path):
    return os.path.splitext(os.path.relpath(path, top))[0]


def include_graph():
    graph = {}
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            edges = graph.setdefault(module(path), set())
            with open(path, encoding="utf-8", errors="replace") as text:
                for line in text:
                    found = re.match(r'\s*#\s*include\s*"([^"]+)"', line)
                    if not found:
                        continue
                    for base in bases + [folder]:
                        target = os.path.normpath(os.path.join(base, found.group(1)))
                        if os.path.exists(target):
                            if module(target) != module(path):
                                edges.add(module(target))
                            break
    return graph


def symbols(nm, library, only):
    listing = subprocess.run([nm, "-A", only, library], check=True, capture_output=True, text=True)
    for line in listing.stdout.splitlines():
        fields = line.split()
        # "library:object.o:" then the value (defined only), the kind, the name.
        yield fields[0].split(":")[1], fields[-2], fields[-1]


def call_graph(nm, library):
    definer = {}
    for obj, kind, name in symbols(nm, library, "--defined-only"):
        if kind in "TDBR":
            definer[name] = obj
    graph = {}
    for obj, _, name in symbols(nm, library, "--undefined-only"):
        edges = graph.setdefault(obj, set())
        if name in definer and definer[name] != obj:
            edges.add(definer[name])
    return graph


def circles(graph):
    # Depth-first search; a node met again while still on the path closes a circle.
    state = {}
    found = []

    def visit(node, path):
        state[node] = "open"
        path.append(node)
        for target in sorted(graph.get(node, ())):
            if state.get(target) == "open":
                found.append(path[path.index(target):] + [target])
            elif target not in state:
                visit(target, path)
        path.pop()
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [])
    return found


sys.setrecursionlimit(10000)
report = [("include circle", circle) for circle in circles(include_graph())]
nm, libraries = (sys.argv[2], sys.argv[3:]) if len(sys.argv) > 2 else (None, [])
for library in libraries:
    report += [("call circle in " + os.path.basename(library), circle)
               for circle in circles(call_graph(nm, library))]
for kind, circle in report:
    print(kind + ": " + " -> ".join(circle))
sys.exit(1 if report else 0)
