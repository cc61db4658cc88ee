#!/usr/bin/env bash
# Builds the 32-bit Windows program, build-windows/src/tavrel.exe, on Debian 12 and runs its
# tests under Wine: the checks of the executable file itself, the Qt Test suites, and the
# program driven with real input on a display of its own.
#   scripts/windows.sh               install what is missing, build, test
#   scripts/windows.sh --build-only  stop after the build
#   scripts/windows.sh --bench-build build the program and the bare Qt program that the
#                                    benchmark compares, as shipped and with the step trace
# The static Qt for Windows is built once from Debian's own Qt source into a cache folder
# outside the checkout (TAVREL_CACHE, by default ~/.cache/tavrel) and reused from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-test}
case "$mode" in
    test | --build-only | --bench-build) ;;
    *) echo "usage: scripts/windows.sh [--build-only | --bench-build]" >&2; exit 2 ;;
esac

fail() {
    echo "scripts/windows.sh: $*" >&2
    exit 1
}

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# --- What the build and the tests need, from Debian's packages ---------------------------------

install_packages() {
    local packages=(
        build-essential cmake ninja-build perl python3 xz-utils dpkg-dev
        g++-mingw-w64-i686 gcc-mingw-w64-i686 binutils-mingw-w64-i686 python3-pefile
        wine wine32:i386 xvfb openbox xdotool x11-utils fonts-liberation
    )
    local missing=()
    for package in "${packages[@]}"; do
        installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    # Wine runs 32-bit programs with 32-bit libraries.
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null || fail "could not install: ${missing[*]}"
}

# Qt's threads need the compiler's posix thread model, not the win32 one.
select_posix_compilers() {
    local tool
    for tool in gcc g++; do
        local posix=/usr/bin/i686-w64-mingw32-$tool-posix
        [ -x "$posix" ] || fail "$posix is missing (Debian: ${tool/gcc/gcc}-mingw-w64-i686-posix)"
        if [ "$(readlink -f "/usr/bin/i686-w64-mingw32-$tool")" != "$(readlink -f "$posix")" ]; then
            "${sudo[@]}" update-alternatives --set "i686-w64-mingw32-$tool" "$posix" >/dev/null
        fi
    done
}

# --- The static Qt 5.15 for 32-bit Windows ------------------------------------------------------

qt_package=qtbase-opensource-src
qt_configure=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32-
    -static -static-runtime -release -optimize-size -opensource -confirm-license
    -nomake examples -nomake tests
    # Windows's own font engine draws the text, and the raster engine paints the windows.
    -no-opengl -no-dbus -no-icu -no-freetype
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz
    -no-sql-sqlite -no-sql-odbc -no-sql-psql -no-sql-mysql
    # Debian's source lacks the tablet header.
    -no-feature-tabletevent
    # Not used by the program: off, so that nothing of them is linked in.
    -no-feature-sessionmanager -no-feature-printer
    -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-movie -no-feature-imageformat_ppm -no-feature-imageformat_xbm
    -no-feature-vulkan -no-feature-directwrite -no-feature-big_codecs
    -no-feature-graphicsview -no-feature-graphicseffect -no-feature-style-fusion
    -no-feature-gestures -no-feature-statemachine -no-feature-systemtrayicon
    -no-feature-sharedmemory -no-feature-systemsemaphore -no-feature-mdiarea
    -no-feature-calendarwidget -no-feature-wizard -no-feature-colordialog
    -no-feature-fontdialog -no-feature-filedialog
)

