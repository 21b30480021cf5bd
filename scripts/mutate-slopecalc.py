#!/usr/bin/env python3
"""Feeds slopecalc mutated copies of the section fixtures and counts how each run ends.

Usage: scripts/mutate-slopecalc.py [--seconds 300] [--runs N] [--seed 1] [--jobs 4]
                                   [--exe build-test/tools/slopecalc/slopecalc]
                                   [--fixtures tests/fixtures/sections] [--keep DIR]

Each run takes one fixture, applies one to three random edits (numbers set to
boundary or absurd values, types changed, keys and list items dropped or
doubled, lists grown, a line of points made a finely surveyed one of tens of
thousands of vertices, the command kind swapped, a number written as 1e400)
and runs the sanitizer build of the tool on it with --timeout 6. A run that
has not ended 10 s after it started counts as a hang; one killed by a signal
as an abort; one whose standard error holds an AddressSanitizer, LeakSanitizer
or UBSan report as a sanitizer report. The inputs of those runs are kept for
replay. The seed fixes the edits, so a run repeats. Not part of `make test`:
it is bounded by --seconds (and --runs) and meant to be run by hand.
"""

import argparse
import concurrent.futures
import copy
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import time
from collections import Counter

KINDS = ["circle", "onePoint", "tangent", "gridSearch", "randomCircular", "irregular", "blockLine", "specified"]
NUMBERS = [0, -0.0, 1, -1, 0.5, 2, 89.999, 90, 100, 1e-300, 1e-9, 1e9, 1e12, 1e300, -1e300,
           2147483647, -2147483648, 4294967296, 9007199254740993]
TEXTS = ["", "abc", "1;18;20;30;10", "1;18;20;90;0", "1;-18;20;30;10", "1;18;20;nan;inf",
         "1;18;20;1e400;10", "2;;;;", ";;;;;;;;", "x" * 300, "-1", "1e400"]
HANG_SECONDS = 10.0
SLOW_SECONDS = 9.0  # ended, but close to a hang: kept for a look
TOOL_TIMEOUT = "6"  # seconds; what is left of the 10 s covers the cancel and the exit
BIG = "1e400"  # written into the text: no double holds it
BIG_MARKER = 123456789.0123  # a number replaced by BIG in the text


def paths(node, prefix=()):
    """Every (path, value) of the document, containers included."""
    yield prefix, node
    if isinstance(node, dict):
        for k, v in node.items():
            yield from paths(v, prefix + (k,))
    elif isinstance(node, list):
        for i, v in enumerate(node):
            yield from paths(v, prefix + (i,))


def get_parent(doc, path):
    node = doc
    for key in path[:-1]:
        node = node[key]
    return node


def is_point_list(value):
    return isinstance(value, list) and len(value) >= 2 and all(
        isinstance(p, list) and len(p) == 2 and all(isinstance(v, (int, float)) and not isinstance(v, bool)
                                                    for v in p) for p in value)


def wavy(points, total, closed, up_and_down):
    """The line (an outline where `closed`) with its edges cut into about `total` pieces in all, the points
    between an edge's ends moved a tenth of a piece off it, to either side in turn: across the edge, or up and
    down for a ground or water line, whose x must keep running one way. A simple outline stays simple."""
    n = len(points)
    edges = [(points[i], points[(i + 1) % n]) for i in range(n if closed else n - 1)]
    lengths = [math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in edges]
    whole = sum(lengths)
    if not (whole > 0) or not math.isfinite(whole):
        return points
    out = []
    for (a, b), length in zip(edges, lengths):
        pieces = max(1, min(total, int(total * length / whole)))
        dx, dy = b[0] - a[0], b[1] - a[1]
        out.append(list(a))
        for k in range(1, pieces):
            t = k / pieces
            off = (0.1 if k % 2 == 0 else -0.1) / pieces
            ox, oy = (0.0, length * off) if up_and_down else (-dy * off, dx * off)
            out.append([round(a[0] + t * dx + ox, 9), round(a[1] + t * dy + oy, 9)])
    if not closed:
        out.append(list(points[-1]))
    return out


