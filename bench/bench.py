"""Times setcontrol.exe under Wine, interleaved with its limit and its peer, and reports.

Variants, each started from Linux through wine64 with one wineserver kept alive:
  controller  C:\\KVRA\\setcontrol.exe, CONTROL.TXT "<n> 0"
  limit       limit_chain.exe <n>: the same child starts and the marker, nothing else
  batch       cmd.exe /c BENCH<n>.BAT: the copies and program runs a user would script
The calculation and final programs are do_nothing.exe. Every round runs each variant once,
in turn, so that a slow spell of the machine hits all of them alike.
"""
import datetime
import os
import shutil
import statistics
import subprocess
import sys
import time

from bench_prefix import fresh_kvra, paths, remove, wine

top = sys.argv[1]
rounds = int(sys.argv[2])
bin_dir = os.path.join(top, "build", "win64", "bin")
prefix, kvra = paths(top)
env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")


def wine_run(args, cwd=kvra):
    start = time.perf_counter()
    done = subprocess.run([wine] + args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    return elapsed, done.returncode


def prepare():
    fresh_kvra(prefix, kvra, env)
    for name, target in [("setcontrol", "setcontrol.exe"), ("limit_chain", "limit_chain.exe"),
                         ("do_nothing", "NUVOR.EXE"), ("do_nothing", "ravolinex.exe"),
                         ("do_nothing", "do_nothing.exe")]:
        shutil.copy(os.path.join(bin_dir, name + ".exe"), os.path.join(kvra, target))
    for n in range(1, 11):
        lines = []
        for k in range(1, n + 1):
            lines += [f"copy c:\\KVRA\\FSM{k}.TXT  c:\\KVRA\\FSM.TXT",
                      f"copy c:\\KVRA\\D{k}.TXT  c:\\KVRA\\disc-line.dat",
                      "C:\\KVRA\\NUVOR.EXE" + ("" if k == 1 else " -s"),
                      f"copy c:\\KVRA\\DaridOut.txt c:\\KVRA\\DaridOut{k}.txt"]
        lines += ["C:\\KVRA\\ravolinex.exe", "echo  OK> C:\\KVRA\\FLAG1.TXT"]
        with open(os.path.join(kvra, f"BENCH{n}.BAT"), "wb") as f:
            f.write(("@echo off\r\n" + "\r\n".join(lines) + "\r\n").encode())


def reset(control):
    remove(kvra, "FLAG1.TXT", "DaridOut.txt")
    with open(os.path.join(kvra, "CONTROL.TXT"), "wb") as f:
        f.write(control.encode())


def variant(kind, n):
    def run():
        reset(f"{n} 0\r\n")
        if kind == "controller":
            t, code = wine_run(["C:\\KVRA\\setcontrol.exe"])
        elif kind == "limit":
            t, code = wine_run(["C:\\KVRA\\limit_chain.exe", str(n)])
        else:
            t, code = wine_run(["cmd.exe", "/c", f"C:\\KVRA\\BENCH{n}.BAT"])
        if code != 0 or not os.path.exists(os.path.join(kvra, "FLAG1.TXT")):
            sys.exit(f"{kind} with {n} sets failed (exit status {code})")
        return t
    return run


def startup_variant(kind):
    def run():
        reset("-1 0\r\n")
        program = "C:\\KVRA\\setcontrol.exe" if kind == "controller" else "C:\\KVRA\\do_nothing.exe"
        os.rename(os.path.join(kvra, "ravolinex.exe"), os.path.join(kvra, "ravolinex.off"))
        try:
            t, _ = wine_run([program])
        finally:
            os.rename(os.path.join(kvra, "ravolinex.off"), os.path.join(kvra, "ravolinex.exe"))
        return t
    return run


def interleave(variants, count):
    times = {name: [] for name in variants}
    for _ in range(count):
        for name, run in variants.items():
            times[name].append(run())
    return times


def paired_ratio(times, a, b):
    return statistics.median(x / y for x, y in zip(times[a], times[b]))


def main():
    prepare()
    for run in (variant("controller", 1), variant("limit", 1), variant("batch", 1)):
        run()  # warm the file cache and the server

    ten = interleave({k: variant(k, 10) for k in ("controller", "limit", "batch")}, rounds)
    start = interleave({k: startup_variant(k) for k in ("controller", "nothing")}, rounds * 3)
    per_set = {k: [] for k in ("controller", "limit", "batch")}
    for n in range(1, 11):
        t = interleave({k: variant(k, n) for k in per_set}, max(3, rounds // 2))
        for k in per_set:
            per_set[k].append(statistics.median(t[k]) / n)

    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, ax = plt.subplots(figsize=(6.4, 3.6), dpi=100)
    sets = list(range(1, 11))
    labels = {"controller": "setcontrol.exe", "limit": "bare child starts (limit)", "batch": "batch file"}
    for k, style in (("controller", "o-"), ("limit", "s--"), ("batch", "^:")):
        ax.plot(sets, [t * 1000 for t in per_set[k]], style, label=labels[k])
    ax.set_xlabel("sets in the run")
    ax.set_ylabel("time per set (ms)")
    ax.set_title("Per-set time under Wine (median)")
    ax.set_xticks(sets)
    ax.set_ylim(bottom=0)
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(top, "bench", "per-set.png"))

    med = {k: statistics.median(v) for k, v in ten.items()}
    smed = {k: statistics.median(v) for k, v in start.items()}
    r_limit = paired_ratio(ten, "controller", "limit")
    r_batch = paired_ratio(ten, "controller", "batch")
    r_start = paired_ratio(start, "controller", "nothing")
    size = os.path.getsize(os.path.join(bin_dir, "setcontrol.exe"))
    cpu = subprocess.run(["sh", "-c", "grep -m1 'model name' /proc/cpuinfo | cut -d: -f2"],
                         capture_output=True, text=True).stdout.strip()
    report = f"""# Benchmarks

Produced by `bench/run.sh {rounds}` on {datetime.date.today().isoformat()}, under Wine 8
(`wine64`, one wineserver kept alive), on this machine ({os.cpu_count()} cores, {cpu}).
Every variant is started from Linux through `wine64`; rounds run the variants in turn
(A B C A B C ...), and each ratio is the median of the ratios taken round by round.
The calculation and final programs are `do_nothing.exe`, which starts and ends at once.

| variant | what it does | median, 10 sets |
|---|---|---|
| 1. `setcontrol.exe` | the controller, monitor flag 0 | {med['controller'] * 1000:.0f} ms |
| 2. limit | `limit_chain.exe`: the same 41 child starts in the same order and the marker, nothing else | {med['limit'] * 1000:.0f} ms |
| 3. batch file | `cmd.exe /c BENCH10.BAT`: the same copies and program runs, scripted | {med['batch'] * 1000:.0f} ms |

- Ratio 1/2 (controller against the limit): **{r_limit:.3f}** (target: at most 1.05)
- Ratio 1/3 (controller against the batch file): **{r_batch:.3f}**
- Start-up: `setcontrol.exe` alone (set count -1, final program missing) {smed['controller'] * 1000:.0f} ms
  against `do_nothing.exe` {smed['nothing'] * 1000:.0f} ms; ratio **{r_start:.3f}** (target: at most 1.10)
- Size of `setcontrol.exe` (x86_64, statically linked, stripped, Release): {size} bytes

The batch file is faster than both programs because its `copy` commands run inside the one
command interpreter it starts, while the controller (like the limit) starts a new interpreter
for each of its 30 copies: that is the tool chain's contract (each copy goes through the
interpreter named by `COMSPEC`), not overhead of the controller.

Per-set time for 1 to 10 sets (median of {max(3, rounds // 2)} rounds each):

![per-set time](per-set.png)

| sets | setcontrol.exe | limit | batch file |
|---|---|---|---|
""" + "".join(f"| {n} | {per_set['controller'][n - 1] * 1000:.0f} ms | {per_set['limit'][n - 1] * 1000:.0f} ms | "
              f"{per_set['batch'][n - 1] * 1000:.0f} ms |\n" for n in range(1, 11))
    # Figures measured apart from this script (the section from "## Measured apart" on) are kept.
    readme = os.path.join(top, "bench", "README.md")
    kept = ""
    if os.path.exists(readme):
        with open(readme) as f:
            text = f.read()
        at = text.find("\n## Measured apart")
        if at >= 0:
            kept = text[at:]
    with open(readme, "w") as f:
        f.write(report + kept)
    print(report)
    subprocess.run(["wineserver", "-k"], env=env)


main()
