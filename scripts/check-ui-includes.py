#!/usr/bin/env python3
"""Finds include cycles between the units of app/ui.

A unit is a header with its source file (mainwindow.h + mainwindow.cpp). Unit A
uses unit B when either file of A includes B's header. No unit may use itself
through others: the window includes its controllers, so no controller may
include the window (directly or through another unit of app/ui).

    scripts/check-ui-includes.py [SOURCE_ROOT]     (default: the repository)

Prints every cycle found and exits 1; prints a summary and exits 0 when there is none.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"(app/ui/[^"]+)"', re.MULTILINE)


def units(root):
    """Maps each unit (path without extension, from the root) to the units it includes."""
    graph = {}
    base = os.path.join(root, "app", "ui")
    for folder, _, files in os.walk(base):
        for name in files:
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            path = os.path.join(folder, name)
            unit = os.path.relpath(os.path.join(folder, stem), root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            used = graph.setdefault(unit, set())
            for included in INCLUDE.findall(text):
                target = os.path.splitext(included)[0]
                if target != unit:
                    used.add(target)
    return graph


def cycles(graph):
    """The strongly connected components with more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in graph:
                continue
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    graph = units(root)
    found = cycles(graph)
    for component in found:
        members = set(component)
        print("include cycle between: " + ", ".join(component))
        for a in component:
            for b in sorted(graph[a] & members):
                back = " (and back)" if a in graph[b] else ""
                print(f"  {a} -> {b}{back}")
    edges = sum(len(v & graph.keys()) for v in graph.values())
    if found:
        print(f"{len(found)} cycle(s) among {len(graph)} units of app/ui")
        return 1
    print(f"no include cycles: {len(graph)} units of app/ui, {edges} includes between them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