def densify(doc, rng):
    """A line of points of the document (the ground, a profile's outline, the water line) made one of tens of
    thousands of vertices; False where the document has none."""
    lines = [p for p, v in paths(doc) if p and is_point_list(v) and p[0] in ("surface", "profiles", "water")]
    if not lines:
        return False
    path = rng.choice(lines)
    parent = get_parent(doc, path)
    closed = path[0] == "profiles"
    parent[path[-1]] = wavy(parent[path[-1]], rng.choice([10_000, 30_000, 60_000]), closed, not closed)
    return True


def mutate(doc, rng):
    """One random edit of `doc` in place."""
    all_paths = [p for p, _ in paths(doc) if p]
    if not all_paths:
        return
    if rng.random() < 0.04 and densify(doc, rng):
        return
    path = rng.choice(all_paths)
    parent = get_parent(doc, path)
    key = path[-1]
    value = parent[key]
    op = rng.random()
    if op < 0.06 and "command" in doc and isinstance(doc["command"], dict):
        doc["command"]["kind"] = rng.choice(KINDS)
    elif op < 0.12:
        parent[key] = BIG_MARKER
    elif isinstance(value, bool) or value is None:
        parent[key] = rng.choice([True, False, None, 0, 1, "true", [], {}])
    elif isinstance(value, (int, float)):
        r = rng.random()
        if r < 0.6:
            parent[key] = rng.choice(NUMBERS) * rng.choice([1, 1, -1])
        elif r < 0.8:
            parent[key] = value * rng.choice([10, 1000, -1, 0.001, 1e6])
        else:
            parent[key] = value + rng.choice([1e-9, -1e-9, 0.01, -0.01, 1, -1])
    elif isinstance(value, str):
        parent[key] = rng.choice(TEXTS + [value.replace(";", ";;"), value + ";0", value[: len(value) // 2]])
    elif isinstance(value, list):
        r = rng.random()
        if r < 0.25 and value:
            del value[rng.randrange(len(value))]
        elif r < 0.45 and value:
            value.insert(rng.randrange(len(value) + 1), copy.deepcopy(rng.choice(value)))
        elif r < 0.55 and value:
            # A long list: the same items many times over (bounded).
            grown = (value * (2000 // max(1, len(value)) + 1))[:2000]
            parent[key] = copy.deepcopy(grown)
        elif r < 0.65:
            value.reverse()
        elif r < 0.75:
            parent[key] = []
        else:
            parent[key] = rng.choice([None, 0, "list", {}, [[0, 0]], [[1e300, 1e300], [0, 0]]])
    elif isinstance(value, dict):
        r = rng.random()
        if r < 0.4 and value:
            del value[rng.choice(list(value))]
        elif r < 0.6:
            parent[key] = rng.choice([None, [], 0, "object"])
        else:
            value[rng.choice(["extra", "radius", "count", "nx", "seed", "decrement"])] = rng.choice(NUMBERS)
    if isinstance(parent, dict) and key in parent and rng.random() < 0.05:
        del parent[key]



def make_input(fixtures, rng):
    name, doc = rng.choice(fixtures)
    doc = copy.deepcopy(doc)
    edits = rng.randint(1, 3)
    for _ in range(edits):
        mutate(doc, rng)
    text = json.dumps(doc)
    text = text.replace(repr(BIG_MARKER), BIG)
    return name, text


def run_one(exe, text, workdir, index):
    path = os.path.join(workdir, f"input{index}.json")
    with open(path, "w") as f:
        f.write(text)
    env = dict(os.environ)
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    start = time.monotonic()
    try:
        proc = subprocess.run([exe, "--timeout", TOOL_TIMEOUT, path], capture_output=True, text=True,
                              timeout=HANG_SECONDS, env=env, errors="replace")
    except subprocess.TimeoutExpired:
        return "hang", time.monotonic() - start, ""
    finally:
        os.remove(path)
    err = proc.stderr
    if "AddressSanitizer" in err or "LeakSanitizer" in err or "runtime error:" in err:
        return "sanitizer", time.monotonic() - start, err
    code = proc.returncode
    if code < 0 or code > 3:
        return "abort", time.monotonic() - start, err
    outcome = {0: "ran", 1: "error", 2: "refused", 3: "cancelled"}[code]
    return outcome, time.monotonic() - start, err


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seconds", type=float, default=300)
    ap.add_argument("--runs", type=int, default=0, help="stop after this many runs (0: only the time bound)")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--exe", default=os.path.join(root, "build-test", "tools", "slopecalc", "slopecalc"))
    ap.add_argument("--fixtures", default=os.path.join(root, "tests", "fixtures", "sections"))
    ap.add_argument("--keep", default=os.path.join(root, "build-mutate", "failures"))
    args = ap.parse_args()

    if not os.access(args.exe, os.X_OK):
        sys.exit(f"no slopecalc at {args.exe}: build the test build first")
    supp = os.path.join(root, "tests", "lsan.supp")
    os.environ.setdefault("LSAN_OPTIONS", f"suppressions={supp}:print_suppressions=0")

    fixtures = []
    for name in sorted(os.listdir(args.fixtures)):
        if name.endswith(".json"):
            with open(os.path.join(args.fixtures, name)) as f:
                fixtures.append((name, json.load(f)))
    if not fixtures:
        sys.exit(f"no fixtures in {args.fixtures}")

    rng = random.Random(args.seed)
    counts = Counter()
    by_fixture = Counter()
    slowest = 0.0
    failures = []
    slow = []
    deadline = time.monotonic() + args.seconds
    with tempfile.TemporaryDirectory() as work, concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        index = 0
        pending = {}
        while True:
            while len(pending) < args.jobs * 2 and time.monotonic() < deadline and \
                    (args.runs == 0 or index < args.runs):
                name, text = make_input(fixtures, rng)
                pending[pool.submit(run_one, args.exe, text, work, index)] = (name, text, index)
                index += 1
            if not pending:
                break
            done, _ = concurrent.futures.wait(pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in done:
                name, text, i = pending.pop(fut)
                outcome, seconds, err = fut.result()
                counts[outcome] += 1
                by_fixture[name] += 1
                slowest = max(slowest, seconds)
                if seconds > SLOW_SECONDS:
                    slow.append((seconds, outcome, text))
                if outcome in ("hang", "abort", "sanitizer"):
                    os.makedirs(args.keep, exist_ok=True)
                    kept = os.path.join(args.keep, f"{outcome}-{i}.json")
                    with open(kept, "w") as f:
                        f.write(text)
                    failures.append((outcome, kept, err.strip().splitlines()[-1:] if err else []))

    total = sum(counts.values())
    print(f"runs: {total} in {args.seconds:.0f} s budget (seed {args.seed}); slowest run {slowest:.1f} s")
    for outcome in ("ran", "refused", "cancelled", "error", "hang", "abort", "sanitizer"):
        print(f"  {outcome:10} {counts[outcome]}")
    print("per fixture: " + ", ".join(f"{n} {c}" for n, c in sorted(by_fixture.items())))
    if slow:
        os.makedirs(args.keep, exist_ok=True)
        for n, (seconds, outcome, text) in enumerate(sorted(slow, reverse=True)[:10]):
            kept = os.path.join(args.keep, f"slow-{n}.json")
            with open(kept, "w") as f:
                f.write(text)
            print(f"slow ({seconds:.1f} s, {outcome}): {kept}")
    for outcome, kept, tail in failures:
        print(f"FAILED ({outcome}): {kept} {tail[0] if tail else ''}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
