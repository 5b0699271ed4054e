"""Times a 10-set run of setcontrol.exe under Wine with the run journal and strict mode on
(SETCONTROL_JOURNAL and SETCONTROL_STRICT=1) against the same run without them, and writes the
section "The journal and strict mode" of bench/README.md.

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
bin_dir = os.path.join(top, "build", "win64", "bin")
prefix, kvra = paths(top)
base_env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
for name in ("SETCONTROL_JOURNAL", "SETCONTROL_STRICT"):
    base_env.pop(name, None)
journal_env = dict(base_env, SETCONTROL_JOURNAL="C:\\KVRA\\bench.jsonl", SETCONTROL_STRICT="1")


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
    run(journal_env)  # warm the file cache and the server
    plain, journal = [], []
    for _ in range(rounds):
        plain.append(run(base_env))
        journal.append(run(journal_env))
    with open(os.path.join(kvra, "bench.jsonl"), "rb") as f:
        lines = f.read().count(b"\n")
    ratio = statistics.median(j / p for j, p in zip(journal, plain))
    section = f"""
## The journal and strict mode

Produced by `bench/journal.sh {rounds}` on {datetime.date.today().isoformat()}, under Wine 8, on this machine
({os.cpu_count()} cores): a 10-set quiet run with the calculation stand-in `nuvor_standin.exe`,
with `SETCONTROL_JOURNAL` and `SETCONTROL_STRICT=1` against the same run without them, in turn,
{rounds} rounds. The journal of one run has {lines} lines.

| variant | median, 10 sets |
|---|---|
| without the journal and strict mode | {statistics.median(plain) * 1000:.0f} ms |
| with both | {statistics.median(journal) * 1000:.0f} ms |

- Ratio (with both against without, median of the round-by-round ratios): **{ratio:.3f}**
  (goal: at most 1.02); the round-by-round ratios: {", ".join(f"{j / p:.3f}" for j, p in zip(journal, plain))}

What the two add to a set, by the code: four journal lines (one clock read and one write each),
eight tick-count reads and two file-attribute queries of `DaridOut.txt`, against four process
starts of 40 to 100 ms each under Wine. Where the round-by-round ratios spread widely (a loaded
machine), the median tells only that the cost is below what the machine resolves.
"""
    readme = os.path.join(top, "bench", "README.md")
    with open(readme) as f:
        text = f.read()
    # The section is replaced where it is, or added at the end.
    at = text.find("\n## The journal and strict mode")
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
