#!/usr/bin/env bash
# Golden runs of the whole program: keys piped in, a frozen clock, the printer in a file. Each
# case compares the report bytes and the program's standard output with hand-checked fixtures.
# Usage: golden.sh KTXLST KTXIDX CASE   (KTX_UPDATE_GOLDEN=1 rewrites the fixtures instead)
. "$(dirname "$0")/preamble.sh"
ktxlst=$(realpath "$1") ktxidx=$(realpath "$2") case=$3
here=$(cd "$(dirname "$0")/.." && pwd)
fixtures=$here/fixtures
mkdir -p "$work/cwd"

install() {  # install CSV [header map count]: an installation directory with an index
  mkdir -p "$work/inst"
  "$ktxidx" build "$fixtures/$1" "$work/inst/KTXMAPDB.BIN"
  if [ -n "${2:-}" ]; then  # overwrite the header's map count (little-endian 16-bit)
    printf "$(printf '\\x%02x\\x%02x' $(($2 & 255)) $(($2 >> 8)))" |
      dd of="$work/inst/KTXMAPDB.BIN" bs=1 seek=1 conv=notrunc status=none
  fi
  printf 'setup\r\n' > "$work/inst/KTXSETUP.DAT"
}

run() {  # run KEYS [VAR=VALUE...]: the program on the installation, the printer in lpt1.prn
  local keys=$1
  shift
  set +e
  local printer=(KTX_LPT1="$work/lpt1.prn")
  [ -n "${no_lpt1:-}" ] && printer=()
  (cd "$work/cwd" && printf "$keys" | env -i PATH=/usr/bin:/bin KARTOLUX="$work/inst" \
    "${printer[@]}" KTX_CLOCK="2026-12-23 23:59:59.60" "$@" "$ktxlst" > "$work/stdout")
  echo "exit $?" >> "$work/stdout"
  set -e
}

check() {  # check PRODUCED NAME: compare (or, updating, store) one output
  local expected=$fixtures/expected/${expect_as:-$case}.$2
  if [ "${KTX_UPDATE_GOLDEN:-}" = 1 ]; then
    cp "$1" "$expected"
  elif ! cmp -s "$1" "$expected"; then
    echo "$case: $2 differs from $expected" >&2
    diff <(od -An -c "$expected") <(od -An -c "$1") | head -40 >&2
    exit 1
  fi
}

dots() { printf '%*s' "$1" '' | tr ' ' '.'; }  # one ignored key per listed map

