// Markdown and info files before their import: names, cheap titles, finding a manual.
#include "vwrsource.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "importdoc.h"
#include "regfile.h"

static const size_t CB_MARKDOWN_SCAN = 64 * 1024;
static const size_t CB_INFO_SCAN = 256 * 1024;
static const char *const apszDefaultInfoDirs[] = {"/usr/local/share/info", "/usr/share/info"};

static bool EndsWithNoCase(const char *pszName, const char *pszSuffix) {
    size_t cchName = strlen(pszName), cchSuffix = strlen(pszSuffix);
    // The suffix alone (".md") is a hidden file's name, not a Markdown file's suffix.
    return cchName > cchSuffix && strcasecmp(pszName + cchName - cchSuffix, pszSuffix) == 0;
}

int SourceKindOfName(const char *pszName) {
    if (!pszName) return SRCNAME_NONE;
    if (EndsWithNoCase(pszName, ".md") || EndsWithNoCase(pszName, ".markdown") ||
        EndsWithNoCase(pszName, ".md.gz") || EndsWithNoCase(pszName, ".markdown.gz"))
        return SRCNAME_MARKDOWN;
    if (EndsWithNoCase(pszName, ".info") || EndsWithNoCase(pszName, ".info.gz"))
        return SRCNAME_INFO;
    if (imp::ManPageNameOf(pszName, nullptr, nullptr)) return SRCNAME_MANPAGE;
    return SRCNAME_NONE;
}

// Up to cbMax bytes of a regular file; through zlib when fGzip, which reads a file that is
// not compressed as it is. Empty when the file cannot be read.
std::string ReadStart(const std::string &strPath, size_t cbMax, bool fGzip) {
    std::string str;
    // Only a regular file is read: a FIFO or a device would block the list or never end.
    REGFILEFAULT fault;
    int fd = OpenRegularFile(strPath.c_str(), &fault);
    if (fd < 0) return str;
    str.resize(cbMax);
    size_t cb = 0;
    if (fGzip) {
        gzFile gz = gzdopen(fd, "rb");
        if (!gz) {
            close(fd);
            return std::string();
        }
        while (cb < cbMax) {
            int n = gzread(gz, &str[cb], (unsigned)(cbMax - cb));
            if (n <= 0) break;   // the end, or a damaged stream: what was read is kept
            cb += (size_t)n;
        }
        gzclose(gz);
    } else {
        while (cb < cbMax) {
            ssize_t n = read(fd, &str[cb], cbMax - cb);
            if (n <= 0) break;
            cb += (size_t)n;
        }
        close(fd);
    }
    str.resize(cb);
    return str;
}

// The lines of a text; the last one, cut by the end of what was read, is dropped when the
// text did not end there.
static std::vector<std::string> Lines(const std::string &str, bool fComplete) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < str.size()) {
        size_t iEnd = str.find('\n', i);
        if (iEnd == std::string::npos) {
            if (fComplete) lines.push_back(str.substr(i));
            break;
        }
        size_t cch = iEnd - i;
        if (cch > 0 && str[iEnd - 1] == '\r') cch--;
        lines.push_back(str.substr(i, cch));
        i = iEnd + 1;
    }
    return lines;
}

static size_t LeadingBlanks(const std::string &str) {
    size_t i = 0;
    while (i < str.size() && str[i] == ' ') i++;
    return i;
}

static std::string Trimmed(const std::string &str) {
    size_t i = 0, j = str.size();
    while (i < j && (str[i] == ' ' || str[i] == '\t')) i++;
    while (j > i && (str[j - 1] == ' ' || str[j - 1] == '\t')) j--;
    return str.substr(i, j - i);
}

static bool IsBlank(const std::string &str) { return Trimmed(str).empty(); }

// The run of backticks or tildes that opens or closes a fence, or 0.
static size_t FenceLength(const std::string &str, char *pchFence) {
    size_t i = LeadingBlanks(str);
    if (i > 3 || i >= str.size() || (str[i] != '`' && str[i] != '~')) return 0;
    char ch = str[i];
    size_t j = i;
    while (j < str.size() && str[j] == ch) j++;
    if (j - i < 3) return 0;
    // An info string after backticks holds no backtick.
    if (ch == '`' && str.find('`', j) != std::string::npos) return 0;
    *pchFence = ch;
    return j - i;
}

