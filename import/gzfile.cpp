#include "gzfile.h"

#include <zlib.h>

#include <cstring>

#include "regfile.h"

namespace imp {

bool IsGzipData(const std::string &bytes) {
    return bytes.size() >= 2 && (unsigned char)bytes[0] == 0x1f && (unsigned char)bytes[1] == 0x8b;
}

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
    const unsigned char *pbIn = reinterpret_cast<const unsigned char *>(compressed.data());
    size_t cbLeft = compressed.size();
    char abOut[65536];
    bool fOk = true;
    bool fEnded = false;   // the member being read has ended
    zs.next_in = const_cast<unsigned char *>(pbIn);
    zs.avail_in = 0;
    for (;;) {
        if (zs.avail_in == 0 && cbLeft > 0) {
            // Feed at most 1 GB at a time: avail_in is 32 bits.
            size_t cb = cbLeft < (size_t(1) << 30) ? cbLeft : (size_t(1) << 30);
            zs.next_in = const_cast<unsigned char *>(pbIn);
            zs.avail_in = (uInt)cb;
            pbIn += cb;
            cbLeft -= cb;
        }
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
            if (zs.avail_in == 0 && cbLeft == 0) break;
            // Another member follows (as `cat a.gz b.gz` makes); anything else after the
            // stream is damage.
            if (zs.avail_in < 2 && cbLeft == 0) {
                error = "the compressed data is followed by stray bytes";
                fOk = false;
                break;
            }
            const unsigned char *pb = zs.next_in;
            if (zs.avail_in >= 2 && !(pb[0] == 0x1f && pb[1] == 0x8b)) {
                error = "the compressed data is followed by stray bytes";
                fOk = false;
                break;
            }
            if (inflateReset(&zs) != Z_OK) {
                error = "the decompressor could not be reset";
                fOk = false;
                break;
            }
            fEnded = false;
            continue;
        }
        if (rc == Z_OK) continue;
        if (rc == Z_MEM_ERROR) {
            error = "there is not enough memory to decompress it";
            fOk = false;
            break;
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0 && cbLeft == 0) {
            // No progress is possible and no input is left: the stream stops before its end.
            break;
        }
        error = std::string("the compressed data is damaged") +
                (zs.msg ? std::string(" (") + zs.msg + ")" : std::string());
        fOk = false;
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

}  // namespace imp
