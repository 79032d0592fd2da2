#!/usr/bin/python3
"""Checks a static site written by tvdc html.

Usage: sitecheck.py DIR

Every *.html file in DIR is parsed with html5lib, an HTML5 parser that follows the WHATWG
parsing rules; each parse error is a fault. Beyond that, a fault is:
  - an href that leaves the site (an absolute path, a directory part, a scheme other than
    http, https and mailto), names a file that DIR does not hold, or names an anchor (#id)
    that the file does not hold; the hrefs of the search page's JSON index count as links;
  - an element outside the small set the site is made of (an image, a frame ...), an
    event-handler attribute (on...), or an attribute that loads something (src ...);
  - a script anywhere but on search.html, and there any but one JSON index
    (type="application/json", id="index": a list of {"t": text, "h": href}) and one script;
  - a page without <html lang>, <meta charset="utf-8"> or a <title> with text;
  - an id used twice in one page, a control character in a page.
Faults are printed one a line as "FILE: message"; the last line sums up. Exit status 0 when
there is none, 1 otherwise, 2 when html5lib is missing or DIR cannot be read.
"""
import json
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
SEARCH_PAGE = "search.html"
SEARCH_ONLY = {"script", "form", "label", "input", "noscript"}
OUTSIDE = ("http://", "https://", "mailto:")
LOADING = {"src", "srcset", "action", "formaction", "data", "poster", "background"}
CONTROL = re.compile("[\x00-\x08\x0b-\x1f\x7f]")


def parse(path):
    with open(path, "rb") as f:
        data = f.read()
    parser = html5lib.HTMLParser(tree=html5lib.getTreeBuilder("etree"),
                                 namespaceHTMLElements=False)
    doc = parser.parse(data, transport_encoding="utf-8")
    return data, doc, parser.errors


def check_head(name, doc):
    """The language, the character set and the title every page names."""
    faults = []
    if not doc.get("lang"):
        faults.append("%s: <html> has no lang" % name)
    if not any(m.get("charset", "").lower() == "utf-8" for m in doc.iter("meta")):
        faults.append("%s: no <meta charset=\"utf-8\">" % name)
    titles = [t for t in doc.iter("title")]
    if len(titles) != 1 or not (titles[0].text or "").strip():
        faults.append("%s: not one <title> with text" % name)
    return faults


def check_scripts(name, scripts, links):
    """The search page's two scripts: the JSON index (its hrefs join links) and the filter."""
    if name != SEARCH_PAGE:
        return []
    faults = []
    index = [s for s in scripts if s.get("type") == "application/json" and s.get("id") == "index"]
    code = [s for s in scripts if s.get("type") is None]
    if len(index) != 1 or len(code) != 1 or len(scripts) != 2:
        faults.append("%s: not one JSON index and one script" % name)
    for s in index:
        try:
            entries = json.loads(s.text or "")
        except ValueError as e:
            faults.append("%s: the JSON index does not parse: %s" % (name, e))
            continue
        if not isinstance(entries, list):
            faults.append("%s: the JSON index is no list" % name)
            continue
        for e in entries:
            if not isinstance(e, dict) or not isinstance(e.get("t"), str) \
                    or not isinstance(e.get("h"), str):
                faults.append("%s: an index entry without text and href: %r" % (name, e))
            else:
                links.append((name, e["h"]))
    return faults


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
    outside = 0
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
        scripts = []
        for el in doc.iter():
            tag = el.tag if isinstance(el.tag, str) else None
            if tag is None:
                continue   # a comment
            if tag == "script" and name == SEARCH_PAGE:
                scripts.append(el)
            elif tag in SEARCH_ONLY and name == SEARCH_PAGE:
                pass
            elif tag not in ALLOWED:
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
        faults.extend(check_head(name, doc))
        faults.extend(check_scripts(name, scripts, links))
    for page, href in links:
        target, _, anchor = href.partition("#")
        if not target:
            target = page
        if href.startswith(OUTSIDE):
            outside += 1
            if re.search(r"[\s<>\"]", href):
                faults.append("%s: outside href %r is not escaped" % (page, href))
        elif ":" in target or "/" in target or "\\" in target or "?" in target:
            faults.append("%s: href %r leaves the site" % (page, href))
        elif target not in ids:
            faults.append("%s: href %r names a file the site does not hold" % (page, href))
        elif "#" in href and anchor not in ids[target]:
            faults.append("%s: href %r names an anchor %s does not hold" % (page, href, target))
    for f in faults:
        print(f)
    print("sitecheck: %d pages, %d links (%d outside), %d faults"
          % (len(pages), len(links), outside, len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
