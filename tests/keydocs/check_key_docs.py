#!/usr/bin/env python3
"""The key lists of the README, the man page and the General Help against the key tables.

The bindings come from `tarvo --keys-table` of the built program, run with an empty
XDG_CONFIG_HOME so that only the built-in tables count. Each binding of the contents, the
no-digest and the text screen and of the global table must be named in the README's table
(or paragraph) of that screen, in the man page's key list of that screen and in the help's
lines; and no key that those lists name for a screen may be unbound there, apart from the
keys that other parts of the program own (ALLOWED_UNBOUND below).

Usage: check_key_docs.py TARVO SOURCE_DIR
       check_key_docs.py --self-test TARVO SOURCE_DIR   (the check must see a missing key)
"""
import ast
import os
import re
import subprocess
import sys
import tempfile

SCREENS = ("contents", "no-digest", "text", "global")

# Keys the lists name that --keys-table does not hold, because another part of the program
# binds them: the list window's own movement keys (arrows, PgUp/PgDn, Home/End), its Esc/F12
# that draws the headings again on the contents and F12 of the text screen, the terminal's
# suspend (Ctrl+Z), and the menu bar's Alt letters, which open the pull-downs by item.
LIST_WINDOW_KEYS = {"Up", "Down", "Left", "Right", "PgUp", "PgDn", "Home", "End", "F12", "Esc"}
MENU_KEYS = {"Alt-F", "Alt-L", "Alt-N", "Alt-O", "Alt-T", "Alt-H"}
TERMINAL_KEYS = {"Ctrl-Z"}
ALLOWED_UNBOUND = LIST_WINDOW_KEYS | MENU_KEYS | TERMINAL_KEYS

# Words of a key column that are no key: mouse clicks, the wheel, buttons.
NOT_A_KEY = re.compile(r"^(a |the |\[|letters$)", re.IGNORECASE)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# Keys the lists name by another key's name: the keypad's Enter is named with Enter, for it
# gives Enter's command wherever both are bound (which the check holds to).
KEY_ALIASES = {"KP-Enter": "Enter"}


def bindings(tarvo):
    """{screen: set of key-script key names} as the built program has them in force."""
    with tempfile.TemporaryDirectory() as cfg:
        env = dict(os.environ, XDG_CONFIG_HOME=cfg, HOME=cfg)
        out = subprocess.run([tarvo, "--keys-table"], env=env, check=True,
                             stdout=subprocess.PIPE, universal_newlines=True).stdout
    table = {}
    commands = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3:
            commands[(words[0], words[1])] = words[2]
    for (screen, key), command in commands.items():
        alias = KEY_ALIASES.get(key)
        if alias and commands.get((screen, alias)) not in (None, command):
            sys.exit("%s: %s gives %s, %s %s" % (screen, key, command, alias,
                                                commands[(screen, alias)]))
        table.setdefault(screen, set()).add(alias or key)
    for screen in SCREENS:
        if not table.get(screen):
            sys.exit("tarvo --keys-table lists no binding of the screen " + screen)
    return table


def canonical(word):
    """A key as the README, the man page or the help writes it, as a key-script name."""
    word = word.strip().strip("`")
    word = word.replace("\\-", "-")
    if len(word) == 1:
        return word
    word = re.sub(r"\s*<[^>]*>$", "", word)          # help: "Esc <Cancel>"
    word = re.sub(r" Arrow$", "", word)                # help: "Up Arrow"
    word = word.replace("Shift Tab", "Shift-Tab")
    word = re.sub(r"^(Alt|Ctrl|Shift)\+", r"\1-", word)
    return word


# --- README --------------------------------------------------------------------------------

def readme_section(text, title):
    start = text.index("\n### " + title + "\n")
    end = text.find("\n##", start + 1)
    return text[start:end]


def readme_table_keys(section):
    """The keys of the first table's Key column of a README section."""
    keys = set()
    rows = [l for l in section.splitlines() if l.startswith("| ")]
    for row in rows[1:]:                               # past the header
        cell = row.split("|")[1]
        # Commas and semicolons outside backticks part the keys (the comma key is `,`).
        pieces = re.findall(r"`[^`]+`|[^,;`]+", cell)
        for word in (w for piece in pieces for w in re.split(r"\bor\b", piece)):
            word = word.strip()
            if word and not NOT_A_KEY.match(word):
                keys.add(canonical(word))
    return keys


KEY_IN_PROSE = re.compile(r"`[^`]+`|\b(?:Alt|Ctrl|Shift)[+-]\w+|\bF\d+\b")


def readme_keys(text):
    contents = readme_section(text, "The contents screen")
    no_digest = contents[contents.index("Without a digest"):]
    text_screen = readme_section(text, "The text screen")
    return {
        "contents": readme_table_keys(contents),
        "no-digest": {canonical(w) for w in KEY_IN_PROSE.findall(no_digest)},
        "text": readme_table_keys(text_screen),
    }


# --- man page ------------------------------------------------------------------------------

