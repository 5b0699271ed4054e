"""The Wine prefix the benchmarks share: made once in build/bench/prefix, served by one wineserver
kept alive, with a fresh C:\\KVRA holding the ten sets' inputs."""
import os
import shutil
import subprocess

wine = "/usr/lib/wine/wine64"


def paths(top):
    prefix = os.path.join(top, "build", "bench", "prefix")
    return prefix, os.path.join(prefix, "drive_c", "KVRA")


def quiet(args, env, check=False):
    subprocess.run(args, env=env, check=check, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def fresh_kvra(prefix, kvra, env):
    """Makes the prefix if needed, starts its server, and lays out an empty C:\\KVRA with the
    inputs of sets 1 to 10."""
    if not os.path.exists(os.path.join(prefix, "system.reg")):
        os.makedirs(prefix, exist_ok=True)
        quiet([wine, "wineboot", "-i"], env, check=True)
    # One server for the whole benchmark (one that is still running serves as well).
    quiet(["wineserver", "-p"], env)
    shutil.rmtree(kvra, ignore_errors=True)
    os.makedirs(kvra)
    for k in range(1, 11):
        with open(os.path.join(kvra, f"FSM{k}.TXT"), "wb") as f:
            f.write(f"Set {k}\r\n1\r\n".encode())
        with open(os.path.join(kvra, f"D{k}.TXT"), "wb") as f:
            f.write(f"0 0\r\n{k} {k}\r\n".encode())


def remove(kvra, *names):
    for name in names:
        path = os.path.join(kvra, name)
        if os.path.exists(path):
            os.remove(path)
