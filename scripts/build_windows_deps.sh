#!/usr/bin/env bash
# Cross-builds the third-party libraries of the i686 Windows build as static
# libraries into build/win32-deps/prefix: libsodium and nettle from their
# Debian source packages, GoogleTest from /usr/src/googletest. Each library
# is rebuilt only when its source version, the compiler or this script
# changed. Needs scripts/setup_windows.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
host=i686-w64-mingw32
deps=$root/build/win32-deps
prefix=$deps/prefix
src=$deps/src
logs=$deps/logs
jobs=$(nproc)
mkdir -p "$prefix" "$src" "$logs"

toolchain_key=$( { "$host-g++-posix" --version | head -n 1; sha256sum "$0" \
  cmake/toolchain-i686-w64-mingw32.cmake | cut -d' ' -f1; } | tr '\n' ' ')

# Prints a log's tail and fails when a step fails; its output goes to a file.
run_logged() {
  local log=$logs/$1
  shift
  if ! "$@" > "$log" 2>&1; then
    echo "build_windows_deps: '$*' failed; end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}

source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

up_to_date() {  # name key
  [ -f "$prefix/.stamp-$1" ] && [ "$(cat "$prefix/.stamp-$1")" = "$2" ]
}

# Unpacks the Debian source package $1 into $src and prints its directory.
fetch_source() {
  local pkg=$1 version=$2
  rm -rf "${src:?}/$pkg"
  mkdir -p "$src/$pkg"
  (cd "$src/$pkg" && run_logged "$pkg-source.log" apt-get source -q "$pkg=$version")
  find "$src/$pkg" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

build_sodium() {
  local version key dir
  version=$(source_version libsodium)
  key="$version $toolchain_key"
  up_to_date libsodium "$key" && return 0
  dir=$(fetch_source libsodium "$version")
  # The Debian source is a git snapshot without a generated configure.
  (cd "$dir" && run_logged libsodium-autoreconf.log autoreconf -fi)
  mkdir -p "$dir/build"
  (cd "$dir/build" && run_logged libsodium-configure.log ../configure --host=$host \
     --prefix="$prefix" --disable-shared --enable-static --disable-ssp \
     --disable-dependency-tracking CC=$host-gcc-posix CFLAGS=-O2)
  (cd "$dir/build" && run_logged libsodium-make.log make -j "$jobs" &&
     run_logged libsodium-install.log make install)
  echo "$key" > "$prefix/.stamp-libsodium"
}

build_nettle() {
  local version key dir
  version=$(source_version nettle)
  key="$version $toolchain_key"
  up_to_date nettle "$key" && return 0
  dir=$(fetch_source nettle "$version")
  # Only the symmetric part (no GMP for Windows), in portable C.
  mkdir -p "$dir/build"
  (cd "$dir/build" && run_logged nettle-configure.log ../configure --host=$host \
     --prefix="$prefix" --disable-shared --enable-static --disable-public-key \
     --disable-assembler --disable-documentation --disable-openssl \
     CC=$host-gcc-posix CFLAGS=-O2)
  (cd "$dir/build" && run_logged nettle-make.log make -j "$jobs" libnettle.a &&
     run_logged nettle-install.log make install-headers install-static)
  echo "$key" > "$prefix/.stamp-nettle"
}

build_gtest() {
  local version key
  version=$(dpkg-query -W -f='${Version}' googletest)
  key="$version $toolchain_key"
  up_to_date googletest "$key" && return 0
  rm -rf "$deps/googletest-build"
  run_logged googletest-configure.log cmake -S /usr/src/googletest -B "$deps/googletest-build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-w64-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=ON
  run_logged googletest-build.log cmake --build "$deps/googletest-build" -j "$jobs"
  run_logged googletest-install.log cmake --install "$deps/googletest-build"
  echo "$key" > "$prefix/.stamp-googletest"
}

# The three are independent; libsodium is the long one.
build_sodium &
sodium=$!
build_nettle &
nettle=$!
build_gtest
wait "$sodium"
wait "$nettle"