// The text of an ATX heading of level 1 ("# Title #"), or false.
static bool AtxTitle(const std::string &str, std::string *pstr) {
    size_t i = LeadingBlanks(str);
    if (i > 3 || i >= str.size() || str[i] != '#') return false;
    i++;
    if (i < str.size() && str[i] != ' ' && str[i] != '\t') return false;
    std::string strText = Trimmed(str.substr(i));
    // A closing run of '#' goes when a blank stands before it (or it is all there is).
    size_t j = strText.size();
    while (j > 0 && strText[j - 1] == '#') j--;
    if (j < strText.size() && (j == 0 || strText[j - 1] == ' ' || strText[j - 1] == '\t'))
        strText = Trimmed(strText.substr(0, j));
    *pstr = strText;
    return true;
}

// A Setext underline of level 1: up to three blanks, '=' only, trailing blanks.
static bool IsLevel1Underline(const std::string &str) {
    size_t i = LeadingBlanks(str);
    if (i > 3) return false;
    std::string strRest = Trimmed(str.substr(i));
    return !strRest.empty() && strRest.find_first_not_of('=') == std::string::npos;
}

// Inline markup out of a heading's text: backslash escapes resolved, backticks and asterisks
// dropped, "[text](address)" and "![text](address)" reduced to the text.
static std::string PlainInline(const std::string &str) {
    std::string strOut;
    for (size_t i = 0; i < str.size(); i++) {
        char ch = str[i];
        if (ch == '\\' && i + 1 < str.size() && ispunct((unsigned char)str[i + 1])) {
            strOut += str[++i];
        } else if (ch == '`' || ch == '*') {
        } else if (ch == '!' && i + 1 < str.size() && str[i + 1] == '[') {
        } else if (ch == ']' && i + 1 < str.size() && str[i + 1] == '(') {
            size_t iClose = str.find(')', i + 2);
            if (iClose == std::string::npos) {
                strOut += ch;
            } else {
                i = iClose;
            }
        } else if (ch == '[') {
        } else {
            strOut += ch;
        }
    }
    return Trimmed(strOut);
}

std::string MarkdownTitle(const std::string &strPath) {
    // Through zlib, which reads a plain file as it is and a README.md.gz decompressed.
    std::string strText = ReadStart(strPath, CB_MARKDOWN_SCAN, true);
    if (strText.compare(0, 3, "\xEF\xBB\xBF") == 0) strText.erase(0, 3);
    std::vector<std::string> lines = Lines(strText, strText.size() < CB_MARKDOWN_SCAN);
    char chFence = 0;
    size_t cchFence = 0;
    std::string strParagraph;   // the lines of the paragraph read so far, joined
    for (const std::string &strLine : lines) {
        if (cchFence) {
            char ch = 0;
            size_t cch = FenceLength(strLine, &ch);
            if (cch >= cchFence && ch == chFence &&
                IsBlank(strLine.substr(LeadingBlanks(strLine) + cch)))
                cchFence = 0;
            continue;
        }
        std::string strHeading;
        if (AtxTitle(strLine, &strHeading)) return PlainInline(strHeading);
        if (!strParagraph.empty() && IsLevel1Underline(strLine)) return PlainInline(strParagraph);
        if ((cchFence = FenceLength(strLine, &chFence)) != 0 || IsBlank(strLine)) {
            strParagraph.clear();
        } else if (strParagraph.empty() && LeadingBlanks(strLine) >= 4) {
            // An indented code line: no paragraph starts here.
        } else {
            if (!strParagraph.empty()) strParagraph += ' ';
            strParagraph += Trimmed(strLine);
        }
    }
    return std::string();
}

// Whether the line is an info node's header naming the node Top: "File: x,  Node: Top, ...".
static bool IsTopHeader(const std::string &str) {
    size_t i = str.find("Node:");
    if (i == std::string::npos) return false;
    i += 5;
    while (i < str.size() && (str[i] == ' ' || str[i] == '\t')) i++;
    if (str.compare(i, 3, "Top") != 0) return false;
    return i + 3 == str.size() || str[i + 3] == ',' || str[i + 3] == '\t';
}

static bool IsUnderline(const std::string &str) {
    if (str.empty() || !strchr("*=-.", str[0])) return false;
    return str.find_first_not_of(str[0]) == std::string::npos;
}

// The title from the Top node of the text, or empty. *pfTop tells whether a Top node was seen.
static std::string TitleOfTop(const std::string &strText, bool fComplete, bool *pfTop) {
    std::vector<std::string> lines = Lines(strText, fComplete);
    *pfTop = false;
    for (size_t i = 0; i + 1 < lines.size(); i++) {
        if (lines[i] != "\x1f" || !IsTopHeader(lines[i + 1])) continue;
        *pfTop = true;
        // The title stands before the menu and the node's end, after blank lines.
        for (size_t j = i + 2; j + 1 < lines.size(); j++) {
            if (lines[j][0] == '\x1f' || lines[j].compare(0, 7, "* Menu:") == 0) break;
            std::string strTitle = Trimmed(lines[j]);
            if (!strTitle.empty() && IsUnderline(lines[j + 1])) return strTitle;
        }
        break;
    }
    return std::string();
}

