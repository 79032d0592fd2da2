// Regular expressions of the search, through RE2.
#include "vwrregex.h"

#include <re2/re2.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "check.h"

struct srchexpr {
    RE2 *pre;
    bool fFoldText;   // matched against text whose a to z are read as A to Z
};

namespace {

bool IsSmall(unsigned c) { return c >= 'a' && c <= 'z'; }
// The value of a hexadecimal digit, or -1.
int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}
bool IsHex(char ch) { return HexDigit(ch) >= 0; }

// A character of the expression written as an escape RE2 reads in any context.
void AppendHex(std::string &str, unsigned c) {
    char sz[16];
    snprintf(sz, sizeof sz, "\\x{%02X}", c & 0xFFu);
    str += sz;
}

// The expression being read: the text and the place reached.
struct exprlex {
    const char *psz;
    size_t i;
    char At(size_t k = 0) const { return psz[i + k]; }
};

// \x, at lex.i just past the x: the character of \xHH or \x{H...}, or -1 (then nothing is
// taken).
long TakeHexEscape(exprlex &lex) {
    if (lex.At() == '{') {
        size_t j = lex.i + 1;
        long v = 0;
        while (IsHex(lex.psz[j]) && v < 0x110000) v = v * 16 + HexDigit(lex.psz[j++]);
        if (lex.psz[j] != '}' || j == lex.i + 1) return -1;
        lex.i = j + 1;
        return v;
    }
    if (!IsHex(lex.At()) || !IsHex(lex.At(1))) return -1;
    long v = HexDigit(lex.At()) * 16 + HexDigit(lex.At(1));
    lex.i += 2;
    return v;
}

// \p or \P at lex.i just past the letter: its name, one letter or {...}, copied whole.
void CopyUnicodeClass(exprlex &lex, std::string &out) {
    if (lex.At() == '{') {
        const char *pchEnd = strchr(lex.psz + lex.i, '}');
        size_t j = pchEnd ? (size_t)(pchEnd - lex.psz) + 1 : strlen(lex.psz);
        out.append(lex.psz + lex.i, j - lex.i);
        lex.i = j;
    } else if (lex.At()) {
        out += lex.At();
        lex.i++;
    }
}

// One character of a class at lex.i (a byte or an escape that stands for one character): its
// code, or -1 for an item that is no single character (\d, \pL ...), which is copied to
// strOther as written.
long TakeClassCharacter(exprlex &lex, std::string &strOther) {
    unsigned char b = (unsigned char)lex.At();
    lex.i++;
    if (b != '\\') return b;
    char ch = lex.At();
    if (!ch) return b;   // a backslash that ends the text (no expression that compiles)
    lex.i++;
    switch (ch) {
    case 'd':
    case 'D':
    case 's':
    case 'S':
    case 'w':
    case 'W':
        strOther += '\\';
        strOther += ch;
        return -1;
    case 'p':
    case 'P':
        strOther += '\\';
        strOther += ch;
        CopyUnicodeClass(lex, strOther);
        return -1;
    case 'x': return TakeHexEscape(lex);
    case 'a': return 7;
    case 'f': return 12;
    case 't': return 9;
    case 'n': return 10;
    case 'r': return 13;
    case 'v': return 11;
    default: break;
    }
    if (ch >= '0' && ch <= '7') {
        long v = ch - '0';
        for (int k = 0; k < 2 && lex.At() >= '0' && lex.At() <= '7'; k++, lex.i++)
            v = v * 8 + (lex.At() - '0');
        return v;
    }
    return (unsigned char)ch;
}

// A class from lex.i just past its '[' to past its ']': the same class, with the capitals of
// the small letters it holds added (before a '^' takes its complement).
void FoldClass(exprlex &lex, std::string &out) {
    std::string strOther;
    std::vector<std::pair<long, long>> aRanges;
    bool fNegated = lex.At() == '^';
    if (fNegated) lex.i++;
    bool fFirst = true;
    while (lex.At() && (fFirst || lex.At() != ']')) {
        fFirst = false;
        if (lex.At() == '[' && lex.At(1) == ':') {
            const char *pchEnd = strstr(lex.psz + lex.i + 2, ":]");
            size_t j = pchEnd ? (size_t)(pchEnd - lex.psz) + 2 : strlen(lex.psz);
            std::string strName(lex.psz + lex.i, j - lex.i);
            strOther += strName;
            // The text holds no small letters: the small ones stand for their capitals.
            if (strName == "[:lower:]") strOther += "[:upper:]";
            lex.i = j;
            continue;
        }
        long lo = TakeClassCharacter(lex, strOther);
        if (lo < 0) continue;
        long hi = lo;
        if (lex.At() == '-' && lex.At(1) != ']' && lex.At(1)) {
            lex.i++;
            hi = TakeClassCharacter(lex, strOther);
            if (hi < 0) hi = lo;
        }
        aRanges.push_back({lo, hi});
    }
    if (lex.At() == ']') lex.i++;
    out += fNegated ? "[^" : "[";
    out += strOther;
    for (const auto &r : aRanges) {
        AppendHex(out, (unsigned)r.first);
        if (r.second > r.first) {
            out += '-';
            AppendHex(out, (unsigned)r.second);
        }
        long lo = r.first > 'a' ? r.first : 'a', hi = r.second < 'z' ? r.second : 'z';
        if (lo <= hi) {
            AppendHex(out, (unsigned)(lo - 'a' + 'A'));
            out += '-';
            AppendHex(out, (unsigned)(hi - 'a' + 'A'));
        }
    }
    out += ']';
}