case $case in
  disk_size)       install six.csv; run "14$(dots 6)N" ;;
  disk_number)     install six.csv; run "24$(dots 6)N" ;;
  disk_title)      install six.csv; run "34$(dots 6)N" ;;
  disk_catalogue)  install six.csv; run "44$(dots 6)N" ;;
  laser_number)    install six.csv; run "22$(dots 6)N" ;;
  # A printer command receives the very bytes a printer file does.
  laser_number_piped) install six.csv; expect_as=laser_number
                   run "22$(dots 6)N" KTX_LPT1="|cat > '$work/piped.prn'"
                   mv "$work/piped.prn" "$work/lpt1.prn" ;;
  epson_size)      install six.csv; run "13$(dots 6)N" ;;
  laser_catalogue) install six.csv; run "42$(dots 6)N" ;;
  epson_catalogue) install six.csv; run "43$(dots 6)N" ;;
  # A catalogue after a laser list in one run: its title counts from the device column.
  laser_list_then_catalogue) install six.csv; run "32$(dots 6)Y42$(dots 6)N" ;;
  # Esc pending at the third map ends the listing; the laser footer still follows.
  laser_escape)    install six.csv; run "12..\x1bN" ;;
  # A header count of 8 for 6 records: one bell, two all-zero entries at the end.
  disk_count_mismatch) install six.csv 8; run "14$(dots 8)N" ;;
  laser_empty)     install empty.csv; run "12N" ;;
  epson_empty)     install empty.csv; run "13N" ;;
  disk_empty_catalogue) install empty.csv; run "44N" ;;
  # Sort option 4 with key 1: no report, straight to the prompt.
  catalogue_skipped) install six.csv; run "41N" ;;
  # Start-up failures: the error report alone reaches standard output.
  config_missing)  install six.csv; rm "$work/inst/KTXSETUP.DAT"; run "" ;;
  # Redirected, the report leaves the screen as the wait notice left it, cursor on row 15.
  config_missing_screen) install six.csv; rm "$work/inst/KTXSETUP.DAT"
                   run "" KTX_SCREEN_DUMP="$work/screen.dump" ;;
  config_empty)    install six.csv; : > "$work/inst/KTXSETUP.DAT"; run "" ;;
  config_eof_mark) install six.csv; printf '\x1a' > "$work/inst/KTXSETUP.DAT"; run "" ;;
  # No candidate holds the index: the not-found screen, a key, status 53.
  # With no key left the screen stays as it is; with a key it is cleared light grey on black.
  not_found)       mkdir -p "$work/inst"; run "" KTX_SCREEN_DUMP="$work/screen.dump" ;;
  not_found_key)   mkdir -p "$work/inst"; run "x" KTX_SCREEN_DUMP="$work/screen.dump" ;;
  not_found_windows) mkdir -p "$work/inst"; : > "$work/inst/KTXMAPDB.BIN"
                   run "" windir=x KTX_SCREEN_DUMP="$work/screen.dump" ;;
  # KARTOLUX unset: H:\KARTOLUX first, then C:\KARTOLUX, which wins over D: and the working
  # directory; each name is found ignoring case.
  drives)          install six.csv; mkdir -p "$work/c/kartolux" "$work/d/KARTOLUX" "$work/h"
                   cp "$work/inst/"* "$work/c/kartolux/"; mv "$work/inst/"* "$work/d/KARTOLUX/"
                   cp "$work/c/kartolux/KTXMAPDB.BIN" "$work/cwd/"
                   run "24$(dots 6)N" KARTOLUX= KTX_DRIVE_C="$work/c" KTX_DRIVE_D="$work/d" \
                     KTX_DRIVE_H="$work/h"
                   mv "$work/c/kartolux/KTXLST.TXT" "$work/inst/"
                   [ ! -e "$work/d/KARTOLUX/KTXLST.TXT" ] ;;
  # Only the working directory holds the index: ".\" becomes the installation.
  working_directory) install six.csv; mv "$work/inst/"* "$work/cwd/"
                   run "24$(dots 6)N" KARTOLUX= KTX_DRIVE_C="$work/c"
                   mv "$work/cwd/KTXLST.TXT" "$work/inst/" ;;
  # windir selects KTXWMPDB.BIN, which a drive letter finds ignoring case.
  windows_index)   install six.csv; mv "$work/inst/KTXMAPDB.BIN" "$work/inst/ktxwmpdb.bin"
                   run "24$(dots 6)N" windir=' C:\WINDOWS' KARTOLUX='M:\' KTX_DRIVE_M="$work/inst" ;;
  # With no printer configured and no /dev/lp0 the printer is unavailable, before any byte.
  no_printer)      [ -e /dev/lp0 ] && skip "this machine has /dev/lp0"
                   install six.csv; no_lpt1=1 run "12" ;;
  # An installation that is not writable: the disk file cannot be created.
  disk_unwritable) install six.csv; mkdir "$work/inst/KTXLST.TXT"; run "14" ;;
  *) echo "unknown case $case" >&2; exit 2 ;;
esac

check "$work/stdout" stdout
if [ -f "$work/inst/KTXLST.TXT" ]; then check "$work/inst/KTXLST.TXT" txt; fi
if [ -e "$work/lpt1.prn" ]; then check "$work/lpt1.prn" prn; fi
if [ -e "$work/screen.dump" ]; then check "$work/screen.dump" dump; fi
