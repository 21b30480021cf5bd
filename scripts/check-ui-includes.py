#!/usr/bin/env python3
"""Checks the includes between the units and the folders of app/ui.

A unit is a header with its source file (mainwindow.h + mainwindow.cpp). Unit A
uses unit B when either file of A includes B's header. No unit may use itself
through others: the window includes its controllers, so no controller may
include the window (directly or through another unit of app/ui).

The folders are floors, from the top down: window/, commands/, dialogs/,
parts/, widgets/. A file includes from its own folder or from a folder below
it, never from one above; the program's start (main.cpp, beside the folders)
may include any of them.

    scripts/check-ui-includes.py [SOURCE_ROOT]     (default: the repository)

Prints every cycle and every include that points up, and exits 1; prints a
summary and exits 0 when there is none.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"(app/ui/[^"]+)"', re.MULTILINE)
# The folders of app/ui from the top down.
FLOORS = ["window", "commands", "dialogs", "parts", "widgets"]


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


def floor(unit):
    """The floor of a unit's folder (0 is the top); none for a unit beside the folders."""
    parts = unit.split("/")
    if len(parts) < 4 or parts[2] not in FLOORS:
        return None
    return FLOORS.index(parts[2])


def upward(graph):
    """The includes from a folder to a folder above it, as (unit, included unit)."""
    found = []
    for unit in sorted(graph):
        here = floor(unit)
        if here is None:
            continue
        for target in sorted(graph[unit]):
            there = floor(target)
            if there is not None and there < here:
                found.append((unit, target))
    return found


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
    up = upward(graph)
    for unit, target in up:
        print(f"include from a folder above: {unit} -> {target}")
    edges = sum(len(v & graph.keys()) for v in graph.values())
    if found or up:
        print(f"{len(found)} cycle(s) and {len(up)} upward include(s) among {len(graph)} units of app/ui")
        return 1
    print(f"no include cycles and none upward: {len(graph)} units of app/ui, {edges} includes between them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
