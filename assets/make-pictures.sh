#!/usr/bin/env bash
# Draws the three pictures that the windows show, and the PNG copies that the web page serves. The
# results are committed; run this only to change them. Needs ImageMagick and fonts-liberation.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
convert=/usr/bin/convert
font=Liberation-Serif-Bold-Italic

# Each picture at its own size (scale 1) and, for the web page on screens of two device pixels to
# the CSS pixel, or zoomed, at twice its size (scale 2, "@2x").

# Banner, 212 x 61: white ornamental lettering on dark red.
banner() { # scale output
    local s=$1
    "$convert" -size $((212 * s))x$((61 * s)) xc:'#8b0000' \
        -stroke '#ffd0d0' -strokewidth "$s" -fill none \
        -draw "rectangle $((3 * s)),$((3 * s)) $((208 * s + s - 1)),$((57 * s + s - 1))" \
        -stroke none -fill white -font "$font" -pointsize $((30 * s)) -gravity center \
        -annotate +0+0 '12 Kelvore' "${@:2}"
}

# Panel, 158 x 220: golden ornamental lettering on green.
panel() { # scale output
    local s=$1
    "$convert" -size $((158 * s))x$((220 * s)) xc:'#0b5d1e' \
        -stroke '#d4af37' -strokewidth $((2 * s)) -fill none \
        -draw "rectangle $((5 * s)),$((5 * s)) $((152 * s + s - 1)),$((214 * s + s - 1))" \
        -draw "line $((20 * s)),$((110 * s)) $((138 * s + s - 1)),$((110 * s))" \
        -stroke none -fill '#d4af37' -font "$font" -pointsize $((26 * s)) -gravity north \
        -annotate +0+$((30 * s)) 'Lernspiel' -pointsize $((22 * s)) -gravity south \
        -annotate +0+$((40 * s)) 'Die Zwölf' -annotate +0+$((14 * s)) 'Kelvore' "${@:2}"
}

# Logo, 200 x 45: for the info window.
logo() { # scale output
    local s=$1
    "$convert" -size $((200 * s))x$((45 * s)) xc:white \
        -fill '#000040' \
        -draw "roundrectangle $((2 * s)),$((2 * s)) $((42 * s + s - 1)),$((42 * s + s - 1)) $((6 * s)),$((6 * s))" \
        -fill '#ffff00' -font Liberation-Sans-Bold -pointsize $((22 * s)) -gravity west \
        -annotate +$((7 * s))+0 '12' \
        -fill '#000040' -font "$font" -pointsize $((24 * s)) -annotate +$((50 * s))+0 'Kelvore' \
        -colors 16 "${@:2}"
}

bitmap=(-type TrueColor -define bmp:format=bmp3)
png=(-strip -define png:compression-level=9)
banner 1 "${bitmap[@]}" BMP3:banner.bmp
panel 1 "${bitmap[@]}" BMP3:panel.bmp
logo 1 GIF:logo.gif
# The web page serves the bitmaps as PNG, a tenth of their size.
for picture in banner panel; do
    "$convert" "$picture.bmp" "${png[@]}" PNG24:"$picture.png"
done
banner 2 "${png[@]}" PNG24:banner@2x.png
panel 2 "${png[@]}" PNG24:panel@2x.png
logo 2 GIF:logo@2x.gif
