#!/usr/bin/env bash
# Builds the Qt-free libraries, orvanta-render and their tests for other architectures with
# Debian's cross compilers (cmake/toolchain-*.cmake), runs the tests under qemu-user, and then
# has each foreign orvanta-render draw a set of pictures (every mode, blend, depth and dithering)
# that must equal, byte for byte, what this machine's build/cli/orvanta-render draws.
#   bash scripts/cross-check.sh            # arm64 and i386
#   bash scripts/cross-check.sh arm64
# As root on Debian 12 it adds the architectures and installs what is missing. The foreign
# programs run on the architecture's own C library (libc6:ARCH), not the cross compiler's copy:
# a loader of one glibc build with the libc of another can hang in pthread_create.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh
arches=("$@")
[ ${#arches[@]} -eq 0 ] && arches=(arm64 i386)

native=build/cli/orvanta-render
[ -x "$native" ] || { echo "cross-check.sh: build $native first (scripts/test.sh)" >&2; exit 1; }

packages=(qemu-user)
for arch in "${arches[@]}"; do
    dpkg --print-foreign-architectures | grep -qx "$arch" || { dpkg --add-architecture "$arch"; apt-get update -qq; }
    case $arch in
        arm64) packages+=(g++-aarch64-linux-gnu) ;;
        i386) packages+=(g++-i686-linux-gnu) ;;
        *) echo "cross-check.sh: no toolchain for $arch" >&2; exit 2 ;;
    esac
    packages+=("libc6:$arch" "libstdc++6:$arch" "libdeflate-dev:$arch" "libpng-dev:$arch"
               "zlib1g-dev:$arch" "libgtest-dev:$arch")
done
orvanta_install "${packages[@]}"

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$PWD"
status=0
for arch in "${arches[@]}"; do
    case $arch in
        arm64) toolchain=cmake/toolchain-aarch64.cmake emulator=qemu-aarch64 ;;
        i386) toolchain=cmake/toolchain-i686.cmake emulator=qemu-i386 ;;
    esac
    out=build-cross-$arch
    log=$out/cross-check.log
    mkdir -p "$out"
    cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DORVANTA_BUILD_UI=OFF -DORVANTA_BUILD_BENCH=OFF -DORVANTA_WERROR=ON "${launcher[@]}" \
          > "$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
    cmake --build "$out" -j "$(nproc)" >> "$log" 2>&1 || { tail -n 30 "$log" >&2; exit 1; }
    echo "== $arch: tests under $emulator"
    # Left out: the tests that start a program of the build (orvanta-render, the completion), which
    # the kernel can start only where binfmt_misc hands foreign programs to qemu, and those that
    # fork a process with threads, run as another user or send signals, which qemu-user cannot
    # emulate faithfully. They run natively in scripts/test.sh.
    ctest --test-dir "$out" -j "$(nproc)" --no-tests=error \
          -E '^(RenderCli|cli\.|WorkerPool\.AForkedChild|filereplace\.Temporaries|.*WithoutProc|.*AsOrdinaryUser)' \
          2>&1 | tail -n 4 || status=1

    echo "== $arch: pictures against this machine's"
    same=0 differ=0
    for mode in 0 1 2 3 4 5 6 7; do
        for style in "" "--dither ordered" "--depth 16" "--blend linear" "--blend oklab --dither ordered" \
                     "--blend oklch --depth 16"; do
            format=raw
            [[ $style == *"--depth 16"* ]] && format=ppm
            # shellcheck disable=SC2086
            opts="--direction $mode --width 333 --height 257 --cycle 2.5 --reverse --offset 0.3 $style --format $format"
            # shellcheck disable=SC2086
            if cmp -s <("$native" $opts -o -) <("$emulator" "$out/cli/orvanta-render" $opts -o -); then
                same=$((same + 1))
            else
                differ=$((differ + 1))
                echo "differs: $opts"
            fi
        done
    done
    echo "$arch: $same pictures the same, $differ different"
    [ "$differ" -eq 0 ] || status=1
done
exit $status
