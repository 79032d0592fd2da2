/*
 * Turns link addresses into targets and back, writes and parses the header lines that tie a target
 * to its "~N" identifier, and reads that table from a digest file. OutsideTargetOfAddress hands
 * file paths to MarkdownFileTarget; an empty string from either means no outside target.
 * ReadOutsideTargets passes header lines to ParseOutsideHeaderLine, which has OutsideRowOfId check
 * the number. Nothing is kept between calls.
 */
#include "outlinks.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "VWRHEADR.h"

std::string OutsideId(size_t n) { return "~" + std::to_string(n); }

size_t OutsideRowOfId(const char *pszId) {
    // The first digit must be 1 to 9, so "~0" and "~01" give 0 and a row has just one spelling.
    if (!pszId || pszId[0] != '~' || pszId[1] < '1' || pszId[1] > '9') return 0;
    size_t n = 0;
    for (const char *p = pszId + 1; *p; ++p) {
        // The bound is tested before n grows, so a long number cannot overflow: "~20010" reaches
        // 2001 and stops at the last digit, while "~2001" is caught after the loop.
        if (*p < '0' || *p > '9' || n > kMaxOutsideTargets) return 0;
        n = n * 10 + (size_t)(*p - '0');
    }
    return n <= kMaxOutsideTargets ? n : 0;
}

std::string OutsideHeaderLine(size_t n, const std::string &target) {
    return kOutsideLinePrefix + OutsideId(n) + " " + target;
}

bool ParseOutsideHeaderLine(const std::string &line, size_t *pn, std::string *pTarget) {
    const size_t cchPrefix = sizeof kOutsideLinePrefix - 1;
    if (line.compare(0, cchPrefix, kOutsideLinePrefix) != 0) return false;
    const size_t space = line.find(' ', cchPrefix);
    // An empty target is refused; the outputs stay untouched unless the whole line passes.
    if (space == std::string::npos || space + 1 >= line.size()) return false;
    const size_t n = OutsideRowOfId(line.substr(cchPrefix, space - cchPrefix).c_str());
    if (n == 0) return false;
    *pn = n;
    *pTarget = line.substr(space + 1);
    return true;
}

std::string MarkdownFileTarget(const std::string &path, const std::string &anchor, bool hasAnchor) {
    // The colon test keeps out addresses with a scheme, such as "https:".
    if (path.empty() || path[0] == '/' || path.find(':') != std::string::npos ||
        path.find('?') != std::string::npos)
        return std::string();
    std::string lower;
    for (char c : path) lower += (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c;
    bool fMarkdown = false;
    for (const char *suffix : {".md", ".markdown", ".md.gz", ".markdown.gz"}) {
        const size_t n = strlen(suffix);
        fMarkdown |= lower.size() > n && lower.compare(lower.size() - n, n, suffix) == 0;
    }
    if (!fMarkdown) return std::string();
    return "md:" + path + (hasAnchor ? "#" + anchor : std::string());
}

std::string OutsideTargetOfAddress(const std::string &address) {
    if (address.compare(0, 4, "man:") == 0) {
        const size_t open = address.find('(');
        // The parenthesis must come after position 4, so "man:(1)", which has no name, is refused.
        return open != std::string::npos && open > 4 && address.back() == ')' ? address
                                                                              : std::string();
    }
    if (address.compare(0, 5, "info:") == 0)
        return address.size() > 7 && address[5] == '(' && address.find(')') != std::string::npos
                   ? address
                   : std::string();
    // Without a '#', hash is npos and substr takes the whole address as the path.
    const size_t hash = address.find('#');
    return MarkdownFileTarget(address.substr(0, hash),
                              hash == std::string::npos ? std::string() : address.substr(hash + 1),
                              hash != std::string::npos);
}

std::string AddressOfOutsideTarget(const std::string &target) {
    return target.compare(0, 3, "md:") == 0 ? target.substr(3) : target;
}

std::vector<std::string> ReadOutsideTargets(int fd) {
    std::vector<std::string> targets;
    std::string head(CB_DIGEST_HEADER_MAX, '\0');
    size_t cb = 0;
    while (cb < head.size()) {
        const ssize_t n = pread(fd, &head[cb], head.size() - cb, (off_t)cb);
        if (n <= 0) break;
        cb += (size_t)n;
    }
    head.resize(cb);
    // The lines after the description, up to the form-feed line that ends the header.
    size_t start = head.find('\n');
    while (start != std::string::npos && start + 1 < head.size()) {
        ++start;
        if (head[start] == '\f') break;
        const size_t end = head.find('\n', start);
        // A last line without its newline may be cut short, so it is dropped.
        if (end == std::string::npos) break;
        size_t row = 0;
        std::string target;
        if (ParseOutsideHeaderLine(head.substr(start, end - start), &row, &target)) {
            // Rows may come in any order: row 3 alone gives three elements, the first two empty. A
            // repeated row keeps its last target.
            if (targets.size() < row) targets.resize(row);
            targets[row - 1] = target;
        }
        start = end;
    }
    return targets;
}
