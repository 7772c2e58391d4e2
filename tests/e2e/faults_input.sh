#!/usr/bin/env bash
# The real intro with odd input, display and audio: standard input from
# /dev/null or a pipe (with and without a terminal), standard input or output
# closed, no display, the display lost, a pacing log that nobody reads, an
# audio device that cannot be opened, the terminal resized during the dialogue
# and the show. Every row ends with its exit code and line, the terminal as it
# was, no core, nothing left running and the data files unchanged.
#
# Usage: faults_input.sh RUN_FOLDER
set -u
# shellcheck source=SCRIPTDIR/faults_support/common.sh
source "$(dirname "$0")/faults_support/common.sh"

if ! have_real_pc; then
    row_skip "real intro input, display and audio" "the real intro, Xvfb, tmux or xdotool is missing"
    faults_summary
    exit
fi
if ! start_xvfb; then
    row_skip "real intro input, display and audio" "Xvfb did not start"
    faults_summary
    exit
fi

# Processor time of a process in clock ticks, 0 once it has gone.
ticks_of() { cpu_ticks "$1" 2>/dev/null || echo 0; }

# A run in a terminal that goes as usual: 'n' to the dialogue, 'q' in the
# show, the farewell, exit 0.
usual_terminal_row() {
    row_dir=$(row_folder "$2")
    row_begin "$1: dialogue and show as usual, exit 0" "$row_dir"
    start_intro
    if wait_for_text "[Y/n]:"; then
        keys n
        wait_for_window || problem "no window"
        sleep 0.3
        keys q
    else
        problem "no dialogue"
    fi
    finish_intro 0
    expect_text "$row_dir.out" "It is over now!"
    row_end
}

# In a terminal, standard input is not the keyboard: the terminal is, so a
# redirected or piped input changes nothing.
intro_input="</dev/null"
usual_terminal_row "real intro in a terminal, input from devnull" terminal-devnull
intro_input=""
intro_runner=("printf 'piped keys' |")
usual_terminal_row "real intro in a terminal, input from pipe" terminal-pipe

# A terminal that is not the controlling one (a new session, the pane's
# terminal still on standard input and output): it has no jobs, so its
# modes are the program's to set and to put back.
intro_runner=(setsid -w)
usual_terminal_row "real intro in a new session, keys from the terminal on standard input, modes put back" \
    terminal-not-controlling
intro_runner=()

# Without a terminal, the window is the keyboard. Input from /dev/null ends
# at once and must neither end the program nor make it spin.
row_dir=$(row_folder "no-terminal-devnull")
row_begin "real intro without a terminal, input from /dev/null: the window takes the keys, exit 0" "$row_dir"
(cd "$row_dir" && ulimit -c unlimited && DISPLAY=$display exec setsid "$intro" </dev/null >"$row_dir.out" 2>&1) &
pid=$!
if window=$(window_id); then
    ticks=$(ticks_of "$pid")
    sleep 1
    ticks=$(($(ticks_of "$pid") - ticks))
    # Waiting for a key costs next to nothing; a loop on the ended input
    # would take the whole second.
    [ "$ticks" -lt $(($(getconf CLK_TCK) / 2)) ] || problem "spins while waiting for a key ($ticks ticks in 1 s)"
    window_key "$window" n
    sleep 1
    window_key "$(window_id)" q
    # The farewell stays in the window until one more key.
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || problem "the window did not stay on the farewell"
    window_key "$(window_id)" q
else
    problem "no window"
fi
wait_exit_or_kill "$pid"
expect_exit 0 "$code"
expect_text "$row_dir.out" "It is over now!"
row_end

# Without a terminal, keys piped in are typed ahead: 'n' answers, the space
# ends the show after its first frame, and the pipe's end changes nothing:
# the farewell stays in the window until a key there.
row_dir=$(row_folder "no-terminal-pipe")
row_begin "real intro without a terminal, keys from a pipe: answered and ended by them, exit 0 after a window key" "$row_dir"
(cd "$row_dir" && ulimit -c unlimited && printf 'n ' | DISPLAY=$display setsid "$intro" >"$row_dir.out" 2>&1) &
pid=$!
if window=$(window_id); then
    sleep 1
    kill -0 "$pid" 2>/dev/null || problem "the window did not stay on the farewell"
    window_key "$window" space
else
    problem "no window"
fi
wait_exit_or_kill "$pid"
expect_exit 0 "$code"
expect_text "$row_dir.out" "[Y/n]:"
expect_text "$row_dir.out" "It is over now!"
row_end

