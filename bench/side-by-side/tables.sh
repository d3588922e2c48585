#!/usr/bin/env bash
# A long table of 10,000 particles x 801 steps (id,step,x,y,z with nine
# decimals, about 360 MB) and the same points as a LAMMPS dump, extended XYZ
# and H5MD, side by side:
#
#     bench/side-by-side/tables.sh [RUNS]
#
# - vellisk: `vellisk --render FILE --picture OUT.png`, the whole process
#   (start-up, reading, drawing every particle as a beam, writing the
#   picture), for each format;
# - ParaView 5.11 (Debian's paraview): pvbatch reading the CSV, Table To
#   Points, rendering the points at 810 x 683 into a PNG (paraview_table.py),
#   the whole process (under xvfb-run without a display: Debian's build
#   renders through X);
# - pandas: read_csv merely loading the CSV (load_pandas.py), after its
#   imports.
# The best of RUNS (default 3) counts; the files are generated once by
# bench_formats into $VELLISK_BENCH_DIR (default /tmp/vellisk-tables) and
# read from the page cache. Peak memory is the whole process's (GNU time).
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-3}
dir=${VELLISK_BENCH_DIR:-/tmp/vellisk-tables}
vellisk=${VELLISK_BINARY:-build/release/src/app/vellisk}
if [ -z "${VELLISK_BINARY:-}" ]; then
  [ -f build/release/build.ninja ] || cmake --preset release >/dev/null
  cmake --build --preset release --target vellisk bench_formats >/dev/null
fi
mkdir -p "$dir"
[ -f "$dir/points.h5md" ] || VELLISK_BENCH_DIR="$dir" build/release/bench/bench_formats >/dev/null

# Best wall time (s) and its peak memory (MB) of a command, over the runs.
best() {
  local bestWall="" bestMem=""
  for _ in $(seq "$runs"); do
    local out
    /usr/bin/time -o "$dir/time.txt" -f '%e %M' "$@" >/dev/null 2>&1
    out=$(tail -1 "$dir/time.txt")
    local wall=${out% *} mem=${out#* }
    if [ -z "$bestWall" ] || awk "BEGIN{exit !($wall < $bestWall)}"; then
      bestWall=$wall
      bestMem=$((mem / 1024))
    fi
  done
  echo "$bestWall $bestMem"
}

printf '%-44s %10s %10s\n' "" "wall (s)" "peak (MB)"
read -r csvWall csvMem < <(best "$vellisk" --render "$dir/points.csv" --picture "$dir/vellisk.png")
printf '%-44s %10s %10s\n' "vellisk --render, CSV" "$csvWall" "$csvMem"
for f in points.dump points.extxyz points.h5md; do
  read -r w m < <(best "$vellisk" --render "$dir/$f" --picture "$dir/vellisk.png")
  printf '%-44s %10s %10s   (%.2fx the CSV)\n' "vellisk --render, ${f#points.}" "$w" "$m" "$(awk "BEGIN{print $w / $csvWall}")"
done
if command -v pvbatch >/dev/null; then
  # Debian's ParaView renders through an X server: a virtual one when there is none.
  pv=(pvbatch)
  [ -n "${DISPLAY:-}" ] || pv=(xvfb-run -a -s "-screen 0 1280x1024x24" pvbatch)
  read -r w m < <(best "${pv[@]}" bench/side-by-side/paraview_table.py "$dir/points.csv" "$dir/paraview.png")
  printf '%-44s %10s %10s   (%.1fx vellisk)\n' "ParaView 5.11 pvbatch, CSV to points rendered" "$w" "$m" "$(awk "BEGIN{print $w / $csvWall}")"
else
  echo "pvbatch not found: apt install paraview"
fi
if /usr/bin/python3 -c 'import pandas' 2>/dev/null; then
  read -r w m < <(best /usr/bin/python3 bench/side-by-side/load_pandas.py "$dir/points.csv")
  printf '%-44s %10s %10s   (%.1fx vellisk)\n' "pandas.read_csv, loading only (whole process)" "$w" "$m" "$(awk "BEGIN{print $w / $csvWall}")"
else
  echo "pandas not found: apt install python3-pandas"
fi
