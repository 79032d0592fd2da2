// Regular expressions of the search, through RE2.
#include "vwrregex.h"

#include <re2/filtered_re2.h>
#include <re2/re2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define REGEX_HAS_AVX2_PATH 1
#include <immintrin.h>
#endif

#include "check.h"

struct srchexpr {
    RE2 *pre;
    bool fFoldText;   // matched against text whose a to z are read as A to Z
    // The prefilter: the strings every match holds some combination of (RE2's atoms) and the
    // tree that says which combinations, so that a text without them is not handed to RE2.
    // Null when the expression gives none (no literal in it: every text is matched).
    re2::FilteredRE2 *pfilter;
    // The atoms as the text is read: capitals for a folded text; otherwise small letters,
    // compared with the text's letters read as small ones.
    std::vector<std::string> aAtoms;
    // Per atom: the text's capitals are read as small letters to compare with it (a text read
    // with case, an atom with letters); otherwise the atom is compared as it stands.
    std::vector<bool> afAtomSmall;
    // The atoms without which no text passes, longest first (looked for first), and whether
    // a text that holds them all passes whatever else it holds.
    std::vector<int> aiRequired;
    bool fRequiredPass;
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

namespace {

// Every atom is looked for, one byte long too: a scan for an atom reads some 16 GB a second,
// where RE2's automaton steps through 0.5 GB a second when no literal start leads it. An
// expression of more atoms than PREFILTER_ATOMS_MAX (a long alternation), or of more than
// PREFILTER_ALTERNATIVES_MAX none of which every match holds (each is then scanned for in
// every text), is matched by RE2 alone, since the scans would cost more than they save.
enum { PREFILTER_ATOM_MIN = 1, PREFILTER_ATOMS_MAX = 16, PREFILTER_ALTERNATIVES_MAX = 4 };

// Whether a text that holds the atoms aiFound passes the filter.
bool FilterPasses(const re2::FilteredRE2 *pfilter, const std::vector<int> &aiFound) {
    std::vector<int> aiPassed;
    pfilter->AllPotentials(aiFound, &aiPassed);
    return !aiPassed.empty();
}

// The atoms without which no text passes: those whose absence alone, with every other atom
// present, fails the filter (it is a tree of ANDs and ORs over the atoms' presence, so a text
// that lacks one of them fails too).
void FindRequiredAtoms(const re2::FilteredRE2 *pfilter, srchexpr *pexpr) {
    const int cAtoms = (int)pexpr->aAtoms.size();
    std::vector<int> aiOthers;
    for (int i = 0; i < cAtoms; i++) {
        aiOthers.clear();
        for (int k = 0; k < cAtoms; k++)
            if (k != i) aiOthers.push_back(k);
        if (!FilterPasses(pfilter, aiOthers)) pexpr->aiRequired.push_back(i);
    }
    std::stable_sort(pexpr->aiRequired.begin(), pexpr->aiRequired.end(), [&](int a, int b) {
        return pexpr->aAtoms[(size_t)a].size() > pexpr->aAtoms[(size_t)b].size();
    });
    pexpr->fRequiredPass = FilterPasses(pfilter, pexpr->aiRequired);
}

// Whether an atom holds a letter A to Z or a to z (one without is compared as it is, whatever
// the case option).
bool HasAsciiLetter(const std::string &str) {
    for (unsigned char b : str)
        if (IsSmall(b) || (b >= 'A' && b <= 'Z')) return true;
    return false;
}

// The prefilter of strExpr (one that compiles), its atoms in *pexpr; null when it has none.
re2::FilteredRE2 *BuildPrefilter(const std::string &strExpr, srchexpr *pexpr) {
    RE2::Options opt;
    opt.set_encoding(RE2::Options::EncodingLatin1);
    opt.set_case_sensitive(true);
    opt.set_log_errors(false);
    re2::FilteredRE2 *pfilter = new re2::FilteredRE2(PREFILTER_ATOM_MIN);
    int id = 0;
    std::vector<std::string> aAtoms;
    if (pfilter->Add(strExpr, opt, &id) == RE2::NoError) pfilter->Compile(&aAtoms);
    // A filter that a text without any atom passes says nothing.
    if (aAtoms.empty() || aAtoms.size() > PREFILTER_ATOMS_MAX ||
        FilterPasses(pfilter, std::vector<int>())) {
        delete pfilter;
        return nullptr;
    }
    // RE2 gives the atoms with A to Z as small letters, to be found whatever their case: a
    // folded text has only capitals, and a text read with case is compared with its capitals
    // read as small letters (an atom's own letters are made small here too, so that none can
    // be missed).
    for (std::string &str : aAtoms)
        for (char &ch : str) {
            unsigned char b = (unsigned char)ch;
            if (pexpr->fFoldText && IsSmall(b)) ch = (char)(b - 'a' + 'A');
            if (!pexpr->fFoldText && b >= 'A' && b <= 'Z') ch = (char)(b - 'A' + 'a');
        }
    pexpr->aAtoms = std::move(aAtoms);
    for (const std::string &str : pexpr->aAtoms)
        pexpr->afAtomSmall.push_back(!pexpr->fFoldText && HasAsciiLetter(str));
    FindRequiredAtoms(pfilter, pexpr);
    if (pexpr->aiRequired.empty() && pexpr->aAtoms.size() > PREFILTER_ALTERNATIVES_MAX) {
        pexpr->aAtoms.clear();
        pexpr->afAtomSmall.clear();
        delete pfilter;
        return nullptr;
    }
    return pfilter;
}

inline unsigned char SmallByte(unsigned char b) {
    return (unsigned char)(b + ((unsigned char)(b - 'A') < 26 ? 'a' - 'A' : 0));
}

#ifdef __SSE2__
inline __m128i SmallVector(__m128i x) {
    // (x - 'A') below 26, as an unsigned byte: moved down by 128 for the signed compare.
    __m128i xShift = _mm_add_epi8(x, _mm_set1_epi8((char)(128 - 'A')));
    __m128i xUpper = _mm_cmplt_epi8(xShift, _mm_set1_epi8((char)(-128 + 26)));
    return _mm_add_epi8(x, _mm_and_si128(xUpper, _mm_set1_epi8('a' - 'A')));
}
#endif

// Whether atom pbAtom (cbAtom bytes) agrees with the text at pb; with fSmall, the text's A to
// Z read as a to z.
template <bool fSmall>
inline bool AtomAgreesAt(const unsigned char *pb, const unsigned char *pbAtom, size_t cbAtom) {
    for (size_t k = 0; k < cbAtom; k++)
        if ((fSmall ? SmallByte(pb[k]) : pb[k]) != pbAtom[k]) return false;
    return true;
}

// Whether the atom starts at a place from s to sLast of the text: sixteen places at a time,
// then one by one.
template <bool fSmall>
bool HoldsAtomFrom(const unsigned char *pb, size_t s, size_t sLast, const unsigned char *pbAtom,
                   size_t cbAtom) {
#ifdef __SSE2__
    const __m128i xFirst = _mm_set1_epi8((char)pbAtom[0]);
    const __m128i xLast = _mm_set1_epi8((char)pbAtom[cbAtom - 1]);
    // The last byte loaded is s + 15 + cbAtom - 1 <= sLast + cbAtom - 1 < cb.
    for (; s + 15 <= sLast; s += 16) {
        __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pb + s));
        __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pb + s + cbAtom - 1));
        if (fSmall) {
            x0 = SmallVector(x0);
            x1 = SmallVector(x1);
        }
        unsigned uMask = (unsigned)_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(x0, xFirst), _mm_cmpeq_epi8(x1, xLast)));
        for (; uMask; uMask &= uMask - 1)
            if (AtomAgreesAt<fSmall>(pb + s + (size_t)__builtin_ctz(uMask), pbAtom, cbAtom))
                return true;
    }
