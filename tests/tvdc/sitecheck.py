#!/usr/bin/python3
"""Checks a static site written by tvdc html.

Usage: sitecheck.py DIR

Every *.html file in DIR is parsed with html5lib, an HTML5 parser that follows the WHATWG
parsing rules; each parse error is a fault. Beyond that, a fault is:
  - an href that leaves the site (a scheme, an absolute path, a directory part), names a file
    that DIR does not hold, or names an anchor (#id) that the file does not hold;
  - an element outside the small set the site is made of (a script, an image, a form ...),
    an event-handler attribute (on...), or an attribute that loads something (src ...);
  - an id used twice in one page, a control character in a page.
Faults are printed one a line as "FILE: message"; the last line sums up. Exit status 0 when
there is none, 1 otherwise, 2 when html5lib is missing or DIR cannot be read.
"""
import os
import re
import sys

try:
    import html5lib
except ImportError:
    print("sitecheck: the Python module html5lib is missing (Debian: python3-html5lib)")
    sys.exit(2)

ALLOWED = {"html", "head", "meta", "title", "style", "body", "nav", "h1", "ul", "li",
           "details", "summary", "a", "pre", "p", "span"}
LOADING = {"src", "srcset", "action", "formaction", "data", "poster", "background"}
CONTROL = re.compile("[\x00-\x08\x0b-\x1f\x7f]")


def parse(path):
    with open(path, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"),
                                 namespaceHTMLElements=False)
    doc = parser.parse(data, transport_encoding="utf-8")
    return data, doc, parser.errors


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    site = sys.argv[1]
    try:
        pages = sorted(n for n in os.listdir(site) if n.endswith(".html"))
    except OSError as e:
        print("sitecheck: %s" % e)
        return 2
    faults = []
    ids = {}
    links = []   # (page, href)
    for name in pages:
        data, doc, errors = parse(os.path.join(site, name))
        for pos, code, params in errors:
            faults.append("%s: parse error at line %s column %s: %s %s"
                          % (name, pos[0], pos[1], code, params or ""))
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as e:
            faults.append("%s: not UTF-8: %s" % (name, e))
            text = ""
        if CONTROL.search(text):
            faults.append("%s: holds a control character" % name)
        seen = set()
        for el in doc.iter():
            tag = el.tag if isinstance(el.tag, str) else None
            if tag is None:
                continue   # a comment
            if tag not in ALLOWED:
                faults.append("%s: element <%s> is not one of the site's" % (name, tag))
            for attr, value in el.attrib.items():
                if attr.lower().startswith("on") or attr.lower() in LOADING:
                    faults.append("%s: attribute %s on <%s>" % (name, attr, tag))
                if attr == "id":
                    if value in seen:
                        faults.append("%s: id %r used twice" % (name, value))
                    seen.add(value)
                if attr == "href":
                    links.append((name, value))
        ids[name] = seen
    for page, href in links:
        target, _, anchor = href.partition("#")
        if not target:
            target = page
        if ":" in target or "/" in target or "\\" in target or "?" in target:
            faults.append("%s: href %r leaves the site" % (page, href))
        elif target not in ids:
            faults.append("%s: href %r names a file the site does not hold" % (page, href))
        elif "#" in href and anchor not in ids[target]:
            faults.append("%s: href %r names an anchor %s does not hold" % (page, href, target))
    for f in faults:
        print(f)
    print("sitecheck: %d pages, %d links, %d faults" % (len(pages), len(links), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