# No display: one line, exit 1, before the dialogue, the terminal untouched.
for variant in unset dead; do
    row_dir=$(row_folder "no-display-$variant")
    row_begin "real intro, display $variant: one line, exit 1, no dialogue" "$row_dir"
    tmux -L "$socket" kill-session -t row >/dev/null 2>&1
    if [ "$variant" = unset ]; then
        display_env="env -u DISPLAY -u WAYLAND_DISPLAY"
    else
        display_env="env -u WAYLAND_DISPLAY DISPLAY=:9999"
    fi
    tmux -L "$socket" -f /dev/null new-session -d -s row -x 100 -y 32 \
        "cd '$row_dir' && ulimit -c unlimited && stty -g >'$row_dir.stty.before'; $display_env '$intro'; code=\$?; stty -g >'$row_dir.stty.after'; echo; echo ROW-ENDED; echo \$code >'$row_dir.exit'; sleep 600"
    finish_intro 1
    if [ "$variant" = unset ]; then
        expect_text "$row_dir.out" "intro: cannot open a display (DISPLAY not set, WAYLAND_DISPLAY not set): "
    else
        expect_text "$row_dir.out" "intro: cannot open a display (DISPLAY is :9999, WAYLAND_DISPLAY not set): "
    fi
    expect_no_text "$row_dir.out" "[Y/n]"
    row_end
done

# The display lost under the intro, by its window killed (the X server
# closes the connection, as when it ends or a forwarded display drops): in
# the dialogue, while the window is still hidden, and during the show. One
# line says so, exit 69, the terminal put right.
for phase in dialogue show; do
    row_dir=$(row_folder "display-lost-$phase")
    row_begin "real intro, the display lost in the $phase: one line, exit 69" "$row_dir"
    start_intro
    if ! wait_for_text "[Y/n]:"; then
        problem "no dialogue"
    elif [ "$phase" = show ] && ! { keys n && wait_for_window; }; then
        problem "no window"
    else
        [ "$phase" = show ] && sleep 0.3
        window=$(DISPLAY=$display xdotool search --name "$intro_window_title" 2>/dev/null | head -1)
        if [ -z "$window" ]; then
            problem "no window to kill"
        else
            DISPLAY=$display xdotool windowkill "$window"
        fi
    fi
    finish_intro 69
    expect_text "$row_dir.out" "intro: the connection to the display was lost"
    row_end
done

# Standard input or output closed, with no terminal: the X server's socket
# would take the free number, and the console read its keys from it or
# write the dialogue into it. The window takes the keys; exit 0.
for closed in input output; do
    row_dir=$(row_folder "no-terminal-closed-$closed")
    row_begin "real intro without a terminal, standard $closed closed: the window takes the keys, exit 0" "$row_dir"
    if [ "$closed" = input ]; then
        (cd "$row_dir" && DISPLAY=$display exec setsid "$intro" <&- >"$row_dir.out" 2>&1) &
    else
        (cd "$row_dir" && DISPLAY=$display exec setsid "$intro" </dev/null >&- 2>"$row_dir.out") &
    fi
    pid=$!
    if window=$(window_id); then
        window_key "$window" n
        sleep 1
        # The show's window, then any final screen the window keeps open.
        for _ in 1 2 3; do
            kill -0 "$pid" 2>/dev/null || break
            window_key "$(window_id)" q
            sleep 1
        done
    else
        problem "no window"
    fi
    wait_exit_or_kill "$pid"
    expect_exit 0 "$code"
    [ "$closed" = input ] && expect_text "$row_dir.out" "It is over now!"
    row_end
done

# INTRO_PACING_LOG naming a FIFO: with nobody reading it the open must not
# wait (the terminal is raw by then), and a reader that leaves early must
# not end the show. Dialogue and show as usual, exit 0.
for reader in none leaves; do
    row_dir=$(row_folder "pacing-log-fifo-$reader")
    row_begin "real intro, INTRO_PACING_LOG a FIFO, reader $reader: dialogue and show as usual, exit 0" "$row_dir"
    mkfifo "$row_dir/pacing.fifo"
    reader_pid=""
    if [ "$reader" = leaves ]; then
        head -c 100 "$row_dir/pacing.fifo" >"$row_dir.log" &
        reader_pid=$!
    fi
    start_intro "INTRO_PACING_LOG=$row_dir/pacing.fifo"
    if wait_for_text "[Y/n]:"; then
        keys n
        wait_for_window || problem "no window"
        # The log is written about once a second: a reader that left has
        # been written to by then.
        sleep 2.5
        keys q
    else
        problem "no dialogue"
    fi
    finish_intro 0
    expect_text "$row_dir.out" "It is over now!"
    if [ -n "$reader_pid" ]; then
        wait_exit_or_kill "$reader_pid"
        [ -s "$row_dir.log" ] || problem "the reader got no lines"
    fi
    row_end
