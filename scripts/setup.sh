#!/bin/sh
# Set-up step that `make` runs before configuring: checks that every Debian package the
# build and the tests need is installed. As root it installs the missing ones; otherwise
# it stops and prints the one apt-get line to run. With everything present it is one
# dpkg-query call.
set -eu

packages="cmake make g++ clang libclang-rt-14-dev libgtest-dev libbenchmark-dev libcairo2-dev nlohmann-json3-dev pkgconf fonts-dejavu-core python3 python3-jsonschema python3-dev pybind11-dev python3-numpy python3-pandas python3-matplotlib python3-distributed python3-pytest python3-setuptools python3-wheel python3-pip python3-venv emscripten chromium chromium-driver python3-selenium"

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup: no dpkg-query on this system, so the packages were not checked: $packages" >&2
  exit 0
fi

# One line per known package: its name and whether it is installed.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $packages 2>/dev/null | awk '$2 == "installed" { print $1 }') || true
missing=
for p in $packages; do
  case " $(echo $installed) " in
    *" $p "*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages:$missing. Install them with:" >&2
  echo "  sudo apt-get install -y$missing" >&2
  exit 1
fi

echo "setup: installing$missing" >&2
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet: read them once if the first try fails.
apt-get install -y -q$missing >&2 || { apt-get update -q >&2 && apt-get install -y -q$missing >&2; }
