#!/usr/bin/env bash
# Draws the three pictures that the windows show, and the PNG copies that the web page serves. The
# results are committed; run this only to change them. Needs ImageMagick and fonts-liberation.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
convert=/usr/bin/convert
font=Liberation-Serif-Bold-Italic

# Banner, 212 x 61: white ornamental lettering on dark red.
"$convert" -size 212x61 xc:'#8b0000' \
    -stroke '#ffd0d0' -strokewidth 1 -fill none -draw 'rectangle 3,3 208,57' \
    -stroke none -fill white -font "$font" -pointsize 30 -gravity center -annotate +0+0 '12 Kelvore' \
    -type TrueColor -define bmp:format=bmp3 BMP3:banner.bmp

# Panel, 158 x 220: golden ornamental lettering on green.
"$convert" -size 158x220 xc:'#0b5d1e' \
    -stroke '#d4af37' -strokewidth 2 -fill none -draw 'rectangle 5,5 152,214' \
    -draw 'line 20,110 138,110' \
    -stroke none -fill '#d4af37' -font "$font" -pointsize 26 -gravity north \
    -annotate +0+30 'Lernspiel' -pointsize 22 -gravity south -annotate +0+40 'Die Zwölf' \
    -annotate +0+14 'Kelvore' \
    -type TrueColor -define bmp:format=bmp3 BMP3:panel.bmp

# Logo, 200 x 45: for the info window.
"$convert" -size 200x45 xc:white \
    -fill '#000040' -draw 'roundrectangle 2,2 42,42 6,6' \
    -fill '#ffff00' -font Liberation-Sans-Bold -pointsize 22 -gravity west -annotate +7+0 '12' \
    -fill '#000040' -font "$font" -pointsize 24 -annotate +50+0 'Kelvore' \
    -colors 16 GIF:logo.gif

# The web page serves the two bitmaps as PNG, a tenth of their size.
for picture in banner panel; do
    "$convert" "$picture.bmp" -strip -define png:compression-level=9 PNG24:"$picture.png"
done
