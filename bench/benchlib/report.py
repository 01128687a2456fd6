"""Medians of the samples and the Markdown report."""

import statistics
from dataclasses import dataclass



@dataclass
class Summary:
    runs: int
    ok: int
    wall: float
    mbps: float       # 10^6 bytes per second
    cpu: float
    rss_mib: float    # median peak
    rss_max_mib: float
    notes: str


def summarize(samples, size):
    good = [s for s in samples if s.ok]
    notes = ", ".join(sorted({s.note for s in samples if not s.ok}))
    if not good:
        return Summary(len(samples), 0, 0, 0, 0, 0, 0, notes)
    return Summary(
        len(samples), len(good),
        statistics.median(s.wall for s in good),
        statistics.median(size / s.wall / 1e6 for s in good),
        statistics.median(s.cpu for s in good),
        statistics.median(s.rss_kib for s in good) / 1024.0,
        max(s.rss_kib for s in good) / 1024.0,
        notes)


def _num(v, fmt):
    return fmt % v if v else "—"


def _ratio(a, b):
    return "%.2f" % (a / b) if a and b else "—"


def measurement_table(summaries, with_rss=True):
    head = "| tool | runs ok | wall s | MB/s | CPU s (user+sys) |"
    rule = "|---|---|---|---|---|"
    if with_rss:
        head += " peak RSS MiB (median / max) |"
        rule += "---|"
    lines = [head + " notes |", rule + "---|"]
    for name, s in summaries.items():
        row = "| %s | %d/%d | %s | %s | %s |" % (
            name, s.ok, s.runs, _num(s.wall, "%.2f"), _num(s.mbps, "%.1f"), _num(s.cpu, "%.2f"))
        if with_rss:
            row += " %s |" % (("%.1f / %.1f" % (s.rss_mib, s.rss_max_mib)) if s.ok else "—")
        lines.append(row + " %s |" % (s.notes or ""))
    return lines


def ratio_table(summaries, subject, others):
    lines = ["| ratio | wall | MB/s | CPU | peak RSS |", "|---|---|---|---|---|"]
    a = summaries.get(subject)
    for o in others:
        b = summaries.get(o)
        if a is None or b is None:
            continue
        lines.append("| %s / %s | %s | %s | %s | %s |" % (
            subject, o, _ratio(a.wall, b.wall), _ratio(a.mbps, b.mbps), _ratio(a.cpu, b.cpu),
            _ratio(a.rss_mib, b.rss_mib)))
    return lines


def verdict(met):
    if met is None:
        return "not measured"
    return "met" if met else "NOT met"
