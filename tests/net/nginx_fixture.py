#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Starts or stops Debian's nginx as an ordinary process for the download tests.

  nginx_fixture.py start PREFIX   serve PREFIX/html on a free loopback port; the port goes to
                                  PREFIX/port, the master's PID to PREFIX/nginx.pid, one line
                                  per request to PREFIX/logs/access.log:
                                  <uri> "<If-Modified-Since>" <status>
  nginx_fixture.py stop PREFIX    stop the nginx whose PID is in PREFIX/nginx.pid

Everything nginx writes (logs, temporary files, the PID file) stays inside PREFIX. When run as
root the workers run as root too, so they can read what the tests put in the document root.
"""
import os
import pwd
import grp
import shutil
import signal
import socket
import subprocess
import sys
import time

NGINX = shutil.which("nginx") or "/usr/sbin/nginx"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def config(prefix, port):
    user = ""
    if os.geteuid() == 0:
        user = "user %s %s;" % (pwd.getpwuid(0).pw_name, grp.getgrgid(0).gr_name)
    temp = "\n".join("    %s %s/tmp/%s;" % (d, prefix, d.split("_")[0])
                     for d in ("client_body_temp_path", "proxy_temp_path", "fastcgi_temp_path",
                               "uwsgi_temp_path", "scgi_temp_path"))
    return f"""{user}
worker_processes 1;
daemon off;
pid {prefix}/nginx.pid;
error_log {prefix}/logs/error.log warn;
events {{ worker_connections 64; }}
http {{
    log_format validators '$request_uri "$http_if_modified_since" $status';
    access_log {prefix}/logs/access.log validators;
{temp}
    default_type application/octet-stream;
    server {{
        listen 127.0.0.1:{port};
        root {prefix}/html;
    }}
}}
"""


def start(prefix):
    stop(prefix, quiet=True)
    for sub in ("html", "logs", "tmp"):
        os.makedirs(os.path.join(prefix, sub), exist_ok=True)
    for attempt in range(5):
        port = free_port()
        conf = os.path.join(prefix, "nginx.conf")
        with open(conf, "w") as f:
            f.write(config(prefix, port))
        log = open(os.path.join(prefix, "logs", "stderr.log"), "w")
        proc = subprocess.Popen([NGINX, "-p", prefix, "-c", conf, "-e", prefix + "/logs/error.log"],
                                stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and proc.poll() is None:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                    with open(os.path.join(prefix, "nginx.pid"), "w") as f:
                        f.write(str(proc.pid))
                    with open(os.path.join(prefix, "port"), "w") as f:
                        f.write(str(port))
                    print("nginx %d on 127.0.0.1:%d" % (proc.pid, port))
                    return 0
            except OSError:
                time.sleep(0.05)
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        print("nginx attempt %d on port %d did not come up" % (attempt + 1, port), file=sys.stderr)
    with open(os.path.join(prefix, "logs", "stderr.log")) as f:
        sys.stderr.write(f.read())
    return 1


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"  # a zombie has stopped serving
    except OSError:
        return False


def stop(prefix, quiet=False):
    pid_file = os.path.join(prefix, "nginx.pid")
    try:
        with open(pid_file) as f:
            pid = int(f.read().strip())
    except (OSError, ValueError):
        if not quiet:
            print("no nginx PID in %s" % pid_file, file=sys.stderr)
        return 0
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            cmdline = f.read()
        ours = b"nginx" in cmdline and prefix.encode() in cmdline
    except OSError:
        ours = False
    if not ours:  # gone already, or the number now belongs to someone else
        os.remove(pid_file)
        return 0
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    for _ in range(100):
        if not alive(pid):
            break
        time.sleep(0.05)
    else:
        os.kill(pid, signal.SIGKILL)
    try:
        os.remove(pid_file)
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    prefix = os.path.abspath(sys.argv[2])
    sys.exit(start(prefix) if sys.argv[1] == "start" else stop(prefix))
