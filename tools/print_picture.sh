#!/bin/sh
# Makes docs/printed-page.png, the README's picture of a printed page: a
# sample deck printed by the built program, its first page rendered with
# poppler's pdftoppm.  Run from the source tree after a build:
#   tools/print_picture.sh [build/lexmora-cards-print]
set -eu
printer=${1:-build/lexmora-cards-print}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
python3 - "$scratch/Spanish.LXM" <<'PY'
import sys
cards = [("la manzana", "the apple"), ("el pañuelo", "the handkerchief"), ("la cigüeña", "the stork"),
         ("el euro (€)", "the euro"), ("¿Qué hora es?", "What time is it?"), ("el búho", "the owl"),
         ("la lluvia", "the rain"), ("el murciélago", "the bat"),
         ("desafortunadamente", "unfortunately"), ("la contraseña", "the password")]
with open(sys.argv[1], "wb") as deck:
    for sides in cards:
        for side in sides:
            field = side.encode("cp1252")
            deck.write(field + b"\0" * (95 - len(field)))
PY
QT_QPA_PLATFORM=offscreen "$printer" --paper=a4 "$scratch/Spanish.LXM" "$scratch/Spanish.pdf"
pdftoppm -png -r 50 -f 1 -l 1 -singlefile "$scratch/Spanish.pdf" "$scratch/page"
cp "$scratch/page.png" docs/printed-page.png
