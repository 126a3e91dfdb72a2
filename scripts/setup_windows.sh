#!/usr/bin/env bash
# Installs what the i686 Windows cross build and its Wine test run need, and
# registers qemu-i386 as the interpreter of 32-bit x86 ELF programs (Wine's
# 32-bit loader), since this kind of machine cannot run them natively.
# Idempotent; the binfmt entry is checked and registered on every run.
set -euo pipefail

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

sources=/etc/apt/sources.list.d/fcmp-windows.sources

# The Debian mirror the machine already uses, and the key it is signed with,
# taken from its deb822 or one-line sources.
debian_mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] && [ "$f" != "$sources" ] || continue
    awk '
      /^[[:space:]]*$/ { if (uri != "" && suites ~ /(^| )bookworm( |$)/) { print uri "|" key; exit }
                         uri = ""; suites = ""; key = ""; next }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { sub(/^Suites:[[:space:]]*/, ""); suites = $0 }
      /^Signed-By:/ { key = $2 }
      END { if (uri != "" && suites ~ /(^| )bookworm( |$)/) print uri "|" key }
    ' "$f" | head -n 1
  done
  if [ -e /etc/apt/sources.list ]; then
    awk '$1 == "deb" && $0 ~ / bookworm / {
           for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i "|"; exit } }' \
      /etc/apt/sources.list
  fi
}

write_sources() {
  local found mirror key signed=""
  found=$(debian_mirror | head -n 1)
  mirror=${found%%|*}
  key=${found#*|}
  [ -n "$mirror" ] || { echo "setup_windows: no Debian bookworm source found" >&2; exit 1; }
  [ -n "$key" ] && signed="Signed-By: $key"
  # Backports for a qemu-user that runs Wine at a usable speed; source
  # packages for libsodium and nettle, which have no Windows builds here.
  $SUDO tee "$sources.new" > /dev/null <<EOF
Types: deb
URIs: $mirror
Suites: bookworm-backports
Components: main
$signed

Types: deb-src
URIs: $mirror
Suites: bookworm bookworm-updates
Components: main
$signed
EOF
  if cmp -s "$sources.new" "$sources"; then
    $SUDO rm -f "$sources.new"
    return 1
  fi
  $SUDO mv "$sources.new" "$sources"
}

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi
write_sources && need_update=1
if [ "$need_update" -eq 1 ] || ! apt-cache show qemu-user 2>/dev/null | grep -q '~bpo'; then
  $SUDO apt-get update -q
fi

packages=(g++-mingw-w64-i686-posix wine wine32:i386 dpkg-dev autoconf automake libtool)
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -ne 0 ]; then
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# Bookworm's own qemu 7.2 takes about a minute per Wine program; the
# backported one a fraction of a second.
if ! dpkg-query -W -f='${Version}' qemu-user 2>/dev/null | grep -q '~bpo'; then
  $SUDO apt-get install -y -q --no-install-recommends qemu-user/bookworm-backports
fi

# binfmt_misc entry for 32-bit x86 ELF executables and shared objects
# (e_ident class 1, little-endian, e_type 2 or 3, e_machine 3).
qemu=$(command -v qemu-i386)
binfmt=/proc/sys/fs/binfmt_misc
entry=fcmp-i386
[ -e "$binfmt/register" ] || $SUDO mount -t binfmt_misc binfmt_misc "$binfmt"
if [ -e "$binfmt/$entry" ] && ! grep -qx "interpreter $qemu" "$binfmt/$entry"; then
  echo -1 | $SUDO tee "$binfmt/$entry" > /dev/null
fi
if [ ! -e "$binfmt/$entry" ]; then
  magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
  mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  echo ":$entry:M::$magic:$mask:$qemu:" | $SUDO tee "$binfmt/register" > /dev/null
fi
echo 1 | $SUDO tee "$binfmt/$entry" > /dev/null
echo 1 | $SUDO tee "$binfmt/status" > /dev/null
