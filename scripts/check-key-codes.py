#!/usr/bin/env python3
"""No key code compared outside the places that own keys.

A key reaches a command through the key tables alone: the shipped code compares a key code
(an RK_, KEY_ or K_ constant, RK_CHAR(...), or a character literal against a variable that
holds a key) only in the places listed in OWNERS: the tables, the terminal decoders and the
toolkit's event reading, the list window's and the menu bar's own keys, and the field
editor's table. Everywhere else a comparison, a `case` label, or a character compared with a
key variable is a finding. RK_NONE is no key: a comparison with it asks whether there is one.

Usage: check-key-codes.py --root SOURCE_DIR [--expect-findings]
       check-key-codes.py --self-test SOURCE_DIR   (a planted comparison of each kind is found)
With --expect-findings the check passes only when it finds something (a tree with a fault
planted in it).
"""
import os
import re
import shutil
import sys
import tempfile

# The folders of shipped code, and the files that own keys.
FOLDERS = ("common", "digest", "digestbuild", "toolkit", "listwindow", "menubar", "VWR",
           "import", "tools")
OWNERS = {
    "VWR/vwrcmd.cpp": "the key tables and their lookups",
    "toolkit/tkterm.cpp": "the terminal decoder",
    "toolkit/tkmouse.cpp": "the terminal's mouse decoder",
    "toolkit/tkscript.cpp": "the script back end's decoder (key names)",
    "toolkit/tkkeys.cpp": "the toolkit's event reading (mouse events, button rows)",
    "toolkit/tkcore.cpp": "the mouse event mask of each mouse code",
    "toolkit/tkedit.cpp": "the field editor's table and its keys",
    "listwindow/RHPSLW.cpp": "the list window's own movement keys",
    "menubar/RHPHMENU.cpp": "the menu bar's own keys",
}

KEY_CONST = r"(?:RK_CHAR\s*\(|\b(?!RK_NONE\b)(?:RK|KEY|K)_[A-Z0-9_]+\b)"
KEY_VAR = r"(?:[A-Za-z_][\w]*(?:->|\.))*\w*[Kk]ey\w*"
CHAR_LIT = r"'(?:\\.|[^'\\])+'"
CMP = r"(?:==|!=|<=|>=|<|>)"
PATTERNS = (
    ("a key code compared", re.compile(KEY_CONST + r"\s*" + CMP + r"(?![<=])")),
    ("a key code compared", re.compile(r"(?<![<>-])" + CMP + r"\s*" + KEY_CONST)),
    ("a key code as a case label", re.compile(r"\bcase\s+" + KEY_CONST)),
    ("a character compared with a key", re.compile(KEY_VAR + r"\s*(?:==|!=)\s*" + CHAR_LIT)),
    ("a character compared with a key", re.compile(CHAR_LIT + r"\s*(?:==|!=)\s*" + KEY_VAR)),
)
SWITCH_ON_KEY = re.compile(r"\bswitch\s*\(\s*" + KEY_VAR + r"\s*\)")
CASE_CHAR = re.compile(r"\bcase\s+" + CHAR_LIT)


def strip(text):
    """The source without comments and string literals (character literals stay), its lines
    kept, so that a finding names its line."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append('""')
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def switch_bodies(code):
    """The spans of the bodies of switches on a key variable."""
    for m in SWITCH_ON_KEY.finditer(code):
        start = code.find("{", m.end())
        if start < 0:
            continue
        depth, j = 0, start
        while j < len(code):
            depth += {"{": 1, "}": -1}.get(code[j], 0)
            if depth == 0:
                break
            j += 1
        yield start, j


def findings_in(path, rel):
    with open(path, encoding="utf-8", errors="replace") as f:
        code = strip(f.read())
    found = set()
    for what, pattern in PATTERNS:
        for m in pattern.finditer(code):
            found.add((code.count("\n", 0, m.start()) + 1, what))
    for start, end in switch_bodies(code):
        for m in CASE_CHAR.finditer(code, start, end):
            found.add((code.count("\n", 0, m.start()) + 1, "a character as a case of a key"))
    return ["%s:%d: %s" % (rel, line, what) for line, what in sorted(found)]


def check(root):
    findings = []
    for folder in FOLDERS:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                if rel in OWNERS:
                    continue
                findings += findings_in(path, rel)
    return findings


PLANTED = {
    "VWR/planted_compare.cpp": "bool F(unsigned short usKey) { return usKey == RK_ESC; }\n",
    "VWR/planted_case.cpp": "int G(int k) { switch (k) { case RK_F1: return 1; } return 0; }\n",
    "VWR/planted_char.cpp": "bool H(const SLW *pslw) { return pslw->usKey == 'q'; }\n",
    "VWR/planted_switch.cpp": "int I(int usKey) { switch (usKey) { case 'x': return 1; } return 0; }\n",
}


def self_test(root):
    """Each planted fault is found, in a copy of the shipped folders, and nothing else."""
    with tempfile.TemporaryDirectory() as tmp:
        for folder in FOLDERS:
            if os.path.isdir(os.path.join(root, folder)):
                shutil.copytree(os.path.join(root, folder), os.path.join(tmp, folder))
        clean = check(tmp)
        for rel, text in PLANTED.items():
            with open(os.path.join(tmp, rel), "w", encoding="utf-8") as f:
                f.write(text)
        found = check(tmp)
    missed = [rel for rel in PLANTED if not any(f.startswith(rel + ":") for f in found)]
    print("\n".join(found))
    if clean or missed:
        print("self-test: a planted fault went unseen: %s" % ", ".join(missed) if missed
              else "self-test: the tree has findings before planting")
        return 1
    print("self-test: every planted fault is found")
    return 0


def main(argv):
    if argv[1:2] == ["--self-test"] and len(argv) == 3:
        return self_test(argv[2])
    expect = "--expect-findings" in argv
    args = [a for a in argv[1:] if a != "--expect-findings"]
    if len(args) != 2 or args[0] != "--root":
        sys.exit(__doc__)
    findings = check(args[1])
    for finding in findings:
        print(finding)
    if expect:
        print("%d finding(s), as expected" % len(findings) if findings
              else "no finding, though one was planted")
        return 0 if findings else 1
    if not findings:
        print("no key code compared outside the tables, the decoders, the list window, the "
              "menu bar and the field editor")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
