#!/usr/bin/env bash
# Builds the voice data decoder's fuzz target with clang and fuzzes it for
# SECONDS (60 unless given). The corpus it grows is kept in the build folder.
set -euo pipefail

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINTRO_WERROR=ON \
    -DINTRO_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target voc_decoder_fuzz -j "$(nproc)"

corpus=$build/fuzz/corpus
mkdir -p "$corpus"
# A few well-formed blocks to start from: 8-bit sound, 4-bit ADPCM with a
# continuation, a repeat loop, and a stereo extended block.
printf '\x07\x01\x08\x00\x00\xa5\x00\x80\x90\xa0\xb0\xc0\xd0\x00' >"$corpus/seed_pcm"
printf '\x10\x01\x05\x00\x00\x9c\x01\x80\x12\x34\x02\x02\x00\x00\x9f\x77\x00' >"$corpus/seed_adpcm"
printf '\x03\x06\x02\x00\x00\x02\x00\x01\x04\x00\x00\x9c\x00\x81\x82\x07\x00\x00\x00\x00' \
    >"$corpus/seed_repeat"
printf '\x05\x08\x04\x00\x00\x00\xe7\x00\x01\x01\x06\x00\x00\x00\x00\x81\x82\x83\x84\x00' \
    >"$corpus/seed_stereo"

"$build/fuzz/voc_decoder_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -dict="$root/fuzz/voc.dict" -artifact_prefix="$build/fuzz/" -print_final_stats=1 "$corpus"
