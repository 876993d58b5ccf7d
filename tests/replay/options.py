#!/usr/bin/env python3
"""Replays random command lines through two builds of the tools and compares every byte.

    python3 tests/replay/options.py OLD_BUILD NEW_BUILD [--count N] [--seed S] [--jobs J]

Each case is a random list of arguments for quendrix-response, quendrix-layout or quendrix-em,
drawn from the options each program knows (and some it does not, or refuses), good and bad
values, operands, repeated and misplaced options, --name=VALUE and --name VALUE forms. Both
programs run in fresh empty folders (the same path for both builds); the case passes when standard
output, standard error, the exit status and every file left behind agree. The sweeps are kept
short (--points is drawn small) so that a case takes milliseconds.

Exit status: 0 when every case agrees, 1 when one differs (the first differences are printed),
2 on bad usage.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys
import tempfile

DESIGN = {
    "--f0": ["3000", "1000", "0", "-5", "abc", "1e39", "+2500", "600000", "inf", ""],
    "--bw": ["900", "100", "6000", "0", "5999", "x", "2999.9"],
    "--response": ["tchebyscheff", "butterworth", "BUTTERWORTH", "elliptic", ""],
    "--ripple": ["0.1", "0.5", "0", "-1", "3", "nan"],
    "--n": ["5", "2", "1", "41", "40", "3.5", "+4", "-3", "99999999999"],
    "--skirt": ["3600", "2000", "3000", "0", "-1", "x"],
    "--attenuation": ["40", "0.05", "0", "200", "1e40", "z"],
    "--z0": ["50", "75", "0", "1e30", "400", "1000", "q"],
    "--microstrip": None,
    "--stripline": None,
    "--h": ["0.031", "0.062", "0", "-1", "0.001", "y"],
    "--er": ["2.2", "1", "0.5", "10", "x"],
    "--t": ["0.0014", "0", "-0.1", "0.1", "1"],
}
RESPONSE = {
    "--load": ["75", "required", "REQUIRED", "0", "-1", "x"],
    "--tand": ["0.0009", "0", "-1", "x"],
    "--rho": ["1", "0", "1e-300", "-2", "x"],
    "--roughness": ["0.00005", "0", "-1"],
    "--from": ["0", "1000", "-1", "7000", "x"],
    "--to": ["6000", "4000", "0", "2000000", "x"],
    "--points": ["2", "5", "11", "1", "0", "x", "100002"],
    "--touchstone": ["ts", ""],
    "--svg": ["plot.svg", ""],
    "--monte-carlo": ["3", "0", "-1", "x", "1000001", "2"],
    "--tol-er": ["0.02", "0", "-1", "1", "0.9", "x"],
    "--tol-h": ["0.001", "0.1", "-1"],
    "--tol-t": ["0.0002", "0.01", "-1"],
    "--tol-w": ["0.0005", "0.5", "-1"],
    "--tol-len": ["0.002", "5", "-1"],
    "--max-loss": ["0.5", "0", "-1", "x"],
    "--seed": ["1", "7", "-1", "x", "18446744073709551616"],
    "--threads": ["1", "2", "0", "257", "x"],
    "--samples": ["b.csv", ""],
    "--tol-w-local": None,
    "--normal": None,
}
LAYOUT = {
    "--method": ["matthaei", "cristal", "both", "other"],
    "--prefix": ["bpf", ""],
    "--table": None,
    "--mm": None,
    "--feed-length": ["0.2", "5", "0", "-1", "x"],
    "--via-drill": ["0.016", "0.4", "0", "x"],
    "--via-pad": ["0.031", "0.3", "0.01", "x"],
    "--via-pitch": ["0.04", "1", "0.02", "x"],
    "--openems": ["em", ""],
    "--em-coarse": None,
    "--em-whole": None,
    "--em-grid": ["edge=0.2", "substrate=3,margin=10", "edge=9", "x"],
    "--em-line": None,
    "--compensate": None,
    "--shares": ["0.5,0.3", "+0.5,0.3", "5,1", "x", "1", ""],
    "--compensate-em": ["em", "missing"],
    "--earlier-em": ["em", "missing"],
    "--tune-widths": None,
}
EM = {"--report": None, "--python": ["/bin/false", "", "python3"]}
JUNK = ["x", "-", "--", "-h2", "--bogus", "--bogus=1", "-x", "--f0=", "--=3", "---"]


def draw(rng, table, extra):
    args = []
    for _ in range(rng.randint(0, 7)):
        pick = rng.random()
        if pick < 0.1:
            args.append(rng.choice(JUNK))
            continue
        name = rng.choice(list(table) + list(extra))
        values = table.get(name, extra.get(name))
        if values is None:
            args.append(name + ("=1" if rng.random() < 0.05 else ""))
        elif rng.random() < 0.05:
            args.append(name)  # perhaps at the end, without its value
        elif rng.random() < 0.3:
            args.append(name + "=" + rng.choice(values))
        else:
            args += [name, rng.choice(values)]
    if table is not EM and "--points" not in args and rng.random() < 0.9:
        args += ["--points", "3"]
    return args


def cases(count, seed):
    rng = random.Random(seed)
    out = []
    for i in range(count):
        program = rng.choice(["quendrix-response", "quendrix-response", "quendrix-layout", "quendrix-layout", "quendrix-em"])
        if program == "quendrix-response":
            args = draw(rng, {**DESIGN, **RESPONSE}, LAYOUT if rng.random() < 0.1 else {})
        elif program == "quendrix-layout":
            args = draw(rng, {**DESIGN, **LAYOUT}, RESPONSE if rng.random() < 0.2 else {})
            if rng.random() < 0.7 and "--microstrip" not in args and "--stripline" not in args:
                args.append(rng.choice(["--microstrip", "--stripline"]))
        else:
            args = draw(rng, EM, {})
            if rng.random() < 0.7:
                args.append(rng.choice(["em", "nothing", "", "a", "b"]))
        out.append((i, program, args, rng.random() < 0.3))
    return out


def run(build, program, args, with_defaults, root):
    folder = os.path.join(root, "case")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    if with_defaults:
        shutil.copy(os.path.join(os.path.dirname(__file__), "..", "..", "Quendrix.DEF"), folder)
    p = subprocess.run([os.path.join(build, program)] + args, cwd=folder, capture_output=True, timeout=120)
    files = {}
    for base, _, names in os.walk(folder):
        for n in names:
            path = os.path.join(base, n)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read()
    return p.returncode, p.stdout, p.stderr, files


def compare(case, old, new):
    i, program, args, with_defaults = case
    with tempfile.TemporaryDirectory() as root:
        a = run(old, program, args, with_defaults, root)
        b = run(new, program, args, with_defaults, root)
    if a == b:
        return None
    what = [k for k, x, y in zip(("status", "stdout", "stderr", "files"), a, b) if x != y]
    return f"case {i}: {program} {' '.join(repr(x) for x in args)}: {', '.join(what)} differ\n  old: {a[2][:300]!r}\n  new: {b[2][:300]!r}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    o = ap.parse_args()
    differing = []
    with concurrent.futures.ThreadPoolExecutor(o.jobs) as pool:
        for r in pool.map(lambda c: compare(c, o.old, o.new), cases(o.count, o.seed)):
            if r:
                differing.append(r)
    for d in differing[:10]:
        print(d)
    print(f"{o.count - len(differing)} passed, {len(differing)} failed")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
