#!/bin/sh
# Runs every benchmark program in the given folder (the regular, executable
# bench_* files; build folders such as bench_inet_autogen/ are passed over),
# each to its end. Fails when a benchmark could not run, after all of them
# have had their turn; a figure that misses its goal is printed, not a failure.
#
# The programs share one vsftpd started here (tests/support/vsftpd.sh) and
# find it through QUILLON_BENCH_FTP_URL, _ROOT, _LOGIN_DIR and _NAME (see
# bench_common.h). Where vsftpd cannot start, or QUILLON_BENCH_VSFTPD=no,
# each program starts its own pyftpdlib instead and says so.
dir=${1:?usage: run-benchmarks.sh BUILD/bench}
repo=$(cd "$(dirname "$0")/.." && pwd)

# The served folder and the benchmarks' own files lie in memory where the
# machine has room there (QUILLON_BENCH_DISK=<folder> puts them elsewhere).
# The goals are about the client: on a disk that has seen many files
# deleted, creating the 2,000 files of a folder case costs ext4 a search
# past the freed inodes, three times the time it takes in memory, and the
# same on both sides of every comparison.
bench_disk() {
  if [ -n "${QUILLON_BENCH_DISK:-}" ]; then
    echo "$QUILLON_BENCH_DISK"
    return
  fi
  free_kib=$(df -Pk /dev/shm 2>/dev/null | awk 'NR == 2 { print $4 }')
  if [ -d /dev/shm ] && [ -w /dev/shm ] && [ "${free_kib:-0}" -ge $((4 * 1024 * 1024)) ]; then
    echo /dev/shm  # three 1 GiB files at once, with room to spare
  else
    echo "${TMPDIR:-/tmp}"
  fi
}
TMPDIR=$(bench_disk)
VSFTPD_TMP=$TMPDIR
export TMPDIR VSFTPD_TMP
echo "Benchmark files: $TMPDIR ($(df -PT "$TMPDIR" | awk 'NR == 2 { print $2 }'))"

if [ "${QUILLON_BENCH_VSFTPD:-yes}" != no ]; then
  . "$repo/tests/support/vsftpd.sh"
  trap vsftpd_stop EXIT
  trap 'exit 1' INT TERM
  if vsftpd_prepare && vsftpd_launch; then
    echo "Benchmark server: vsftpd on 127.0.0.1:$VSFTPD_PORT, home $VSFTPD_HOME"
    export QUILLON_BENCH_FTP_URL="ftp://$VSFTPD_USER:$VSFTPD_PASSWORD@127.0.0.1:$VSFTPD_PORT/"
    export QUILLON_BENCH_FTP_ROOT="$VSFTPD_HOME"
    export QUILLON_BENCH_FTP_LOGIN_DIR="$VSFTPD_HOME"
    export QUILLON_BENCH_FTP_NAME=vsftpd
  else
    vsftpd_stop
    echo "vsftpd could not start: the benchmarks use pyftpdlib." >&2
  fi
fi

ran=0
failed=
for program in "$dir"/bench_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  echo "== $name"
  ran=$((ran + 1))
  "$program" || failed="$failed $name"
done
if [ "$ran" = 0 ]; then
  echo "No benchmark programs in $dir." >&2
  exit 1
fi
if [ -n "$failed" ]; then
  echo "Benchmarks that failed to run:$failed" >&2
  exit 1
fi
