#include "gzfile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "regfile.h"

namespace imp {

bool IsGzipData(const std::string &bytes) {
    // The casts matter where char is signed: 0x8b would otherwise compare as -117 and never match.
    return bytes.size() >= 2 && (unsigned char)bytes[0] == 0x1f && (unsigned char)bytes[1] == 0x8b;
}

namespace {

// The compressed bytes not yet handed to the decompressor: its input count is 32 bits, so a
// larger input goes in in slices.
struct GunzipInput {
    const unsigned char *pbIn;
    size_t cbLeft;
};

// Hands the next slice, at most 1 GB, to the decompressor once it has used up the last one.
void FeedSlice(z_stream &zs, GunzipInput &in) {
    if (zs.avail_in != 0 || in.cbLeft == 0) return;
    size_t cb = in.cbLeft < (size_t(1) << 30) ? in.cbLeft : (size_t(1) << 30);
    zs.next_in = const_cast<unsigned char *>(in.pbIn);
    zs.avail_in = (uInt)cb;
    in.pbIn += cb;
    in.cbLeft -= cb;
}

enum class AfterMember { Done, NextMember, Failed };

// A member's stream has ended: the input is done, another member follows (as `cat a.gz b.gz`
// makes) and the decompressor is reset for it, or stray bytes follow, which is damage.
AfterMember EndMember(z_stream &zs, const GunzipInput &in, std::string &error) {
    if (zs.avail_in == 0 && in.cbLeft == 0) return AfterMember::Done;
    if (zs.avail_in < 2 && in.cbLeft == 0) {
        error = "the compressed data is followed by stray bytes";
        return AfterMember::Failed;
    }
    const unsigned char *pb = zs.next_in;
    if (zs.avail_in >= 2 && !(pb[0] == 0x1f && pb[1] == 0x8b)) {
        error = "the compressed data is followed by stray bytes";
        return AfterMember::Failed;
    }
    if (inflateReset(&zs) != Z_OK) {
        error = "the decompressor could not be reset";
        return AfterMember::Failed;
    }
    return AfterMember::NextMember;
}

// The decompressor stopped with rc, neither Z_OK nor the end of a stream: true when that is
// only the input running out (the caller reports a stream cut short), false with the reason
// when the data is damaged or memory is short.
bool StoppedForWantOfInput(int rc, const z_stream &zs, const GunzipInput &in, std::string &error) {
    if (rc == Z_MEM_ERROR) {
        error = "there is not enough memory to decompress it";
        return false;
    }
    // No progress is possible and no input is left: the stream stops before its end.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && in.cbLeft == 0) return true;
    error = std::string("the compressed data is damaged") +
            (zs.msg ? std::string(" (") + zs.msg + ")" : std::string());
    return false;
}

}   // namespace

bool GunzipBytes(const std::string &compressed, std::string &out, std::string &error) {
    out.clear();
    const size_t cbLimit = RegFileReadLimit();
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    // 16 + MAX_WBITS: a gzip wrapper, with its header and CRC checked.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) {
        error = "the decompressor could not be set up";
        return false;
    }
    GunzipInput in{reinterpret_cast<const unsigned char *>(compressed.data()), compressed.size()};
    char abOut[65536];
    bool fOk = true;
    bool fEnded = false;   // the member being read has ended
    zs.next_in = const_cast<unsigned char *>(in.pbIn);
    zs.avail_in = 0;
    for (;;) {
        FeedSlice(zs, in);
        zs.next_out = reinterpret_cast<unsigned char *>(abOut);
        zs.avail_out = sizeof abOut;
        int rc = inflate(&zs, Z_NO_FLUSH);
        size_t cbGot = sizeof abOut - zs.avail_out;
        if (out.size() + cbGot > cbLimit) {
            error = "it is larger than " + RegFileLimitText(cbLimit) + " when decompressed";
            fOk = false;
            break;
        }
        out.append(abOut, cbGot);
        if (rc == Z_STREAM_END) {
            fEnded = true;
            const AfterMember next = EndMember(zs, in, error);
            if (next == AfterMember::Done) break;
            if (next == AfterMember::Failed) {
                fOk = false;
                break;
            }
            fEnded = false;
            continue;
        }
        if (rc == Z_OK) continue;
        if (!StoppedForWantOfInput(rc, zs, in, error)) fOk = false;
        break;
    }
    inflateEnd(&zs);
    if (fOk && !fEnded) {
        error = "the compressed data is cut short";
        fOk = false;
    }
    if (!fOk) out.clear();
    return fOk;
}

std::string GunzipStart(const std::string &compressed, size_t cbMax) {
    std::string out;
    z_stream zs;
    memset(&zs, 0, sizeof zs);
    if (compressed.size() > (size_t(1) << 30) || inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK)
        return out;
    zs.next_in = reinterpret_cast<unsigned char *>(const_cast<char *>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    char abOut[16384];
    while (out.size() < cbMax) {
        zs.next_out = reinterpret_cast<unsigned char *>(abOut);
        zs.avail_out = static_cast<uInt>(std::min(sizeof abOut, cbMax - out.size()));
        const int rc = inflate(&zs, Z_SYNC_FLUSH);
        out.append(abOut, static_cast<size_t>(reinterpret_cast<char *>(zs.next_out) - abOut));
        // A member's end is as far as the first bytes of a file need to be read.
        if (rc != Z_OK) break;
    }
    inflateEnd(&zs);
    return out;
}

bool ReadMaybeCompressedFile(const std::string &path, std::string &out, std::string &error) {
    out.clear();
    // The bytes are read through the descriptor that was checked to be a regular file, then
    // inflated: a FIFO or a device is never read.
    std::string raw;
    REGFILEFAULT fault;
    if (!ReadRegularFile(path.c_str(), RegFileReadLimit(), &raw, &fault)) {
        error = RegFileReason(fault);
        return false;
    }
    if (!IsGzipData(raw)) {
        out.swap(raw);
        return true;
    }
    return GunzipBytes(raw, out, error);
}

}   // namespace imp