done

# An audio device that cannot be opened: no driver of that name, or the
# disk driver writing into a folder that does not exist. Only the speakers
# are missing: with sound the card is ready all the same and the show runs
# with its music unheard, which one line says after the farewell; without
# sound nothing is said.
audio_variants=(
    "none SDL_AUDIODRIVER=none"
    "disk-bad-path SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/nonexistent/folder/audio.raw"
)
unheard_line="intro: the music went unheard: no audio output ("
unheard_ahead="intro: the music will go unheard: no audio output ("
for variant in "${audio_variants[@]}"; do
    read -r name settings <<<"$variant"
    for answers in sound silent; do
        row_dir=$(row_folder "audio-$name-$answers")
        if [ "$answers" = sound ]; then
            row_begin "real intro, audio $name, with sound: the show runs unheard, one line after the farewell, exit 0" "$row_dir"
        else
            row_begin "real intro, audio $name, without sound: the show runs, nothing said, exit 0" "$row_dir"
        fi
        # shellcheck disable=SC2086
        start_intro $settings
        if ! wait_for_text "[Y/n]:"; then
            problem "no dialogue"
        else
            if [ "$answers" = sound ]; then
                keys Enter && sleep 0.2 && keys Enter && sleep 0.2 && keys Enter
            else
                keys n
            fi
            wait_for_window || problem "no window"
            pane -J >"$row_dir.pane-at-show"
            sleep 0.3
            keys q
        fi
        finish_intro 0
        expect_text "$row_dir.out" "It is over now!"
        expect_no_text "$row_dir.out" "tampio"
        if [ "$answers" = sound ]; then
            # The line comes once, after the farewell's last line.
            if [ "$(grep -cF "$unheard_line" "$row_dir.out")" != 1 ] ||
                ! grep -A3 -F "answer-propability" "$row_dir.out" | grep -qF "$unheard_line"; then
                problem "no single line after the farewell saying the music went unheard"
            fi
            # And once as the show starts, right below the dialogue's last
            # line, before the window opens.
            if [ "$(grep -cF "$unheard_ahead" "$row_dir.pane-at-show")" != 1 ] ||
                ! grep -A1 -F "Thanx!" "$row_dir.pane-at-show" | grep -qF "$unheard_ahead"; then
                problem "no single line below the dialogue saying the music will go unheard: $(grep -F 'intro:' "$row_dir.pane-at-show")"
            fi
        else
            expect_no_complaint "$row_dir.out"
        fi
        row_end
    done
done

# A card that is not there: a port or an IRQ other than the card's answered
# in the dialogue. The intro's own line, exit 1, then ours: where the
# emulated card answers.
for wrong in "port 4 Enter port:240h" "irq Enter 5 IRQ:5"; do
    read -r what port_key irq_key asked <<<"$wrong"
    row_dir=$(row_folder "no-card-at-$what")
    row_begin "real intro, wrong $what answered: card not ready, exit 1" "$row_dir"
    start_intro SDL_AUDIODRIVER=dummy
    if wait_for_text "[Y/n]:"; then
        keys Enter && sleep 0.2 && keys "$port_key" && sleep 0.2 && keys "$irq_key"
    else
        problem "no dialogue"
    fi
    finish_intro 1
    expect_text "$row_dir.out" "Couldn't initialize SoundBlaster, tampio!"
    expect_text "$row_dir.out" "intro: the emulated Sound Blaster answers at port 220h and IRQ 7, not at ${asked/:/ }"
    row_end
done

# The terminal resized in the dialogue and during the show, smaller and
# larger: nothing breaks, the farewell comes, the modes come back.
row_dir=$(row_folder "resize")
row_begin "real intro, terminal resized in the dialogue and the show: exit 0" "$row_dir"
start_intro
if wait_for_text "[Y/n]:"; then
    tmux -L "$socket" resize-window -t row -x 40 -y 12
    sleep 0.2
    keys n
    if wait_for_window; then
        for size in "20 5" "200 60" "80 25"; do
            read -r width height <<<"$size"
            tmux -L "$socket" resize-window -t row -x "$width" -y "$height"
            sleep 0.3
        done
        keys q
    else
        problem "no window"
    fi
else
    problem "no dialogue"
fi
finish_intro 0
expect_text "$row_dir.out" "It is over now!"
row_end

faults_summary
