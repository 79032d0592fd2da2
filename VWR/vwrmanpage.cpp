// Finding manual pages and reading their descriptions from the roff source.
#include "vwrmanpage.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "importdoc.h"
#include "regfile.h"
#include "runprog.h"
#include "vwrsource.h"

const char *const apszManSectionOrder[] = {"1", "n",     "l",      "8",   "3",     "0",
                                           "2", "3type", "3posix", "3pm", "3perl", "3am",
                                           "5", "4",     "9",      "6",   "7",     nullptr};

static const char *const apszDefaultManDirs[] = {"/usr/local/share/man", "/usr/share/man"};
// The raw source read for a description: a NAME section lies near the start.
static const size_t CB_MANPAGE_SCAN = 64 * 1024;

std::vector<std::string> ManDirectories(const char *pszManPath) {
    std::vector<std::string> dirs;
    auto add = [&dirs](const std::string &strDir) {
        for (const std::string &s : dirs)
            if (s == strDir) return;
        dirs.push_back(strDir);
    };
    for (const char *p = pszManPath; p;) {
        const char *pEnd = strchr(p, ':');
        std::string strDir(p, pEnd ? (size_t)(pEnd - p) : strlen(p));
        if (strDir.empty())
            for (const char *pszDefault : apszDefaultManDirs) add(pszDefault);
        else
            add(strDir);
        p = pEnd ? pEnd + 1 : nullptr;
    }
    for (const char *pszDefault : apszDefaultManDirs) add(pszDefault);
    return dirs;
}

// The directory of a section's pages: man1 for 1, man3 for 3pm, mann for n.
static std::string SectionDirectory(const std::string &strDir, const char *pszSection) {
    return strDir + "/man" + std::string(1, pszSection[0]);
}

// manS/NAME.Sx for a named section S (printf.3posix.gz for 3): the first such file in the
// order of names, so that the choice does not hang on the directory's order.
static std::string FindWithSuffix(const std::string &strSecDir, const char *pszName,
                                  const char *pszSection) {
    DIR *pdir = opendir(strSecDir.c_str());
    if (!pdir) return std::string();
    std::string strFound;
    while (struct dirent *pde = readdir(pdir)) {
        std::string strPage, strSection;
        if (!imp::ManPageNameOf(pde->d_name, &strPage, &strSection)) continue;
        if (strPage != pszName || strSection.compare(0, strlen(pszSection), pszSection) != 0)
            continue;
        const std::string path = strSecDir + "/" + pde->d_name;
        if (IsReadableRegularFile(path) && (strFound.empty() || path < strFound)) strFound = path;
    }
    closedir(pdir);
    return strFound;
}

// The first line of what `man -w [SECTION] NAME` says, when that is a readable file.
static std::string AskManWhere(const char *pszSection, const char *pszName) {
    RUNREQUEST req;
    req.args.push_back(FindProgramInPath("man", getenv("PATH")));
    if (req.args[0].empty()) return std::string();
    req.args.push_back("-w");
    if (pszSection) req.args.push_back(pszSection);
    // "--" keeps a name that starts with '-' a name.
    req.args.push_back("--");
    req.args.push_back(pszName);
    req.msTimeout = FormatterTimeoutMs(10000);
    req.cbMaxOut = 64 * 1024;
    RUNRESULT res;
    RunProgram(req, &res);
    if (res.fault != RUN_OK || res.iExit != 0) return std::string();
    const std::string path = res.strOut.substr(0, res.strOut.find('\n'));
    return !path.empty() && path[0] == '/' && IsReadableRegularFile(path) ? path : std::string();
}

std::string FindManPage(const char *pszSection, const char *pszName, const char *pszManPath) {
    if (!pszName || !pszName[0] || strchr(pszName, '/') || strcmp(pszName, ".") == 0 ||
        strcmp(pszName, "..") == 0)
        return std::string();
    if (pszSection && (!pszSection[0] || strchr(pszSection, '/'))) return std::string();
    const std::vector<std::string> dirs = ManDirectories(pszManPath);
    const char *const apszOne[] = {pszSection, nullptr};
    const char *const *ppszSections = pszSection ? apszOne : apszManSectionOrder;
    for (const std::string &strDir : dirs)
        for (const char *const *pp = ppszSections; *pp; ++pp) {
            const std::string strBase = SectionDirectory(strDir, *pp) + "/" + pszName + "." + *pp;
            for (const char *pszSuffix : {"", ".gz"})
                if (IsReadableRegularFile(strBase + pszSuffix)) return strBase + pszSuffix;
        }
    if (pszSection)
        for (const std::string &strDir : dirs) {
            std::string s =
                FindWithSuffix(SectionDirectory(strDir, pszSection), pszName, pszSection);
            if (!s.empty()) return s;
        }
    return AskManWhere(pszSection, pszName);
}

// A roff text line with its escapes dropped: \fB, \-, \(em, \*(.., \e and the like.
static std::string PlainRoff(const std::string &line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 >= line.size()) {
            out += line[i];
            continue;
        }
        const char c = line[++i];
        if (c == '-' || c == 'e' || c == '\\')
            out += c == 'e' ? '\\' : c;
        else if (c == 'f' || c == 's')
            i += (i + 1 < line.size() && line[i + 1] == '(') ? 3 : 1;
        else if (c == '(') {
            const std::string name = line.substr(i + 1, 2);
            out += name == "em" || name == "en" ? "-" : "";
            i += 2;
        } else if (c == '*')
            i += (i + 1 < line.size() && line[i + 1] == '(') ? 3 : 1;
        else if (c == '&' || c == '/' || c == ',' || c == '|' || c == '^')
            continue;
        else if (c == ' ' || c == '~')
            out += ' ';
        else
            out += c;
    }
    return out;
}

static std::string Trim(const std::string &s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The NAME section's description in a raw source: after the dash of the man macros' NAME
// line, or the argument of mdoc's .Nd.
static std::string RawDescription(const std::string &text) {
    bool fInName = false;
    std::string strName;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 4, ".Nd ") == 0) return Trim(PlainRoff(line.substr(4)));
        if (line.compare(0, 3, ".SH") == 0 || line.compare(0, 3, ".Sh") == 0) {
            if (fInName) break;
            std::string title = Trim(line.substr(3));
            if (!title.empty() && title[0] == '"') title = title.substr(1, title.find('"', 1) - 1);
            fInName = strcasecmp(title.c_str(), "NAME") == 0;
            continue;
        }
        if (!fInName || line.empty() || line[0] == '.' || line[0] == '\'') continue;
        strName += (strName.empty() ? "" : " ") + PlainRoff(line);
    }
    const size_t dash = strName.find(" - ");
    return dash == std::string::npos ? std::string() : Trim(strName.substr(dash + 3));
}

std::string ManPageTitle(const std::string &strPath) {
    std::string strName, strSection;
    if (!imp::ManPageNameOf(strPath, &strName, &strSection)) return std::string();
    // Only the start is read: a NAME section lies near it.
    const std::string text = ReadStart(strPath, CB_MANPAGE_SCAN, true);
    if (!imp::RoffLooksLikeManPage(text)) return std::string();
    const std::string strDescription = RawDescription(text);
    const std::string strPage = strName + "(" + strSection + ")";
    return strDescription.empty() ? strPage : strPage + " - " + strDescription;
}
