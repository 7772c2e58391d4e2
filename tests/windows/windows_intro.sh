#!/usr/bin/env bash
# The Windows PC end to end under Wine, in a virtual X server of its own:
# the exit codes, the show's frame in the window (at its size, resized and
# in full screen, each at every source pixel's centre against
# intro-capture's), the dialogue and the farewell in Wine's console in a
# tmux pane, to the letter and the colour, and the pacing from its log.
#
# Usage: windows_intro.sh RUN_FOLDER WINDOWS_RUN_FOLDER TOOLS_FOLDER
#   RUN_FOLDER          the host build's run/, with intro-capture
#   WINDOWS_RUN_FOLDER  the Windows build's run/, with intro.exe
#   TOOLS_FOLDER        where window_frame_match (and voice_match, which
#                       the DOS checks build, for the sound) were built
set -u

if [ $# -ne 3 ] || [ ! -x "$1/intro-capture" ] || [ ! -f "$2/intro.exe" ]; then
    echo "usage: $0 RUN_FOLDER WINDOWS_RUN_FOLDER TOOLS_FOLDER" >&2
    exit 2
fi
run_folder=$(cd "$1" && pwd)
windows_folder=$(cd "$2" && pwd)
match=$3/window_frame_match
voice_match=$3/voice_match
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"

need tmux import identify unzip ffmpeg xprop
# Wine's 64-bit loader is not on the PATH.
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || skip "wine64 is not installed"

make_work
socket="intro-windows-$$"
pane_history=40
start_x_session 1280x1024x24
export DISPLAY="$display"
# One Wine prefix for the whole run, made once; no audio driver, so that no
# case depends on the host's sound.
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winealsa.drv,winepulse.drv=d"
"$wine" wineboot --init >/dev/null 2>&1
# Wine's server and services end with the run, before its prefix goes.
at_exit '/usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w 2>/dev/null'

# A copy of the Windows run folder to break a data file in.
fresh_show() {
    rm -rf "$work/show"
    cp -r "$windows_folder" "$work/show"
}

# The intro with no console, its output in $work/out and $work/err, its
# exit code in $code.
# shellcheck disable=SC2317 # called through eval, with the table's options
run_plain() {
    (cd "$work/show" && timeout 30 "$wine" ./intro.exe "$@" </dev/null >"$work/out" 2>"$work/err")
    code=$?
}

case_exit_codes() {
    local name setup args expected line
    # name | what is done to the folder | the options | the code | a line it says
    while IFS='|' read -r name setup args expected line; do
        fresh_show
        (cd "$work/show" && eval "$setup")
        eval "run_plain $args"
        if [ "$code" != "$expected" ]; then
            fail "exit code: $name" "$code, expected $expected ($(head -c 300 "$work/err"))"
        elif [ -n "$line" ] && ! grep -qF -- "$line" "$work/out" "$work/err"; then
            fail "exit code: $name" "no line '$line' ($(head -c 300 "$work/err"))"
        else
            pass "exit code: $name is $expected"
        fi
    done <<'TABLE'
--version|true|--version|0|intro 2.0
a wrong option|true|--scale 0|64|--scale takes a whole number from 1 to 16, not '0'
an argument|true|now|64|the intro takes no arguments
no intro6.dat|rm intro6.dat|--keys n|2|Runtime error 002
music a folder|rm music; mkdir music|--keys '\r\r\r'|5|music in
intro6.dat short|head -c 100 intro6.dat >short; mv short intro6.dat|--keys n|100|Runtime error 100
an empty CT-VOICE.DRV|: >CT-VOICE.DRV|--keys '\r\r\r'|1|Couldn't load CT-VOICE.DRV
no one to answer the dialogue|true||255|^C
TABLE
}

# The show answered without a card, paused near frame 300; the window's
# picture is the same frame at 960x720, resized, and in full screen.
case_paused_frame() {
    local name="paused frame"
    fresh_show
    (cd "$run_folder" && ./intro-capture --keys n --frames 700 --bin "$work/bins" --snap 100-700 \
        >/dev/null) || { fail "$name" "intro-capture made no frames"; return; }
    (cd "$work/show" && "$wine" ./intro.exe --keys n </dev/null >"$work/out" 2>"$work/err") &
    local intro=$!
    local window
    if ! window=$(window_id); then
        fail "$name" "no window"
        kill "$intro" 2>/dev/null
        return
    fi
    # For its first two seconds the title says the rate, as on the real PC.
    local title
    title=$(window_title "$window")
    if [[ $title == exact*"70.086 Hz"* ]]; then
        pass "the title says the rate as the show starts"
    else
        fail "the title as the show starts" "'$title'"
    fi
    # The window carries the logo as its icon, which Wine hands the X server.
    if DISPLAY=$display xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -q '^_NET_WM_ICON(CARDINAL)'; then
        pass "the window has its icon"
    else
        fail "the window's icon" "none in _NET_WM_ICON"
    fi
    # The show's frame 300 comes 4.28 s after it starts.
    sleep 4.3
    xdotool key Pause
    sleep 0.5
    local size frame first=""
    for size in 960x720 800x500 fullscreen; do
        if [ "$size" = fullscreen ]; then
            xdotool key F11
            wait_for_size "$window" 1280x1024 || { fail "$name" "F11 gave $(window_size "$window")"; break; }
        elif [ "$size" != 960x720 ]; then
            xdotool windowsize "$window" "${size%x*}" "${size#*x}"
            wait_for_size "$window" "$size" || { fail "$name" "no resize to $size"; break; }
        else
            wait_for_size "$window" "$size" || { fail "$name" "opened at $(window_size "$window")"; break; }
        fi
        sleep 0.5
        import -window "$window" "$work/shot.png" 2>/dev/null
        if ! frame=$("$match" "$work/shot.png" "$work/bins" 100 700); then
            fail "$name at $size" "$frame"
        elif [ -n "$first" ] && [ "$frame" != "$first" ]; then
            fail "$name at $size" "$frame, where the pause held $first"
        else
            first=${first:-$frame}
            pass "$name at $size: $frame of intro-capture's at every source pixel's centre"
        fi
    done
    # F12 saves the paused frame in the current folder: its colour indices
    # are intro-capture's, and the 4:3 one is 1600x1200.
    name="F12 in the window"
    xdotool key F12
    if ! wait_until 10 test -s "$work/show/intro-0001-4x3.png"; then
        fail "$name" "no intro-0001.png and intro-0001-4x3.png in the current folder"
    elif ! wait_for_title "$window" "saved intro-0001.png"; then
        fail "$name" "the title says '$(window_title "$window")'"
    else
        local indices
        indices=$(ffmpeg -v error -i "$work/show/intro-0001.png" -f rawvideo -pix_fmt pal8 - | head -c 64000 | md5sum)
        if [ "$indices" != "$(head -c 64000 "$work/bins/frame-$(printf %06d "${first#frame }").bin" | md5sum)" ]; then
            fail "$name" "intro-0001.png is not $first's colour indices"
        elif [ "$(identify -format %wx%h "$work/show/intro-0001-4x3.png")" != 1600x1200 ]; then
            fail "$name" "intro-0001-4x3.png is not 1600x1200"
        else
            pass "$name: intro-0001.png holds $first's colour indices, intro-0001-4x3.png is 1600x1200, the title says so"
        fi
    fi
    # The first key ends the pause without being typed, the second the show.
    xdotool key q
    sleep 0.5
    xdotool key q
    wait_exit "$intro"
    if [ "$code" != 0 ] || ! grep -qF "It is over now!" "$work/out"; then
        fail "a key in the window ends the show" "exit $code"
    elif ! grep -qF "intro: saved intro-0001.png, intro-0001-4x3.png in " "$work/err"; then
        fail "the screenshot's line at the end" "$(head -c 300 "$work/err")"
    else
        pass "a key in the window ends the show with the farewell and 0"
    fi
}

# The intro in Wine's console in a tmux pane: the text screens as the
# console shows them against intro-capture's, and Ctrl-C.
# Each run gets a tmux server of its own: a server that is just being
# killed may still answer a new session on its socket.
runs=0
start_in_console() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    runs=$((runs + 1))
    socket="intro-windows-$$-$runs"
    tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
        "cd '$work/show' && '$wine' ./intro.exe; echo EXIT=\$?; sleep 600"
}
# The screen's rows down to its last one with text.
text_rows() { sed 's/ *$//' | awk '{ rows[NR] = $0; if ($0 != "") last = NR } END { for (i = 1; i <= last; ++i) print rows[i] }'; }

