#!/usr/bin/env python3
"""Checks the include graph of the source tree: the layer order of the folders, and no include
cycle between the modules of a folder.

A folder is a top folder of the tree (VWR/, toolkit/, tests/ ...; its subfolders belong to it,
so VWR/PANELS/ is part of VWR/). Each folder has its place in the layer order below (the one the
README and the design describe) and may include headers of its own and of the folders below it,
never of one above it or beside it. A header is found as the compiler finds it: a path with a
folder in it ("../common/check.h") from the including file's folder, a plain name by the name
alone, so that a header name held by two folders is an error too (which of them an include
finds would depend on the order of the include paths).

A module is a .cpp file and its .h file of the same name (VWRMENU.cpp and VWRMENU.h); module A
depends on module B of the same folder when A.cpp or A.h includes "B.h". Only includes written
with quotes count; a name found in no folder (a system header) is passed over.

Prints each upward or sideways include, each header name held twice, each folder the layer
order does not know, and every group of modules that include each other in a loop, with one
loop of the group spelled out; exits with 1 when there is any. Otherwise prints one line per
folder and exits with 0.

Usage: scripts/check-include-cycles.py [--root DIR] [FOLDER ...]
    --root DIR   the tree to check (default: the one this script belongs to)
    FOLDER       the folders whose includes are checked (default: every folder of the tree that
                 holds a .cpp or .h file; build trees, which hold CMakeCache.txt, are left out)
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_EXTS = ('.cpp', '.h')

# Each folder and the folders directly below it; a folder may include its own headers and
# those of every folder it reaches downwards through this table.
LAYERS = {
    'common': (),
    'digest': ('common',),
    'toolkit': ('common',),
    'listwindow': ('toolkit',),
    'menubar': ('listwindow',),
    'digestbuild': ('digest',),
    'import': ('digestbuild',),
    'VWR': ('menubar', 'import'),
    'tools': ('import',),
    'tests': ('VWR', 'tools'),
}


def below(folder):
    """Every folder that folder may include, itself left out."""
    seen, todo = set(), list(LAYERS.get(folder, ()))
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(LAYERS.get(f, ()))
    return seen


def source_files(top):
    """The .cpp and .h files under top, in a stable order."""
    found = []
    for root, dirs, files in os.walk(top):
        dirs.sort()
        for name in sorted(files):
            if os.path.splitext(name)[1] in SOURCE_EXTS:
                found.append(os.path.join(root, name))
    return found


def source_folders(root):
    """The top folders of the tree that hold sources, build trees and hidden ones left out."""
    folders = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if name.startswith('.') or not os.path.isdir(path):
            continue
        if os.path.exists(os.path.join(path, 'CMakeCache.txt')):
            continue
        if source_files(path):
            folders.append(name)
    return folders


def includes_of(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return INCLUDE.findall(f.read())


class Tree:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.folders = source_folders(self.root)
        self.files = {f: source_files(os.path.join(self.root, f)) for f in self.folders}
        # header name -> the folders that hold a header of that name
        self.header_folders = {}
        for folder, files in self.files.items():
            for path in files:
                if path.endswith('.h'):
                    self.header_folders.setdefault(os.path.basename(path), set()).add(folder)

    def folder_of(self, path):
        rel = os.path.relpath(os.path.abspath(path), self.root)
        return rel.split(os.sep)[0]

    def resolve(self, including, inc):
        """(folder, header name) of the header an include names, or None for one outside the
        tree (a system header)."""
        if '/' in inc:
            path = os.path.normpath(os.path.join(os.path.dirname(including), inc))
            if os.path.isfile(path) and not os.path.relpath(path, self.root).startswith('..'):
                return self.folder_of(path), os.path.basename(path)
        name = os.path.basename(inc)
        folders = self.header_folders.get(name)
        if not folders:
            return None
        if len(folders) > 1:
            return None   # reported once as a header name held twice
        return next(iter(folders)), name


def layer_faults(tree, folders):
    """Lines for each include that points up or sideways, each header name two folders hold
    and each folder with no place in the layer order."""
    faults = []
    for name, held in sorted(tree.header_folders.items()):
        if len(held) > 1:
            faults.append(f'the header name {name} is in more than one folder '
                          f'({", ".join(f + "/" for f in sorted(held))}): which one an include '
                          f'finds depends on the include order')
    for folder in folders:
        if folder not in LAYERS:
            faults.append(f'{folder}/ has no place in the layer order (LAYERS in '
                          f'scripts/check-include-cycles.py)')
            continue
        allowed = below(folder)
        for path in tree.files.get(folder, []):
            for inc in includes_of(path):
                target = tree.resolve(path, inc)
                if target is None or target[0] == folder or target[0] in allowed:
                    continue
                rel = os.path.relpath(path, tree.root)
                faults.append(f'{rel} includes "{inc}" of {target[0]}/, which is not below '
                              f'{folder}/ in the layer order')
    return faults


def graph_of(tree, folder):
    """Maps each module of the folder -> sorted list of the folder's modules it includes."""
    mods = {}
    for path in tree.files.get(folder, []):
        mods.setdefault(os.path.splitext(os.path.basename(path))[0], []).append(path)
    edges = {}
    for base, files in mods.items():
        deps = set()
        for path in files:
            for inc in includes_of(path):
                target = tree.resolve(path, inc)
                if target is None or target[0] != folder:
                    continue
                name = os.path.splitext(target[1])[0]
                if name != base and name in mods:
                    deps.add(name)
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
    parser = argparse.ArgumentParser(description='Checks the layer order and include cycles.')
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                       '..'))
    parser.add_argument('folders', nargs='*')
    args = parser.parse_args(argv[1:])
    tree = Tree(args.root)
    folders = []
    for f in args.folders or tree.folders:
        name = os.path.relpath(f, tree.root) if os.path.isabs(f) else f
        name = os.path.normpath(name).split(os.sep)[0]
        if name not in tree.folders:
            print(f'{f}: no folder of sources in {tree.root}')
            return 1
        folders.append(name)
    status = 0
    for line in layer_faults(tree, folders):
        print(line)
        status = 1
    for folder in folders:
        edges = graph_of(tree, folder)
        groups = strongly_connected(edges)
        if not groups:
            print(f'{folder}/: {len(edges)} modules, no include cycle')
            continue
        status = 1
        for group in groups:
            print(f'{folder}/: {len(group)} modules include each other in a loop: ' +
                  ' '.join(group))
            print('  for example ' + ' -> '.join(one_loop(edges, group)))
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv))
