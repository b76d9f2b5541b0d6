#!/usr/bin/env bash
# Whole-process times of our translators beside the tool a user would pick
# instead, on the same generated input in one run: medians of paired runs
# (the order alternates), the ratio peer/ours (above 1: we are faster), our
# peak memory (/usr/bin/time -v's maximum resident set) against the larger
# of input and output.
#
#   bench/side_by_side.sh [BUILD_DIR]        (default build-release)
# Settings from the environment:
#   RUNS=3        paired runs a row
#   SCALE=1       input sizes as a multiple of the defaults below
#   ONLY=regex    only the rows whose name matches (e.g. ONLY='cgm|texttrans')
#   KEEP=dir      generate inputs and leave everything in dir
#   CGM_SIZES="100000 200000 400000"  drawing objects of the CGM rows
#
# Inputs (SCALE=1): a 19 MB metafile; a 24 MB PICT our import makes from a
# larger one; drawings of 100,000, 200,000 and 400,000 objects, with and
# without texts; a listing of 30,500 paragraphs
# (make_document_listing.py), the Word 6 document (8 MB, in a compound
# file, as antiword reads it) and the WordPerfect 5.1 document our exports
# make of it; a 60 MB table (20,000 rows of 430 cells).
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
usage() {
  cat <<EOF
usage: $0 [BUILD_DIR]
Times each translator beside the tool a user would pick instead. BUILD_DIR is
an optimised build without sanitizers (default: build-release beside bench/),
made from the project's root with
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF
  ninja -C build-release
Settings: RUNS, SCALE, ONLY and KEEP in the environment (see the script's head).
EOF
}
case "${1:-}" in -h|--help) usage; exit 0 ;; esac
[ $# -le 1 ] || { usage >&2; exit 2; }
BUILD_ARG=${1:-$HERE/../build-release}
[ -d "$BUILD_ARG" ] || { echo "$0: no build directory $BUILD_ARG" >&2; usage >&2; exit 2; }
BUILD=$(cd "$BUILD_ARG" && pwd)
RUNS=${RUNS:-3}
SCALE=${SCALE:-1}
ONLY=${ONLY:-.}
FH=$BUILD/bin/filterhost
LIB=$BUILD/lib
GEN="python3 $HERE/make_inputs.py"
[ -x "$FH" ] || { echo "no $FH: build first (see README, Measuring speed)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs GNU time at /usr/bin/time" >&2; exit 2; }

if [ -n "${KEEP:-}" ]; then WORK=$KEEP; mkdir -p "$WORK"; else WORK=$(mktemp -d /tmp/side-by-side.XXXXXX); fi
LO_PROFILE=file:///tmp/lo-side-by-side-$$
cleanup() { [ -n "${KEEP:-}" ] || rm -rf "$WORK"; rm -rf "/tmp/lo-side-by-side-$$"; }
trap cleanup EXIT
cd "$WORK"  # the Word 6 import writes its helper file in the current directory

n() { echo $(( $1 * SCALE )); }
size() { stat -c %s "$1"; }
mb() { awk -v b="$1" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
soffice_convert() {  # FORMAT FILE: LibreOffice's conversion into lo/
  soffice --headless "-env:UserInstallation=$LO_PROFILE" --convert-to "$1" --outdir "$WORK/lo" "$2"
}

# One timed run: "seconds peak-KB"; the command's own output is discarded.
timed() {
  if ! /usr/bin/time -f "%e %M" -o "$WORK/time.txt" bash -c "$1" > /dev/null 2> "$WORK/err.txt"; then
    echo "failed: $1" >&2; cat "$WORK/err.txt" >&2; return 1
  fi
  cat "$WORK/time.txt"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf "%-38s %-32s %8s %8s %6s %9s %10s %s\n" job input ours peer ratio "our peak" "peak/input" "peak/larger of in,out"
# row NAME INPUT OUR_OUTPUT OURS PEER: OUR_OUTPUT is "" when ours prints to standard output.
row() {
  local name=$1 input=$2 output=$3 ours=$4 peer=$5
  [[ $name =~ $ONLY ]] || return 0
  : > ours.t; : > peer.t; : > ours.m
  for ((r = 0; r < RUNS; r++)); do
    local a b
    if ((r % 2 == 0)); then a=$(timed "$ours"); b=$(timed "$peer"); else b=$(timed "$peer"); a=$(timed "$ours"); fi
    echo "${a% *}" >> ours.t; echo "${a#* }" >> ours.m; echo "${b% *}" >> peer.t
  done
  local o p m in out larger
  o=$(median < ours.t); p=$(median < peer.t); m=$(median < ours.m)
  in=$(size "$input"); out=0
  [ -n "$output" ] && [ -f "$output" ] && out=$(size "$output")
  larger=$(( in > out ? in : out ))
  printf "%-38s %-32s %7.2fs %7.2fs %6.2f %6.0f MB %9.2fx %9.2fx\n" "$name" "$(basename "$input") $(mb "$in")" \
    "$o" "$p" "$(awk -v o="$o" -v p="$p" 'BEGIN { print (o > 0) ? p / o : 0 }')" "$(awk -v m="$m" 'BEGIN { print m / 1024 }')" \
    "$(awk -v m="$m" -v l="$in" 'BEGIN { print m * 1024 / l }')" "$(awk -v m="$m" -v l="$larger" 'BEGIN { print m * 1024 / l }')"
}

# Whether any of the named rows is to run.
wants() {
  local name
  for name; do [[ $name =~ $ONLY ]] && return 0; done
  return 1
}
WMF_IMPORT="wmffilter import vs wmf2svg"; WMF_EXPORT="wmffilter export vs LibreOffice"
CGM="cgmexport vs plot -T cgm"
WORD6_IMPORT="word6trans import vs antiword"; WORD6_EXPORT="word6trans export vs LibreOffice"
WP51_IMPORT="wp51trans import vs wpd2text"
TEXT_EXPORT="texttrans export vs Python csv"; TEXT_IMPORT="texttrans import vs Python csv"

if wants "$WMF_IMPORT"; then
  $GEN wmf "$(n 210000)" > big.wmf
  row "$WMF_IMPORT" big.wmf big.pct \
    "$FH import $LIB/wmffilter.so big.wmf big.pct" "wmf2svg -o peer.svg big.wmf"
fi
if wants "$WMF_EXPORT"; then
  $GEN wmf "$(n 450000)" > pict-source.wmf
  "$FH" import "$LIB/wmffilter.so" pict-source.wmf big.pct > /dev/null
  soffice_convert wmf big.pct > /dev/null 2>&1 || true  # the profile is made before timing
  row "$WMF_EXPORT" big.pct back.wmf \
    "$FH export $LIB/wmffilter.so big.pct back.wmf" "soffice --headless -env:UserInstallation=$LO_PROFILE --convert-to wmf --outdir $WORK/lo big.pct"
fi
# Both sides draw the same shapes with the same attributes, written by one
# generator (make_inputs.py's shapes()): rectangles, ovals, rounded boxes,
# quarter arcs, lines with an arrowhead, closed polygons and open freehand
# lines of 24 points, and texts of four words at 12 units, an eighth each
# (a seventh each of the shapes alone in the shapes-only rows); each with a
# pen colour and width of its own, the closed shapes filled in a colour of
# their own. Ours gets the drawing description, plot the same shapes as a
# GNU metafile (plot's own input): its rounded box a path of lines and
# arcs, its arrowhead a filled polygon (plot has none), its text in
# Helvetica, which plot's CGM keeps as text as ours does (plot draws its
# default Hershey fonts as strokes). Each side writes a binary CGM file.
CGM_SIZES=${CGM_SIZES:-100000 200000 400000}
for objects in $CGM_SIZES; do
  for texts in "" shapes; do
    count=$(n "$objects")
    name="$CGM, $((count / 1000))k${texts:+ shapes}"
    wants "$name" || continue
    $GEN drawing "$count" $texts > "drawing-$count$texts.txt"
    $GEN plotmeta "$count" $texts > "drawing-$count$texts.meta"
    row "$name" "drawing-$count$texts.txt" drawing.cgm \
      "$FH export $LIB/cgmexport.so drawing-$count$texts.txt drawing.cgm" "plot -T cgm drawing-$count$texts.meta > peer.cgm"
  done
done
if wants "$WORD6_IMPORT" "$WORD6_EXPORT" "$WP51_IMPORT"; then
  python3 "$HERE/make_document_listing.py" "$(n 30500)" listing.txt
  "$FH" export --compound "$LIB/word6trans.so" listing.txt document.doc > /dev/null
fi
if wants "$WORD6_IMPORT"; then
  row "$WORD6_IMPORT" document.doc "" \
    "$FH import $LIB/word6trans.so document.doc" "antiword document.doc"
fi
if wants "$WORD6_EXPORT"; then
  antiword -w 0 document.doc > document.txt  # the same text for LibreOffice to write as .doc
  soffice_convert doc document.txt > /dev/null 2>&1 || true
  row "$WORD6_EXPORT" listing.txt out.doc \
    "$FH export $LIB/word6trans.so listing.txt out.doc" "soffice --headless -env:UserInstallation=$LO_PROFILE --convert-to doc --outdir $WORK/lo document.txt"
fi
if wants "$WP51_IMPORT"; then
  "$FH" export "$LIB/wp51trans.so" listing.txt document.wp > /dev/null
  row "$WP51_IMPORT" document.wp "" \
    "$FH import $LIB/wp51trans.so document.wp" "wpd2text document.wp"
fi
if wants "$TEXT_EXPORT" "$TEXT_IMPORT"; then
  $GEN table "$(n 20000)" 430 > table.desc
  # Python's csv doing the same work: the description's rows written as a
  # tab-delimited table; the table read back with every cell printed.
  cat > export.py <<'PY'
import csv, sys
with open(sys.argv[1], newline='') as src, open(sys.argv[2], 'w', newline='') as dst:
    out = csv.writer(dst, delimiter='\t', lineterminator='\r\n')
    for line in src:
        if not line.startswith('#'):
            out.writerow(line.rstrip('\r\n').split('|'))
PY
  cat > import.py <<'PY'
import csv, sys
with open(sys.argv[1], newline='') as src:
    write = sys.stdout.write
    for r, row in enumerate(csv.reader(src, delimiter='\t')):
        for c, cell in enumerate(row):
            write(f'cell {r},{c} "{cell}"\n')
PY
  row "$TEXT_EXPORT" table.desc table.txt \
    "$FH export $LIB/texttrans.so table.desc table.txt" "python3 export.py table.desc peer.txt"
  [ -f table.txt ] || "$FH" export "$LIB/texttrans.so" table.desc table.txt > /dev/null
  row "$TEXT_IMPORT" table.txt "" \
    "$FH import $LIB/texttrans.so table.txt" "python3 import.py table.txt"
fi
