#!/usr/bin/env bash
# Set up a Debian 12 machine for the companion modules, build them and either
# run the main job on a bundled sample (demo) or run every test (test).
# Installs only what is missing; run as root.
set -euo pipefail
cd "$(dirname "$0")/.."

# Build tools, the 32-bit run-times, the fonts the CGM filter measures text
# with, and the independent readers the tests use. The install skips what a
# package only recommends, so what a reader needs but only recommends is
# named here: libwmf draws no text without the URW fonts. LibreOffice opens
# CGM files only through its presentation program (libreoffice-impress).
# plotutils is the CGM export's peer in bench/side_by_side.sh.
# The sample drawings name DejaVu faces: without them LibreOffice draws a
# source's text in another face than our conversion's, and its extent differs.
PACKAGES=(g++-multilib lib32asan8 lib32ubsan1 cmake ninja-build googletest
          clang libclang-rt-14-dev fonts-liberation fonts-dejavu-core
          imagemagick netpbm libwmf-bin fonts-urw-base35
          libreoffice-draw libreoffice-writer libreoffice-impress libwpd-tools antiword wv
          mscompress libgsf-bin python3 strace
          libbenchmark-dev:i386 plotutils)
DEMO_PACKAGES=(g++-multilib cmake ninja-build fonts-liberation)

install_missing() { # packages...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    # i386 libraries (the benchmark's) come through multiarch.
    if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
      dpkg --add-architecture i386
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

configure_and_build() { # build directory, extra cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@"
  ninja -C "$dir"
}

# The main job builds only what it runs: the host program, the modules, and
# the compound-document helper the Word 6 translator starts (quilmar), so
# that every command the README shows works in the demo's build.
MODULES=(wmffilter cgmexport pcximport bmpimport word6trans wp51trans texttrans installres quilmar)
demo() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=OFF -DBUILD_TESTING=OFF -DBENCH=OFF
  ninja -C build filterhost "${MODULES[@]}"
  for lib in wmffilter cgmexport pcximport bmpimport word6trans wp51trans texttrans; do
    build/bin/filterhost describe "build/lib/$lib.so"
    echo
  done
  # The main job: a metafile imported as the host imports it, the picture
  # written as a PICT file that ordinary PICT readers open.
  build/bin/filterhost import build/lib/wmffilter.so samples/shapes.wmf build/shapes.pct
  echo
  # And back: the PICT file exported as the host exports a picture, into a
  # metafile again.
  build/bin/filterhost export build/lib/wmffilter.so build/shapes.pct build/shapes-back.wmf
  echo
  # Every other translator once, on its sample.
  build/bin/filterhost export build/lib/cgmexport.so samples/drawing.txt build/drawing.cgm
  echo
  build/bin/filterhost import build/lib/pcximport.so samples/image.pcx build/image-pcx.wmf
  echo
  build/bin/filterhost import build/lib/bmpimport.so samples/image.bmp build/image-bmp.wmf
  echo
  build/bin/filterhost import build/lib/word6trans.so samples/letter.doc build/letter-doc.txt
  echo
  build/bin/filterhost import build/lib/wp51trans.so samples/letter.wpd build/letter-wpd.txt
  echo
  build/bin/filterhost import build/lib/texttrans.so samples/table.txt > build/table-cells.txt
  echo
  cat <<'OUTPUTS'
The demo's outputs, in build/:
  shapes.pct       samples/shapes.wmf imported as a PICT picture
  shapes-back.wmf  that picture exported back into a metafile
  drawing.cgm      samples/drawing.txt exported as a CGM drawing
  image-pcx.wmf    samples/image.pcx imported as a metafile
  image-bmp.wmf    samples/image.bmp imported as a metafile
  letter-doc.txt   the text of the Word 6 document samples/letter.doc
  letter-wpd.txt   the text of the WordPerfect 5.1 document samples/letter.wpd
  table-cells.txt  the cells of the tab-delimited table samples/table.txt
To look at the pictures, have LibreOffice (packages libreoffice-draw, and
libreoffice-impress for the CGM drawing) draw them as PNG files beside them:
  soffice --headless --convert-to png --outdir build build/shapes.pct build/shapes-back.wmf build/drawing.cgm build/image-pcx.wmf build/image-bmp.wmf
The texts are UTF-8 text files:
  cat build/letter-doc.txt build/letter-wpd.txt build/table-cells.txt
OUTPUTS
}

