// Wide body lines cut for paper.
#include "vwrwide.h"

#include <cstring>

#include "check.h"

size_t MenuDescriptionColumn(const char *pszLine) {
    CHECK(pszLine);
    size_t i = 0;
    while (pszLine[i] == ' ') i++;
    if (pszLine[i] != '*' || pszLine[i + 1] != ' ') return 0;
    const char *pchColon = strchr(pszLine + i + 2, ':');
    if (!pchColon) return 0;
    // The description begins after the first run of two or more blanks past the name.
    const char *pchRun = strstr(pchColon, "  ");
    if (!pchRun) return 0;
    size_t d = (size_t)(pchRun - pszLine);
    while (pszLine[d] == ' ') d++;
    return pszLine[d] ? d : 0;
}

// Where the text of each further piece begins.
static size_t HangColumn(const char *pszLine, size_t cchWidth) {
    size_t hang = MenuDescriptionColumn(pszLine);
    if (hang == 0) {
        size_t indent = 0;
        while (pszLine[indent] == ' ') indent++;
        hang = indent + 2;
    }
    return hang + cchWidth / 2 > cchWidth ? 3 : hang;
}

// How many characters of psz (longer than cchRoom) a piece of cchRoom columns takes: up to the
// last blank after a word in the second half of the room, else the room. (A run of blanks
// that indents the line is no place to break it.)
static size_t PieceLength(const char *psz, size_t cchRoom) {
    for (size_t p = cchRoom; p > cchRoom / 2; p--)
        if (psz[p] == ' ' && psz[p - 1] != ' ') return p;
    return cchRoom;
}

void WrapWideLine(const char *pszLine, size_t cchWidth, std::vector<std::string> *pvPieces) {
    CHECK(pszLine && pvPieces);
    CHECK(cchWidth >= 8);
    size_t cch = strlen(pszLine);
    if (cch <= cchWidth) {
        pvPieces->emplace_back(pszLine, cch);
        return;
    }
    const size_t hang = HangColumn(pszLine, cchWidth);
    std::string strPrefix(hang - 2, ' ');
    strPrefix += (char)CH_CONTINUATION;
    strPrefix += ' ';
    const char *psz = pszLine;
    size_t cchRoom = cchWidth;
    std::string strPiece;
    for (;;) {
        size_t cchLeft = strlen(psz);
        size_t n = cchLeft <= cchRoom ? cchLeft : PieceLength(psz, cchRoom);
        strPiece.append(psz, n);
        while (!strPiece.empty() && strPiece.back() == ' ' && n < cchLeft) strPiece.pop_back();
        pvPieces->push_back(strPiece);
        psz += n;
        while (*psz == ' ') psz++;
        if (!*psz) return;
        strPiece = strPrefix;
        cchRoom = cchWidth - hang;
    }
}