#endif
    for (; s <= sLast; s++)
        if (AtomAgreesAt<fSmall>(pb + s, pbAtom, cbAtom)) return true;
    return false;
}

#ifdef REGEX_HAS_AVX2_PATH
__attribute__((target("avx2"))) inline __m256i SmallVector32(__m256i y) {
    // (y - 'A') below 26, as an unsigned byte: moved down by 128 for the signed compare.
    __m256i yShift = _mm256_add_epi8(y, _mm256_set1_epi8((char)(128 - 'A')));
    __m256i yUpper = _mm256_cmpgt_epi8(_mm256_set1_epi8((char)(-128 + 26)), yShift);
    return _mm256_add_epi8(y, _mm256_and_si256(yUpper, _mm256_set1_epi8('a' - 'A')));
}

// The same thirty-two places at a time, on processors with the vectors for it.
template <bool fSmall>
__attribute__((target("avx2"))) bool HoldsAtomAvx2(const unsigned char *pb, size_t sLast,
                                                   const unsigned char *pbAtom, size_t cbAtom) {
    const __m256i yFirst = _mm256_set1_epi8((char)pbAtom[0]);
    const __m256i yLast = _mm256_set1_epi8((char)pbAtom[cbAtom - 1]);
    size_t s = 0;
    // The last byte loaded is s + 31 + cbAtom - 1 <= sLast + cbAtom - 1 < cb.
    for (; s + 31 <= sLast; s += 32) {
        __m256i y0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pb + s));
        __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pb + s + cbAtom - 1));
        if (fSmall) {
            y0 = SmallVector32(y0);
            y1 = SmallVector32(y1);
        }
        unsigned uMask = (unsigned)_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(y0, yFirst), _mm256_cmpeq_epi8(y1, yLast)));
        for (; uMask; uMask &= uMask - 1)
            if (AtomAgreesAt<fSmall>(pb + s + (size_t)__builtin_ctz(uMask), pbAtom, cbAtom))
                return true;
    }
    return HoldsAtomFrom<fSmall>(pb, s, sLast, pbAtom, cbAtom);
}

