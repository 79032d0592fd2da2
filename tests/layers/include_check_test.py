#!/usr/bin/env python3
"""The include check (scripts/check-include-cycles.py) on small trees made for each case: it
passes a tree whose includes point down, and fails, naming the fault, on a loop of modules, an
include up or sideways in the layer order, a header name held by two folders and a folder the
layer order does not know.

Usage: include_check_test.py SOURCE_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None

# The files of a tree that passes: each folder includes its own headers and those below it,
# the relative form included.
CLEAN = {
    'common/check.h': '#pragma once\n',
    'common/check.cpp': '#include "check.h"\n#include <cstdio>\n',
    'digest/reader.h': '#pragma once\n#include "check.h"\n',
    'digest/reader.cpp': '#include "reader.h"\n#include "table.h"\n',
    'digest/table.h': '#pragma once\n',
    'toolkit/screen.h': '#pragma once\n#include "../common/check.h"\n',
    'toolkit/screen.cpp': '#include "screen.h"\n#include "missing-system-header.h"\n',
    'VWR/shell.cpp': '#include "screen.h"\n#include "reader.h"\n',
    'VWR/PANELS/mainpanel.h': '#pragma once\n#include "shell.h"\n',
    'VWR/shell.h': '#pragma once\n',
}

# Each case: what it adds to the clean tree (None removes a file), and what the output must say.
CASES = [
    ('a loop of two modules',
     {'toolkit/panel.h': '#pragma once\n', 'toolkit/panel.cpp': '#include "screen.h"\n',
      'toolkit/screen.cpp': '#include "screen.h"\n#include "panel.h"\n',
      'toolkit/screen.h': '#pragma once\n#include "panel.h"\n'},
     ['toolkit/: 2 modules include each other in a loop: panel screen']),
    ('a loop of three modules through their sources',
     {'digest/a.h': '', 'digest/a.cpp': '#include "b.h"\n', 'digest/b.h': '',
      'digest/b.cpp': '#include "c.h"\n', 'digest/c.h': '', 'digest/c.cpp': '#include "a.h"\n'},
     ['digest/: 3 modules include each other in a loop: a b c', 'a -> b -> c -> a']),
    ('an include of a layer above',
     {'common/check.cpp': '#include "check.h"\n#include "screen.h"\n'},
     ['common/check.cpp includes "screen.h" of toolkit/, which is not below common/']),
    ('an include of a layer beside',
     {'digest/table.h': '#pragma once\n#include "screen.h"\n'},
     ['digest/table.h includes "screen.h" of toolkit/, which is not below digest/']),
    ('an include up by a relative path',
     {'common/check.h': '#pragma once\n#include "../VWR/shell.h"\n'},
     ['common/check.h includes "../VWR/shell.h" of VWR/, which is not below common/']),
    ('a header name in two folders',
     {'toolkit/check.h': '#pragma once\n'},
     ['the header name check.h is in more than one folder (common/, toolkit/)']),
    ('a folder with no place in the layer order',
     {'extras/tool.cpp': '#include "check.h"\n'},
     ['extras/ has no place in the layer order']),
]


def run_check(files, *args):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            if text is None:
                continue
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w', encoding='utf-8') as f:
                f.write(text)
        out = subprocess.run([sys.executable, SCRIPT, '--root', root, *args],
                             capture_output=True, text=True, check=False)
        return out.returncode, out.stdout + out.stderr


class IncludeCheck(unittest.TestCase):
    def test_clean_tree_passes(self):
        status, out = run_check(CLEAN)
        self.assertEqual(status, 0, out)
        for line in ['VWR/: 2 modules, no include cycle', 'common/: 1 modules, no include cycle',
                     'digest/: 2 modules, no include cycle', 'toolkit/: 1 modules, no include cycle']:
            self.assertIn(line, out)

    def test_each_fault_fails_and_is_named(self):
        for name, change, expected in CASES:
            with self.subTest(name):
                files = dict(CLEAN)
                files.update(change)
                status, out = run_check(files)
                self.assertEqual(status, 1, out)
                for text in expected:
                    self.assertIn(text, out)

    def test_build_trees_are_left_out(self):
        # A build tree's generated sources are no folder of the tree.
        files = dict(CLEAN)
        files.update({'build/CMakeCache.txt': '', 'build/gen.cpp': '#include "shell.h"\n'})
        status, out = run_check(files)
        self.assertEqual(status, 0, out)
        self.assertNotIn('build/', out)

    def test_named_folders_alone(self):
        # The loop in toolkit/ is not looked for when only digest/ is named, and is when it is.
        files = dict(CLEAN)
        files.update(CASES[0][1])
        status, out = run_check(files, 'digest')
        self.assertEqual(status, 0, out)
        self.assertNotIn('toolkit/', out)
        status, out = run_check(files, 'toolkit')
        self.assertEqual(status, 1, out)


if __name__ == '__main__':
    SCRIPT = os.path.join(sys.argv.pop(1), 'scripts', 'check-include-cycles.py')
    unittest.main(verbosity=2)
