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
    """Google Benchmark JSON -> {name: [run, ...]}: the repetitions of each benchmark, iteration
    runs without errors only (the aggregates are computed here, from the repetitions)."""
    out = {}
    for b in (doc or {}).get("benchmarks", []):
        if b.get("error_occurred") or b.get("run_type", "iteration") != "iteration":
            continue
        out.setdefault(b.get("run_name", b["name"]), []).append(b)
    return out


def find(runs, key):
    """The repetitions of the benchmark named `key`, with Google Benchmark's own suffixes
    ("/real_time", "/iterations:3") allowed after it, but no further argument."""
    for name, reps in runs.items():
        rest = name[len(key):].split("/")[1:] if name.startswith(key) else None
        if rest is not None and (name == key or name[len(key)] == "/") and \
                not any(part.isdigit() for part in rest):
            return reps
    return []


UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def real_us(reps):
    return [r["real_time"] * UNIT_NS[r.get("time_unit", "ns")] / 1e3 for r in reps or []]


def median(xs):
    xs = sorted(x for x in xs if x is not None)
    if not xs:
        return None
    m = len(xs) // 2
    return xs[m] if len(xs) % 2 else (xs[m - 1] + xs[m]) / 2


def fmt(v, digits=None):
    if v is None:
        return "not measured"
    if digits is None:
        digits = 0 if abs(v) >= 100 else 1 if abs(v) >= 10 else 2 if abs(v) >= 0.1 else 3
    return f"{v:,.{digits}f}"


def fmt_runs(xs, zero=None):
    """The median of the runs, and their spread (lowest–highest) when there are several; `zero`
    is the text of a figure of 0 where 0 means "below what can be seen" (a long task's 50 ms)."""
    xs = [x for x in xs if x is not None]
    if not xs:
        return "not measured"
    m = median(xs)
    digits = 0 if abs(m) >= 100 else 1 if abs(m) >= 10 else 2 if abs(m) >= 0.1 else 3
    one = lambda v: zero if zero is not None and v == 0 else fmt(v, digits if len(xs) > 1 else None)
    if len(xs) == 1 or (zero is not None and max(xs) == 0):
        return one(m)
    return f"{one(m)} ({one(min(xs))}–{one(max(xs))})"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return None
    return a / b


# A goal: ("ratio", x) for Corvexa / reference ≤ x, ("at most", x) for Corvexa's own figure ≤ x.
def goal_text(goal, unit):
    if not goal:
        return "—"
    kind, x = goal
    return f"≤ {x}×" if kind == "ratio" else f"≤ {x:,g} {unit}"


def verdict(ours, ref, goal):
    if not goal:
        return ""
    kind, x = goal
    v = ratio(ours, ref) if kind == "ratio" else ours
    if v is None:
        return "not measured"
    return "met" if v <= x else "**missed**"


def by_role_median(runs, key):
    """{role: {cpu_ms_per_s, pss_kb, pss_anon_kb, count}}, each the median over the runs."""
    roles = {}
    for run in runs:
        for name, v in ((run.get(key) if key else run) or {}).get("by_role", {}).items():
            roles.setdefault(name, []).append(v)
    out = {}
    for name, vs in roles.items():
        out[name] = {f: median([v.get(f) for v in vs]) for f in ("cpu_ms_per_s", "pss_kb", "pss_anon_kb", "count")}
    return out


