#!/usr/bin/env bash
# Instruction counts, which stay put on a busy machine where times do not.
#   cd <build> && ../bench/run_callgrind.sh [iterations]      (default 40)
# SCENES="title warehouse_middle" limits the frame tables to those screens; PARTS="frames
# startup" to those parts (frames, frames_noaccel, walk, logic, startup; default all).
# Every frame benchmark of bench_frames runs twice under callgrind with a fixed number of
# iterations: once counting only inside game_frame, once only inside bare_frame. "game / bare"
# compares the two as measured. "strict" also takes out of the bare side the replay loop's own
# instructions, and out of both the recording shim's forwarding: the bare frame as if its calls
# were written out by hand, the harshest comparison. The logic benchmarks count inside
# logic_update. The start-up programs count their main thread (the audio thread's work depends
# on wall time). The frames are counted twice: as the window's picture is presented by default
# on the offscreen driver (through OpenGL and llvmpipe), and with SDL_FRAMEBUFFER_ACCELERATION=0,
# where the present is a cheap copy and the game's own share of the frame shows. The walk (600
# frames of walking about the warehouse, the map drawn from its kept picture and, for
# comparison, tile by tile) is counted without the OpenGL present too.
set -euo pipefail
n=${1:-40}
out=${TMPDIR:-/tmp}/tarvick-callgrind.$$
mkdir -p "$out"
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
# The window's picture reaches the screen through Mesa's llvmpipe; without worker threads its
# rasterising is counted in the frame that asks for it.
export LP_NUM_THREADS=0

# count <file>: the collected total. self <file> <name>: self cost of functions containing name.
count() { awk '/^totals:/ { print $2; exit }' "$1"; }
self() {
  callgrind_annotate --auto=no --threshold=100 "$1" 2>/dev/null |
    awk -v f="$2" 'index($0, f) { gsub(",", "", $1); sum += $1 } END { print sum + 0 }'
}

# collect <benchmark> <function> <file>
collect() {
  TARVICK_BENCH_ITERATIONS=$n valgrind --tool=callgrind --toggle-collect="*$2*" \
    --callgrind-out-file="$out/$3" bench/bench_frames --benchmark_filter="^$1/" >/dev/null 2>&1
}

# Mesa keeps compiled shaders in a cache on disk: fill it first.
bench/bench_startup_game >/dev/null 2>&1

scenes=${SCENES:-title warehouse warehouse_middle puzzle boss story}
parts=${PARTS:-frames frames_noaccel walk logic startup}
has() { [[ " $parts " == *" $1 "* ]]; }

# frames <tag>: the frame table for the environment as it is.
frames() {
  echo "| frame | game Ir/frame | bare Ir/frame | game / bare | strict |"
  echo "|---|---:|---:|---:|---:|"
  for scene in $scenes; do
    collect "frame/$scene" game_frame "game-$1-$scene"
    collect "frame/$scene" bare_frame "bare-$1-$scene"
    g=$(count "$out/game-$1-$scene")
    b=$(count "$out/bare-$1-$scene")
    shim_g=$(self "$out/game-$1-$scene" "__wrap_SDL_")
    shim_b=$(self "$out/bare-$1-$scene" "__wrap_SDL_")
    loop=$(self "$out/bare-$1-$scene" "RenderLog::replay(")
    awk -v s="$scene" -v g="$g" -v b="$b" -v sg="$shim_g" -v sb="$shim_b" -v l="$loop" -v n="$n" \
      'BEGIN { printf "| %s | %.0f | %.0f | %.3f | %.3f |\n", s, g / n, b / n, g / b,
               (g - sg) / (b - sb - l) }'
  done
}

if has frames; then
  frames accel
fi
if has frames_noaccel; then
  echo
  echo "SDL_FRAMEBUFFER_ACCELERATION=0:"
  echo
  SDL_FRAMEBUFFER_ACCELERATION=0 frames noaccel
fi

if has walk; then
  echo
  echo "| walk, SDL_FRAMEBUFFER_ACCELERATION=0 | Ir/frame |"
  echo "|---|---:|"
  for variant in warehouse warehouse_every_tile; do
    SDL_FRAMEBUFFER_ACCELERATION=0 collect "walk/$variant" game_frame "walk-$variant"
    awk -v s="$variant" -v w="$(count "$out/walk-$variant")" \
      'BEGIN { printf "| %s | %.0f |\n", s, w / 600 }'
  done
fi

if has logic; then
  echo
  echo "| logic | Ir/update |"
  echo "|---|---:|"
  for scene in title warehouse warehouse_play puzzle boss story; do
    collect "logic/$scene" logic_update "logic-$scene"
    awk -v s="$scene" -v l="$(count "$out/logic-$scene")" -v n="$n" \
      'BEGIN { printf "| %s | %.0f |\n", s, l / n }'
  done
fi

if has startup; then
  echo
  echo "| start-up, main thread | Ir | game / bare |"
  echo "|---|---:|---:|"
  for prog in bare game; do
    valgrind --tool=callgrind --separate-threads=yes --callgrind-out-file="$out/start-$prog" \
      "bench/bench_startup_$prog" >/dev/null 2>&1
  done
  sb=$(count "$out/start-bare-01")
  sg=$(count "$out/start-game-01")
  echo "| bare | $sb | |"
  awk -v g="$sg" -v b="$sb" 'BEGIN { printf "| game | %s | %.3f |\n", g, g / b }'
fi
