# The show's first frames as intro-capture makes them without a sound card,
# to tell which frame a screenshot of the display holds and to hold a
# window's picture against. Sourced by the window checks.
#
# show_frames RUN_FOLDER WORK COUNT leaves WORK/show (the data files, in a
# folder where the intro's screenshots land), WORK/frames/frame-NNNNNN.png
# for frames 1 to COUNT, and the hashes that frame_of looks them up by.

show_frames() {
    local run_folder=$1 count=$3
    show_frames_work=$2
    show="$show_frames_work/show"
    mkdir -p "$show"
    cp "$run_folder/intro6.dat" "$run_folder/CT-VOICE.DRV" "$run_folder/music" "$show/"
    (cd "$show" && "$run_folder/intro-capture" --keys n --frames "$count" \
        --png "$show_frames_work/frames" --snap "1-$count" >/dev/null) || return 1
    # Each frame raw: its 64,000 colour indices and its 256-entry palette.
    ffmpeg -v error -pattern_type glob -i "$show_frames_work/frames/*.png" -f rawvideo \
        -pix_fmt pal8 - | split -b 65024 -d -a 4 - "$show_frames_work/frame."
    (cd "$show_frames_work" && md5sum frame.* >sums)
}

# The show's frame that a screenshot of the display (intro-NNNN.png) holds,
# or nothing.
frame_of() {
    local sum frame
    sum=$(ffmpeg -v error -i "$1" -f rawvideo -pix_fmt pal8 - | md5sum | cut -c1-32)
    frame=$(grep "^$sum " "$show_frames_work/sums" | head -1 | sed 's/.*frame\.//')
    [ -n "$frame" ] && echo $((10#$frame + 1))
}
