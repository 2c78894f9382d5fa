#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the programs need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config git lld
  # libraries
  libglm-dev rapidjson-dev liblua5.3-dev libimgui-dev libmicroprofile-dev
  libtinyobjloader-dev glslang-dev glslang-tools spirv-cross libspirv-cross-c-shared-dev
  libvulkan-dev vulkan-validationlayers vulkan-tools libstb-dev liblz4-dev libsdl2-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth curl
  # benchmark peers only (bench/); the system never links them
  libtbb-dev libmimalloc-dev libjemalloc-dev
  # the libFuzzer targets (tools/fuzz.sh)
  clang-14 libclang-rt-14-dev
  # the fonts of the UI and of the renderer's debug interface (placed in data/assets/fonts)
  fonts-dejavu-core fonts-font-awesome
)
# Mesa's lavapipe from bookworm-backports: descriptor indexing, the large global
# image set and the headless surface need Mesa 25.
backports_packages=(mesa-vulkan-drivers)

# The fonts from their Debian packages into data/assets/fonts, each package's licence beside them.
place_fonts() {
  local fonts
  fonts="$(cd "$(dirname "$0")/.." && pwd)/data/assets/fonts"
  mkdir -p "$fonts"
  local file
  for file in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf; do
    [ -f "$fonts/$(basename "$file")" ] || cp "$file" "$fonts/"
  done
  [ -f "$fonts/LICENSE.fonts-dejavu-core" ] || cp /usr/share/doc/fonts-dejavu-core/copyright "$fonts/LICENSE.fonts-dejavu-core"
  [ -f "$fonts/LICENSE.fonts-font-awesome" ] || cp /usr/share/doc/fonts-font-awesome/copyright "$fonts/LICENSE.fonts-font-awesome"
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

mesa_ok=0
if dpkg-query -W -f='${Status} ${Version}' mesa-vulkan-drivers 2>/dev/null | grep -q "install ok installed .*bpo"; then
  mesa_ok=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $mesa_ok -eq 1 ]; then
  place_fonts
  echo "setup: all packages present"
  exit 0
fi

bpo=/etc/apt/sources.list.d/bookworm-backports.sources
if [ ! -f "$bpo" ]; then
  $SUDO tee "$bpo" >/dev/null <<'SRC'
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
fi

$SUDO apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ $mesa_ok -eq 0 ]; then
  echo "setup: installing ${backports_packages[*]} from bookworm-backports"
  $SUDO apt-get install -y -qq --no-install-recommends -t bookworm-backports "${backports_packages[@]}"
fi
place_fonts
echo "setup: done"
