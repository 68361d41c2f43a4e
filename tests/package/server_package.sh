#!/usr/bin/env bash
# Builds the zorblast-server Debian package with cpack, checks what it holds, unpacks it into a
# throw-away root and runs the server from there, and verifies the systemd unit.
#   server_package.sh BUILD_DIR CPACK
set -euo pipefail
BUILD_DIR="$1"
CPACK="$2"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/zorblast-package-XXXXXX")"
SERVER_PID=""
cleanup() {
  if [[ -n "$SERVER_PID" ]]; then kill -TERM "$SERVER_PID" 2>/dev/null || true; wait "$SERVER_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
FAILED=0
fail() { echo "FAIL: $*" >&2; FAILED=1; }

"$CPACK" --config "$BUILD_DIR/CPackConfig.cmake" -B "$WORK/out" >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log" >&2; exit 1; }
shopt -s nullglob
debs=("$WORK"/out/zorblast-server_*.deb)
[[ ${#debs[@]} -eq 1 ]] || { echo "FAIL: expected one zorblast-server .deb, found: ${debs[*]:-none}" >&2; ls -R "$WORK/out" >&2; exit 1; }
deb="${debs[0]}"
echo "built $(basename "$deb")"

# --- what the package holds --------------------------------------------------------------------------
contents="$(dpkg-deb -c "$deb")"
for path in ./usr/bin/zorblast-server ./etc/zorblast/config.json ./etc/zorblast/zorblast-server.env \
            ./usr/share/zorblast-server/CostumeInfo.csv ./usr/lib/systemd/system/zorblast-server.service \
            ./usr/lib/sysusers.d/zorblast-server.conf; do
  grep -qE " $path\$" <<<"$contents" || fail "the package lacks $path"
done
grep -qE '^-rwxr-xr-x .* \./usr/bin/zorblast-server$' <<<"$contents" || fail "the binary is not executable"
# Nothing of the game, the tests or the build tree.
if grep -E 'zorblast-game|tests_|/bin/data/|/home/|/work/' <<<"$contents"; then fail "the package holds files of another role"; fi

info="$(dpkg-deb -I "$deb")"
grep -q '^ Package: zorblast-server$' <<<"$info" || fail "the control file does not name zorblast-server"
grep -qE '^ Depends: .*libsqlite3' <<<"$info" || fail "the dependencies miss the libraries (dpkg-shlibdeps): $(grep Depends <<<"$info")"
grep -qE '^ Depends: .*\bsystemd\b' <<<"$info" || fail "the dependencies miss systemd"
mkdir -p "$WORK/control"
dpkg-deb -e "$deb" "$WORK/control"
for script in postinst prerm postrm; do
  [[ -x "$WORK/control/$script" ]] || fail "no executable maintainer script $script"
done
grep -q 'systemd-sysusers zorblast-server.conf' "$WORK/control/postinst" || fail "postinst does not make the system user"
[[ "$(sort "$WORK/control/conffiles")" == "$(printf '/etc/zorblast/config.json\n/etc/zorblast/zorblast-server.env')" ]] ||
  fail "conffiles is not the configuration: $(cat "$WORK/control/conffiles")"

# --- the unit --------------------------------------------------------------------------------------
ROOT="$WORK/root"
dpkg -x "$deb" "$ROOT"
unit="$ROOT/usr/lib/systemd/system/zorblast-server.service"
# shellcheck disable=SC2016 # $MAINPID is systemd's, not the shell's
for line in 'Type=notify' 'StateDirectory=zorblast' 'ExecReload=/bin/kill -HUP $MAINPID' 'Restart=on-failure' 'User=zorblast' \
            'EnvironmentFile=-/etc/zorblast/zorblast-server.env'; do
  grep -qxF "$line" "$unit" || fail "the unit lacks: $line"
done
grep -qE '^ExecStart=/usr/bin/zorblast-server serve --config /etc/zorblast/config.json --db /var/lib/zorblast/coupons.db --create-db ' "$unit" ||
  fail "ExecStart does not run the installed server on its state folder: $(grep ExecStart= "$unit")"
if command -v systemd-analyze >/dev/null; then
  # The unpacked package stands for the installed system, so that the ExecStart binary checked is the
  # packaged one; the host's own units and kill complete that system. An unknown key is only a
  # warning with status 0, so any message fails.
  verify_root="$WORK/system"
  cp -a "$ROOT" "$verify_root"
  cp -rn /lib/systemd/system/. "$verify_root/usr/lib/systemd/system/"
  cp "$(type -P kill)" "$verify_root/usr/bin/kill"
  ln -s usr/bin "$verify_root/bin"
  ln -s usr/lib "$verify_root/lib"
  if ! systemd-analyze verify --root="$verify_root" "$verify_root/usr/lib/systemd/system/zorblast-server.service" \
    >"$WORK/verify.log" 2>&1 || [[ -s "$WORK/verify.log" ]]; then
    cat "$WORK/verify.log" >&2
    fail "systemd-analyze verify refused the unit"
  fi
else
  echo "SKIP: systemd-analyze is not installed; the unit was not verified"
fi

# The user postinst makes, made in the throw-away root by the same command.
if command -v systemd-sysusers >/dev/null; then
  mkdir -p "$WORK/users/etc" "$WORK/users/usr/lib/sysusers.d"
  cp "$ROOT/usr/lib/sysusers.d/zorblast-server.conf" "$WORK/users/usr/lib/sysusers.d/"
  systemd-sysusers --root="$WORK/users" zorblast-server.conf >/dev/null 2>&1 || fail "systemd-sysusers refused zorblast-server.conf"
  grep -qE '^zorblast:x:[0-9]+:[0-9]+:[^:]*:/var/lib/zorblast:/usr/sbin/nologin$' "$WORK/users/etc/passwd" ||
    fail "no system user zorblast without a shell: $(cat "$WORK/users/etc/passwd" 2>/dev/null)"
else
  echo "SKIP: systemd-sysusers is not installed; the system user was not made"
fi

# --- the unpacked server runs ----------------------------------------------------------------------
server="$ROOT/usr/bin/zorblast-server"
db="$ROOT/var/lib/zorblast/coupons.db"
mkdir -p "$(dirname "$db")"
if "$server" coupon list --db "$db" >/dev/null 2>"$WORK/missing.err"; then fail "a missing database was opened"; fi
grep -q -- '--create-db' "$WORK/missing.err" || fail "the refusal does not name --create-db: $(cat "$WORK/missing.err")"
# The costume table is found relative to the binary, wherever the package was unpacked.
code="$("$server" coupon create --rubi 100 --costume 10003 --db "$db" --create-db 2>"$WORK/create.err")" ||
  fail "coupon create in the unpacked root: $(cat "$WORK/create.err")"
"$server" serve --port 0 --config "$ROOT/etc/zorblast/config.json" --db "$db" >"$WORK/serve.out" 2>"$WORK/serve.err" &
SERVER_PID=$!
port=""
for _ in $(seq 200); do
  port="$(sed -n 's|^listening on http://127\.0\.0\.1:\([0-9][0-9]*\)$|\1|p' "$WORK/serve.out")"
  [[ -n "$port" ]] && break
  kill -0 "$SERVER_PID" 2>/dev/null || break
  sleep 0.05
done
if [[ -z "$port" ]]; then
  fail "the unpacked server did not start: $(cat "$WORK/serve.err")"
else
  exec 3<>"/dev/tcp/127.0.0.1/$port"
  printf 'GET /verifyCoupon?coupon=%s HTTP/1.1\r\nHost: localhost\r\nUser-Agent: zinkpow\r\nConnection: close\r\n\r\n' "$code" >&3
  answer="$(cat <&3)"
  exec 3>&-
  grep -q '"result":"success"' <<<"$answer" || fail "the unpacked server did not redeem its coupon: $answer"
  grep -q "serving $ROOT/etc/zorblast/config.json" "$WORK/serve.err" || fail "the server did not serve the packaged configuration"
fi
[[ $FAILED -eq 0 ]] && echo "the zorblast-server package is complete and runs"
exit "$FAILED"
