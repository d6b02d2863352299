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