// The manual's name from the line "This is x.info, produced by makeinfo ..." at the head of
// its main file ("x"), or empty.
static std::string ProducedName(const std::string &strText) {
    std::string strHead = strText.substr(0, 4096);
    size_t i = strHead.find("This is ");
    if (i == std::string::npos) return std::string();
    size_t iEnd = strHead.find(", produced by", i), iLineEnd = strHead.find('\n', i);
    if (iEnd == std::string::npos || (iLineEnd != std::string::npos && iLineEnd < iEnd))
        return std::string();
    std::string strName = Trimmed(strHead.substr(i + 8, iEnd - i - 8));
    if (strName.size() > 5 && strName.compare(strName.size() - 5, 5, ".info") == 0)
        strName.resize(strName.size() - 5);
    return strName;
}

static std::string SplitManualTitle(const std::string &strPath, const std::string &strText);

std::string InfoManualTitle(const std::string &strPath) {
    std::string strText = ReadStart(strPath, CB_INFO_SCAN, true);
    bool fTop = false;
    std::string strTitle = TitleOfTop(strText, strText.size() < CB_INFO_SCAN, &fTop);
    if (strTitle.empty() && !fTop) strTitle = SplitManualTitle(strPath, strText);
    // Without an underlined title, the name the manual gives itself, as the import has it.
    if (strTitle.empty()) strTitle = ProducedName(strText);
    return strTitle;
}

// The title from the first part of a split manual, or empty.
static std::string SplitManualTitle(const std::string &strPath, const std::string &strText) {
    std::string strTitle;
    bool fTop = false;
    // A split manual: its main file holds the indirect table, and the nodes are in the parts
    // it names (in the main file's directory, compressed as it is or not).
    size_t i = strText.find("\x1f\nIndirect:\n");
    if (i == std::string::npos) return strTitle;
    i += 12;
    size_t iColon = strText.find(':', i), iEnd = strText.find('\n', i);
    if (iColon == std::string::npos || iEnd == std::string::npos || iColon > iEnd) return strTitle;
    std::string strPart = strText.substr(i, iColon - i);
    if (strPart.empty() || strPart.find('/') != std::string::npos) return strTitle;
    size_t iSlash = strPath.rfind('/');
    std::string strDir = iSlash == std::string::npos ? "" : strPath.substr(0, iSlash + 1);
    for (const char *pszSuffix : {"", ".gz"}) {
        std::string strPartPath = strDir + strPart + pszSuffix;
        struct stat st;
        if (stat(strPartPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        std::string strPartText = ReadStart(strPartPath, CB_INFO_SCAN, true);
        return TitleOfTop(strPartText, strPartText.size() < CB_INFO_SCAN, &fTop);
    }
    return strTitle;
}

std::vector<std::string> InfoDirectories(const char *pszInfoPath) {
    std::vector<std::string> dirs;
    auto add = [&dirs](const std::string &strDir) {
        for (const std::string &s : dirs)
            if (s == strDir) return;
        dirs.push_back(strDir);
    };
    if (pszInfoPath) {
        for (const char *p = pszInfoPath;;) {
            const char *pEnd = strchr(p, ':');
            std::string strDir(p, pEnd ? (size_t)(pEnd - p) : strlen(p));
            if (strDir.empty()) {
                for (const char *pszDefault : apszDefaultInfoDirs) add(pszDefault);
            } else {
                add(strDir);
            }
            if (!pEnd) break;
            p = pEnd + 1;
        }
    }
    for (const char *pszDefault : apszDefaultInfoDirs) add(pszDefault);
    return dirs;
}

std::string FindInfoManual(const char *pszName, const char *pszInfoPath) {
    if (!pszName || !pszName[0] || strchr(pszName, '/') || strcmp(pszName, ".") == 0 ||
        strcmp(pszName, "..") == 0)
        return std::string();
    for (const std::string &strDir : InfoDirectories(pszInfoPath)) {
        std::string strBase = strDir.back() == '/' ? strDir + pszName : strDir + "/" + pszName;
        for (const char *pszSuffix : {".info", ".info.gz", ""}) {
            std::string strPath = strBase + pszSuffix;
            if (IsReadableRegularFile(strPath)) return strPath;
        }
    }
    return std::string();
}
