#!/bin/bash
# Fails when a C++ file differs from what clang-format makes of it.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
git ls-files '*.cpp' '*.h' | xargs --no-run-if-empty clang-format --dry-run --Werror
