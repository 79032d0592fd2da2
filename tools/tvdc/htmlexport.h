// A digest as a static web site that needs no server: index.html with the title and the
// contents tree, one page per heading with a text, keywords.html with the keyword index and
// search.html, which filters an index of the headings and keywords embedded in it (the only
// script of the site). A paragraph is a p element the browser wraps, a preformatted one
// (HDFLAG_PREFORMATTED) a pre block of its lines as the viewer shows them. Every link of the
// site leads to a page and an anchor of the site, but outside addresses in the texts (http,
// https and mailto only), which lead out. File names and anchors come from entry numbers,
// never from the digest's texts or identifiers, and every character of the digest is escaped.
// The pages' language is that of a header line "Language: TAG", else English.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "digestfile.h"

namespace tvdc {

// Receives each page of a site: its file name (no directory) and its content. A false result
// stops the export.
using HtmlSink = std::function<bool(const std::string &name, const std::string &html)>;

struct HtmlReport {
    std::vector<std::string> lost;    // records that could not be read (the pages say so)
    std::vector<std::string> notes;   // links and keywords that lead nowhere (shown as text)
    size_t pages = 0;                 // files handed to the sink
};

// Makes every page of the site of the digest open in file and hands each to sink. False when
// the sink refused a page; the pages before it have been handed over.
// A link to another document (a manual page, an info manual, a Markdown file) is text, or,
// with linkDir, a link to that document's own site beside this one: linkDir/NAME/index.html,
// NAME as SiteNameOfTarget gives it.
bool ExportHtml(DigestFile &file, const HtmlSink &sink, HtmlReport &report,
                const std::string &linkDir = std::string());
// The directory name of another document's site: "ls.1" for man:ls(1), "coreutils" for
// info:(coreutils)Node, "setup" for md:doc/setup.md#build; characters other than letters,
// digits and . _ - + as '_'.
std::string SiteNameOfTarget(const std::string &target);

// Writes the site into dir, which is made when it does not exist (its parent must). Each file
// is written to a temporary file in dir and renamed over its name, so a page is whole or as it
// was. False with error set when dir cannot be made or a file cannot be written.
bool WriteHtmlSite(DigestFile &file, const std::string &dir, HtmlReport &report, std::string &error,
                   const std::string &linkDir = std::string());

// The file name of the page of heading entry i: "e" and the entry number, ".html".
std::string HtmlPageName(int entry);

// Code page 437 text as HTML text: each byte as the screen shows it (control bytes as their
// pictures), with & < > " and ' as character references.
std::string HtmlEscape(const std::string &cp437);

}   // namespace tvdc
