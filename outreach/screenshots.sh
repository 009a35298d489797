#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the about page, the share sheet, the follow page and the three subscription messages
# into docs/screenshots/outreach-*.png. The messages come from a real round trip: a small HTTPS
# server on loopback (its certificate made here by openssl, trusted through
# TAVRIN_SUBSCRIBE_CA_FILE) answers "true" or an error object; a closed port gives the failure.
# The key and list are made-up values of the right format.
#   outreach/screenshots.sh [BUILD_DIR]     (default build/release)
set -eu
cd "$(dirname "$0")/.."
app="$(pwd)/${1:-build/release}/app/tavrin-tuner"
out="$(pwd)/docs/screenshots"
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
trap 'kill $server 2>/dev/null || true; rm -rf "$work"' EXIT
server=""

openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
cat > "$work/server.py" <<'PY'
import http.server, ssl, sys
answer = sys.argv[3].encode()
class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.send_response(200)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)
    def log_message(self, *args):
        pass
httpd = http.server.HTTPServer(("127.0.0.1", int(sys.argv[4])), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
httpd.serve_forever()
PY

# Made-up key and list; every shot addresses a loopback host (the closed port unless a shot
# names its server's), so no run of this script can reach the service the key's data centre names.
export TAVRIN_SUBSCRIBE_KEY=0123456789abcdef0123456789abcdef-us1
export TAVRIN_SUBSCRIBE_LIST=0123456789
export TAVRIN_SUBSCRIBE_HOST=127.0.0.1:47899
export TAVRIN_SUBSCRIBE_CA_FILE="$work/cert.pem"
shot() {  # NAME ARGS...
  name=$1; shift
  home=$(mktemp -d)
  "$app" --home "$home" --device phone "$@" --screenshot "$out/outreach-$name.png" >/dev/null 2>&1
  rm -rf "$home"
}

shot about --show about --after 4
shot share --show share --after 4
shot follow --show follow --after 4
port=47811
for answer in done oops; do
  if [ $answer = done ]; then body=true; else body='{"error":"Invalid Email Address","code":502}'; fi
  python3 "$work/server.py" "$work/cert.pem" "$work/key.pem" "$body" $port & server=$!
  sleep 1
  TAVRIN_SUBSCRIBE_HOST=127.0.0.1:$port shot "subscribe-$answer" --show follow \
    --subscribe-send player@example.org --after 3.5
  kill $server; wait $server 2>/dev/null || true; server=""
  port=$((port + 1))
done
# Nothing listens on this port: the request fails.
TAVRIN_SUBSCRIBE_HOST=127.0.0.1:47899 shot subscribe-failed --show follow \
  --subscribe-send player@example.org --after 3.5
