#!/bin/sh
# Starts vsftpd on 127.0.0.1 and a free port with a configuration of its
# own (a throw-away local user whose home is a fresh folder, passive ports
# in a wide range, no service manager), runs the given command with
# QUILLON_TEST_FTP_URL and QUILLON_TEST_FTP_ROOT naming that server, and
# stops it again. Needs root (or sudo) for the user and for vsftpd. Exits
# 125 without running the command when vsftpd cannot start.
#
#   tests/support/with_vsftpd.sh COMMAND [ARGUMENTS...]
set -u
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
[ -x /usr/sbin/vsftpd ] || { echo "vsftpd is not installed" >&2; exit 125; }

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
$SUDO useradd --home-dir "$home" --create-home --shell /bin/bash "$user" || exit 125
echo "$user:$password" | $SUDO chpasswd || exit 125
$SUDO chmod 777 "$home"   # the tests and benchmarks write into it as themselves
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
pasv_min_port=20000
pasv_max_port=60000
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

$SUDO /usr/sbin/vsftpd "$work/vsftpd.conf" &
pid=$!
# Bounded wait until the server answers on its port.
tries=0
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1).close()" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -ge 50 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "vsftpd did not start; see $work/vsftpd.log" >&2
        exit 125
    fi
    sleep 0.1
done

echo "vsftpd on 127.0.0.1:$port, user $user, home $home"
QUILLON_TEST_FTP_URL="ftp://$user:$password@127.0.0.1:$port$home/" \
QUILLON_TEST_FTP_ROOT="$home" \
QUILLON_TEST_FTP_RAW_NAMES=1 \
    "$@"
