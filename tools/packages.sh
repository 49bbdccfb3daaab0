# The Debian packages that building and testing need, installed only when
# one is missing.
required_packages=(
  cmake ninja-build g++ clang libgtest-dev libbenchmark-dev
  libutfcpp-dev qt6-base-dev libxtst-dev libx11-dev libxres-dev libxcb1-dev libxcb-xinput-dev libpng-dev
  xvfb xdotool x11-apps x11-utils xterm imagemagick xdg-utils
  fonts-liberation2 twm openbox
  nlohmann-json3-dev python3-junitparser chromium
  python3-yaml python3-kubernetes
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev sway foot qt6-wayland
  wtype x11-xserver-utils
  plasma-wayland-protocols libsystemd-dev
)

# What `./test --desktops` adds: GNOME's and KDE's compositors, run headless
# by the tests on a bus daemon of their own (dbus-x11 stays out: it would
# start buses that outlive the tests).
desktop_packages=(mutter kwin-wayland dbus-daemon)

# What `./test --fleet` adds: the engines that the fleet's recipes run on
# (a one-node Slurm cluster; podman with runc, and catatonit, of which
# podman makes the pause image that a pod of `podman kube play` needs; and
# mmdebstrap, which makes the containers' base). The Kubernetes client
# library that checks the Job's manifests offline, and the YAML reader of
# the CI files' check, are the plain suite's.
fleet_packages=(slurm-wlm munge podman runc catatonit mmdebstrap)

ensure_packages() {
  local missing=()
  local p
  for p in "${required_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
