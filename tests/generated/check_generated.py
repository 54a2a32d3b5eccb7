#!/usr/bin/env python3
"""Checks that the generated designer data agrees with its generators.

Every generator of tools/ (make_*.py) is run again in a scratch copy of the checkout; each file a
generator writes must be byte for byte the file in data/. A difference means someone edited the
generated file by hand (edit the generator instead and run it) or changed a generator without
running it (run it and commit what it writes). A file a generator leaves alone is not compared:
tools/make_levels.py writes a level scene only when it is missing, after which the scene is the
designer's to edit by hand.

    python3 tests/generated/check_generated.py          # check; exit 1 on any difference
    python3 tests/generated/check_generated.py --list   # also name every generated file
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The others read the templates these write, so these run first.
FIRST = ["make_models.py", "make_rifle.py"]
# This one derives a scene from the main scene, so it runs after anything that writes into it.
LAST = ["make_main_ad.py"]


def generators(tools):
    found = sorted(n for n in os.listdir(tools) if n.startswith("make_") and n.endswith(".py"))
    middle = [n for n in found if n not in FIRST and n not in LAST]
    return [n for n in FIRST if n in found] + middle + [n for n in LAST if n in found]


def files_under(folder):
    out = []
    for dirpath, _, names in os.walk(folder):
        out += [os.path.relpath(os.path.join(dirpath, n), folder) for n in names]
    return sorted(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--list", action="store_true", help="name every generated file and its generator")
    args = ap.parse_args()

    data = os.path.join(ROOT, "data")
    with tempfile.TemporaryDirectory(prefix="longshot-generated-") as scratch:
        # The generators write next to themselves (their folder's ../data), and read the
        # hand-edited data (unit cards, tuning) from there too.
        shutil.copytree(os.path.join(ROOT, "tools"), os.path.join(scratch, "tools"),
                        ignore=shutil.ignore_patterns("__pycache__"))
        shutil.copytree(os.path.join(data), os.path.join(scratch, "data"))
        copy = os.path.join(scratch, "data")
        for rel in files_under(copy):
            os.utime(os.path.join(copy, rel), ns=(0, 0))  # every later write shows in the time

        written = {}  # data file -> the generator that wrote it
        for gen in generators(os.path.join(scratch, "tools")):
            run = subprocess.run([sys.executable, "-B", os.path.join("tools", gen)], cwd=scratch,
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print("tools/%s failed (exit %d):\n%s%s" % (gen, run.returncode, run.stdout, run.stderr))
                return 1
            for rel in files_under(copy):
                if rel not in written and os.stat(os.path.join(copy, rel)).st_mtime_ns != 0:
                    written[rel] = gen

        problems = []
        for rel, gen in sorted(written.items()):
            made, shipped = os.path.join(copy, rel), os.path.join(data, rel)
            if not os.path.exists(shipped):
                problems.append("data/%s: written by tools/%s but not in data/ (run it and add the file)" % (rel, gen))
                continue
            with open(made, "rb") as a, open(shipped, "rb") as b:
                if a.read() == b.read():
                    continue
            with open(shipped, errors="replace") as b, open(made, errors="replace") as a:
                diff = list(difflib.unified_diff(b.readlines(), a.readlines(), "data/" + rel,
                                                 "what tools/%s writes" % gen, n=1))
            shown = "".join(diff[:40]) + ("   ... (%d more diff lines)\n" % (len(diff) - 40) if len(diff) > 40 else "")
            problems.append("data/%s differs from what tools/%s writes:\n%s" % (rel, gen, shown))

        if args.list:
            for rel, gen in sorted(written.items()):
                print("%-40s tools/%s" % ("data/" + rel, gen))
        for p in problems:
            print(p)
        by_gen = sorted(set(written.values()))
        print("%d generated files from %s: %d agree with data/, %d differ"
              % (len(written), ", ".join("tools/" + g for g in by_gen), len(written) - len(problems), len(problems)))
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
