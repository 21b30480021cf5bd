#!/usr/bin/env python3
"""Reference outputs of slopecalc: every circular and non-circular command on
every section of tests/fixtures/sections, on the three-soil wet section
mirrored for the other direction of movement, and on a homogeneous slope whose
smallest circles near the toe are slivers.

  slopecalc-golden.py write SLOPECALC     runs every case and stores its output
  slopecalc-golden.py check SLOPECALC [--threads N ...]
                                          runs every case again and reports the
                                          cases whose output differs

Each case is one file of tests/fixtures/slopecalc_golden: {"input": the whole
slopecalc document, "output": what slopecalc printed, without its run time}.
The test tools_test_golden_outputs reads the same files.
"""
import copy
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SECTIONS = os.path.join(ROOT, "tests", "fixtures", "sections")
OUT = os.path.join(ROOT, "tests", "fixtures", "slopecalc_golden")

GRID8 = {"p1": [44, 44], "p2": [24, 44], "p4": [44, 24], "nx": 8, "ny": 8}
GRID10 = {"p1": [44, 44], "p2": [24, 44], "p4": [44, 24], "nx": 10, "ny": 10}

# The command of each kind a section runs when its own command is of another kind.
DEFAULT_COMMANDS = {
    "circle": {"kind": "circle", "centre": [32, 32], "radius": 23.4094},
    "onePoint": {"kind": "onePoint", "grid": GRID8,
                 "controlPoints": [{"number": 1, "point": [40, 10]}, {"number": 2, "point": [36, 12]}],
                 "chosen": 2},
    "tangent": {"kind": "tangent", "grid": GRID8, "line": [[0, 3], [70, 1]]},
    "gridSearch": {"kind": "gridSearch", "grid": GRID10, "decrement": 1.0},
    "randomCircular": {"kind": "randomCircular", "count": 60, "slices": 15, "entrance": None, "exit": None,
                       "seed": 3},
    "irregular": {"kind": "irregular", "trials": 3, "slices": 12, "vertices": 5, "seed": 4},
    "blockLine": {"kind": "blockLine", "line": [[15, 6], [50, 4]], "surfaces": 12, "seed": 5},
    "specified": {"kind": "specified", "points": [[5, 20], [20, 9], [35, 7], [44, 10]]},
}


def mirror_x(value, width):
    """Mirrors every [x, y] point of a section about x = width / 2."""
    if isinstance(value, list) and len(value) == 2 and all(isinstance(v, (int, float)) for v in value):
        return [width - value[0], value[1]]
    if isinstance(value, list):
        return [mirror_x(v, width) for v in value]
    if isinstance(value, dict):
        return {k: mirror_x(v, width) for k, v in value.items()}
    return value


def mirrored(doc, width):
    """The section drawn the other way round, its movement to the left."""
    m = copy.deepcopy(doc)
    for key in ("surface", "water"):
        if m.get(key):
            m[key] = list(reversed(mirror_x(m[key], width)))
    for p in m.get("profiles", []):
        p["points"] = mirror_x(p["points"], width)
    for load in m.get("loads", []):
        load["points"] = list(reversed(mirror_x(load["points"], width)))
    m.setdefault("params", {})["direction"] = 1
    return m


def mirrored_command(command, width):
    c = copy.deepcopy(command)
    kind = c["kind"]
    if kind == "circle":
        c["centre"] = mirror_x(c["centre"], width)
    if "grid" in c:
        g = c["grid"]
        c["grid"] = {"p1": mirror_x(g["p1"], width), "p2": mirror_x(g["p2"], width),
                     "p4": mirror_x(g["p4"], width), "nx": g["nx"], "ny": g["ny"]}
    if "controlPoints" in c:
        for cp in c["controlPoints"]:
            cp["point"] = mirror_x(cp["point"], width)
    if kind == "tangent":
        c["line"] = mirror_x(c["line"], width)
    if kind == "blockLine":
        c["line"] = list(reversed(mirror_x(c["line"], width)))
    if kind == "specified":
        c["points"] = list(reversed(mirror_x(c["points"], width)))
    return c


def homogeneous(method):
    """A homogeneous 2:1 slope 10 m high; the centres near the toe give slivers."""
    return {
        "mapScale": 100,
        "surface": [[0, 35], [30, 35], [50, 25], [80, 25]],
        "soils": ["1;20;20;19.6;3;Clay;clRed;0;0"],
        "profiles": [{"material": 1, "points": [[0, 35], [30, 35], [50, 25], [80, 25], [80, 0], [0, 0]]}],
        "params": {"method": method, "direction": 0, "slices": 30, "tolerance": 0.005},
        "command": {"kind": "gridSearch", "grid": {"p1": [56, 41], "p2": [54, 41], "p4": [56, 39], "nx": 2, "ny": 2},
                    "decrement": 0.33},
    }


def cases():
    out = {}
    for name in sorted(os.listdir(SECTIONS)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(SECTIONS, name)) as f:
            section = json.load(f)
        stem = name[:-5]
        own = section["command"]
        for kind, command in DEFAULT_COMMANDS.items():
            doc = copy.deepcopy(section)
            doc["command"] = copy.deepcopy(own if own["kind"] == kind else command)
            out[f"{stem}.{kind}"] = doc
    with open(os.path.join(SECTIONS, "layered_wet.json")) as f:
        wet = json.load(f)
    left = mirrored(wet, 70)
    for kind, command in DEFAULT_COMMANDS.items():
        doc = copy.deepcopy(left)
        doc["command"] = mirrored_command(command, 70)
        out[f"layered_wet_mirrored.{kind}"] = doc
    for method in (0, 1, 2, 3):
        doc = copy.deepcopy(left)
        doc["params"]["method"] = method
        doc["command"] = mirrored_command(DEFAULT_COMMANDS["gridSearch"], 70)
        out[f"layered_wet_mirrored.gridSearch.method{method}"] = doc
    for method in (2, 4):
        out[f"homogeneous_slivers.gridSearch.method{method}"] = homogeneous(method)
    return out


def run(slopecalc, doc, threads=None):
    args = [slopecalc]
    if threads is not None:
        args += ["--threads", str(threads)]
    args.append("-")
    p = subprocess.run(args, input=json.dumps(doc), capture_output=True, text=True)
    if p.returncode not in (0,):
        raise SystemExit(f"slopecalc failed ({p.returncode}): {p.stderr}")
    out = json.loads(p.stdout)
    out.pop("elapsedMs", None)
    return out


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("write", "check"):
        print(__doc__)
        return 2
    slopecalc = sys.argv[2]
    all_cases = cases()
    if sys.argv[1] == "write":
        os.makedirs(OUT, exist_ok=True)
        for name, doc in all_cases.items():
            with open(os.path.join(OUT, name + ".json"), "w") as f:
                json.dump({"input": doc, "output": run(slopecalc, doc)}, f, indent=1, sort_keys=True)
                f.write("\n")
        print(f"{len(all_cases)} cases written to {OUT}")
        return 0
    threads = [None]
    if "--threads" in sys.argv:
        threads = [int(t) for t in sys.argv[sys.argv.index("--threads") + 1:]]
    failed = 0
    for name in sorted(all_cases):
        with open(os.path.join(OUT, name + ".json")) as f:
            stored = json.load(f)
        for t in threads:
            out = run(slopecalc, stored["input"], t)
            if out != stored["output"]:
                failed += 1
                keys = sorted(k for k in set(out) | set(stored["output"]) if out.get(k) != stored["output"].get(k))
                print(f"{name} (threads {t}): differs in {', '.join(keys)}")
    print(f"{len(all_cases)} cases, {failed} differ")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
