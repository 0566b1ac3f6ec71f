#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test on SQLite and on a
# PostgreSQL server started here for the purpose.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2
pgdir=$(mktemp -d /tmp/durora-pg.XXXXXX)
trap '"$root"/scripts/pg-test-server.sh stop "$pgdir"' EXIT
eval "$(scripts/pg-test-server.sh start "$pgdir")"
export DURORA_TEST_PG_HOST DURORA_TEST_PG_PORT DURORA_TEST_PG_USER
cd build
ctest --output-on-failure -j2 "$@"