case_console() {
    fresh_show
    (cd "$run_folder" && ./intro-capture --screen "$work/dialogue.txt" >/dev/null 2>&1)
    (cd "$run_folder" && ./intro-capture --keys nq --screen "$work/farewell.txt" >/dev/null 2>&1)
    start_in_console
    local name="the dialogue in the console"
    if ! wait_for_text "[Y/n]:" 20; then
        fail "$name" "no dialogue"
    elif ! diff <(pane | text_rows) <(text_rows <"$work/dialogue.txt") >"$work/diff"; then
        fail "$name" "differs from intro-capture's: $(head -5 "$work/diff")"
    else
        pass "$name, to the letter"
    fi
    keys n
    window_id >/dev/null
    sleep 1
    keys q
    name="the farewell in the console"
    if ! wait_for_text "EXIT=" 20; then
        fail "$name" "the intro did not end"
        return
    fi
    local coloured
    coloured=$(pane -e)
    if ! grep -qF "EXIT=0" <<<"$(pane)"; then
        fail "$name" "not exit 0: $(pane | grep EXIT)"
    elif ! diff <(pane | grep -v '^EXIT=' | text_rows) <(text_rows <"$work/farewell.txt") >"$work/diff"; then
        fail "$name" "differs from intro-capture's: $(head -5 "$work/diff")"
    elif ! grep -qF $'\e[93m              It is over now!' <<<"$coloured" ||
        ! grep -qF $'\e[95m QUILLANE' <<<"$coloured" || ! grep -qF $'\e[32m Oh, I promised' <<<"$coloured"; then
        fail "$name" "not in yellow, light magenta and green"
    elif ! sed -n '/answer-propability/,$p' <<<"$coloured" | grep -qF $'\e[39m'; then
        # Wine's console writes to the terminal beside the program, so the
        # colour put back may reach it just after the shell's next line.
        fail "$name" "the console's own colour is not back after it"
    else
        pass "$name, to the letter and the colour; the console's colour back"
    fi

    name="Ctrl-C at the dialogue"
    start_in_console
    if ! wait_for_text "[Y/n]:" 20; then
        fail "$name" "no dialogue"
        return
    fi
    keys C-c
    if ! wait_for_text "EXIT=" 20 || ! pane | grep -qF "EXIT=255" ||
        ! pane | grep -q '\[Y/n\]:^C$'; then
        fail "$name" "$(pane | tail -3)"
    else
        pass "$name: ^C and 255"
    fi
}