const bool fHasAvx2 = __builtin_cpu_supports("avx2");
#endif

// Whether the cb bytes at pch hold strAtom; with fSmall, the text's A to Z read as a to z (the
// atom has no capitals A to Z then). The atom's first and last bytes are compared many places
// at a time and each place where both agree is checked in full: several times the speed of
// memmem on the short atoms of an expression.
template <bool fSmall>
bool HoldsAtomBytes(const char *pch, size_t cb, const std::string &strAtom) {
    const size_t cbAtom = strAtom.size();
    if (cbAtom > cb) return false;
    const unsigned char *pb = reinterpret_cast<const unsigned char *>(pch);
    const unsigned char *pbAtom = reinterpret_cast<const unsigned char *>(strAtom.data());
#ifdef REGEX_HAS_AVX2_PATH
    if (fHasAvx2) return HoldsAtomAvx2<fSmall>(pb, cb - cbAtom, pbAtom, cbAtom);
#endif
    return HoldsAtomFrom<fSmall>(pb, 0, cb - cbAtom, pbAtom, cbAtom);
}

// Whether the text holds atom i.
bool HoldsAtom(const srchexpr *pexpr, const char *pch, size_t cb, int i) {
    const std::string &strAtom = pexpr->aAtoms[(size_t)i];
    if (pexpr->afAtomSmall[(size_t)i]) return HoldsAtomBytes<true>(pch, cb, strAtom);
    if (strAtom.size() == 1) return memchr(pch, strAtom[0], cb) != nullptr;
    return HoldsAtomBytes<false>(pch, cb, strAtom);
}

// Whether the text (folded when the expression folds it) passes the prefilter: false only
// where RE2 says that no match can be in it.
bool PassesPrefilter(const srchexpr *pexpr, const char *pch, size_t cb) {
    if (!pexpr->pfilter) return true;
    for (int i : pexpr->aiRequired)
        if (!HoldsAtom(pexpr, pch, cb, i)) return false;
    if (pexpr->fRequiredPass) return true;
    std::vector<int> aiFound = pexpr->aiRequired;
    for (int i = 0; i < (int)pexpr->aAtoms.size(); i++)
        if (std::find(aiFound.begin(), aiFound.end(), i) == aiFound.end() &&
            HoldsAtom(pexpr, pch, cb, i))
            aiFound.push_back(i);
    return FilterPasses(pexpr->pfilter, aiFound);
}

}   // namespace

srchexpr *CompileSearchExpression(const char *pszExpr, int16_t fCaseSensitive,
                                  std::string *pstrError) {
    CHECK(pszExpr);
    // The expression as typed is compiled first, so that a fault is reported in its own
    // terms and not in those of its folded form.
    RE2 *pre = CompileLatin1(pszExpr, pstrError);
    if (!pre) return nullptr;
    std::string strCompiled = pszExpr;
    if (!fCaseSensitive) {
        delete pre;
        strCompiled = FoldExpressionForUpperText(pszExpr);
        pre = CompileLatin1(strCompiled, pstrError);
        if (!pre) return nullptr;
    }
    srchexpr *pexpr = new srchexpr{pre, fCaseSensitive == 0, nullptr, {}, {}, {}, false};
    pexpr->pfilter = BuildPrefilter(strCompiled, pexpr);
    return pexpr;
}

void FreeSearchExpression(srchexpr *pexpr) {
    if (!pexpr) return;
    delete pexpr->pfilter;
    delete pexpr->pre;
    delete pexpr;
}

bool ExpressionFoldsText(const srchexpr *pexpr) { return pexpr && pexpr->fFoldText; }

bool ExpressionMayMatch(const srchexpr *pexpr, const char *pch, size_t cb, bool fTextFolded) {
    CHECK(pexpr && pch);
    if (!pexpr->pfilter) return true;
    if (!pexpr->fFoldText || fTextFolded) return PassesPrefilter(pexpr, pch, cb);
    std::string strFolded(pch, cb);
    for (char &ch : strFolded)
        if (IsSmall((unsigned char)ch)) ch = (char)(ch - 'a' + 'A');
    return PassesPrefilter(pexpr, strFolded.data(), cb);
}

int32_t ExpressionMatches(const srchexpr *pexpr, const char *pch, size_t cb, PFN_EXPRHIT pfnHit,
                          void *pvContext) {
    CHECK(pexpr && pch);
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
    if (!PassesPrefilter(pexpr, pch, cb)) return 0;
    return ExpressionMatches(pexpr, pch, cb, pfnHit, pvContext);
}