// \Q...\E from lex.i just past the Q: each character as a literal one, small letters as
// capitals.
void FoldQuoted(exprlex &lex, std::string &out) {
    while (lex.At() && !(lex.At() == '\\' && lex.At(1) == 'E')) {
        unsigned char b = (unsigned char)lex.At();
        lex.i++;
        if (IsSmall(b))
            out += (char)(b - 'a' + 'A');
        else if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'))
            out += (char)b;
        else
            AppendHex(out, b);
    }
    if (lex.At()) lex.i += 2;
}

// An escape from lex.i at its backslash, outside a class.
void FoldEscape(exprlex &lex, std::string &out) {
    char ch = lex.At(1);
    lex.i += 2;
    if (ch == 'Q') return FoldQuoted(lex, out);
    if (ch == 'x') {
        size_t iStart = lex.i;
        long v = TakeHexEscape(lex);
        if (v >= 0 && IsSmall((unsigned)v)) {
            AppendHex(out, (unsigned)(v - 'a' + 'A'));
            return;
        }
        out += "\\x";
        out.append(lex.psz + iStart, lex.i - iStart);
        return;
    }
    out += '\\';
    if (!ch) {
        lex.i--;
        return;
    }
    out += ch;
    if (ch == 'p' || ch == 'P') CopyUnicodeClass(lex, out);
}

// A repetition {n}, {n,} or {n,m} at lex.i: its length, or 0 when the brace is a literal one.
size_t RepetitionLength(const exprlex &lex) {
    size_t j = lex.i + 1;
    if (!(lex.psz[j] >= '0' && lex.psz[j] <= '9')) return 0;
    while (lex.psz[j] >= '0' && lex.psz[j] <= '9') j++;
    if (lex.psz[j] == ',') j++;
    while (lex.psz[j] >= '0' && lex.psz[j] <= '9') j++;
    return lex.psz[j] == '}' ? j + 1 - lex.i : 0;
}

}   // namespace

std::string FoldExpressionForUpperText(const char *pszExpr) {
    CHECK(pszExpr);
    std::string out;
    exprlex lex = {pszExpr, 0};
    while (lex.At()) {
        char ch = lex.At();
        if (ch == '\\') {
            FoldEscape(lex, out);
        } else if (ch == '[') {
            lex.i++;
            FoldClass(lex, out);
        } else if (ch == '(' && lex.At(1) == '?') {
            // Flags and group names are kept as written, up to the ':' ')' or '>' that ends
            // them.
            size_t j = lex.i + 2;
            while (pszExpr[j] && pszExpr[j] != ':' && pszExpr[j] != ')' && pszExpr[j] != '>') j++;
            if (pszExpr[j]) j++;
            out.append(pszExpr + lex.i, j - lex.i);
            lex.i = j;
        } else if (ch == '{' && RepetitionLength(lex) > 0) {
            size_t cch = RepetitionLength(lex);
            out.append(pszExpr + lex.i, cch);
            lex.i += cch;
        } else {
            out += IsSmall((unsigned char)ch) ? (char)(ch - 'a' + 'A') : ch;
            lex.i++;
        }
    }
    return out;
}

static RE2 *CompileLatin1(const std::string &strExpr, std::string *pstrError) {
    RE2::Options opt;
    opt.set_encoding(RE2::Options::EncodingLatin1);
    opt.set_case_sensitive(true);
    opt.set_log_errors(false);
    RE2 *pre = new RE2(strExpr, opt);
    if (pre->ok()) return pre;
    if (pstrError) *pstrError = pre->error();
    delete pre;
    return nullptr;
}

srchexpr *CompileSearchExpression(const char *pszExpr, int16_t fCaseSensitive,
                                  std::string *pstrError) {
    CHECK(pszExpr);
    // The expression as typed is compiled first, so that a fault is reported in its own
    // terms and not in those of its folded form.
    RE2 *pre = CompileLatin1(pszExpr, pstrError);
    if (!pre) return nullptr;
    if (!fCaseSensitive) {
        delete pre;
        pre = CompileLatin1(FoldExpressionForUpperText(pszExpr), pstrError);
        if (!pre) return nullptr;
    }
    return new srchexpr{pre, fCaseSensitive == 0};
}

void FreeSearchExpression(srchexpr *pexpr) {
    if (!pexpr) return;
    delete pexpr->pre;
    delete pexpr;
}

bool ExpressionFoldsText(const srchexpr *pexpr) { return pexpr && pexpr->fFoldText; }

int32_t ExpressionHits(const srchexpr *pexpr, const char *pch, size_t cb, bool fTextFolded,
                       PFN_EXPRHIT pfnHit, void *pvContext) {
    CHECK(pexpr && pch);
    std::string strFolded;
    if (pexpr->fFoldText && !fTextFolded) {
        strFolded.assign(pch, cb);
        for (char &ch : strFolded)
            if (IsSmall((unsigned char)ch)) ch = (char)(ch - 'a' + 'A');
        pch = strFolded.data();
    }
    const re2::StringPiece text(pch, cb);
    int32_t cHits = 0;
    for (size_t pos = 0; pos <= cb;) {
        re2::StringPiece m;
        if (!pexpr->pre->Match(text, pos, cb, RE2::UNANCHORED, &m, 1)) break;
        size_t off = (size_t)(m.data() - pch);
        if (m.size() == 0) {
            pos = off + 1;
            continue;
        }
        cHits++;
        if (pfnHit && !pfnHit(pvContext, off, m.size())) break;
        pos = off + m.size();
    }
    return cHits;
}
