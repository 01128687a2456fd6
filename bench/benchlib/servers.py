"""The loopback servers of the benchmark: nginx serving the test files, and
the per-connection throttling proxy in front of it."""

import os
import pwd
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROXY_SCRIPT = os.path.join(os.path.dirname(HERE), "throttle_proxy.py")

# Temp folders nginx creates at start; each must be moved into the work folder
# when its module is compiled in, or a non-system run fails on /var/lib.
_TEMP_PATHS = {
    "client_body_temp_path": None,  # core, always present
    "proxy_temp_path": "proxy",
    "fastcgi_temp_path": "fastcgi",
    "uwsgi_temp_path": "uwsgi",
    "scgi_temp_path": "scgi",
}


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, proc, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            return False
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return True
        except OSError:
            time.sleep(0.05)
    return False


def stop_process(proc, seconds=5.0):
    if proc is None or proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def _compiled_modules(nginx):
    out = subprocess.run([nginx, "-V"], capture_output=True, text=True).stderr
    return out


class Nginx:
    """nginx as the current user, everything it writes kept under `folder`."""

    def __init__(self, nginx, folder, root):
        self.nginx = nginx
        self.folder = os.path.abspath(folder)
        self.root = os.path.abspath(root)
        self.port = None
        self.proc = None

    def _config(self, port):
        info = _compiled_modules(self.nginx)
        lines = []
        if os.geteuid() == 0:
            # Keep the worker as the invoking user so it can read the work folder.
            lines.append("user %s;" % pwd.getpwuid(os.geteuid()).pw_name)
        lines += [
            "worker_processes 1;",
            "daemon off;",
            "pid %s/nginx.pid;" % self.folder,
            "error_log %s/error.log warn;" % self.folder,
            "events { worker_connections 512; }",
            "http {",
            "  access_log off;",
            "  sendfile on;",
            "  tcp_nopush on;",
            "  keepalive_requests 1000000;",
            "  keepalive_timeout 65;",
            "  default_type application/octet-stream;",
        ]
        for directive, module in _TEMP_PATHS.items():
            if module and ("--without-http_%s_module" % module) in info:
                continue
            path = os.path.join(self.folder, "tmp", directive.split("_temp")[0])
            os.makedirs(path, exist_ok=True)
            lines.append("  %s %s;" % (directive, path))
        lines += [
            "  server {",
            "    listen 127.0.0.1:%d;" % port,
            "    root %s;" % self.root,
            "    location / { }",
            "  }",
            "}",
        ]
        return "\n".join(lines) + "\n"

    def start(self):
        os.makedirs(self.folder, exist_ok=True)
        for _ in range(5):
            port = free_port()
            conf = os.path.join(self.folder, "nginx.conf")
            with open(conf, "w") as f:
                f.write(self._config(port))
            log = open(os.path.join(self.folder, "stderr.log"), "ab")
            self.proc = subprocess.Popen(
                [self.nginx, "-p", self.folder + "/", "-e", os.path.join(self.folder, "error.log"),
                 "-c", conf],
                stdout=log, stderr=log, start_new_session=True)
            log.close()
            if wait_for_port(port, self.proc):
                self.port = port
                return True
            stop_process(self.proc)  # lost the port to someone else: try another
        return False

    def stop(self):
        stop_process(self.proc)
        self.proc = None


class ThrottleProxy:
    """The pacing proxy from throttle_proxy.py, run as its own process so its
    CPU time is never counted against a contender."""

    def __init__(self, target_port, rate_bytes, folder, delay_ms=0.0):
        self.target_port = target_port
        self.rate = rate_bytes
        self.delay_ms = delay_ms
        self.folder = folder
        self.port = None
        self.proc = None

    def start(self):
        os.makedirs(self.folder, exist_ok=True)
        for _ in range(5):
            port = free_port()
            log = open(os.path.join(self.folder, "proxy.log"), "ab")
            self.proc = subprocess.Popen(
                [sys.executable, PROXY_SCRIPT, "--listen", str(port),
                 "--target", str(self.target_port), "--rate", str(self.rate),
                 "--delay-ms", str(self.delay_ms)],
                stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
            log.close()
            if wait_for_port(port, self.proc):
                self.port = port
                return True
            stop_process(self.proc)
        return False

    def stop(self):
        stop_process(self.proc)
        self.proc = None
