#!/usr/bin/env python3
"""Fails when the includes among src/'s files go round in a circle.

A file's header and its source count as one module (NAME.h with NAME.cpp);
an include of a project header is an edge from the including module to
the included one.  Run as: include_cycles.py <top of the source tree>.
"""
import os
import re
import sys

top = sys.argv[1]
src = os.path.join(top, "src")
# Where "NAME.h" is looked for, as the build's include paths give it.
bases = [src, os.path.join(src, "platform", "include"), os.path.join(src, "platform")]


def module(path):
    return os.path.splitext(os.path.relpath(path, top))[0]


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

# Depth-first search; a module met again while still on the path closes a circle.
state = {}
circles = []


def visit(node, path):
    state[node] = "open"
    path.append(node)
    for target in sorted(graph.get(node, ())):
        if state.get(target) == "open":
            circles.append(path[path.index(target):] + [target])
        elif target not in state:
            visit(target, path)
    path.pop()
    state[node] = "done"


sys.setrecursionlimit(10000)
for node in sorted(graph):
    if node not in state:
        visit(node, [])
for circle in circles:
    print("include circle: " + " -> ".join(circle))
sys.exit(1 if circles else 0)
