#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A loopback HTTP server that misbehaves on demand, for the download tests.

Prints its port on the first line of stdout, then serves until stdin closes or it is killed.
Every request is counted per path and query; GET /_hits/<path?query> answers
"<count> <last If-Modified-Since>". The query plays no other part.
Optional: --tls CERT KEY serves HTTPS instead.
"""
import http.server
import socketserver
import ssl
import sys
import threading
import time

HITS = {}
LOCK = threading.Lock()
LAST_MODIFIED = "Tue, 01 Dec 2026 10:00:00 GMT"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_plain(self, status, body, extra=(), length=None):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body) if length is None else length))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        self.send_plain(200, b"posted:" + data)

    def do_GET(self):
        if self.path.startswith("/_hits/"):
            with LOCK:
                count, ims = HITS.get(self.path[len("/_hits"):], (0, ""))
            self.send_plain(200, f"{count} {ims}".encode())
            return
        with LOCK:
            count, _ = HITS.get(self.path, (0, ""))
            HITS[self.path] = (count + 1, self.headers.get("If-Modified-Since", ""))
        path = self.path.split("?")[0]  # a query only makes the count separate
        self.close_connection = True
        if path == "/ok":
            self.send_plain(200, b"new package", [("Last-Modified", LAST_MODIFIED)])
        elif path == "/odd-validator":
            self.send_plain(200, b"new package", [("Last-Modified", "x\x01y")])
        elif path == "/no-last-modified":
            self.send_plain(200, b"new package")
        elif path == "/stall":
            time.sleep(4)  # longer than any time-out the tests use
        elif path == "/short":
            self.send_plain(200, b"only part of it", [("Last-Modified", LAST_MODIFIED)], length=1000)
        elif path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Last-Modified", LAST_MODIFIED)
            self.end_headers()
            self.wfile.write(b"10\r\n0123456789abcdef\r\n0\r\n\r\n")
        elif path == "/short-chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"10\r\n0123456789abcdef\r\n")  # no last chunk
        elif path == "/moved":
            self.send_plain(301, b"moved body", [("Location", "/ok"), ("Last-Modified", LAST_MODIFIED)])
        elif path == "/missing":
            self.send_plain(404, b"not here body")
        elif path == "/broken":
            self.send_plain(500, b"server error body")
        elif path == "/big":
            self.send_plain(200, b"x" * 300_000, [("Last-Modified", LAST_MODIFIED)])
        elif path == "/big-unannounced":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            for _ in range(30):
                self.wfile.write(b"y" * 10_000)
        elif path == "/headers":
            self.send_plain(200, b"", [("X-Mixed-Case", "value one")])
        else:
            self.send_plain(404, b"unknown")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes our stdin or ends


if __name__ == "__main__":
    main()
