// A digest written by the digest writer into a temporary file and loaded with LoadDigest,
// for the tests of the text pipeline (formatter, contents, navigation, search).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VWRHEADR.h"
#include "digestwriter.h"

class LoadedDigest {
public:
    explicit LoadedDigest(const std::vector<tvd::Entry> &entries) {
        tvd::Digest digest;
        digest.header = {"Test digest"};
        digest.entries = entries;
        static int iFile = 0;
        path_ = ::testing::TempDir() + "vwrtext_" + std::to_string(getpid()) + "_" +
                std::to_string(iFile++) + ".tvd";
        if (!tvd::WriteDigestFile(digest, path_)) return;
        file_ = fopen(path_.c_str(), "rb");
        if (file_) digest_ = LoadDigest(file_);
    }
    ~LoadedDigest() {
        if (digest_) FreeDigest(digest_);
        if (file_) fclose(file_);
        remove(path_.c_str());
    }
    LoadedDigest(const LoadedDigest &) = delete;
    LoadedDigest &operator=(const LoadedDigest &) = delete;

    bool ok() const { return digest_ != nullptr; }
    hdinf *digest() const { return digest_; }
    FILE *file() const { return file_; }
    hdinfi &entry(int i) const { return digest_->phdinfi[i]; }
    // By value: the packed field cannot be bound to a reference.
    uint32_t flags(int i) const { return digest_->phdinfi[i].ulFlags; }

private:
    std::string path_;
    FILE *file_ = nullptr;
    hdinf *digest_ = nullptr;
};
