#!/usr/bin/env bash
# Serves the browser build (build-web/site/, made by scripts/web.sh) on http://localhost:PORT/
# (default 8080; 0 picks a free port, printed). Only this machine can reach it. The page is
# sent cross-origin isolated, which WebAssembly threads need, and .wasm as application/wasm.
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
site=${WEB_SITE:-build-web/site}
case $port in
  '' | *[!0-9]*) echo "serve-web: the port must be a whole number, got '$port'" >&2; exit 2 ;;
esac
if [ ! -f "$site/index.html" ]; then
  echo "serve-web: no $site/index.html: run scripts/web.sh first" >&2
  exit 1
fi
exec /usr/bin/python3 - "$site" "$port" <<'PY'
import functools, http.server, sys

site, port = sys.argv[1], int(sys.argv[2])

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        pass

try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                             functools.partial(Handler, directory=site))
except OSError as e:  # the port is taken (another server), or not ours to use
    sys.exit(f"serve-web: cannot serve on port {port}: {e.strerror}")
print(f"serving {site} on http://localhost:{server.server_port}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PY
