# shellcheck shell=bash
# Shared by the fault scripts (tests/e2e/faults_*.sh): a folder of copied
# data files for each row, the real intro in a tmux pane on a virtual X
# server, and the checks every row ends with: the exit code and message, the
# terminal's modes and colours as they were, no core, no process left
# behind, the data files byte for byte unchanged.
#
# A script sources this with the run folder as $1, then calls row_begin,
# runs its case, calls row_end, and finally faults_summary.

# shellcheck source=SCRIPTDIR/../../harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../harness.sh"
run_folder_with "${1:-}" intro-capture
data_files=(intro6.dat music CT-VOICE.DRV)

make_work
# Other users (the row that reads as nobody) must reach the row folders.
chmod 755 "$work"
socket="intro-faults-$$"
# Every row's pane is the session row; a row's dialogue and farewell are
# looked for in its last 100 lines.
session=row
pane_history=100
passed=0
failed=0
skipped=0
row_name=""
row_problems=()

# Anything still running in a row folder was started by this script.
end_row_processes() {
    local proc
    for proc in /proc/[0-9]*; do
        case "$(readlink "$proc/cwd" 2>/dev/null)" in
        "$work"/*) kill -KILL "${proc#/proc/}" 2>/dev/null ;;
        esac
    done
}
at_exit end_row_processes

# The run folder's own files are never touched: their sums at the end must
# be those of the start.
(cd "$run_folder" && sha256sum "${data_files[@]}") >"$work/run_folder.sha256"

# ---- the row folder ------------------------------------------------------

# A fresh folder with copies of the three data files; prints its path.
row_folder() {
    local folder="$work/rows/$1"
    mkdir -p "$folder"
    chmod 755 "$folder"
    cp "${data_files[@]/#/$run_folder/}" "$folder/"
    echo "$folder"
}

# Sums of every plain file in the folder, after the row has damaged what it
# means to; a row must leave them as they are.
folder_sums() {
    (cd "$1" && find . -maxdepth 1 -type f ! -name 'core*' ! -name '.*' -print0 |
        sort -z | xargs -0 -r sha256sum 2>/dev/null)
}

row_begin() {
    row_name=$1
    row_problems=()
    row_dir=$2
    folder_sums "$row_dir" >"$work/sums.before"
}

problem() { row_problems+=("$*"); }

# The checks every row ends with; prints the row's line.
row_end() {
    local proc leftover=""
    # A process still in the row folder is left behind (tmux's own shell is
    # gone by now: the pane was killed).
    for _ in $(seq 20); do
        leftover=""
        for proc in /proc/[0-9]*; do
            [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$row_dir" ] && leftover+=" ${proc#/proc/}"
        done
        [ -z "$leftover" ] && break
        sleep 0.1
    done
    if [ -n "$leftover" ]; then
        problem "processes left behind:$leftover"
        # shellcheck disable=SC2086
        kill -KILL $leftover 2>/dev/null
    fi
    if compgen -G "$row_dir/core*" >/dev/null; then
        problem "core dumped"
    fi
    folder_sums "$row_dir" >"$work/sums.after"
    if ! cmp -s "$work/sums.before" "$work/sums.after"; then
        problem "data files changed: $(diff "$work/sums.before" "$work/sums.after" | tr '\n' ' ')"
    fi
    if [ ${#row_problems[@]} -eq 0 ]; then
        echo "ok - $row_name"
        passed=$((passed + 1))
    else
        echo "FAIL - $row_name: $(printf '%s; ' "${row_problems[@]}")"
        failed=$((failed + 1))
    fi
}

row_skip() {
    echo "skip - $1: $2"
    skipped=$((skipped + 1))
}

# Expects: exit code, then a fixed string the output must hold (or "").
expect_exit() {
    local want=$1 got=$2
    [ "$got" = "$want" ] || problem "exit code $got, expected $want"
}
expect_text() {
    local file=$1 text=$2
    grep -aqF -- "$text" "$file" || problem "no '$text' in the output: $(tr -d '\r' <"$file" | tail -3 | tr '\n' '|')"
}
expect_no_text() {
    local file=$1 text=$2
    ! grep -aqF -- "$text" "$file" || problem "'$text' should not be in the output"
}
# The real intro says one line of its own in a run that goes well: the rate
# the show runs at, as it starts. Any other of its lines is a complaint.
expect_no_complaint() {
    local file=$1
    ! grep -aF -- "intro:" "$file" | grep -avqF -- "intro: the show at " ||
        problem "a line of the intro's own in the output: $(grep -aF -- "intro:" "$file" | grep -avF -- "intro: the show at " | head -1)"
}

# intro-capture in the row folder with cores allowed; output in $row_dir.out,
# the exit code in $code.
run_capture() {
    (cd "$row_dir" && ulimit -c unlimited && exec "$capture" "$@") >"$row_dir.out" 2>"$row_dir.err"
    code=$?
}

# ---- the real intro in a terminal ---------------------------------------

have_real_pc() {
    [ -x "$intro" ] && command -v Xvfb >/dev/null 2>&1 && command -v tmux >/dev/null 2>&1 &&
        command -v xdotool >/dev/null 2>&1
}

# One virtual X server for all the rows of a script.
start_xvfb() {
    [ -n "$xvfb_pid" ] && return 0
    if ! start_private_xvfb 1024x768x24 "$work/xvfb.log"; then
        echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
        return 1
    fi
}

# The real intro in a fresh 100x32 pane, run in the row folder with cores
# allowed. The pane's shell notes the terminal's modes before and after, the
# exit code as the shell reports it, then a marker line for the colour test.
# Extra arguments are set in the intro's environment (NAME=VALUE); the
# array intro_runner, if set, comes before it (another user, a new session,
# a pipe into it), the array intro_options after it (the real PC's own
# options), and intro_input last (a redirection of its standard input).
intro_runner=()
intro_options=()
intro_input=""
start_intro() {
    local environment=("DISPLAY=$display" "$@")
    rm -f "$row_dir.exit" "$row_dir.stty.before" "$row_dir.stty.after"
    tmux -L "$socket" kill-session -t row >/dev/null 2>&1
    tmux -L "$socket" -f /dev/null new-session -d -s row -x 100 -y 32 \
        "cd '$row_dir' && ulimit -c unlimited && stty -g >'$row_dir.stty.before'; ${intro_runner[*]} env ${environment[*]} '$intro' ${intro_options[*]} $intro_input; code=\$?; stty -g >'$row_dir.stty.after'; echo; echo ROW-ENDED; echo \$code >'$row_dir.exit'; sleep 600"
}
# The intro's pid, a child of the pane's shell, given 5 s to be started.
intro_pid() {
    local shell
    shell=$(pane_shell 2>/dev/null)
    for _ in $(seq 50); do
        child_intro "$shell" && return 0
        sleep 0.1
    done
    return 1
}

# After its program has ended, a window lasts until the X server has read
# the closed connection, which a loaded machine may take a moment to do:
# true if a window is still there after 2 s.
window_outlives_program() {
    for _ in $(seq 20); do
        window_open || return 1
        sleep 0.1
    done
}
wait_for_window() { window_id >/dev/null; }

# Waits for the intro to end (15 s at most), then checks the exit code, the
# terminal's modes and colours, and saves the pane's text in $row_dir.out.
finish_intro() {
    local want=$1
    code=none
    for _ in $(seq 150); do
        if [ -s "$row_dir.exit" ]; then
            code=$(cat "$row_dir.exit")
            break
        fi
        sleep 0.1
    done
    # Lines the pane wrapped are joined again, as they were written.
    pane -J -S -100 >"$row_dir.out"
    pane -e -S -100 >"$row_dir.coloured"
    expect_exit "$want" "$code"
    # Before the pane goes (and hangs up on its group), nothing but its shell
    # and the shell's closing sleep may still be in the row folder.
    local shell proc pid leftover=""
    shell=$(pane_shell 2>/dev/null)
    for proc in /proc/[0-9]*; do
        pid=${proc#/proc/}
        [ "$(readlink "$proc/cwd" 2>/dev/null)" = "$row_dir" ] || continue
        [ "$pid" = "$shell" ] && continue
        [ "$(awk '{ print $4 }' "$proc/stat" 2>/dev/null)" = "$shell" ] &&
            [ "$(cat "$proc/comm" 2>/dev/null)" = sleep ] && continue
        leftover+=" $pid($(cat "$proc/comm" 2>/dev/null))"
    done
    [ -z "$leftover" ] || problem "processes left behind:$leftover"
    if [ "$code" != none ]; then
        if [ ! -s "$row_dir.stty.after" ] || ! cmp -s "$row_dir.stty.before" "$row_dir.stty.after"; then
            problem "terminal modes not restored (stty -g differs)"
        fi
        # The shell's marker must come in the terminal's own colours: any
        # colour left set would show as a code before it.
        local marker
        marker=$(grep -a 'ROW-ENDED' "$row_dir.coloured" | tail -1 |
            sed -e 's/\x1b\[\(0\|39\|49\|39;49\|49;39\)\?m//g')
        [ "$marker" = ROW-ENDED ] || problem "colours not restored: $(printf '%q' "$marker")"
    fi
    tmux -L "$socket" kill-session -t row >/dev/null 2>&1
    if window_outlives_program; then
        problem "window still open"
    fi
}

faults_summary() {
    # The run folder's files are as they were.
    if ! (cd "$run_folder" && sha256sum --quiet -c "$work/run_folder.sha256" >/dev/null 2>&1); then
        echo "FAIL - the run folder's data files changed"
        failed=$((failed + 1))
    fi
    if [ "$skipped" -gt 0 ]; then
        echo "$passed passed, $failed failed, $skipped skipped"
    else
        echo "$passed passed, $failed failed"
    fi
    # A table that left rows out did not pass whole: it shows as skipped
    # (77) unless a row failed.
    [ "$failed" -eq 0 ] || return 1
    [ "$skipped" -eq 0 ] || return 77
}
