#!/bin/sh
# Converts the sample books' HTML sources to LIT with calibre's ebook-convert.
# Run once when a source changes; the .lit files are committed.
set -e
cd "$(dirname "$0")/../resources/samples"
convert_book() {
  ebook-convert "src/$1" "$2" --title "$3" --authors "Quorvane Samples" --language "$4" >/dev/null
}
convert_book lamp-keeper.html "The Lamp Keeper.lit" "The Lamp Keeper" en
convert_book etoiles.html "Étoiles de Žižkov.lit" "Étoiles de Žižkov — Ein Märchen" cs
convert_book garden.html "The Cartographer's Garden.lit" "The Cartographer's Garden" en
