"""Runs one command under GNU time and takes its wall time, CPU time and peak
memory. The tool is started by time, not by this (much larger) Python process:
a child's peak RSS starts from the size of the process that spawned it, so
spawning from here would add this process's own size to every figure."""

import os
import signal
import subprocess
import threading
import time
from dataclasses import dataclass

GNU_TIME = "/usr/bin/time"


@dataclass
class Sample:
    ok: bool          # exited 0 and produced the right bytes
    wall: float       # seconds
    cpu: float        # user + sys seconds of the tool and what it waited for
    rss_kib: int      # peak resident set
    note: str = ""


def run_measured(cmd, cwd, out_path, log_path, timeout):
    """Runs `cmd` with its output in `out_path` and its errors appended to
    `log_path`. Returns (exit code or None on time-out, wall, cpu, peak RSS KiB)."""
    usage_path = out_path + ".rusage"
    with open(log_path, "ab") as log, open(out_path, "wb") as out:
        log.write(("$ " + " ".join(cmd) + "\n").encode())
        log.flush()
        start = time.monotonic()
        proc = subprocess.Popen([GNU_TIME, "-f", "%U %S %M", "-o", usage_path, "--"] + cmd,
                                cwd=cwd, stdout=out, stderr=log, stdin=subprocess.DEVNULL,
                                start_new_session=True)
        timed_out = threading.Event()

        def kill():
            timed_out.set()
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(timeout, kill)
        timer.start()
        try:
            code = proc.wait()
        except BaseException:
            # Interrupted: the tool runs in its own session, so Ctrl-C never reached it.
            kill()
            proc.wait()
            raise
        finally:
            timer.cancel()
        wall = time.monotonic() - start
    if timed_out.is_set():
        return None, wall, 0.0, 0
    cpu, rss = 0.0, 0
    try:
        with open(usage_path) as f:
            # time puts "Command exited with non-zero status" lines before the figures.
            user, system, rss = f.read().strip().splitlines()[-1].split()
        cpu, rss = float(user) + float(system), int(rss)
    except (OSError, ValueError, IndexError):
        pass
    return code, wall, cpu, rss
