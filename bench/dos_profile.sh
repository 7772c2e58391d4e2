#!/usr/bin/env bash
# Where a frame's instructions go on the DOS PC: PROFILE.COM counts every
# instruction the program runs by its address over passes 101 to 700 (one
# turn of the show's timeline) in DOSBox, and this script adds them up by
# function with the linker's map and by piece of the frame, as instructions
# a pass and as the share of a refresh of a PC of CYCLES cycles a
# millisecond (DOSBox's normal core runs about one instruction a cycle).
# The colour upload's port writes take DOSBox's 0.75 us each on top. Waiting
# for the retrace is left out: it fills whatever a frame leaves.
#
# Usage: bench/dos_profile.sh [DOS_RUN [HOST_RUN [CYCLES]]]
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../tests/dos/dosbox.sh
source "$here/../tests/dos/dosbox.sh" "${1:-$here/../build/run-dos}" "${2:-$here/../build/run}"
cycles=${3:-3000}
map=$DOS_RUN/../dos-objects/PROFILE.COM.map
if [ ! -f "$DOS_CHECKS/PROFILE.COM" ] || [ ! -f "$map" ]; then
    give_up "PROFILE.COM or its map is missing (cmake --build build --target dos)"
fi
need python3

for keys in n '\r\r\r'; do
    drive=$(dos_drive "profile-${keys//\\/}")
    cp "$DOS_CHECKS/PROFILE.COM" "$drive/"
    write_run_bat "$drive" "PROFILE.COM 701 $keys"
    # The trap makes every instruction a dozen: a fast PC keeps the show near
    # its pace, so that the music's interrupts fall as they would.
    dosbox_cycles=200000 run_unattended "$drive" 300 || give_up "DOSBox did not finish"
    [ -s "$drive/PROFILE.BIN" ] ||
        give_up "PROFILE.COM wrote no PROFILE.BIN: $(screen_text "$drive" | grep -v '^$' | head -3)"
    echo "answers $keys:"
    python3 - "$drive/PROFILE.BIN" "$map" "$cycles" <<'PY'
import re, struct, sys

counts_file, map_file, cycles = sys.argv[1], sys.argv[2], int(sys.argv[3])
passes = 600
data = open(counts_file, 'rb').read()
counts = struct.unpack('<16384I', data)

# The map's code sections (address, size, object) and the functions in them.
sections, symbols = [], []
pending = None
for line in open(map_file):
    m = re.match(r'^ (\.text\S*)\s*(?:(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+(\S+\.o))?\s*$', line)
    if m:
        pending = m.group(1)
        if m.group(2):
            sections.append((int(m.group(2), 16), int(m.group(3), 16), m.group(4)))
            pending = None
        continue
    m = re.match(r'^\s+(0x[0-9a-f]+)\s+(0x[0-9a-f]+)\s+(\S+\.o)\s*$', line)
    if m and pending:
        sections.append((int(m.group(1), 16), int(m.group(2), 16), m.group(3)))
        pending = None
        continue
    m = re.match(r'^\s+(0x[0-9a-f]+)\s+([A-Za-z_].*\S)\s*$', line)
    if m and not m.group(2).startswith('0x'):
        symbols.append((int(m.group(1), 16), m.group(2)))
symbols.sort()

def where(address):
    for start, size, obj in sections:
        if start <= address < start + size:
            name = obj.rsplit('/', 1)[-1].replace('.cpp.o', '')
            function = ''
            for s_address, s_name in symbols:
                if start <= s_address <= address:
                    function = s_name
            return name, function
    return '?', ''

# The frame step's wait for the retrace is inlined into it: its few
# instructions are the ones the step runs many times a pass.
per_function = {}
for group, count in enumerate(counts):
    if count == 0:
        continue
    address = group * 4
    if address == 0:
        key = ('voice driver (far calls)', '')
    else:
        key = where(address)
        if key[1].startswith('frameStep') and count > 50 * passes:
            key = (key[0], 'waitForRetrace() in frameStep()')
    per_function[key] = per_function.get(key, 0) + count

pieces = [
    ('scroll step', lambda o, f: o == 'screen_scroller'),
    ('palette animation', lambda o, f: o == 'palette_animate_palette'),
    ('colour upload', lambda o, f: o == 'palette_palette_buffer'),
    ('bar, counter and timeline', lambda o, f: o == 'driver_frame_step' and 'waitForRetrace' not in f),
    ('software float', lambda o, f: o in ('platform_dos_soft_float', 'platform_dos_float_routines')),
    ('retrace wait', lambda o, f: 'waitForRetrace' in f or o in ('platform_dos_display',
        'platform_dos_capture_capture_program', 'platform_dos_capture_pit_clock',
        'platform_dos_profile_instruction_profile')),
    ('music sequencer and driver', lambda o, f: o.startswith('sound_') or o.startswith('voice driver')
        or o == 'platform_dos_far_call'),
    ('key test', lambda o, f: o == 'platform_dos_keyboard'),
]
totals = {name: 0 for name, _ in pieces}
totals['the rest'] = 0
for (o, f), count in per_function.items():
    for name, test in pieces:
        if test(o, f):
            totals[name] += count
            break
    else:
        totals['the rest'] += count

budget = cycles * 1000 / 70.0863
upload_ports = 285 * 0.75e-3 * cycles  # cycles' worth of port time
print('  %-30s %12s %10s' % ('function', 'a pass', ''))
waiting = ('waitForRetrace', 'noteShowEvent', 'inRetrace')
busiest = [kv for kv in sorted(per_function.items(), key=lambda kv: -kv[1])
           if not any(w in kv[0][1] for w in waiting)]
for (o, f), count in busiest[:12]:
    print('  %-30s %12.0f  %s' % ((f or o)[:30], count / passes, o))
busy = 0
print('  %-30s %12s %10s' % ('piece', 'a pass', 'of %d' % cycles))
for name in [n for n, _ in pieces] + ['the rest']:
    per_pass = totals[name] / passes
    if name == 'colour upload':
        per_pass += upload_ports
    if name == 'retrace wait':
        # Slowed by the trap, the program polls longer: the wait's count
        # says nothing of a frame's cost.
        print('  %-30s %12s %10s' % (name, '', 'the rest'))
        continue
    busy += per_pass
    print('  %-30s %12.0f %9.1f%%' % (name, per_pass, 100 * per_pass / budget))
print('  %-30s %12.0f %9.1f%%  (without the wait; upload with its port time)' % ('a frame', busy, 100 * busy / budget))
PY
done
