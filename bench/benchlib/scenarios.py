"""The measured scenarios: downloads run round-robin by every contender, and
the file digest of qmctl against openssl's."""

import os
import shutil

from .measure import Sample, run_measured
from .testfiles import md5_of


def _fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def _rate(sample, size):
    return "%.1f" % (size / sample.wall / 1e6) if sample.ok and sample.wall else "-"


def _say(text):
    print(text, flush=True)


def download_round_robin(label, contenders, url, size, digest, connections, repeats, folder,
                         timeout, download_root=None):
    """Each repeat runs every contender once, starting one further along the
    list each time, so none always runs first after a quiet spell or last
    behind the writeback of the others. Files land in `download_root` when
    given (to set the file system apart), else next to each tool's logs.
    Returns {name: [Sample]}."""
    samples = {c.name: [] for c in contenders}
    for r in range(repeats):
        order = contenders[r % len(contenders):] + contenders[:r % len(contenders)]
        for c in order:
            home = os.path.join(folder, c.name)
            dl = os.path.join(download_root or home, c.name + "-dl" if download_root else "dl")
            _fresh(dl)
            # Flush the previous run's written pages so its writeback is not billed here.
            os.sync()
            code, wall, cpu, rss = run_measured(
                c.command(url, dl, size, connections), home,
                os.path.join(home, "stdout.txt"), os.path.join(home, "stderr.log"), timeout)
            if code is None:
                s = Sample(False, wall, cpu, rss, "timed out")
            elif code != 0:
                s = Sample(False, wall, cpu, rss, "exit %d" % code)
            else:
                s = _verified(Sample(True, wall, cpu, rss), c.outputs(dl, connections), size, digest)
            samples[c.name].append(s)
            _say("  [%s] %d/%d %-7s %7.2f s %8s MB/s cpu %6.2f s rss %7.1f MiB %s" % (
                label, r + 1, repeats, c.name, s.wall, _rate(s, size), s.cpu, s.rss_kib / 1024.0,
                "ok" if s.ok else "FAILED: " + s.note))
            shutil.rmtree(dl, ignore_errors=True)
    return samples


def _verified(sample, outputs, size, digest):
    got = sum(os.path.getsize(p) for p in outputs) if outputs else 0
    if got != size:
        sample.ok, sample.note = False, "wrong size %d" % got
    elif md5_of(outputs) != digest:
        sample.ok, sample.note = False, "wrong MD5"
    return sample


def digest_round_robin(qmctl, path, size, digest, repeats, folder, timeout):
    """`qmctl md5` against `openssl md5` on the same file, already in the page
    cache. Returns {name: [Sample]}."""
    tools = [("qmctl md5", [qmctl, "md5", path]), ("openssl md5", ["openssl", "md5", path])]
    samples = {name: [] for name, _ in tools}
    md5_of([path])  # warm the cache so both read from memory
    for r in range(repeats):
        order = tools[r % 2:] + tools[:r % 2]
        for name, cmd in order:
            home = os.path.join(folder, name.split()[0])
            os.makedirs(home, exist_ok=True)
            out = os.path.join(home, "stdout.txt")
            code, wall, cpu, rss = run_measured(cmd, home, out, os.path.join(home, "stderr.log"),
                                                timeout)
            with open(out, errors="replace") as f:
                printed = f.read()
            if code is None:
                s = Sample(False, wall, cpu, rss, "timed out")
            elif code != 0:
                s = Sample(False, wall, cpu, rss, "exit %d" % code)
            elif digest not in printed.lower():
                s = Sample(False, wall, cpu, rss, "wrong digest")
            else:
                s = Sample(True, wall, cpu, rss)
            samples[name].append(s)
            _say("  [md5] %d/%d %-11s %7.2f s %8s MB/s cpu %6.2f s %s" % (
                r + 1, repeats, name, s.wall, _rate(s, size), s.cpu,
                "ok" if s.ok else "FAILED: " + s.note))
    return samples
