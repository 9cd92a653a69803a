#!/usr/bin/python3
"""Mnemosyne 2 as a real reader and writer of the packages the tests use,
through its scripting interface, with no display and a data folder of its
own.

  mnemosyne_driver.py DATA import FILE     imports an Anki package (.apkg)
                                           or a card set (.cards); prints
                                           its facts as JSON lines, in the
                                           order they were added
  mnemosyne_driver.py DATA write FILE      writes a card set of one fact of
                                           each card type to FILE (.cards)
"""
import json
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")

from mnemosyne.script import Mnemosyne  # noqa: E402
from mnemosyne.libmnemosyne.ui_components.main_widget import MainWidget  # noqa: E402


def quiet_answers(mnemosyne):
    """Every question answered with its first option, every message kept."""
    widget = mnemosyne.main_widget()
    widget.show_question = lambda *args, **kwargs: 0
    widget.show_information = lambda text: None
    errors = []
    widget.show_error = lambda text: errors.append(text)
    widget.show_export_metadata_dialog = lambda metadata=None, read_only=False: (
        {"card_set_name": "made by Mnemosyne", "tags": "made"} if not read_only else None)
    return errors


def format_for(mnemosyne, filename):
    # Mnemosyne's Anki reader is named for collections and reads packages.
    extension = ".anki2" if filename.endswith(".apkg") else os.path.splitext(filename)[1]
    for file_format in mnemosyne.component_manager.all("file_format"):
        if file_format.extension == extension:
            return file_format
    raise SystemExit("no file format for " + filename)


def main():
    data, action, filename = sys.argv[1], sys.argv[2], os.path.abspath(sys.argv[3])
    mnemosyne = Mnemosyne(data)
    errors = quiet_answers(mnemosyne)
    db = mnemosyne.database()
    if action == "import":
        format_for(mnemosyne, filename).do_import(filename)
        if errors:
            raise SystemExit("Mnemosyne: " + " | ".join(errors))
        seen = set()
        for _card_id, _fact_id in db.cards_unseen(sort_key="_id"):
            card = db.card(_card_id, is_id_internal=True)
            if card.fact._id in seen:
                continue
            seen.add(card.fact._id)
            print(json.dumps({"type": card.card_type.id, "data": card.fact.data,
                              "tags": sorted(tag.name for tag in card.tags)}))
    else:
        controller = mnemosyne.controller()
        for plugin in mnemosyne.plugins():
            if plugin.__class__.__name__ == "ClozePlugin":
                plugin.activate()
        types = {t.id: t for t in mnemosyne.component_manager.all("card_type")}
        for type_id, fact in [("1", {"f": "one <b>bold</b>", "b": "uno &amp; more"}),
                              ("2", {"f": "two", "b": "dos"}),
                              ("3", {"f": "chat", "p_1": "sha", "m_1": "cat", "n": "a note"}),
                              ("5", {"text": "a {[cloze]} here"})]:
            controller.create_new_cards(fact, types[type_id], grade=-1, tag_names=["made"])
        format_for(mnemosyne, filename).do_export(filename)
    mnemosyne.finalise()


if __name__ == "__main__":
    main()