# The mean step between the retraces the program saw in its last 2 s.
case_pacing() {
    local rate expected
    for rate_and_step in vga:14.268 60:16.667; do
        rate=${rate_and_step%:*}
        expected=${rate_and_step#*:}
        fresh_show
        (cd "$work/show" && INTRO_PACING_LOG="$work/pacing" "$wine" ./intro.exe --keys n \
            --rate "$rate" </dev/null >/dev/null 2>&1) &
        local intro=$!
        window_id >/dev/null
        sleep 4
        xdotool key q
        wait_exit "$intro"
        local step
        # A refresh the busy host took from the program shows as a step of
        # two; up to one in 20 is left out, as the other pacing checks do.
        # A first or last retrace seen up to 2 ms late moves the mean of the
        # rest by less than 0.015 ms.
        step=$(tail -n 141 "$work/pacing" | awk -v expected="$expected" '
            NR > 1 { d = ($1 - last) / 1e6; if (d > 1.5 * expected) lost++; else { sum += d; n++ } }
            { last = $1 }
            END { if (n > 0 && lost <= n / 20) printf "%.3f", sum / n; else printf "none (%d of %d lost)", lost, n + lost }')
        if ! awk -v step="${step:-0}" -v expected="$expected" 'BEGIN { d = step - expected; exit !(step > 0 && d < 0.015 && d > -0.015) }'; then
            fail "pacing at --rate $rate" "mean step ${step:-none} ms, expected $expected"
        else
            pass "pacing at --rate $rate: mean step $step ms"
        fi
    done
}

# The zip beside the run folder holds the folder with the program, the data
# files and README.TXT, and the program starts from an unpacked copy.
case_package() {
    local name="the zip" zip=$windows_folder/../vorkelund-intro-windows.zip
    local expected="README.TXT intro6.dat CT-VOICE.DRV music intro.exe"
    local listed
    listed=$(unzip -Z1 "$zip" 2>/dev/null | sed -n 's|^vorkelund-intro-windows/\(.\)|\1|p' | sort | tr '\n' ' ')
    if [ "$listed" != "$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ')" ]; then
        fail "$name" "holds '$listed', not '$expected'"
        return
    fi
    mkdir -p "$work/unpacked"
    unzip -q "$zip" -d "$work/unpacked"
    (cd "$work/unpacked/vorkelund-intro-windows" &&
        timeout 30 "$wine" ./intro.exe --keys nq </dev/null >"$work/out" 2>"$work/err")
    code=$?
    if [ "$code" != 0 ] || ! grep -qF "It is over now!" "$work/out"; then
        fail "$name" "the unpacked intro.exe ended with $code ($(head -c 300 "$work/err"))"
    else
        pass "$name holds $expected; the unpacked program runs the show to its farewell"
    fi
    # Its lines in a file end as they do on DOS, in CR LF, with no second CR.
    name="the dialogue and the farewell in a file"
    if ! grep -qF $'[Y/n]:' "$work/out" || ! grep -q $'It is over now!.*\r$' "$work/out"; then
        fail "$name" "no dialogue or no line ending in CR LF"
    elif grep -q $'\r\r' "$work/out"; then
        fail "$name" "$(grep -c $'\r\r' "$work/out") lines end in CR CR LF"
    else
        pass "$name end in CR LF, never CR CR LF"
    fi
}

# F12 into a --screenshots folder whose name is not plain ASCII (the euro
# sign, which the ANSI code page and Latin-1 place apart); the folder gone
# before the second F12, which is then only counted: the first pair is
# still the one reported, and no other folder takes the second.
case_screenshot_folder() {
    local name="F12 into a folder named in the ANSI code page"
    local folder="$work/shots-€" pictures
    fresh_show
    mkdir -p "$folder"
    (cd "$work/show" && "$wine" ./intro.exe --keys n --screenshots 'Z:'"${folder//\//\\}" \
        </dev/null >"$work/out" 2>"$work/err") &
    local intro=$!
    window_id >/dev/null
    sleep 1
    xdotool key F12
    if ! wait_until 10 test -s "$folder/intro-0001-4x3.png"; then
        fail "$name" "no intro-0001-4x3.png in it: $(find "$work" -name 'intro-0001*.png' -printf '%P ')"
    else
        pass "$name: intro-0001.png and intro-0001-4x3.png by their names in it"
    fi
    rm -rf "$folder"
    xdotool key F12
    sleep 2
    xdotool key q
    wait_exit "$intro"
    name="a save that fails after one that worked"
    pictures=$(find "$WINEPREFIX/drive_c/users" -name 'intro-*.png' -printf '%P ')
    if ! grep -qF "intro: saved intro-0001.png, intro-0001-4x3.png in Z:" "$work/err" ||
        ! grep -qF "; some screenshots could not be written" "$work/err"; then
        fail "$name" "exit $code: $(head -c 300 "$work/err")"
    elif [ -n "$pictures" ]; then
        fail "$name" "another folder took $pictures"
    else
        pass "$name: the first pair still reported, the failure counted"
    fi
}

# The music as Wine's audio driver plays it: ALSA's default device is a
# file of what it is given, at 44.1 kHz mono, and the blocks in it are held
# against intro-capture's WAV one by one (voice_match, as the DOS sound
# check does). Without an audio driver the show runs, says so, and ends 0.
case_sound() {
    local name="sound without an audio device"
    fresh_show
    run_plain --keys '\r\r\rq'
    if [ "$code" != 0 ] || ! grep -qF "intro: the music will go unheard: no audio output (waveOut error" "$work/err" ||
        ! grep -qF "intro: the music went unheard" "$work/err"; then
        fail "$name" "exit $code: $(head -c 300 "$work/err")"
    else
        pass "$name: the show runs, says so twice, and ends with 0"
    fi

    name="the music through Wine's audio driver"
    if [ ! -x "$voice_match" ] || ! command -v sox >/dev/null; then
        leave_out "$name: it needs sox and voice_match (the DOS checks' build)"
        return
    fi
    mkdir -p "$work/alsa"
    cat >"$work/alsa/.asoundrc" <<ALSA
pcm.!default {
    type plug
    slave { pcm "heard" format S16_LE rate 44100 channels 1 }
}
pcm.heard { type file slave.pcm "null" file "$work/heard.raw" format "raw" }
ALSA
    (cd "$run_folder" && ./intro-capture --keys '\r\r\r' --frames 1000 --wav "$work/ours.wav" >/dev/null)
    sox "$work/ours.wav" -t raw -e signed -b 16 -c 1 "$work/ours.raw"
    fresh_show
    (cd "$work/show" && HOME=$work/alsa WINEDLLOVERRIDES="winepulse.drv=d" "$wine" ./intro.exe \
        --keys '\r\r\r' </dev/null >"$work/out" 2>"$work/err") &
    local intro=$!
    window_id >/dev/null
    sleep 12
    xdotool key q
    wait_exit "$intro"
    if "$voice_match" 10 "$work/ours.raw" "$(sox --i -r "$work/ours.wav")" "$work/heard.raw" 44100 \
        >"$work/match" 2>&1; then
        pass "$name: $(tail -1 "$work/match")"
    else
        fail "$name" "$(tail -4 "$work/match")"
    fi
}

case_exit_codes
case_package
case_screenshot_folder
case_sound
case_paused_frame
case_console
case_pacing

finish "the Windows PC"
