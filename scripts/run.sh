#!/usr/bin/env bash
# Installs what is missing, builds tradedesk and setkeeper, creates the sample
# account set when none exists yet, and starts tradedesk.
# Usage: scripts/run.sh   (under no display: xvfb-run -a scripts/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh run
cmake -S . -B build >/dev/null
cmake --build build -j2 --target tradedesk setkeeper

# The first start on a machine: no account set yet, so make the sample one.
sets=$(build/setkeeper list) || {
  echo "run.sh: setkeeper cannot list the account sets (see above)." >&2
  exit 1
}
if [ -z "$sets" ]; then
  echo "No account set yet: creating the sample set DEMO (示例公司)."
  created=$(build/setkeeper create DEMO 示例公司 --admin admin --sample)
  operator=$(printf '%s\n' "$created" | sed -n 's/^operator: //p')
  password=$(printf '%s\n' "$created" | sed -n 's/^password: //p')
  if [ -z "$operator" ] || [ -z "$password" ]; then
    printf '%s\n' "$created"
    echo "run.sh: setkeeper did not report the new operator's password." >&2
    exit 1
  fi
  echo
  echo "  Account set: DEMO (示例公司)"
  echo "  Log in as:   $operator"
  echo "  Password:    $password"
  echo "  (shown once; keep it somewhere safe)"
  echo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run.sh: there is no display to show tradedesk on ($DISPLAY and $WAYLAND_DISPLAY are empty).
Start it on a virtual display instead:

    xvfb-run -a scripts/run.sh

or run it from a desktop session.
MSG
  exit 1
fi
exec build/tradedesk
