# Shared set-up of scripts/test.sh, scripts/run.sh and scripts/package.sh:
# installs the Debian packages the project needs (only those missing) and
# builds into build/. Sourced, not run.

CHIROLUX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
CHIROLUX_BUILD="$CHIROLUX_ROOT/build"

CHIROLUX_PACKAGES=(
  cmake g++ make pkg-config
  qtbase5-dev qtbase5-dev-tools libqwt-qt5-dev liblo-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  xvfb xauth x11-utils imagemagick
  libbenchmark-dev clang libclang-rt-14-dev
  dpkg-dev devscripts help2man librsvg2-bin lintian desktop-file-utils appstream
)

chirolux_missing_packages() {
  local pkg
  for pkg in "${CHIROLUX_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$' \
      || printf '%s\n' "$pkg"
  done
}

chirolux_install_packages() {
  local missing
  mapfile -t missing < <(chirolux_missing_packages)
  [ "${#missing[@]}" -eq 0 ] && return 0

  local apt=(env DEBIAN_FRONTEND=noninteractive apt-get)
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      apt=(sudo env DEBIAN_FRONTEND=noninteractive apt-get)
    else
      echo "Chirolux needs these Debian packages. Install them with:" >&2
      echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
      return 1
    fi
  fi
  echo "Installing ${missing[*]}"
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
}

# Says one line, with what the caller does next ($1) when given; the build's
# own output shows only when something is rebuilt or fails, without the lines
# that every target prints even when up to date.
chirolux_build() {
  echo "Checking the build in ${CHIROLUX_BUILD#"$PWD/"}${1:+; $1}"
  # Line tables are debug information enough for a backtrace, and build and
  # link in a good part less time than full debug information.
  cmake -S "$CHIROLUX_ROOT" -B "$CHIROLUX_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1" >/dev/null
  cmake --build "$CHIROLUX_BUILD" -j"$(nproc)" \
    | { grep --line-buffered -v -E '^(\[ *[0-9]+%\] )?(Built target|Automatic (MOC|UIC|RCC|MOC and UIC) for target) |^Consolidate compiler generated dependencies of target ' || true; }
  return "${PIPESTATUS[0]}"
}