# The machine counts as quiet when no one-minute load average taken during the run reaches this.
QUIET_LOAD = 1.5


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--results", required=True)
    ap.add_argument("--commands", required=True)
    ap.add_argument("--note", default="")
    ap.add_argument("--load", action="append", default=[],
                    help="WHEN=1/5/15 min load averages, in the order taken")
    a = ap.parse_args()

    whole = load(os.path.join(a.results, "whole.json")) or {}
    tracker = bench_figures(load(os.path.join(a.results, "tracker.json")))
    media = bench_figures(load(os.path.join(a.results, "media.json")))

    rows = []  # (group, figure, unit, ours [runs], reference name, reference [runs], goal[, text of 0])

    idle_runs = whole.get("idle", {})

    def idle_fig(kind, key, scale=1.0, sub=None):
        out = []
        for run in idle_runs.get(kind, []):
            v = (run.get(sub) or {}).get(key) if sub else run.get(key)
            out.append(None if v is None else v / scale)
        return out

    starts = whole.get("starts_ms", {})
    n = len(starts.get("program", []))
    runs = whole.get("runs", len(idle_runs.get("program", [])))
    idle = whole.get("idle_seconds", 30)
    settle = whole.get("settle_seconds", 10)
    rows.append(("Whole program", f"start to first contentful paint ({n} start{'s' if n != 1 else ''})", "ms",
                 starts.get("program", []), "floor", starts.get("floor", []), ("ratio", 1.2)))
    start_parts = whole.get("start_parts_ms", {})
    native = lambda k: [p.get("native") for p in start_parts.get(k, []) if p]
    rows.append(("Whole program", "of it, the native start: spawn to the page's navigation", "ms",
                 native("program"), "floor", native("floor"), ("ratio", 1.05)))
    first = whole.get("first_seconds", {})
    window = whole.get("first_seconds_window_s", 15)
    first_fig = lambda k, key: [r.get(key) for r in first.get(k, [])]
    nf = len(first.get("program", []))
    rows.append(("Whole program", f"CPU of the process tree over the first {window} s after the spawn, a plain application "
                 f"in front ({nf} start{'s' if nf != 1 else ''})", "ms",
                 first_fig("program", "cpu_ms"), "floor", first_fig("floor", "cpu_ms"), ("ratio", 1.3)))
    rows.append(("Whole program", f"the page's longest task in those {window} s (Long Tasks API, which sees tasks over 50 ms)",
                 "ms", first_fig("program", "longest_task_ms"), "floor", first_fig("floor", "longest_task_ms"),
                 ("at most", 50), "< 50"))
    rows.append(("Whole program", f"PSS of the process tree after {settle} + {idle} s idle ({runs} run{'s' if runs != 1 else ''})", "MiB",
                 idle_fig("program", "pss_kb", 1024), "floor", idle_fig("floor", "pss_kb", 1024), ("ratio", 1.12)))
    rows.append(("Whole program", "private memory (USS) of the same tree at the same moment", "MiB",
                 idle_fig("program", "uss_kb", 1024), "floor", idle_fig("floor", "uss_kb", 1024), ("ratio", 1.12)))
    rows.append(("Whole program", "the page's used JS heap (DevTools `Runtime.getHeapUsage`)", "MiB",
                 idle_fig("program", "js_heap_kb", 1024), "floor", idle_fig("floor", "js_heap_kb", 1024), None))
    ticking = "ticking floor (one text changed once a second)"
    rows.append(("Whole program", f"CPU of the process tree on the home tab, a working user (counting, rings moving), "
                 f"over {idle} s", "ms/s",
                 idle_fig("program", "cpu_ms_per_s"), ticking, idle_fig("ticking", "cpu_ms_per_s"), ("ratio", 0.75)))
    rows.append(("Whole program", f"CPU of the process tree on the home tab, an idle user (nothing counted, rings still), "
                 f"over {idle} s", "ms/s",
                 idle_fig("program", "cpu_ms_per_s", sub="idle_user"), ticking, idle_fig("ticking", "cpu_ms_per_s"),
                 ("ratio", 0.35)))
    rows.append(("Whole program", f"CPU of the process tree, hidden as by the tray, a working user, over {idle} s", "ms/s",
                 idle_fig("program", "cpu_ms_per_s", sub="hidden"), ticking, idle_fig("ticking", "cpu_ms_per_s"),
                 ("ratio", 0.25)))
    rows.append(("Floors", f"CPU of the ticking floor's tree over {idle} s", "ms/s",
                 idle_fig("ticking", "cpu_ms_per_s"), "floor", idle_fig("floor", "cpu_ms_per_s"), None))

    xdo = real_us(find(tracker, "BM_XdotoolQuery"))
    rows.append(("Tracker", "counting tick, store on disk (one save in ten ticks)", "µs",
                 real_us(find(tracker, "BM_CountingTick/0")), "`xdotool` query process", xdo, ("at most", 80)))
    rows.append(("Tracker", "counting tick, store on tmpfs", "µs",
                 real_us(find(tracker, "BM_CountingTick/1")), "`xdotool` query process", xdo, ("at most", 80)))
    rows.append(("Tracker", "foreground snapshot (X server)", "µs",
                 real_us(find(tracker, "BM_QueryActiveWindow")), "`xdotool` query process", xdo, ("at most", 50)))
    rows.append(("Tracker", "categorizer, one window", "µs",
                 real_us(find(tracker, "BM_Categorize")), "", [], None))

    pc = real_us(find(media, "BM_PlayerctlMetadata"))
    rows.append(("Media", "snapshot, 1 player", "µs", real_us(find(media, "BM_Snapshot/1")),
                 "`playerctl -p mpv metadata`", pc, ("at most", 300)))
    rows.append(("Media", "snapshot, 5 players", "µs", real_us(find(media, "BM_Snapshot/5")),
                 "`playerctl -p mpv metadata`", pc, ("at most", 1000)))
    rows.append(("Media", "volume search, 5 streams", "µs", real_us(find(media, "BM_VolumeSearch")),
                 "`pactl list sink-inputs`", real_us(find(media, "BM_PactlSinkInputs")), ("at most", 1000)))
    peak = find(media, "BM_PeakMeteringCpuPerSecond")
    rows.append(("Media", "peak metering of 5 playing streams, this process's CPU", "ms/s",
                 [r.get("cpu_ms_per_s") for r in peak], "", [], None))
    ahead = lambda name: [r.get("cpu_us_per_s") for r in find(media, "BM_ReadAheadCpuPerSecond/" + name)]
    rows.append(("Media", "reading ahead of a refresh with every player's status, 5 players, this process's CPU",
                 "µs/s", ahead("statuses"), "the shown player's read alone", ahead("shown"), None))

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
    loads = [l.split("=", 1) for l in a.load if "=" in l]
    if loads:
        lines.append("- Load average (1/5/15 min) " + "; ".join(f"{when}: {v}" for when, v in loads))
        try:
            peak_load = max(float(v.split()[0]) for _, v in loads)
        except (ValueError, IndexError):
            peak_load = None
        if peak_load is not None:
            lines.append(f"- Noise: the highest one-minute load was {peak_load:.2f}; " + (
                f"below {QUIET_LOAD}, a quiet machine." if peak_load < QUIET_LOAD else
                f"at or above {QUIET_LOAD}: **a busy machine, these are not quiet figures**."))
    lines.append("- Each figure: the median of its runs, with their spread (lowest–highest) in brackets. "
                 "Ratio = median of Corvexa / median of the reference (lower is better). A goal is either "
                 "a ratio (×) or Corvexa's own figure.")
    lines.append("")
    lines.append("| Area | Figure | Unit | Corvexa | Reference | Reference figure | Ratio | Goal | |")
    lines.append("|---|---|---|---:|---|---:|---:|---:|---|")
    for group, figure, unit, ours, refname, ref, goal, *zero in rows:
        zero = zero[0] if zero else None
        mo, mr = median(ours), median(ref)
        r = ratio(mo, mr) if zero is None else None
        lines.append(
            f"| {group} | {figure} | {unit} | {fmt_runs(ours, zero)} | {refname or '—'} | "
            f"{fmt_runs(ref, zero) if refname else '—'} | {fmt(r, 3) if r is not None else '—'} | "
            f"{goal_text(goal, unit)} | {verdict(mo, mr, goal)} |")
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
    if first.get("program"):
        def firsts(kind):
            return ", ".join(
                f"{r['cpu_ms']:.0f} ms" + (f" (longest task {r['longest_task_ms']:.0f} ms, {len(r['long_tasks'])} over 50 ms)"
                                           if r.get("long_tasks") else " (no task over 50 ms)")
                for r in first.get(kind, []))

        lines.append(f"Single starts' first {window} s, CPU of the tree: program {firsts('program')}; floor {firsts('floor')}.")
        lines.append("")
    tracked = [r["tracker"] for r in idle_runs.get("program", [])
               if r.get("tracker") and r["tracker"].get("counted_seconds") is not None]
    if tracked:
        lines.append("The working user, as the program's tracker saw it: of the "
                     f"{sum(t['run_seconds'] for t in tracked):.0f} s from before the first idle window to after "
                     f"the second, in its {len(tracked)} runs, it counted "
                     f"{sum(t['counted_seconds'] for t in tracked):.0f} s.")
        lines.append("")
    away = [r["idle_user"] for r in idle_runs.get("program", []) if r.get("idle_user")]
    if away:
        seen = [a["idle_seconds_seen"] for a in away if a.get("idle_seconds_seen") is not None]
        counted = [a["counted_seconds"] for a in away if a.get("counted_seconds") is not None]
        lines.append(f"The idle user: the tracker saw no input for {min(seen):.0f} s or more before each of the "
                     f"{len(away)} windows" if seen else "The idle user:")
        lines[-1] += (f", and counted {sum(counted):.0f} s over the {sum(a['seconds'] for a in away):.0f} s of them."
                      if counted else ".")
        lines.append("")
    for kind, what in (("program", "the program's first seconds"), ("floor", "the floor's first seconds")):
        roles = {}
        for r in first.get(kind, []):
            for name, v in r.get("by_role", {}).items():
                roles.setdefault(name, []).append(v["cpu_ms"])
        if roles:
            lines.append(f"Where {what} go, CPU medians by process: " + "; ".join(
                f"{name} {median(v):.0f} ms" for name, v in sorted(roles.items(), key=lambda kv: -median(kv[1]))) + ".")
            lines.append("")
    for kind, key, what in (("program", None, "the program's idle figures (home tab, a working user)"),
                            ("program", "idle_user", "the program's CPU on the home tab with an idle user"),
                            ("program", "hidden", "the program's CPU when hidden"),
                            ("floor", None, "the floor's idle figures"),
                            ("ticking", None, "the ticking floor's idle figures")):
        by_role = by_role_median(idle_runs.get(kind, []), key)
        if not by_role:
            continue
        parts = sorted(by_role.items(), key=lambda kv: -(kv[1]["pss_kb"] or kv[1]["cpu_ms_per_s"] or 0))
        lines.append(f"Where {what} go, medians by process: " + "; ".join(
            f"{name}{' ×' + str(int(v['count'])) if (v['count'] or 1) > 1 else ''} "
            f"{v['cpu_ms_per_s']:.2f} ms/s"
            + (f", {v['pss_kb'] / 1024:.1f} MiB" if v.get("pss_kb") is not None else "")
            + (f" ({v['pss_anon_kb'] / 1024:.1f} anonymous)" if v.get("pss_anon_kb") is not None else "")
            for name, v in parts) + ".")
        lines.append("")

    lines.append("How each figure is taken:")
    lines.append("")
    lines.append("- The floor (`bench/whole/floor_main.cpp`) is the program's own shell (src/shell/qt with the "
                 "context from src/context: same window configuration, web view switches, profile and built-in "
                 "shell features) showing a page holding one character, so that it has a first contentful paint. "
                 "It has no tracker, media controller, tray, hooks or commands. The ticking floor is the same "
                 "shell whose page changes one text once a second (`bench/whole/floor_page_ticking`): the least "
                 "a widget that shows something new every second costs in this stack, and the reference of the "
                 "idle CPU rows.")
    lines.append("- Start: from the spawn (taken by the measuring script) to the page's `first-contentful-paint` "
                 "entry (`performance.timeOrigin + startTime`), read through the DevTools port, which both open. "
                 "One uncounted start each first; then the two alternate, each with its own data folder kept "
                 "from start to start (warm starts).")
    lines.append("- Memory and CPU: several runs of each kind, the kinds taking turns: the first paint, a settling "
                 "pause, the DevTools client detached, then utime+stime of the process and every descendant "
                 "(/proc/<pid>/stat, reaped children through cutime+cstime) over the idle window, and the sum of "
                 "`Pss` from /proc/<pid>/smaps_rollup over the same tree at its end. The program's run goes on: "
                 "the widget is hidden with the command the page and a click on the tray icon use "
                 "(`toggle_window_visibility` with `visible: false`; the tray menu's hide item is the same window "
                 "operation), the page's `document.visibilityState` is awaited, and after a shorter pause a second "
                 "idle window of the same length is taken.")
    lines.append(f"- The first {window} s: starts of their own, the program's and the floor's alternating, each with a "
                 "window of an application that no keyword list names in front (`plainview`, titled `Без названия — "
                 f"plainview`), as at a real start. At {window} s after the spawn the tree's utime+stime (with reaped "
                 "children) is read, with no DevTools client attached before; then the page's long tasks, the Long Tasks "
                 "API's buffered `longtask` entries, those that began in the first "
                 f"{window} s. The API sees only tasks over 50 ms: \"< 50\" means it saw none.")
    lines.append("- The idle user: after the hidden window the widget is shown again (the same command, `visible: true`) on "
                 "its home tab and the user's input stops; once the display has had no input for 125 s (the tracker "
                 "counts nobody idle for 120 s) a third idle window of the same length is taken. The tracker counts "
                 "nothing through it and the rings stand still.")
    lines.append("- PSS shares each library page among every process on the machine that maps it, so other "
                 "programs of the same Qt WebEngine running meanwhile lower both figures unevenly; USS (pages of "
                 "the tree alone) does not depend on them.")
    lines.append("- All three run under `tests/harness/with-services` with the same services (Xvfb + openbox, session "
                 "and system buses, PulseAudio with a null sink); the web view's requests go to a closed port.")
    lines.append("- A user works beside the widget through every idle window: a plain X window run as a process "
                 "named `firefox` and titled as a browser's page is brought to the front after each first paint "
                 "and after the hiding, and the pointer moves by one pixel every 20 s. So the program's tracker "
                 "counts every second of every idle window, as it does while someone uses the computer; without "
                 "it, the runs after the display's first 120 s without input measure the cheaper state of an idle "
                 "user, in which nothing is counted.")
    lines.append("- Tracker and media rows: Google Benchmark real time per iteration from their JSON output, one "
                 "figure per repetition (`--benchmark_repetitions`); the peers are those of "
                 "bench/tracker/bench_tracker.cpp and bench/media/bench_media.cpp.")
    lines.append("- The media rows in ms/s and µs/s are this process's CPU time (getrusage) instead: the peak "
                 "metering's over a quiet second; the reading ahead's over a hundred rounds 10 ms apart, less "
                 "the same time without them, per round, as the listener reads ahead once a second.")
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
