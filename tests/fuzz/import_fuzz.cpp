// Fuzz target of the importers: any bytes as a Markdown file or as an info manual, read, made
// a digest by the import core and written as the viewer's cache would hold it. The first byte
// chooses: 'm' (or any even byte) Markdown, else info. An info manual may be split: the rest
// of the input is cut at each run of three NUL bytes into the main file and its parts,
// written as d.info, d.info-1, d.info-2 ... in a directory of the process's own, so that an
// indirect table can name them. A refused file is fine; a crash, a sanitizer report or a
// leak is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "digestwriter.h"
#include "importdoc.h"

namespace {

const size_t C_FILES_MAX = 4;   // the main file and three parts

// The directory the manuals are written to, removed at the end.
std::string strDir;

void RemoveDir() {
    for (size_t i = 0; i < C_FILES_MAX; i++) {
        std::string path = strDir + "/d.info" + (i ? "-" + std::to_string(i) : std::string());
        unlink(path.c_str());
    }
    rmdir(strDir.c_str());
}

bool WriteFile(const std::string &path, const std::string &bytes) {
    FILE *pf = fopen(path.c_str(), "wb");
    if (!pf) return false;
    bool fOk = fwrite(bytes.data(), 1, bytes.size(), pf) == bytes.size();
    return fclose(pf) == 0 && fOk;
}

// The digest of what a reader made of the input, as the import of the viewer and tvdc make it.
void MakeDigest(const imp::Document &doc, imp::Report &report) {
    tvd::Digest digest;
    if (imp::DigestFromDocument(doc, imp::Options{}, digest, report))
        (void)tvd::WriteDigest(digest);
}

}   // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    const char *pszTmp = getenv("TMPDIR");
    std::string strTemplate =
        std::string(pszTmp && *pszTmp ? pszTmp : "/tmp") + "/import-fuzz-XXXXXX";
    std::vector<char> ach(strTemplate.begin(), strTemplate.end());
    ach.push_back('\0');
    if (!mkdtemp(ach.data())) {
        perror("mkdtemp");
        abort();
    }
    strDir = ach.data();
    atexit(RemoveDir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pb, size_t cb) {
    if (cb < 1) return 0;
    const std::string strRest(reinterpret_cast<const char *>(pb + 1), cb - 1);
    imp::Document doc;
    imp::Report report;
    if (pb[0] == 'm' || (pb[0] != 'i' && pb[0] % 2 == 0)) {
        if (imp::ReadMarkdown(strRest, "d.md", doc, report)) MakeDigest(doc, report);
        return 0;
    }
    std::vector<std::string> aFiles;
    size_t off = 0;
    while (aFiles.size() + 1 < C_FILES_MAX) {
        size_t at = strRest.find(std::string(3, '\0'), off);
        if (at == std::string::npos) break;
        aFiles.push_back(strRest.substr(off, at - off));
        off = at + 3;
    }
    aFiles.push_back(strRest.substr(off));
    for (size_t i = 0; i < C_FILES_MAX; i++) {
        std::string path = strDir + "/d.info" + (i ? "-" + std::to_string(i) : std::string());
        if (i < aFiles.size()) {
            if (!WriteFile(path, aFiles[i])) abort();
        } else {
            unlink(path.c_str());
        }
    }
    if (imp::ReadInfoManual(strDir + "/d.info", doc, report)) MakeDigest(doc, report);
    return 0;
}
