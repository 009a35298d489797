#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window fetching its notice from a package server on loopback, run by run:
  1. a fresh home: the shipped notice shows; the notice download goes out with "000" and
     installs the server's package; the advertisement list is fetched too;
  2. the server's notice shows, once;
  3. nothing shows (the server answers 304 to the stored validator);
  4. the server's notice is replaced by a damaged one: it is fetched and refused, the kept
     notice stays as it was and nothing shows.
The server is nginx with tools/nginx/tavrin-packages.conf when nginx is installed, else
Python's http.server; it listens on a port the system picks, on 127.0.0.1 only.

  app_notice_e2e.py TAVRIN_TUNER FIXTURES_DIR
"""

import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.normpath(os.path.join(HERE, "..", ".."))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Recorder(http.server.SimpleHTTPRequestHandler):
    seen = []

    def do_GET(self):
        Recorder.seen.append((self.path, self.headers.get("If-Modified-Since")))
        super().do_GET()

    def log_message(self, *args):
        pass


def start_python(root):
    handler = lambda *a, **k: Recorder(*a, directory=root, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1], server.shutdown, lambda: list(Recorder.seen)


def start_nginx(root, work):
    port = free_port()
    conf = open(os.path.join(TOP, "tools", "nginx", "tavrin-packages.conf")).read()
    conf = conf.replace("listen 8080;", f"listen 127.0.0.1:{port};").replace("root /srv/tavrin-packages;", f"root {root};")
    os.makedirs(os.path.join(work, "logs"), exist_ok=True)
    os.makedirs(os.path.join(work, "tmp"), exist_ok=True)
    with open(os.path.join(work, "server.conf"), "w") as f:
        f.write(conf)
    log = os.path.join(work, "logs", "access.log")
    tmp = os.path.join(work, "tmp")
    with open(os.path.join(work, "nginx.conf"), "w") as f:
        f.write(f"""daemon off; worker_processes 1; pid {work}/nginx.pid; error_log {work}/logs/error.log;
events {{ worker_connections 64; }}
http {{ log_format v '$request_uri|$http_if_modified_since'; access_log {log} v;
  client_body_temp_path {tmp}; proxy_temp_path {tmp}; fastcgi_temp_path {tmp};
  uwsgi_temp_path {tmp}; scgi_temp_path {tmp}; include {work}/server.conf; }}
""")
    # Its own output goes to its logs: an inherited pipe would keep the test's output open.
    proc = subprocess.Popen(["nginx", "-p", work, "-c", os.path.join(work, "nginx.conf")],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            break
        except OSError:
            time.sleep(0.05)

    def seen():
        if not os.path.exists(log):
            return []
        lines = open(log).read().split("\n")
        return [(l.split("|")[0], l.split("|")[1] or None) for l in lines if "|" in l]

    def stop():
        proc.terminate()
        proc.wait(10)
    return port, stop, seen


def run_app(exe, home, server, shot):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("TAVRIN_PACKAGE_SERVER", None)
    out = subprocess.run([exe, "--home", home, "--device", "phone", "--package-server", server,
                          "--screenshot", shot, "--after", "1.5", "--dump-state"],
                         env=env, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        sys.exit(f"tavrin-tuner failed ({out.returncode}):\n{out.stderr}")
    state = json.loads(out.stdout.strip().splitlines()[-1])
    return [(o["x"], o["y"], o["width"], o["height"]) for o in state["overlays"]]


def main(exe, fixtures):
    work = tempfile.mkdtemp(prefix="promo-e2e-")
    os.chmod(work, 0o755)  # nginx's workers, started by root, read as another user
    stop = None
    try:
        root = os.path.join(work, "www")
        os.makedirs(os.path.join(root, "qelpkgs"))
        os.makedirs(os.path.join(root, "pkg", "tavrin-tuner"))
        shutil.copy(os.path.join(fixtures, "notice-downloaded.qelpkg"),
                    os.path.join(root, "qelpkgs", "tavrintuner_notif.qelpkg"))
        shutil.copy(os.path.join(fixtures, "ad-new.plist"), os.path.join(root, "pkg", "tavrin-tuner", "ad.plist"))
        if shutil.which("nginx"):
            port, stop, seen = start_nginx(root, os.path.join(work, "nginx"))
        else:
            port, stop, seen = start_python(root)
        server = f"http://127.0.0.1:{port}"
        home = os.path.join(work, "home")
        failures = []

        def expect(what, got, want):
            if got != want:
                failures.append(f"{what}: got {got!r}, expected {want!r}")

        shipped = [(20, 75, 280, 330)]
        downloaded = [(2, 2, 200, 200)]
        expect("first run shows", run_app(exe, home, server, os.path.join(work, "1.png")), shipped)
        requests = seen()
        expect("first run asks", sorted(requests),
               sorted([("/qelpkgs/tavrintuner_notif.qelpkg", "000"), ("/pkg/tavrin-tuner/ad.plist", "000")]))
        docs = os.path.join(home, "Documents")
        installed = os.path.join(docs, "notif.qelpkg")
        expect("notice installed", os.path.exists(installed) and open(installed, "rb").read(),
               open(os.path.join(fixtures, "notice-downloaded.qelpkg"), "rb").read())
        expect("list installed", os.path.exists(os.path.join(docs, "ad.plist")), True)
        expect("second run shows", run_app(exe, home, server, os.path.join(work, "2.png")), downloaded)
        expect("third run shows", run_app(exe, home, server, os.path.join(work, "3.png")), [])
        last = seen()[-2:]
        expect("validator sent back", all(ims not in (None, "000") for _, ims in last), True)
        # A damaged notice on the server never replaces the kept one.
        served = os.path.join(root, "qelpkgs", "tavrintuner_notif.qelpkg")
        with open(served + ".tmp", "wb") as f:
            f.write(open(os.path.join(fixtures, "refuse-frame-huge.qelpkg"), "rb").read())
        os.replace(served + ".tmp", served)
        os.utime(served, (time.time() + 60, time.time() + 60))
        expect("fourth run shows", run_app(exe, home, server, os.path.join(work, "4.png")), [])
        expect("damaged notice refused", open(installed, "rb").read(),
               open(os.path.join(fixtures, "notice-downloaded.qelpkg"), "rb").read())
        if failures:
            sys.exit("\n".join(failures))
        print("ok: shipped, then downloaded once, then nothing, then a damaged one refused")
    finally:
        if stop:
            stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
