#!/usr/bin/env python3
"""Writes bench/RESULTS.md from the JSON figures of one `make bench` run.

results.py --out RESULTS.md --results DIR --commands FILE [--note TEXT]
DIR holds whole.json (bench/whole/measure.mjs), tracker.json and media.json (Google
Benchmark's JSON output). A missing or failed part shows as "not measured".
"""
import argparse
import datetime
import json
import os
import platform


def load(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def bench_figures(doc):
    """Google Benchmark JSON -> {name prefix: run}, iteration runs without errors only."""
    out = {}
    for b in (doc or {}).get("benchmarks", []):
        if b.get("error_occurred") or b.get("run_type", "iteration") != "iteration":
            continue
        out[b["name"]] = b
    return out


def find(runs, key):
    """The run named `key`, with Google Benchmark's own suffixes ("/real_time",
    "/iterations:3") allowed after it, but no further argument."""
    for name, run in runs.items():
        rest = name[len(key):].split("/")[1:] if name.startswith(key) else None
        if rest is not None and (name == key or name[len(key)] == "/") and \
                not any(part.isdigit() for part in rest):
            return run
    return None


UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def real_us(run):
    if not run:
        return None
    return run["real_time"] * UNIT_NS[run.get("time_unit", "ns")] / 1e3


def fmt(v, digits=None):
    if v is None:
        return "not measured"
    if digits is None:
        digits = 0 if abs(v) >= 100 else 1 if abs(v) >= 10 else 2 if abs(v) >= 0.1 else 3
    return f"{v:,.{digits}f}"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return None
    return a / b


def verdict(r, goal):
    if r is None or goal is None:
        return ""
    return "met" if r <= goal else "**missed**"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--results", required=True)
    ap.add_argument("--commands", required=True)
    ap.add_argument("--note", default="")
    ap.add_argument("--load-before", default="")
    ap.add_argument("--load-after", default="")
    a = ap.parse_args()

    whole = load(os.path.join(a.results, "whole.json")) or {}
    tracker = bench_figures(load(os.path.join(a.results, "tracker.json")))
    media = bench_figures(load(os.path.join(a.results, "media.json")))

    rows = []  # (group, figure, unit, ours, reference name, reference, goal)

    def whole_fig(kind, key):
        return (whole.get(kind) or {}).get(key)

    starts = whole.get("starts_ms", {})
    n = len(starts.get("program", []))
    med = whole.get("start_median_ms", {})
    idle = whole.get("idle_seconds", 60)
    rows.append(("Whole program", f"start to first contentful paint, median of {n}", "ms",
                 med.get("program"), "floor", med.get("floor"), 1.2))
    pss = lambda k: None if whole_fig(k, "pss_kb") is None else whole_fig(k, "pss_kb") / 1024
    rows.append(("Whole program", f"PSS of the process tree after {whole.get('settle_seconds', 5)} + {idle} s idle",
                 "MiB", pss("program"), "floor", pss("floor"), 1.15))
    uss = lambda k: None if whole_fig(k, "uss_kb") is None else whole_fig(k, "uss_kb") / 1024
    rows.append(("Whole program", "private memory (USS) of the same tree at the same moment", "MiB",
                 uss("program"), "floor", uss("floor"), None))
    heap = lambda k: None if whole_fig(k, "js_heap_kb") is None else whole_fig(k, "js_heap_kb") / 1024
    rows.append(("Whole program", "the page's used JS heap (DevTools `Runtime.getHeapUsage`)", "MiB",
                 heap("program"), "floor", heap("floor"), None))
    rows.append(("Whole program", f"CPU of the process tree, idle on the home tab, over {idle} s",
                 "ms/s", whole_fig("program", "cpu_ms_per_s"), "floor", whole_fig("floor", "cpu_ms_per_s"), 1.5))

    xdo = real_us(find(tracker, "BM_XdotoolQuery"))
    rows.append(("Tracker", "counting tick, store on disk (one save in ten ticks)", "µs",
                 real_us(find(tracker, "BM_CountingTick/0")), "`xdotool` query process", xdo, None))
    rows.append(("Tracker", "counting tick, store on tmpfs", "µs",
                 real_us(find(tracker, "BM_CountingTick/1")), "`xdotool` query process", xdo, None))
    rows.append(("Tracker", "foreground snapshot (X server)", "µs",
                 real_us(find(tracker, "BM_QueryActiveWindow")), "`xdotool` query process", xdo, None))
    rows.append(("Tracker", "categorizer, one window", "µs",
                 real_us(find(tracker, "BM_Categorize")), "", None, None))

    pc = real_us(find(media, "BM_PlayerctlMetadata"))
    rows.append(("Media", "snapshot, 1 player", "µs", real_us(find(media, "BM_Snapshot/1")),
                 "`playerctl -p mpv metadata`", pc, None))
    rows.append(("Media", "snapshot, 5 players", "µs", real_us(find(media, "BM_Snapshot/5")),
                 "`playerctl -p mpv metadata`", pc, None))
    rows.append(("Media", "volume search, 5 streams", "µs", real_us(find(media, "BM_VolumeSearch")),
                 "`pactl list sink-inputs`", real_us(find(media, "BM_PactlSinkInputs")), None))
    peak = find(media, "BM_PeakMeteringCpuPerSecond")
    rows.append(("Media", "peak metering of 5 playing streams, this process's CPU", "ms/s",
                 peak.get("cpu_ms_per_s") if peak else None, "", None, None))

    lines = []
    lines.append("# Benchmark results")
    lines.append("")
    lines.append("Written by `make bench` (`bash bench/run.sh <build>`); do not edit by hand.")
    lines.append("")
    if a.note:
        lines.append(f"**{a.note}**")
        lines.append("")
    now = datetime.datetime.now().astimezone().strftime("%Y-%m-%d %H:%M %Z")
    lines.append(f"- Date: {now}")
    lines.append(f"- Machine: `nproc` = {len(os.sched_getaffinity(0))}, {platform.machine()}, "
                 f"Linux {platform.release()}")
    if a.load_before or a.load_after:
        lines.append(f"- Load average (1/5/15 min) before: {a.load_before}; after: {a.load_after}")
    lines.append("- Ratio = Corvexa / reference (lower is better). Goals apply to the whole-program rows.")
    lines.append("")
    lines.append("| Area | Figure | Unit | Corvexa | Reference | Reference figure | Ratio | Goal | |")
    lines.append("|---|---|---|---:|---|---:|---:|---:|---|")
    for group, figure, unit, ours, refname, ref, goal in rows:
        r = ratio(ours, ref)
        lines.append(
            f"| {group} | {figure} | {unit} | {fmt(ours)} | {refname or '—'} | "
            f"{fmt(ref) if refname else '—'} | {fmt(r, 3) if r is not None else '—'} | "
            f"{('≤ ' + str(goal)) if goal else '—'} | {verdict(r, goal)} |")
    lines.append("")

    if starts.get("program"):
        parts = whole.get("start_parts_ms", {})

        def one(kind):
            out = []
            for i, v in enumerate(starts.get(kind, [])):
                p = (parts.get(kind) or [None] * (i + 1))[i]
                out.append(f"{v:.0f}" + (f" ({p['native']:.0f} + {p['page']:.0f})" if p else ""))
            return ", ".join(out)

        lines.append("Single starts in ms, as total (spawn to the page's navigation + navigation to the paint): "
                     f"program {one('program')}; floor {one('floor')}.")
        lines.append("")
    for kind in ("program", "floor"):
        by_role = whole_fig(kind, "by_role")
        if not by_role:
            continue
        parts = sorted(by_role.items(), key=lambda kv: -kv[1]["pss_kb"])
        lines.append(f"Where the {kind}'s idle figures go: " + "; ".join(
            f"{name}{' ×' + str(v['count']) if v['count'] > 1 else ''} "
            f"{v['cpu_ms_per_s']:.2f} ms/s, {v['pss_kb'] / 1024:.1f} MiB"
            f"{' (%.1f anonymous)' % (v['pss_anon_kb'] / 1024) if 'pss_anon_kb' in v else ''}"
            for name, v in parts) + ".")
        lines.append("")

    lines.append("How each figure is taken:")
    lines.append("")
    lines.append("- The floor (`bench/whole/floor_main.cpp`) is the program's own shell (src/shell/qt with the "
                 "context from src/context: same window configuration, web view switches, profile and built-in "
                 "shell features) showing a page holding one character, so that it has a first contentful paint. "
                 "It has no tracker, media controller, tray, hooks or commands.")
    lines.append("- Start: from the spawn (taken by the measuring script) to the page's `first-contentful-paint` "
                 "entry (`performance.timeOrigin + startTime`), read through the DevTools port, which both open. "
                 "One uncounted start each first; then the two alternate, each with its own data folder kept "
                 "from start to start (warm starts).")
    lines.append("- Memory and CPU: one run each, one after the other: the first paint, the DevTools client "
                 "detached, a settling pause, then utime+stime of the process and every descendant "
                 "(/proc/<pid>/stat, reaped children through cutime+cstime) over the idle window, and the sum of "
                 "`Pss` from /proc/<pid>/smaps_rollup over the same tree at its end.")
    lines.append("- PSS shares each library page among every process on the machine that maps it, so other "
                 "programs of the same Qt WebEngine running meanwhile lower both figures unevenly; USS (pages of "
                 "the tree alone) does not depend on them.")
    lines.append("- Both run under `tests/harness/with-services` with the same services (Xvfb + openbox, session "
                 "and system buses, PulseAudio with a null sink); the web view's requests go to a closed port.")
    lines.append("- Tracker and media rows: Google Benchmark real time per iteration from their JSON output; the "
                 "peers are those of bench/tracker/bench_tracker.cpp and bench/media/bench_media.cpp.")
    lines.append("")
    lines.append("Commands:")
    lines.append("")
    lines.append("```")
    try:
        with open(a.commands, encoding="utf-8") as f:
            lines.extend(l.rstrip("\n") for l in f)
    except OSError:
        pass
    lines.append("```")
    with open(a.out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
