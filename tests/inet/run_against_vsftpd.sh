#!/bin/sh
# Runs the Internet library's integration tests against vsftpd on this
# machine: a throw-away local user, a config of our own, 127.0.0.1 and a
# free port, no service manager. Needs root (or sudo) for the user and for
# vsftpd itself. Not part of `make test`.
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
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo

if ! [ -x /usr/sbin/vsftpd ]; then
    $SUDO apt-get update -q
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q vsftpd
fi
[ -d "$build/tests" ] || { echo "build first: cmake -S . -B build && cmake --build build" >&2; exit 1; }

user=quillonftp
password=quillon-test-$$
work=$($SUDO mktemp -d /tmp/quillon-vsftpd.XXXXXX)
home=$work/home
pid=""

cleanup() {
    [ -n "$pid" ] && $SUDO kill "$pid" 2>/dev/null || true
    $SUDO userdel "$user" 2>/dev/null || true
    $SUDO rm -rf "$work"
}
trap cleanup EXIT INT TERM

$SUDO chmod 755 "$work"
$SUDO userdel "$user" 2>/dev/null || true
$SUDO useradd --home-dir "$home" --create-home --shell /bin/bash "$user"
echo "$user:$password" | $SUDO chpasswd
$SUDO chmod 777 "$home"   # the tests write into it as themselves
$SUDO mkdir -p /var/run/vsftpd/empty

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
$SUDO tee "$work/vsftpd.conf" >/dev/null <<EOF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
anonymous_enable=NO
local_enable=YES
write_enable=YES
local_umask=000
file_open_mode=0666
chroot_local_user=NO
pasv_enable=YES
pasv_address=127.0.0.1
port_enable=YES
connect_from_port_20=NO
utf8_filesystem=YES
delay_failed_login=0
delay_successful_login=0
pam_service_name=vsftpd
secure_chroot_dir=/var/run/vsftpd/empty
seccomp_sandbox=NO
isolate=NO
isolate_network=NO
xferlog_enable=NO
vsftpd_log_file=$work/vsftpd.log
EOF

scheme=ftp
case "${QUILLON_VSFTPD_TLS:-}" in
explicit|implicit)
    $SUDO /usr/bin/python3 "$repo/tests/support/tls_certs.py" "$work"
    $SUDO chmod 644 "$work"/*.pem
    implicit=NO
    scheme=ftpes
    if [ "$QUILLON_VSFTPD_TLS" = implicit ]; then implicit=YES; scheme=ftps; fi
    $SUDO tee -a "$work/vsftpd.conf" >/dev/null <<EOF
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

$SUDO /usr/sbin/vsftpd "$work/vsftpd.conf" &
pid=$!
# Bounded wait until the server answers on its port.
tries=0
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1).close()" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -ge 50 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "vsftpd did not start; see $work/vsftpd.log" >&2
        exit 1
    fi
    sleep 0.1
done

echo "vsftpd on 127.0.0.1:$port, user $user, home $home, TLS ${QUILLON_VSFTPD_TLS:-none}"
cd "$build"
status=0
QUILLON_TEST_FTP_URL="$scheme://$user:$password@127.0.0.1:$port$home/" \
QUILLON_TEST_CA_FILE="$work/ca.pem" \
QUILLON_TEST_FTP_ROOT="$home" \
QUILLON_TEST_FTP_RAW_NAMES=1 \
    ctest -L integration --output-on-failure "$@" || status=$?
exit $status
