#!/usr/bin/env bash
# Start-up to the first presented frame and peak memory, the game against the bare program.
#   cd <build> && ../bench/run_startup.sh [runs]      (default 40)
# Times with hyperfine when it is installed (apt-get install hyperfine), else with a loop.
set -euo pipefail
runs=${1:-40}
export SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

# Mesa keeps compiled shaders in a cache on disk: fill it first.
bench/bench_startup_bare >/dev/null 2>&1
bench/bench_startup_game >/dev/null 2>&1

if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 5 --runs "$runs" bench/bench_startup_bare bench/bench_startup_game
else
  for prog in bare game; do
    start=$(date +%s%N)
    for ((i = 0; i < runs; ++i)); do "bench/bench_startup_$prog" >/dev/null 2>&1; done
    end=$(date +%s%N)
    echo "$prog: $(( (end - start) / runs / 1000 )) us per start"
  done
fi

echo
bare=$(bench/bench_startup_bare memory | awk '/^VmHWM:/ { print $2 }')
game=$(bench/bench_startup_game memory | awk '/^VmHWM:/ { print $2 }')
echo "peak resident memory (VmHWM): bare $bare kB, game with every image and sample $game kB," \
  "difference $(( (game - bare) / 1024 )) MB ($(( game - bare )) kB)"
