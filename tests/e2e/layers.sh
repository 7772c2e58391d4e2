#!/usr/bin/env bash
# The include-layer check (scripts/check_layers.cmake): the tree as it
# stands passes, and each include that reaches above its layer, put into a
# small tree of its own, fails it with the file and the rule named.
set -u
# shellcheck source=SCRIPTDIR/../harness.sh
source "$(dirname "$0")/../harness.sh"
cd "$(dirname "$0")/../.." || exit 1
check=$PWD/scripts/check_layers.cmake
need cmake
make_work

cmake -DSOURCE_DIR="$PWD" -P "$check" >"$work/out" 2>&1 || fail "the tree fails: $(cat "$work/out")"

# A tree whose every file keeps to its layer, and one stray include added.
clean_tree() {
    local tree=$1
    mkdir -p "$tree"/{driver,palette,vocabulary,platform/machine/voice,platform/pictures/png,platform/headless,platform/real/{terminal,keys,audio,display,main},platform/dos}
    printf '#include <cstdint>\n#include "palette/ramps.h"\n#include "vocabulary/rounding.h"\n#include "platform/pc.h"\n' \
        >"$tree/driver/intro.cpp"
    printf '#include <cstdint>\n#include "vocabulary/rounding.h"\n' >"$tree/vocabulary/frame_state.cpp"
    printf '#include <unistd.h>\n#include "platform/machine/machine.h"\n#include "platform/machine/voice/voice_output.h"\n' \
        >"$tree/platform/machine/dos_files.cpp"
    printf '#include <cstdint>\n#include "platform/keyboard_layout.h"\n' >"$tree/platform/key_script.h"
    printf '#include <vector>\n#include "platform/machine/machine.h"\n#include "platform/pictures/text_font.h"\n' \
        >"$tree/platform/pictures/text_screen_picture.cpp"
    printf '#include <png.h>\n#include "platform/pictures/colour_widening.h"\n' \
        >"$tree/platform/pictures/png/indexed_png.cpp"
    printf '#include <cstdint>\n#include "platform/dos/dos_pc.h"\n#include "platform/key_script.h"\n' \
        >"$tree/platform/dos/keyboard.cpp"
    printf '#include <vector>\n#include "platform/machine/wiring.h"\n#include "platform/headless/headless.h"\n' \
        >"$tree/platform/headless/typing.cpp"
    printf '#include <SDL.h>\n#include "platform/real/window.h"\n#include "platform/machine/machine.h"\n#include "platform/pictures/png/indexed_png.h"\n' \
        >"$tree/platform/real/window.cpp"
    # Inside the real PC, each folder on those below it.
    printf '#include "platform/real/keys/terminal_keyboard.h"\n#include "platform/real/terminal/console_terminal.h"\n' \
        >"$tree/platform/real/keys/terminal_keyboard.cpp"
    printf '#include "platform/real/terminal/console_terminal.h"\n' >"$tree/platform/real/audio/voice_output_sdl.cpp"
    printf '#include "platform/real/keys/window_keys.h"\n#include "platform/real/audio/paused_time.h"\n' \
        >"$tree/platform/real/display/window_run.cpp"
    printf '#include "platform/real/display/window.h"\n#include "platform/real/audio/audio_hold.h"\n' \
        >"$tree/platform/real/real_machine.cpp"
    printf '#include "platform/real/real_machine.h"\n#include "platform/real/display/window.h"\n' \
        >"$tree/platform/real/main/intro_main.cpp"
}

clean_tree "$work/clean"
cmake -DSOURCE_DIR="$work/clean" -P "$check" >"$work/out" 2>&1 ||
    fail "a tree that keeps its layers fails: $(cat "$work/out")"

# file | stray include | words the failure must show
strays=(
    "driver/intro.cpp|<SDL2/SDL.h>|a part or the vocabulary takes only freestanding"
    "palette/ramps.cpp|<vector>|a part or the vocabulary takes only freestanding"
    "driver/intro.cpp|\"platform/machine/machine.h\"|a part includes only the parts"
    "driver/intro.cpp|\"platform/headless/headless.h\"|a part includes only the parts"
    "vocabulary/frame_state.cpp|\"palette/ramps.h\"|the vocabulary includes only itself"
    "platform/machine/dos_files.cpp|<SDL.h>|the machine never includes SDL"
    "platform/machine/voice/voice_driver.cpp|\"platform/headless/voice_recorder.h\"|the machine includes only itself and platform/"
    "platform/machine/vga_dac.cpp|\"driver/intro.h\"|the machine includes only itself and platform/"
    "platform/machine/dos_files.cpp|<png.h>|the machine never includes a PNG header"
    "platform/machine/voice/voice_driver.cpp|<libpng16/pngconf.h>|the machine never includes a PNG header"
    "platform/machine/vga_dac.cpp|\"platform/pictures/pixel_packing.h\"|the machine includes only itself and platform/"
    "platform/pictures/text_screen_picture.cpp|<png.h>|only the pictures' png/ includes a PNG header"
    "platform/pictures/text_screen_picture.cpp|<SDL.h>|the pictures never include SDL"
    "platform/pictures/png/indexed_png.cpp|\"platform/headless/headless.h\"|the pictures include only themselves"
    "platform/real/window.cpp|<png.h>|a PC reads and writes PNG files through platform/pictures/png/"
    "platform/dos/keyboard.cpp|\"platform/pictures/pixel_packing.h\"|the DOS PC never includes the emulated machine or its pictures"
    "platform/key_script.h|<vector>|what every PC shares takes only freestanding"
    "platform/key_script.h|\"platform/machine/machine.h\"|what every PC shares includes only itself"
    "platform/dos/keyboard.cpp|\"platform/machine/machine.h\"|the DOS PC never includes the emulated machine"
    "platform/headless/typing.cpp|<SDL_keycode.h>|only the real PC includes SDL"
    "platform/headless/typing.cpp|\"platform/real/window.h\"|a PC never includes another PC's folder"
    "platform/real/keys/terminal_keyboard.cpp|\"platform/real/display/window.h\"|a folder of platform/real/ includes only itself and those below it"
    "platform/real/terminal/console_terminal.cpp|\"platform/real/keys/terminal_keys.h\"|a folder of platform/real/ includes only itself and those below it"
    "platform/real/audio/voice_output_sdl.cpp|\"platform/real/real_machine.h\"|a folder of platform/real/ includes only itself and those below it"
    "platform/real/real_machine.cpp|\"platform/real/main/intro_main.h\"|a folder of platform/real/ includes only itself and those below it"
    "platform/real/gadgets/dial.cpp|\"platform/real/terminal/console_terminal.h\"|each folder of platform/real/ has its place"
)
for case in "${strays[@]}"; do
    IFS='|' read -r file include words <<<"$case"
    tree="$work/stray"
    rm -rf "$tree"
    clean_tree "$tree"
    mkdir -p "$(dirname "$tree/$file")"
    printf '#include %s\n' "$include" >>"$tree/$file"
    if cmake -DSOURCE_DIR="$tree" -P "$check" >"$work/out" 2>&1; then
        fail "$file with $include passes"
    elif ! tr -s ' \n' '  ' <"$work/out" | grep -qF "$file includes ${include//[<>\"]/}: $words"; then
        fail "$file with $include fails without naming it: $(cat "$work/out")"
    fi
done

# The build runs the check before the parts compile.
grep -q "add_dependencies(intro_parts layer_check)" CMakeLists.txt ||
    fail "the parts build without the layer check"

finish "the include layers"
