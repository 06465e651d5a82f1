#!/bin/sh
# Renders the PNG sizes of the icon from lumbrix.svg with rsvg-convert
# (Debian package librsvg2-bin). The PNG files are kept in the repository;
# run this again after changing the drawing.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" --output "lumbrix-$size.png" lumbrix.svg
done
