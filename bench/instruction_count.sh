#!/usr/bin/env bash
# Instructions per frame of the whole real intro, counted by valgrind's
# callgrind: a figure that does not drift with the machine's load, as the
# processor shares of bench/whole_run.sh do. The intro runs without a card
# under its own Xvfb at the window size given; once the show has run for a
# while, the counts are zeroed, and SECONDS later written out; they
# are split by thread:
#
# - the program's thread, per frame step it ran (calls of frameStep);
# - the window's thread, which presents, per frame it presented (calls of
#   the processor presenter's present), SDL and X11 included;
#
# and given with the share of each that is the kernel's: none, as callgrind
# sees only the process's own instructions. Under callgrind the process runs
# tens of times slower, so the show loses refreshes; the counts are per
# frame actually run, which is what does not depend on that.
#
# Usage: bench/instruction_count.sh [RUN_FOLDER [SECONDS [WIDTHxHEIGHT]]]
#   RUN_FOLDER    the folder with intro and its data files (default
#                 build/run; a Release build with debug information, or any)
#   SECONDS       how long to count (default 10)
#   WIDTHxHEIGHT  the window's size (default 960x720)
set -u
# shellcheck source=SCRIPTDIR/../tests/harness.sh
source "$(dirname "$0")/../tests/harness.sh"
run_folder_with "${1:-$(dirname "$0")/../build/run}" intro
seconds=${2:-10}
size=${3:-960x720}

need Xvfb tmux xdotool valgrind callgrind_control python3

make_work
socket="intro-count-$$"
# shellcheck disable=SC2016 # expanded at exit
at_exit '[ -n "${COUNT_KEEP:-}" ] && cp -r "$work/counted" "$COUNT_KEEP"'

start_x_session 1920x1200x24
tmux -L "$socket" -f /dev/null new-session -d -s intro -x 100 -y 32 \
    "cd '$run_folder' && DISPLAY=$display exec valgrind --tool=callgrind --separate-threads=yes \
        --callgrind-out-file='$work/callgrind.out' ./intro 2>'$work/valgrind.log'"
# Valgrind takes its time to start the program.
wait_for_text "[Y/n]:" 120 || give_up "the intro did not ask under valgrind: $(cat "$work/valgrind.log")"
keys n
window=$(window_id) || give_up "the show's window did not open"
DISPLAY=$display xdotool windowsize "$window" "${size%x*}" "${size#*x}"
pid=$(pane_shell)
# Past the first frames and the resize, into the show's steady state.
sleep 5
callgrind_control -z "$pid" >/dev/null 2>&1
sleep "$seconds"
callgrind_control --dump=counted "$pid" >/dev/null 2>&1
geometry=$(DISPLAY=$display xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
mkdir -p "$work/counted" && mv "$work"/callgrind.out.1-* "$work/counted/"
keys q
wait_until 30 ended "$pid"

python3 - "$work" "$geometry" "$seconds" <<'EOF'
import collections, glob, re, sys

work, geometry, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])

# One thread's dump in callgrind's raw form: its total, the calls made to
# functions whose names match, and the instructions of each function itself
# (without those of the functions it calls) by the file it is in. Names are
# given once as "fn=(id) name" and after that as "(id)"; a "calls=" line is
# followed by the cost of that call, which belongs to the function called.
def read(path, wanted):
    names = {"ob": {}, "fn": {}}
    def name_of(kind, text):
        m = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not m:
            return text
        if m.group(2) is not None:
            names[kind][m.group(1)] = m.group(2)
        return names[kind].get(m.group(1), "?")
    total, calls = 0, collections.Counter()
    own = collections.Counter()
    ob = fn = called = None
    call_cost_next = False
    for line in open(path, errors="replace"):
        line = line.rstrip("\n")
        key, _, value = line.partition("=")
        if key == "ob":
            ob = name_of("ob", value)
        elif key in ("cob",):
            name_of("ob", value)
        elif key == "fn":
            fn = name_of("fn", value)
        elif key == "cfn":
            called = name_of("fn", value)
        elif key == "calls":
            for label, pattern in wanted.items():
                if called is not None and pattern.search(called):
                    calls[label] += int(value.split()[0])
            call_cost_next = True
        elif line.startswith("summary:") or line.startswith("totals:"):
            total = max(total, int(line.split()[1]))
        elif line[:1].isdigit() or line[:1] in "+-*":
            parts = line.split()
            if len(parts) >= 2 and not call_cost_next:
                own[(ob, fn)] += int(parts[1])
            call_cost_next = False
    return total, calls, own

wanted = {
    "present": re.compile(r"SoftwarePresenter::present\(|HardwarePresenter::present\("),
    "frame step": re.compile(r"^frameStep(\(|$)"),
}
threads = [(path,) + read(path, wanted) for path in sorted(glob.glob(work + "/counted/callgrind.out*"))]
window = [t for t in threads if t[2]["present"] > 0]
program = [t for t in threads if t[2]["frame step"] > 0]
if not window or not program:
    print("FAIL: no presents or frame steps were counted")
    sys.exit(1)
w, p = window[0], program[0]

def where(own, frames):
    by_object = collections.Counter()
    for (ob, fn), cost in own.items():
        name = (ob or "?").rsplit("/", 1)[-1]
        by_object[re.sub(r"\.so[.0-9]*$", "", name)] += cost
    return ", ".join("%s %d" % (name, round(cost / frames))
                     for name, cost in by_object.most_common(5) if cost >= frames)

def top(own, frames, count=5):
    return ", ".join("%s %d" % (fn, round(cost / frames))
                     for (ob, fn), cost in own.most_common(count))

steps, presents = p[2]["frame step"], w[2]["present"]
print("window             %s" % geometry)
print("counted            %.0f s: %d frame steps, %d frames presented" % (seconds, steps, presents))
print("program thread     %d instructions a frame step" % round(p[1] / steps))
print("  by file          %s" % where(p[3], steps))
print("  most             %s" % top(p[3], steps))
print("window thread      %d instructions a frame presented" % round(w[1] / presents))
print("  by file          %s" % where(w[3], presents))
print("  most             %s" % top(w[3], presents))
others = [t for t in threads if t is not w and t is not p]
if others:
    print("other threads      %d instructions in all" % sum(t[1] for t in others))
EOF
