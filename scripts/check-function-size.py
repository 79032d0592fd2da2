#!/usr/bin/env python3
"""Lists the functions of the shipped code that are too long or nest too deep to be read at once.

Runs clang-tidy's readability-function-size check (more than 80 lines, or a block nested
deeper than 4) over every source file of the programs and libraries in a build tree's
compile_commands.json, and over the headers of the same folders; the tests, the benchmarks and
the fuzz targets are left out. The build tree must have been configured with
-DCMAKE_EXPORT_COMPILE_COMMANDS=ON (the script says so when it was not).

Prints one line per function, file:line name: what exceeds, sorted by file, and exits with 1
when there is one; otherwise prints the count of files checked and exits with 0. Exits with 2
when clang-tidy or the compile commands are missing.

Usage: scripts/check-function-size.py [--build DIR] [--jobs N] [--lines N] [--nesting N]
                                     [--expect-findings]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The folders whose code is shipped: the programs and the libraries they link.
SHIPPED = ('VWR', 'common', 'digest', 'import', 'listwindow', 'menubar', 'toolkit', 'tools',
           'digestbuild')

WARNING = re.compile(r"^(.+?):(\d+):\d+: warning: function '([^']+)' exceeds recommended "
                     r"size/complexity thresholds \[readability-function-size\]")
NOTE = re.compile(r"^.+?:\d+:\d+: note: (.+?) \(threshold \d+\)")
OTHER = re.compile(r"^.+?:\d+:\d+: (warning|error): ")


def shipped(path):
    rel = os.path.relpath(os.path.realpath(path), os.path.realpath(ROOT))
    return rel.split(os.sep)[0] in SHIPPED


def find_clang_tidy():
    for name in ('clang-tidy-14', 'clang-tidy'):
        if shutil.which(name):
            return name
    return None


def run_one(tidy, build, config, header_filter, source):
    proc = subprocess.run([tidy, '-p', build, '-checks=-*,readability-function-size',
                           '-config=' + config, '-header-filter=' + header_filter, '--quiet',
                           source], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return source, proc.returncode, proc.stdout


def parse(output):
    """Gives {(file, line, name): [what exceeds ...]} from clang-tidy's output."""
    found = {}
    current = None
    for line in output.splitlines():
        m = WARNING.match(line)
        if m:
            current = (os.path.relpath(m.group(1), ROOT), int(m.group(2)), m.group(3))
            found.setdefault(current, [])
            continue
        m = NOTE.match(line)
        if m and current is not None:
            what = m.group(1)
            if what.startswith('nesting level'):
                what = 'nesting level ' + what.split()[2]
            elif what.endswith(' including whitespace and comments'):
                what = what[:-len(' including whitespace and comments')]
            if what not in found[current]:
                found[current].append(what)
            continue
        if OTHER.match(line):
            current = None
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--build', default=os.path.join(ROOT, 'build'))
    ap.add_argument('--jobs', type=int, default=6)
    ap.add_argument('--lines', type=int, default=80)
    ap.add_argument('--nesting', type=int, default=4)
    ap.add_argument('--expect-findings', action='store_true',
                    help='exit 0 only when functions are found (a test of the check itself)')
    args = ap.parse_args()

    tidy = find_clang_tidy()
    if not tidy:
        print('check-function-size: clang-tidy is not installed', file=sys.stderr)
        return 2
    db = os.path.join(args.build, 'compile_commands.json')
    if not os.path.isfile(db):
        print('check-function-size: no %s; configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON'
              % db, file=sys.stderr)
        return 2
    with open(db) as f:
        entries = json.load(f)
    sources = sorted({os.path.join(e['directory'], e['file']) for e in entries})
    sources = [s for s in sources if shipped(s)]
    config = ('{CheckOptions: [{key: readability-function-size.LineThreshold, value: %d}, '
              '{key: readability-function-size.NestingThreshold, value: %d}]}'
              % (args.lines, args.nesting))
    header_filter = '^' + re.escape(os.path.realpath(ROOT)) + '/(' + '|'.join(SHIPPED) + ')/'

    found = {}
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(run_one, tidy, args.build, config, header_filter, s)
                   for s in sources]
        for fut in concurrent.futures.as_completed(futures):
            source, rc, out = fut.result()
            for key, what in parse(out).items():
                found.setdefault(key, what)
            if rc != 0 and not parse(out):
                failed.append(source)
    for source in failed:
        print('check-function-size: clang-tidy failed on %s' % os.path.relpath(source, ROOT),
              file=sys.stderr)
    for (path, line, name), what in sorted(found.items()):
        print('%s:%d %s: %s' % (path, line, name, ', '.join(what)))
    if args.expect_findings:
        # The check of the check: with a bound the code is known to pass over, it must find.
        print('%d functions found over %d lines or nested deeper than %d' %
              (len(found), args.lines, args.nesting))
        return 0 if found and not failed else 1
    if found:
        print('%d functions over %d lines or nested deeper than %d' %
              (len(found), args.lines, args.nesting))
        return 1
    print('%d files checked: every function within %d lines and a nesting of %d' %
          (len(sources), args.lines, args.nesting))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
