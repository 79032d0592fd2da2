/*
 * Turns a link that leaves the loaded document into a file path and, once that file is loaded,
 * into a heading index. FindOutsidePlace picks a finder by the target's prefix; the finder fills
 * OUTSIDEPLACE with the path and, for info and Markdown links, a tagged place string.
 * HeadingOfPlace later reads that string back, so the "node:" and "anchor:" tags must agree on
 * both sides. Opening the document between the two calls is the caller's work.
 */
#include "vwroutside.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "cp437.h"
#include "importdoc.h"
#include "regfile.h"
#include "memalloc.h"
#include "vwrmanpage.h"
#include "vwrsource.h"

// "ls(1)": the name and the section.
static bool FindManTarget(const std::string &strRef, OUTSIDEPLACE *pplace) {
    // The last "(" counts, so a name may itself hold one. For "ls(1)" open is 2, the name is "ls"
    // and the section, 5 - 2 - 2 = 1 character, is "1". The npos test must come before back(),
    // which is undefined on an empty string.
    const size_t open = strRef.rfind('(');
    if (open == std::string::npos || open == 0 || strRef.back() != ')') return false;
    const std::string strName = strRef.substr(0, open);
    const std::string strSection = strRef.substr(open + 1, strRef.size() - open - 2);
    pplace->strPath = FindManPage(strSection.c_str(), strName.c_str(), getenv("MANPATH"));
    if (pplace->strPath.empty())
        pplace->strMissing = "No manual page " + strRef + " on this machine";
    return !pplace->strPath.empty();
}

// "(coreutils)ls invocation": the manual and the node.
static bool FindInfoTarget(const std::string &strRef, OUTSIDEPLACE *pplace) {
    // With "(coreutils)ls invocation" close is 10: the manual is the 9 characters between the
    // brackets, the place "node:ls invocation".
    const size_t close = strRef.find(')');
    if (strRef.empty() || strRef[0] != '(' || close == std::string::npos) return false;
    const std::string strManual = strRef.substr(1, close - 1);
    pplace->strPath = FindInfoManual(strManual.c_str(), getenv("INFOPATH"));
    pplace->strPlace = "node:" + strRef.substr(close + 1);
    if (pplace->strPath.empty())
        pplace->strMissing = "No info manual " + strManual + " on this machine";
    return !pplace->strPath.empty();
}

// "../doc/setup.md#build", beside the document that links to it.
static bool FindMarkdownTarget(const std::string &strRef, const std::string &strFrom,
                               OUTSIDEPLACE *pplace) {
    const size_t hash = strRef.find('#');
    const std::string strRel = strRef.substr(0, hash);
    // A bare "#build" or an absolute path fails with strMissing still empty, so FindOutsidePlace
    // supplies its general note.
    if (strRel.empty() || strRel[0] == '/') return false;
    const size_t slash = strFrom.rfind('/');
    // For a document directly under the root strDir is empty, and the "/" added next still gives a
    // path from the root.
    const std::string strDir =
        slash == std::string::npos ? std::string(".") : strFrom.substr(0, slash);
    const std::string strPath = strDir + "/" + strRel;
    if (hash != std::string::npos) pplace->strPlace = "anchor:" + strRef.substr(hash + 1);
    // The plain name is tried first and wins when both files are there.
    for (const std::string &s : {strPath, strPath + ".gz"})
        if (IsReadableRegularFile(s)) {
            pplace->strPath = s;
            return true;
        }
    pplace->strMissing = "No file " + strRel + " on this machine";
    return false;
}

bool FindOutsidePlace(const std::string &strTarget, const std::string &strFrom,
                      OUTSIDEPLACE *pplace) {
    *pplace = OUTSIDEPLACE();
    bool fFound = false;
    if (strTarget.compare(0, 4, "man:") == 0)
        fFound = FindManTarget(strTarget.substr(4), pplace);
    else if (strTarget.compare(0, 5, "info:") == 0)
        fFound = FindInfoTarget(strTarget.substr(5), pplace);
    else if (strTarget.compare(0, 3, "md:") == 0)
        fFound = FindMarkdownTarget(strTarget.substr(3), strFrom, pplace);
    if (!fFound && pplace->strMissing.empty()) pplace->strMissing = "This link leads nowhere";
    return fFound;
}

// A heading's text with runs of blanks made one, for comparing with a node's name.
static std::string Collapsed(const char *psz) {
    std::string s;
    for (; *psz; psz++) {
        // Testing s.empty() here drops leading blanks too; only the space character counts as a
        // blank.
        if (*psz == ' ' && (s.empty() || s.back() == ' ')) continue;
        s += *psz;
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

int32_t HeadingOfPlace(FILE *fIn, hdinf *phdinf, const std::string &strPlace) {
    int32_t liFirst = -1, liFirstText = -1, liFound = -1;
    const bool fNode = strPlace.compare(0, 5, "node:") == 0;
    const bool fAnchor = strPlace.compare(0, 7, "anchor:") == 0;
    // The node name is stored in code page 437 already; an anchor is a slug of UTF-8.
    const std::string strWant =
        fNode ? Collapsed(strPlace.c_str() + 5) : strPlace.substr(fAnchor ? 7 : 0);
    char *pszText = (char *)MemAlloc(MAX_HEADING_CHARS + 2, "heading of a place");
    for (int32_t i = 0; i < phdinf->uscEntries && liFound < 0; i++) {
        const hdinfi &hi = phdinf->phdinfi[i];
        if (hi.bType != HDTYPE_HEADING) continue;
        if (liFirst < 0) liFirst = i;
        if (liFirstText < 0 && (hi.ulFlags & HDFLAG_TEXT)) liFirstText = i;
        if (!fNode && !fAnchor) break;
        ReadText(fIn, pszText, MAX_HEADING_CHARS + 2, phdinf, i, 0, RTOPT_CUT);
        if (fNode && strcasecmp(Collapsed(pszText).c_str(), strWant.c_str()) == 0) liFound = i;
        if (fAnchor && imp::MarkdownSlug(Cp437ToDisplayUtf8(pszText)) == strWant) liFound = i;
    }
    // The one buffer serves every heading read in the loop and is released before either return.
    MemFree(pszText);
    if (liFound >= 0) return liFound;
    // A node or anchor that no heading matches still leads somewhere: to the first heading flagged
    // HDFLAG_TEXT, else the first heading. Without headings both are -1.
    return liFirstText >= 0 ? liFirstText : liFirst;
}
