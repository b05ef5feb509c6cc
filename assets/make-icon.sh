#!/usr/bin/env bash
# Draws the program's icon for desktop menus at the sizes installed into the hicolor theme. The
# results are committed; run this only to change them. Needs ImageMagick and fonts-liberation.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../packaging/icons"
convert=/usr/bin/convert
font=Liberation-Serif-Bold-Italic

# Drawn once at 256 x 256 and scaled down, so that every size shows the same picture: a golden
# "12" on the banner's dark red, framed in gold, on a transparent ground. -strip keeps the
# drawing date out of the files, so that redrawing an unchanged icon changes nothing.
"$convert" -size 256x256 xc:none \
    -fill '#8b0000' -draw 'roundrectangle 8,8 247,247 44,44' \
    -stroke '#d4af37' -strokewidth 6 -fill none -draw 'roundrectangle 24,24 231,231 30,30' \
    -stroke none -fill '#d4af37' -font "$font" -pointsize 150 -gravity center \
    -annotate +0-14 '12' \
    -fill white -pointsize 34 -annotate +0+76 'Kelvore' \
    -strip PNG32:kelvore-256.png
for size in 128 48; do
    "$convert" kelvore-256.png -resize ${size}x${size} -strip PNG32:kelvore-$size.png
done
# The Windows program's icon: the same picture at the sizes Explorer and the Start menu use.
"$convert" kelvore-256.png -define icon:auto-resize=256,48,32,16 -strip ../windows/kelvore.ico
