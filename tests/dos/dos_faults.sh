#!/usr/bin/env bash
# The data-file faults on the DOS PC, with the real INTRO.COM in DOSBox: our
# CT-VOICE.DRV cut short, or the emulated PCs' stand-in, which holds no code,
# in its place, and a card that is not where the dialogue's answers say (our
# CT-VOICE.DRV finds no DSP at the port, or no interrupt on the IRQ): each
# row ends, within the time it is given, with its line
# (on standard output, redirected to a file, or on the text screen) and its
# exit code, as DOS's ERRORLEVEL reports it.
#
# Usage: dos_faults.sh DOS_RUN_FOLDER HOST_RUN_FOLDER
# shellcheck source=SCRIPTDIR/dosbox.sh
source "$(dirname "$0")/dosbox.sh"

# name | damage (a command run in the row's drive) | commands | where the
# line shows | line | exit code
rows=(
    "no picture|rm intro6.dat|KEYS.COM n;INTRO.COM > OUT.TXT|OUT.TXT|Runtime error 002 at |2"
    "short picture|truncate -s -1 intro6.dat|KEYS.COM n;INTRO.COM > OUT.TXT|OUT.TXT|Runtime error 100 at |100"
    "no driver|rm CT-VOICE.DRV|KEYS.COM n;INTRO.COM > OUT.TXT|screen|Couldn't load CT-VOICE.DRV|1"
    "an empty driver, with sound|truncate -s 0 CT-VOICE.DRV|KEYS.COM y27;INTRO.COM|screen|Couldn't load CT-VOICE.DRV|1"
    "our driver one byte short, with sound|truncate -s -1 CT-VOICE.DRV|KEYS.COM y27;INTRO.COM|screen|Couldn't load CT-VOICE.DRV|1"
    "our driver cut in half, with sound|truncate -s \$((\$(stat -c %s CT-VOICE.DRV) / 2)) CT-VOICE.DRV|KEYS.COM y27;INTRO.COM|screen|Couldn't load CT-VOICE.DRV|1"
    "our driver cut to 40 bytes, with sound|truncate -s 40 CT-VOICE.DRV|KEYS.COM y27;INTRO.COM|screen|Couldn't load CT-VOICE.DRV|1"
    "the stand-in of the emulated PCs, with sound|cp '$HOST_RUN/CT-VOICE.DRV' .|KEYS.COM y27;INTRO.COM|screen|Couldn't load CT-VOICE.DRV|1"
    "no card at 210h|:|KEYS.COM y17;INTRO.COM|screen|Couldn't initialize SoundBlaster, tampio!|1"
    "the card not on IRQ 5|:|KEYS.COM y25;INTRO.COM|screen|Couldn't initialize SoundBlaster, tampio!|1"
)

started=$SECONDS
for row in "${rows[@]}"; do
    IFS='|' read -r name damage commands shows line code <<<"$row"
    drive=$(dos_drive "${name// /-}")
    (cd "$drive" && eval "$damage")
    IFS=';' read -r -a lines <<<"$commands"
    write_run_bat "$drive" "${lines[@]}"
    if ! run_unattended "$drive" 60; then
        fail "$name: DOSBox did not finish in 60 s"
        continue
    fi
    if [ "$shows" = screen ]; then
        text=$(screen_text "$drive")
    else
        text=$(tr -d '\r' <"$drive/$shows" 2>/dev/null)
    fi
    got=$(exit_code "$drive")
    if ! grep -qF -- "$line" <<<"$text"; then
        fail "$name: no \"$line\" on the $shows; it holds: $(head -c 300 <<<"$text")"
    elif [ "$got" != "$code" ]; then
        fail "$name: ERRORLEVEL $got, not $code"
    else
        pass "$name: \"$(grep -F -- "$line" <<<"$text" | head -1)\", ERRORLEVEL $code"
    fi
done
echo "DOSBox took $((SECONDS - started)) s"
finish
