#!/usr/bin/env python3
"""Looks for include cycles between the modules of a source folder (VWR/ by default).

A module is a .cpp file and its .h file of the same name (VWRMENU.cpp and VWRMENU.h); module A
depends on module B when A.cpp or A.h includes "B.h". Only includes written with quotes that
name a header inside the folder count (its subfolders included, so VWR/PANELS/ belongs to VWR/);
headers of other layers (toolkit.h, RHPSLW.h ...) lie outside and cannot close a loop here.

Prints every group of modules that include each other in a loop, with one loop of the group
spelled out, and exits with 1 when there is one; otherwise prints the module count and exits
with 0.

Usage: scripts/check-include-cycles.py [FOLDER ...]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def modules_of(folder):
    """Maps module name -> list of its files, for every .cpp/.h under folder."""
    mods = {}
    for root, _dirs, files in os.walk(folder):
        for name in files:
            base, ext = os.path.splitext(name)
            if ext in ('.cpp', '.h'):
                mods.setdefault(base, []).append(os.path.join(root, name))
    return mods


def graph_of(mods):
    """Maps module -> sorted list of the modules whose headers it includes."""
    headers = {base for base, files in mods.items() if any(f.endswith('.h') for f in files)}
    edges = {}
    for base, files in mods.items():
        deps = set()
        for path in files:
            with open(path, encoding='utf-8', errors='replace') as f:
                for inc in INCLUDE.findall(f.read()):
                    target, ext = os.path.splitext(os.path.basename(inc))
                    if ext == '.h' and target in headers and target != base:
                        deps.add(target)
        edges[base] = sorted(deps)
    return edges


def strongly_connected(edges):
    """Tarjan's algorithm, without recursion. Gives the groups of more than one module."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(edges[start]))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, it = work[-1]
            nxt = next(it, None)
            if nxt is not None:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(edges[nxt])))
                elif nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def one_loop(edges, group):
    """A shortest loop through the first module of the group, inside the group."""
    members = set(group)
    start = group[0]
    previous = {start: None}
    queue = [start]
    for node in queue:
        for nxt in edges[node]:
            if nxt == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if nxt in members and nxt not in previous:
                previous[nxt] = node
                queue.append(nxt)
    return group


def main(argv):
    folders = argv[1:] or [os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'VWR')]
    status = 0
    for folder in folders:
        mods = modules_of(folder)
        edges = graph_of(mods)
        groups = strongly_connected(edges)
        name = os.path.relpath(folder)
        if not groups:
            print(f'{name}/: {len(mods)} modules, no include cycle')
            continue
        status = 1
        for group in groups:
            print(f'{name}/: {len(group)} modules include each other in a loop: ' + ' '.join(group))
            print('  for example ' + ' -> '.join(one_loop(edges, group)))
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv))
