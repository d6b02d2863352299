#!/bin/sh
# Runs the Internet library's integration tests against vsftpd on this
# machine (tests/support/vsftpd.sh starts it). Needs root (or sudo) for the
# user and for vsftpd itself. Not part of `make test`.
#
#   tests/inet/run_against_vsftpd.sh [build folder] [extra ctest arguments]
#
# QUILLON_VSFTPD_TLS=explicit (AUTH TLS) or implicit runs them encrypted, with
# TLS required for log-ins and data and data connections required to resume
# the control connection's TLS session; the certificate is signed by a test
# authority the tests trust (never the system store).
set -eu

repo=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$repo/build}
[ $# -gt 0 ] && shift
. "$repo/tests/support/vsftpd.sh"

if ! [ -x /usr/sbin/vsftpd ]; then
    $VSFTPD_SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $VSFTPD_SUDO apt-get install -y -q vsftpd
fi
[ -d "$build/tests" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }

trap vsftpd_stop EXIT
trap 'exit 1' INT TERM
vsftpd_prepare

scheme=ftp
case "${QUILLON_VSFTPD_TLS:-}" in
explicit|implicit)
    work=$VSFTPD_WORK
    $VSFTPD_SUDO /usr/bin/python3 "$repo/tests/support/tls_certs.py" "$work"
    $VSFTPD_SUDO chmod 644 "$work"/*.pem
    implicit=NO
    scheme=ftpes
    if [ "$QUILLON_VSFTPD_TLS" = implicit ]; then implicit=YES; scheme=ftps; fi
    vsftpd_config <<EOF
ssl_enable=YES
implicit_ssl=$implicit
rsa_cert_file=$work/ca-signed.pem
rsa_private_key_file=$work/ca-signed.pem
force_local_logins_ssl=YES
force_local_data_ssl=YES
require_ssl_reuse=YES
ssl_ciphers=HIGH
EOF
    ;;
esac

vsftpd_launch

home=$VSFTPD_HOME
echo "vsftpd on 127.0.0.1:$VSFTPD_PORT, user $VSFTPD_USER, home $home, TLS ${QUILLON_VSFTPD_TLS:-none}"
cd "$build"
status=0
QUILLON_TEST_FTP_URL="$scheme://$VSFTPD_USER:$VSFTPD_PASSWORD@127.0.0.1:$VSFTPD_PORT$home/" \
QUILLON_TEST_CA_FILE="$VSFTPD_WORK/ca.pem" \
QUILLON_TEST_FTP_ROOT="$home" \
QUILLON_TEST_FTP_RAW_NAMES=1 \
    ctest -L integration --output-on-failure "$@" || status=$?
exit $status
