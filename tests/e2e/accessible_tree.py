#!/usr/bin/python3
"""What a screen reader sees of the program, through AT-SPI.

  accessible_tree.py list           prints the program's tree, one line per
                                    object: depth, role, name and actions,
                                    separated by tabs
  accessible_tree.py extents NAME   prints where the first object called
                                    NAME that is showing is on the screen:
                                    x, y, width and height, separated by
                                    spaces (a menu's items are in the tree
                                    while the menu is shut, not showing)
  accessible_tree.py press NAME [HEARD]
                                    runs the Press action of the push button
                                    called NAME; with HEARD, then waits up to
                                    5 s to be told that an object called
                                    HEARD has the focus, or that an object's
                                    name changed to HEARD

Exits with 1 when the program is not on the accessibility bus, has no
such button, or no such change was told.
"""
import sys

import pyatspi
from gi.repository import GLib

PROGRAM = "lexmora"


def program():
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == PROGRAM:
            return application
    return None


def walk(node, depth=0):
    yield depth, node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, depth + 1)


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(index) for index in range(action.nActions)]


def press_index(action):
    for index in range(action.nActions):
        if action.getName(index) == "Press":
            return index
    return None


def find_button(application, name):
    for _, node in walk(application):
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name:
            action = node.queryAction()
            if press_index(action) is not None:
                return action
    return None


def press_and_hear(button, heard):
    told = []

    def changed(event):
        if event.type.startswith("object:state-changed:focused") and not event.detail1:
            return
        if event.source is not None and event.source.name == heard:
            told.append(event)
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(
        changed, "object:property-change:accessible-name", "object:state-changed:focused")
    GLib.timeout_add(100, lambda: button.doAction(press_index(button)) and False)
    GLib.timeout_add(5000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    return bool(told)


def main(arguments):
    application = program()
    if application is None:
        return 1
    if arguments[:1] == ["list"]:
        for depth, node in walk(application):
            print("\t".join([str(depth), node.getRoleName(), node.name, ",".join(actions(node))]))
        return 0
    if arguments[:1] == ["extents"] and len(arguments) == 2:
        for _, node in walk(application):
            if node.name == arguments[1] and node.getState().contains(pyatspi.STATE_SHOWING):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print(box.x, box.y, box.width, box.height)
                return 0
        return 1
    if arguments[:1] == ["press"] and len(arguments) in (2, 3):
        button = find_button(application, arguments[1])
        if button is None:
            return 1
        if len(arguments) == 2:
            button.doAction(press_index(button))
            return 0
        return 0 if press_and_hear(button, arguments[2]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
