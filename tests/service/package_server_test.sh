#!/usr/bin/env bash
# Builds the pool service's Debian package with scripts/package-server and
# checks what it holds: the server (which runs), its configuration as a
# conffile readable by the service's group only, the systemd unit, and the
# maintainer script that makes the system user and its owner-only data folder.
#   package_server_test.sh SOURCE_DIR [BUILD_DIR]
# BUILD_DIR (default: a temporary folder) is where the package is built; a
# folder kept between runs lets the compiler cache serve the next build.
set -euo pipefail
src="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
build="${2:-$work/build}"
rm -f "$build"/gridvale-server_*.deb
fail() { echo "FAILED: $*" >&2; exit 1; }

if ! GV_PACKAGE_SERVER_OUT="$build" "$src/scripts/package-server" >"$work/log" 2>&1; then
  cat "$work/log" >&2
  fail "scripts/package-server did not build the package"
fi
debs=("$build"/gridvale-server_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one gridvale-server .deb, found: ${debs[*]}"
deb="${debs[0]}"

info="$(dpkg-deb --info "$deb")"
grep -q '^ Package: gridvale-server$' <<<"$info" || fail "package name: $info"
grep -q '^ Depends:.*adduser' <<<"$info" || fail "adduser is not a dependency: $info"
grep -q '^ Depends:.*libqt6sql6-sqlite' <<<"$info" || fail "the SQLite driver is not a dependency: $info"

contents="$(dpkg-deb --contents "$deb")"
has() { # MODE PATH
  grep -Eq "^$1 root/root .* \./$2\$" <<<"$contents" || fail "no $2 with mode $1 in:
$contents"
}
has '-rwxr-xr-x' 'usr/bin/gridvale-server'
has '-rw-r--r--' 'etc/gridvale-server.conf'
has '-rw-r--r--' 'lib/systemd/system/gridvale-server.service'
# Only the service's own files: no desktop program in this package.
if grep -Eq '\./usr/bin/gridvale$|\.desktop$' <<<"$contents"; then fail "the desktop program is packed too"; fi

mkdir "$work/root" "$work/control"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -e "$deb" "$work/control"
grep -qx '/etc/gridvale-server.conf' "$work/control/conffiles" || fail "the configuration is not a conffile"
[ -x "$work/control/postinst" ] || fail "postinst is not executable"
for line in 'adduser --system --group --home /var/lib/gridvale-server --no-create-home gridvale-server' \
            'chown gridvale-server:gridvale-server /var/lib/gridvale-server' \
            'chmod 700 /var/lib/gridvale-server' \
            'chown root:gridvale-server /etc/gridvale-server.conf' \
            'chmod 640 /etc/gridvale-server.conf'; do
  grep -qF "$line" "$work/control/postinst" || fail "postinst does not run: $line"
done
sh -n "$work/control/postinst" || fail "postinst is not a valid shell script"

unit="$work/root/lib/systemd/system/gridvale-server.service"
for line in 'User=gridvale-server' 'ExecStart=/usr/bin/gridvale-server --config /etc/gridvale-server.conf serve' \
            'ReadWritePaths=/var/lib/gridvale-server' 'UMask=0077'; do
  grep -qxF "$line" "$unit" || fail "the unit lacks: $line"
done
grep -qx 'data_folder=/var/lib/gridvale-server' "$work/root/etc/gridvale-server.conf" \
  || fail "the configuration does not keep the data in /var/lib/gridvale-server"

# The packed server runs: with the packed configuration pointed at a folder of
# this test, it makes its database and reports it ready.
sed "s|^data_folder=.*|data_folder=$work/data|; s|^port=.*|port=0|" "$work/root/etc/gridvale-server.conf" >"$work/test.conf"
"$work/root/usr/bin/gridvale-server" --config "$work/test.conf" migrate 2>"$work/migrate.log" \
  || { cat "$work/migrate.log" >&2; fail "the packed server cannot migrate"; }
out="$("$work/root/usr/bin/gridvale-server" --config "$work/test.conf" check)" || fail "check failed: $out"
grep -q '^integrity: ok$' <<<"$out" || fail "check: $out"
[ "$(stat -c %a "$work/data")" = 700 ] || fail "the data folder is not owner-only"
echo "package ok: $(basename "$deb")"
