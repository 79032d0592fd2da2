// Output files: a regular file appears whole or not at all; a device or a FIFO is written in
// place; a symbolic link is written through to what it names.
#include "outfile.h"

#include "replacefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regfile.h"

namespace tvdc {

namespace {

// Writes all of data to fd; false on the first failed write.
bool WriteAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The directory part of path, with its separator ("" for a name in the current directory).
std::string DirectoryOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Follows path through its symbolic links to the name they end at (which need not exist).
// False with errno set for a loop or a link that cannot be read.
bool ResolveLinks(const std::string &path, std::string &resolved) {
    resolved = path;
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlink(resolved.c_str(), target.data(), target.size());
        if (n < 0) return false;
        target.resize(static_cast<size_t>(n));
        resolved = target[0] == '/' ? target : DirectoryOf(resolved) + target;
    }
    errno = ELOOP;
    return false;
}

// A device, a FIFO or another file that is not a regular file: written in place, as a
// shell's redirection would write it (a FIFO waits for its reader).
bool WriteInPlace(const std::string &path, const std::string &shown, const std::string &data,
                  std::string &error) {
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + shown + ": " + std::strerror(errno);
        return false;
    }
    bool ok = WriteAll(fd, data);
    int saved = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) error = "cannot write " + shown + ": " + std::strerror(saved);
    return ok;
}

// A regular file or a new name: a temporary file beside it, renamed over it when complete
// (the replaced file's mode kept, a file without write permission refused).
bool WriteReplacing(const std::string &path, const std::string &shown, const std::string &data,
                    std::string &error) {
    struct stat st;
    const bool existed = lstat(path.c_str(), &st) == 0;
    const int err = ReplaceWholeFile(path.c_str(), data.data(), data.size());
    if (err != 0)
        error = (existed ? "cannot write " : "cannot create ") + shown + ": " + std::strerror(err);
    return err == 0;
}

}   // namespace

bool WriteOutput(const std::string &path, const std::string &data, std::string &error) {
    if (path == "-") {
        if (std::fwrite(data.data(), 1, data.size(), stdout) != data.size() ||
            std::fflush(stdout) != 0) {
            error = std::string("cannot write the standard output: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    // A link is written through to what it names, so the link stays a link; what that is
    // decides how it is written.
    std::string target;
    if (!ResolveLinks(path, target)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            error = "cannot write " + path + ": " + std::strerror(EISDIR);
            return false;
        }
        return WriteInPlace(target, path, data, error);
    }
    return WriteReplacing(target, path, data, error);
}

bool IsInputFile(const std::string &input, const std::string &output) {
    if (output == "-") return false;
    struct stat in, out;
    const int got = input == "-" ? fstat(STDIN_FILENO, &in) : stat(input.c_str(), &in);
    // Only a regular file is replaced (and lost); a device or a FIFO written in place is not.
    return got == 0 && stat(output.c_str(), &out) == 0 && S_ISREG(in.st_mode) &&
           S_ISREG(out.st_mode) && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool ReplaceFile(const std::string &path, const std::string &data, std::string &error) {
    return WriteReplacing(path, path, data, error);
}

bool ReadInput(const std::string &path, std::string &data, std::string &error) {
    // Standard input may be a pipe or a device: it is read to its end. A file named is read
    // only when it is a regular file. Either is read within the bound an import has.
    REGFILEFAULT fault;
    const bool ok = path == "-" ? ReadToEnd(STDIN_FILENO, RegFileReadLimit(), &data, &fault)
                                : ReadRegularFile(path.c_str(), RegFileReadLimit(), &data, &fault);
    if (ok) return true;
    if (fault.iKind != REGFILE_SYSTEM)
        error = RegFileReason(fault);
    else
        error = (fault.fOpened ? "cannot read: " : "cannot open: ") + RegFileReason(fault);
    return false;
}

}   // namespace tvdc