def man_keys(text):
    """{section title: keys} of the man page's KEYS: the line after each .TP names the keys."""
    keys_part = text[text.index("\n.SH KEYS\n"):]
    keys_part = keys_part[:keys_part.index("\n.SH ", 1)]
    sections = {}
    current = None
    lines = keys_part.splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SS "):
            current = sections.setdefault(line[4:].strip(), set())
        elif line.startswith(".TP") and current is not None and i + 1 < len(lines):
            tag = lines[i + 1]
            if tag.startswith(".B "):
                words = [tag[3:]]
            elif tag.startswith(".BR "):
                # .BR alternates bold keys and quoted roman separators.
                words = re.findall(r'"[^"]*"|\S+', tag[4:])[0::2]
            else:
                continue
            for word in words:
                current.add(canonical(word.strip('"')))
    return sections


# --- help ----------------------------------------------------------------------------------

def help_lines(source):
    body = source[source.index("apszHelpLines[HELP_LINES] = {"):]
    body = body[:body.index("\n};")]
    return [ast.literal_eval(s) for s in re.findall(r'^\s*("(?:[^"\\]|\\.)*"),?$', body, re.MULTILINE)]


def help_entries(lines):
    """The key column (names before the dots) and the descriptions of the key entries, from
    the first entry section up to the menu items."""
    names, prose = set(), []
    inside = False
    for line in lines:
        if line == "MOVING THE CURSOR":
            inside = True
            continue
        if line == "MENU ITEMS":
            break
        if not inside or not line or set(line) == {"="} or line == "QUICK KEYS":
            continue
        prose.append(line[24:])
        if line.startswith(" "):
            continue
        name = line[:line.find(" .")] if " ." in line[:24] else line[:24].strip()
        parts = [name] if name == "/" else name.split("/")
        names |= {canonical(p) for p in parts if p}
    return names, " ".join(prose)


def named_in_help(key, names, prose):
    if key in names:
        return True
    spelling = key.replace("Shift-Tab", "Shift Tab")                # the help's spelling
    return re.search(r"(?<![\w-])" + re.escape(spelling) + r"(?![\w-])", prose) is not None


# --- the check -----------------------------------------------------------------------------

def check(table, readme, man, help_source):
    faults = []
    doc = readme_keys(readme)
    glob = table["global"]
    for screen in ("contents", "no-digest", "text"):
        for key in sorted((table[screen] | glob) - doc[screen]):
            faults.append("README: %s key %s is bound but not in its table" % (screen, key))
        for key in sorted(doc[screen] - table[screen] - glob - ALLOWED_UNBOUND):
            faults.append("README: %s key %s is listed but not bound there" % (screen, key))

    man_sections = man_keys(man)
    either = man_sections.get("Either screen", set())
    for screen, title in (("contents", "Contents screen"), ("no-digest", "Contents screen"),
                          ("text", "Text screen")):
        listed = man_sections.get(title, set())
        for key in sorted(table[screen] - listed - either):
            faults.append("man page: %s key %s is bound but not listed" % (screen, key))
        if screen != "no-digest":
            for key in sorted(listed - table[screen] - glob - ALLOWED_UNBOUND):
                faults.append("man page: %s key %s is listed but not bound there" % (screen, key))
    for key in sorted(glob - either):
        faults.append("man page: global key %s is not under \"Either screen\"" % key)
    both = table["contents"] & table["text"]
    for key in sorted(either - glob - both - ALLOWED_UNBOUND):
        faults.append("man page: key %s is under \"Either screen\" but not bound on both" % key)

    names, prose = help_entries(help_lines(help_source))
    every = set().union(*(table[s] for s in SCREENS), table.get("help", set()))
    for screen in SCREENS:
        for key in sorted(table[screen]):
            if not named_in_help(key, names, prose):
                faults.append("help: %s key %s is bound but not named" % (screen, key))
    # The entries that name no key: mouse, links and typed letters.
    for key in sorted(names - every - ALLOWED_UNBOUND - {"Mouse", "Links", "Letters"}):
        faults.append("help: key %s has an entry but no binding" % key)
    return faults


def main(argv):
    self_test = argv[1:2] == ["--self-test"]
    if self_test:
        argv = argv[1:]
    if len(argv) != 3:
        sys.exit(__doc__)
    tarvo, root = argv[1], argv[2]
    table = bindings(tarvo)
    readme = read(os.path.join(root, "README.md"))
    man = read(os.path.join(root, "docs", "tarvo.1"))
    help_source = read(os.path.join(root, "VWR", "VWRHELP.cpp"))
    if self_test:
        # The check must see a binding that the README's text table leaves out, and a key that
        # the README lists but the tables do not bind.
        dropped = readme.replace("| `]`, `[` |", "| `]` |", 1)
        added = readme.replace("| `F`, `f` |", "| `F`, `f`, `z` |", 1)
        assert dropped != readme and added != readme, "the README rows the self-test edits moved"
        missing = check(table, dropped, man, help_source)
        extra = check(table, added, man, help_source)
        ok = (any("text key [ is bound" in f for f in missing) and
              any("text key z is listed" in f for f in extra))
        print("self-test: " + ("the check sees both faults" if ok else "a fault went unseen"))
        print("\n".join(missing + extra))
        return 0 if ok else 1
    faults = check(table, readme, man, help_source)
    for fault in faults:
        print(fault)
    if not faults:
        print("README, man page and help name the keys of the tables")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
