# shellcheck shell=bash
# What a test script sees of the game's main window, read from screenshots, and how it waits and
# fails. Sourced, not run:
#
#   source tests/screen.sh
#   fail MESSAGE                        # says MESSAGE with the script's name and exits with 1
#   until_true WHAT SECONDS COMMAND...  # polls COMMAND; a command can leave what it saw in $seen
#   screen_file=SHOT.png screen_left=X screen_top=Y
#   learn_home_rows                     # before any start: item_of_print[fingerprint]=row
#   read_rows                           # after the deal: item_in_row[row]=item
#
# screen_left and screen_top are where the client area's corner lies in the screenshot, in
# pixels. read_rows takes its screenshots by the caller's function shot, into $screen_file.

screen_name=${SESSION_NAME:-$(basename "$0" .sh)}

fail() {
    echo "$screen_name: $*" >&2
    exit 1
}

until_true() { # WHAT SECONDS COMMAND...
    local what=$1 end=$((SECONDS + $2))
    shift 2
    seen=
    until "$@"; do
        ((SECONDS < end)) || fail "waited in vain for $what${seen:+ (last seen: $seen)}"
        sleep 0.1
    done
}

# A fingerprint of a rectangle of the last screenshot, in client-area pixels.
print_of() { # WIDTH HEIGHT LEFT TOP
    /usr/bin/convert "$screen_file" -crop "$1x$2+$((screen_left + $3))+$((screen_top + $4))" \
        +repage rgb:- | md5sum | cut -c1-32
}

# Item labels and drop-downs of row ROW (1 to 12): left 120 and 3840, top 1080 + 480 (ROW - 1),
# 3495 x 375 and 1215 x 315 twips.
label_print() { print_of 233 25 8 $((72 + 32 * ($1 - 1))); }
list_print() { print_of 81 21 256 $((72 + 32 * ($1 - 1))); }

# The names in their home rows, before any start: row k shows item k.
declare -A item_of_print=()
learn_home_rows() {
    local row
    for row in $(seq 12); do
        item_of_print[$(label_print "$row")]=$row
    done
}

# Where each item stands, read from the screen: twelve different names, the same in two
# screenshots in a row, so that a half-drawn screen is not taken for the deal.
declare -a item_in_row=()
read_rows() {
    local row p seen=" " before=" ${item_in_row[*]:-} "
    shot
    for row in $(seq 12); do
        p=$(label_print "$row")
        [ -n "${item_of_print[$p]:-}" ] || return 1
        [[ $seen != *" ${item_of_print[$p]} "* ]] || return 1
        seen+="${item_of_print[$p]} "
        item_in_row[row]=${item_of_print[$p]}
    done
    [ "$seen" = "$before" ]
}