# Throughput of every translator and of the setup's expansion, in an
# optimised build without sanitizers: every program under bench/.
bench() {
  configure_and_build build-bench -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DBUILD_TESTING=OFF -DBENCH=ON
  local program
  for program in build-bench/bin/*_bench; do
    [ -x "$program" ] && "$program"
  done
}

# Fuzz targets run for a bounded time each; any crash or sanitizer report fails.
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
# One target, in a scratch directory of its own (some readers leave files in
# the current directory or under TMPDIR); its log in build-fuzz/<name>.log.
fuzz_one() { # target
  local root=$PWD target=$1 name corpus scratch seeds status=0
  name=$(basename "$target")
  seeds=$root/fuzz/seeds/${name%_fuzz}
  corpus=$(mktemp -d) scratch=$(mktemp -d)
  local args=("-max_total_time=$FUZZ_SECONDS" -rss_limit_mb=1024 -print_final_stats=1 "$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  (cd "$scratch" && TMPDIR="$scratch" "$root/$target" "${args[@]}") > "build-fuzz/$name.log" 2>&1 || status=1
  rm -rf "$corpus" "$scratch"
  echo $status > "build-fuzz/$name.status"
}

# The targets run side by side, a core each, so the bounded time per target
# does not add up over the whole list.
run_fuzzers() {
  CC=clang CXX=clang++ configure_and_build build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFUZZ=ON -DBUILD_TESTING=OFF -DSANITIZE=OFF -DBENCH=OFF -DWARNINGS_AS_ERRORS=ON
  local targets=() target name failed=0 jobs
  for target in build-fuzz/fuzz/*_fuzz; do [ -x "$target" ] && targets+=("$target"); done
  jobs=$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))
  echo "fuzzing ${#targets[@]} targets for ${FUZZ_SECONDS}s each, $jobs at a time"
  local running=0
  rm -f build-fuzz/*.status
  for target in "${targets[@]}"; do
    fuzz_one "$target" &
    running=$((running + 1))
    if ((running >= jobs)); then wait -n || true; running=$((running - 1)); fi
  done
  wait
  for target in "${targets[@]}"; do
    name=$(basename "$target")
    if [ "$(cat "build-fuzz/$name.status" 2>/dev/null)" = 0 ]; then
      echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "build-fuzz/$name.log" || echo done)"
    else
      echo "$name FAILED:"; tail -50 "build-fuzz/$name.log"; failed=1
    fi
  done
  return $failed
}

# Every test, in a debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer.
unit_tests() {
  configure_and_build build-test -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWARNINGS_AS_ERRORS=ON
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-test --output-on-failure -j"$(nproc)"
}

# The optimiser finds warnings a debug build does not: everything, tests
# included, is built optimised once, and a warning fails the build.
optimised_build() {
  configure_and_build build-release -DCMAKE_BUILD_TYPE=Release -DSANITIZE=OFF -DWARNINGS_AS_ERRORS=ON -DBENCH=ON
}

case "${1:-}" in
  demo) install_missing "${DEMO_PACKAGES[@]}"; demo ;;
  test) install_missing "${PACKAGES[@]}"; unit_tests; optimised_build; run_fuzzers ;;
  bench) install_missing "${PACKAGES[@]}"; bench ;;
  *) echo "usage: $0 demo|test|bench" >&2; exit 2 ;;
esac
