# Shared by the scripts beside it. Sourcing it moves to the repository root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# install_packages <package>...: installs those that are missing, through sudo when not root.
install_packages() {
    local package missing=() sudo=()
    for package in "$@"; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_dependencies() {
    if ! command -v npm >/dev/null; then
        echo "Node.js 20 or later is needed, with npm on the PATH." >&2
        exit 1
    fi
    local packages
    mapfile -t packages < <(grep -Ev '^(#|$)' scripts/packages.txt)
    install_packages "${packages[@]}"
    [[ node_modules/.package-lock.json -nt package-lock.json ]] || npm ci --include=dev --no-audit --no-fund
}

# build <preset> [<target>...]
build() {
    local preset=$1
    shift
    [[ -f build/$preset/build.ninja ]] || cmake --preset "$preset" --log-level=WARNING
    cmake --build --preset "$preset" ${1:+--target "$@"}
}
