# shellcheck shell=bash disable=SC2154 # run_folder, capture, work: the harness's
# The show's first frames as intro-capture makes them without a sound card,
# to tell which frame a screenshot of the display holds and to hold a
# window's picture against. Sourced by the window checks after the harness
# (tests/harness.sh), once the work folder is made.
#
# show_frames COUNT leaves $show (a show folder, where the intro's
# screenshots land), $work/frames/frame-NNNNNN.png for frames 1 to COUNT,
# and the hashes that frame_of looks them up by; it needs ffmpeg.

show_frames() {
    local count=$1
    show=$(show_folder show)
    (cd "$show" && "$capture" --keys n --frames "$count" --png "$work/frames" --snap "1-$count" >/dev/null) ||
        return 1
    # Each frame raw: its 64,000 colour indices and its 256-entry palette.
    ffmpeg -v error -pattern_type glob -i "$work/frames/*.png" -f rawvideo -pix_fmt pal8 - |
        split -b 65024 -d -a 4 - "$work/frame."
    (cd "$work" && md5sum frame.* >sums)
}

# The show's frame that a screenshot of the display (intro-NNNN.png) holds,
# or nothing.
frame_of() {
    local sum frame
    sum=$(ffmpeg -v error -i "$1" -f rawvideo -pix_fmt pal8 - | md5sum | cut -c1-32)
    frame=$(grep "^$sum " "$work/sums" | head -1 | sed 's/.*frame\.//')
    [ -n "$frame" ] && echo $((10#$frame + 1))
}
