"""Times a 10-set run of setcontrol.exe under Wine with an opt-in setting on against the same run
without it, and writes that setting's section of bench/README.md. The settings:
  journal  the run journal and strict mode (SETCONTROL_JOURNAL and SETCONTROL_STRICT=1)
  limits   a step limit and a run limit that no step reaches (SETCONTROL_STEP_LIMIT=600,
           SETCONTROL_RUN_LIMIT=3600)

Both variants run the calculation stand-in nuvor_standin.exe, which writes DaridOut.txt (strict
mode stops a run whose calculation writes nothing), and do_nothing.exe as the final program.
Rounds run the two in turn, so that a slow spell of the machine hits both alike; the ratio is the
median of the ratios taken round by round.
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
which = sys.argv[3]
bin_dir = os.path.join(top, "build", "win64", "bin")
prefix, kvra = paths(top)
opt_in = ("SETCONTROL_JOURNAL", "SETCONTROL_STRICT", "SETCONTROL_STEP_LIMIT", "SETCONTROL_RUN_LIMIT")
base_env = {k: v for k, v in os.environ.items() if k not in opt_in}
base_env.update(WINEPREFIX=prefix, WINEDEBUG="-all")

SETTINGS = {
    "journal": {
        "script": "bench/journal.sh",
        "title": "The journal and strict mode",
        "env": {"SETCONTROL_JOURNAL": "C:\\KVRA\\bench.jsonl", "SETCONTROL_STRICT": "1"},
        "with": "with `SETCONTROL_JOURNAL` and `SETCONTROL_STRICT=1`",
        "without": "without the journal and strict mode",
        "on": "with both",
        "adds": """What the two add to a set, by the code: four journal lines (one clock read and one write each),
eight tick-count reads and two file-attribute queries of `DaridOut.txt`, against four process
starts of 40 to 100 ms each under Wine.""",
    },
    "limits": {
        "script": "bench/limits.sh",
        "title": "Time limits",
        "env": {"SETCONTROL_STEP_LIMIT": "600", "SETCONTROL_RUN_LIMIT": "3600"},
        "with": "with `SETCONTROL_STEP_LIMIT=600` and `SETCONTROL_RUN_LIMIT=3600` (limits no step reaches)",
        "without": "without limits",
        "on": "with both limits",
        "adds": """What the limits add, by the code: one job object for the run, and to each of a set's four
child starts a suspended start, the job assignment, a resume and a wait with a time-out, against
four process starts of 40 to 100 ms each under Wine.""",
    },
}
setting = SETTINGS[which]
on_env = dict(base_env, **setting["env"])


def prepare():
    fresh_kvra(prefix, kvra, base_env)
    for name, target in [("setcontrol", "setcontrol.exe"), ("nuvor_standin", "NUVOR.EXE"),
                         ("do_nothing", "ravolinex.exe")]:
        shutil.copy(os.path.join(bin_dir, name + ".exe"), os.path.join(kvra, target))
    with open(os.path.join(kvra, "CONTROL.TXT"), "wb") as f:
        f.write(b"10 0\r\n")


def run(env):
    remove(kvra, "FLAG1.TXT", "DaridOut.txt", "bench.jsonl")
    start = time.perf_counter()
    done = subprocess.run([wine, "C:\\KVRA\\setcontrol.exe"], cwd=kvra, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    if done.returncode != 0 or not os.path.exists(os.path.join(kvra, "FLAG1.TXT")):
        sys.exit(f"a run ended with {done.returncode} and no marker")
    return elapsed


def main():
    prepare()
    run(base_env)
    run(on_env)  # warm the file cache and the server
    plain, on = [], []
    for _ in range(rounds):
        plain.append(run(base_env))
        on.append(run(on_env))
    journal_note = ""
    if "SETCONTROL_JOURNAL" in setting["env"]:
        with open(os.path.join(kvra, "bench.jsonl"), "rb") as f:
            lines = f.read().count(b"\n")
        journal_note = f" The journal of one run has {lines} lines."
    ratio = statistics.median(j / p for j, p in zip(on, plain))
    section = f"""
## {setting["title"]}

Produced by `{setting["script"]} {rounds}` on {datetime.date.today().isoformat()}, under Wine 8, on this machine
({os.cpu_count()} cores): a 10-set quiet run with the calculation stand-in `nuvor_standin.exe`,
{setting["with"]} against the same run without them, in turn,
{rounds} rounds.{journal_note}

| variant | median, 10 sets |
|---|---|
| {setting["without"]} | {statistics.median(plain) * 1000:.0f} ms |
| {setting["on"]} | {statistics.median(on) * 1000:.0f} ms |

- Ratio ({setting["on"]} against without, median of the round-by-round ratios): **{ratio:.3f}**
  (goal: at most 1.02); the round-by-round ratios: {", ".join(f"{j / p:.3f}" for j, p in zip(on, plain))}

{setting["adds"]} Where the round-by-round ratios spread widely (a loaded
machine), the median tells only that the cost is below what the machine resolves.
"""
    readme = os.path.join(top, "bench", "README.md")
    with open(readme) as f:
        text = f.read()
    # The section is replaced where it is, or added at the end.
    at = text.find("\n## " + setting["title"] + "\n")
    if at >= 0:
        rest = text.find("\n## ", at + 1)
        text = text[:at] + section + (text[rest:] if rest >= 0 else "")
    else:
        text = text.rstrip("\n") + "\n" + section
    with open(readme, "w") as f:
        f.write(text)
    print(section)
    subprocess.run(["wineserver", "-k"], env=base_env)


main()