qt_source_version() {
    apt-cache showsrc "$qt_package" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

ensure_source_entries() {
    if apt-cache showsrc "$qt_package" >/dev/null 2>&1 && [ -n "$(qt_source_version)" ]; then
        return 0
    fi
    # Debian's source packages come from the same archive as its binary ones.
    local sources=/etc/apt/sources.list.d/debian.sources
    [ -f "$sources" ] || fail "$sources is missing: cannot add Debian's source archive"
    sed 's/^Types: deb$/Types: deb-src/' "$sources" |
        "${sudo[@]}" tee /etc/apt/sources.list.d/tavrel-deb-src.sources >/dev/null
    "${sudo[@]}" apt-get update -qq
    [ -n "$(qt_source_version)" ] || fail "Debian's source archive offers no $qt_package"
}

build_qt() {
    local prefix=$1
    qt_work=$(mktemp -d "${prefix}.building.XXXXXX")
    local work=$qt_work
    # A failed build leaves nothing that a later run could take for a finished Qt.
    trap 'rm -rf "$qt_work"' EXIT
    echo "Building the static Qt for 32-bit Windows into $prefix (a few minutes, once)"
    (
        cd "$work"
        apt-get source --download-only "$qt_package=$qt_version" >/dev/null 2>&1 \
            || fail "could not download the source of $qt_package $qt_version"
        tar xf ./*.orig.tar.xz
        tar xf ./*.debian.tar.xz
        cd qtbase-*/
        # Upstream's own fixes as Debian carries them (security fixes among them); the patches
        # Debian adds for its own systems stay out.
        sed '/^# Debian specific/q' ../debian/patches/series | grep -v '^#' | grep . |
            while read -r patch; do
                patch -p1 --quiet <"../debian/patches/$patch" || fail "patch $patch does not apply"
            done
        export MAKEFLAGS="-j$(nproc)"
        ./configure -prefix "$work/prefix" "${qt_configure[@]}" >"$work/configure.log" 2>&1 \
            || { tail -40 "$work/configure.log" >&2; fail "Qt's configure failed"; }
        make >"$work/make.log" 2>&1 || {
            grep -E -B2 -A6 'error:|Error [0-9]' "$work/make.log" | head -60 >&2 || true
            fail "Qt's build failed"
        }
        make install >"$work/install.log" 2>&1 || fail "Qt's install failed"
    )
    # The prefix appears in one step, complete, or not at all.
    mv "$work/prefix" "$prefix"
    rm -rf "$work"
    trap - EXIT
}

ensure_qt() {
    ensure_source_entries
    qt_version=$(qt_source_version)
    local compiler flags_key
    compiler=$(i686-w64-mingw32-g++ -dumpversion)
    flags_key=$(printf '%s\n' "${qt_configure[@]}" | sha256sum | cut -c1-12)
    local cache=${TAVREL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tavrel}
    qt_prefix=$cache/qt-$qt_version-static-i686-w64-mingw32-posix-gcc$compiler-$flags_key
    mkdir -p "$cache"
    [ -f "$qt_prefix/lib/cmake/Qt5/Qt5Config.cmake" ] || build_qt "$qt_prefix"
    # Builds of earlier keys are not used any more.
    find "$cache" -mindepth 1 -maxdepth 1 -name 'qt-*' ! -path "$qt_prefix" -exec rm -rf {} +
}

# --- The program and its tests ------------------------------------------------------------------

# build_program DIRECTORY [CMAKE-OPTION...] [-- TARGET...]
build_program() {
    local directory=$1 options=() targets=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
    [ $# -gt 0 ] && shift && targets=(--target "$@")
    cmake -S . -B "$directory" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-i686.cmake" \
        -DCMAKE_PREFIX_PATH="$qt_prefix" -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DTAVREL_QT5=ON -DTAVREL_WARNINGS_AS_ERRORS=ON "${options[@]}" >/dev/null
    cmake --build "$directory" "${targets[@]}"
    [ -f "$directory/src/tavrel.exe" ] || fail "the build made no $directory/src/tavrel.exe"
}

install_packages
select_posix_compilers
ensure_qt
if [ "$mode" = --bench-build ]; then
    build_program build-windows -- tavrel bare_qt
    build_program build-windows-trace -DTAVREL_STEP_TRACE=ON -- tavrel bare_qt
    exit 0
fi
build_program build-windows
[ "$mode" = --build-only ] && exit 0

ctest --test-dir build-windows --output-on-failure --timeout 300 -j "$(nproc)"
