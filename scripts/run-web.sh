#!/usr/bin/env bash
# Builds the web page and serves it on http://127.0.0.1:8118/ (PORT= to
# change) with python3's http.server. Browsers load WebAssembly only over
# http(s), not from file://.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh
port="${PORT:-8118}"
echo "Wellory: http://127.0.0.1:$port/  (the demo levels: http://127.0.0.1:$port/?demo)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web/site
