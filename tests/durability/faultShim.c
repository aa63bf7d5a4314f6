/* Disk faults for the durability tests, preloaded into the game (LD_PRELOAD), for the files under
 * the folder FORTLINK_FAULT_DIR only:
 *  - A small disk: once the file named by FORTLINK_FAULT_ARM exists (or at once, without that
 *    variable), the folder's files may hold FORTLINK_FAULT_WRITE_BUDGET bytes more than they held
 *    then. A write that would grow them past that writes what still fits and the next one fails
 *    with ENOSPC; a file removed gives its room back, as on a real disk. Each refused write is
 *    logged as "ENOSPC path" to FORTLINK_FAULT_LOG.
 *  - A file the player may not read: a regular file whose permission bits are all clear
 *    (chmod 000) cannot be opened (EACCES), which is how it looks to an unprivileged user; the
 *    tests run as root in CI, where the permission bits alone would not stop anything.
 * Not done: room is counted in bytes, not in the blocks a file system would take; only the
 * folder's own files count (not its sub-folders); mmap and fallocate are not watched. */
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static long long capacity = -1; /* bytes the folder may hold, fixed at the first write once armed */

static int underFaultDir(const char* path) {
    const char* dir = getenv("FORTLINK_FAULT_DIR");
    if (!dir || !*dir || !path) return 0;
    size_t n = strlen(dir);
    return strncmp(path, dir, n) == 0 && (path[n] == '/' || path[n] == '\0');
}

static int fdPath(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    out[n > 0 ? n : 0] = '\0';
    return n > 0;
}

static int armed(void) {
    const char* arm = getenv("FORTLINK_FAULT_ARM");
    return !arm || access(arm, F_OK) == 0;
}

/* What the folder's files hold now, as a small disk would count it (bytes, not blocks). */
static long long folderBytes(void) {
    const char* dir = getenv("FORTLINK_FAULT_DIR");
    DIR* d = opendir(dir);
    if (!d) return 0;
    long long total = 0;
    struct dirent* e;
    while ((e = readdir(d))) {
        struct stat st;
        if (fstatat(dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            total += (long long)st.st_size;
    }
    closedir(d);
    return total;
}

static void logRefusal(const char* path) {
    const char* logFile = getenv("FORTLINK_FAULT_LOG");
    if (!logFile) return;
    static int (*realOpen)(const char*, int, ...);
    if (!realOpen) *(void**)(&realOpen) = dlsym(RTLD_NEXT, "open");
    int log = realOpen(logFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (log >= 0) {
        dprintf(log, "ENOSPC %s\n", path);
        close(log);
    }
}

/* How many of `wanted` bytes at `offset` (-1: the file's own position) may be written to fd now;
 * -1 with ENOSPC when none. Only growth of a file takes room; removing a file gives it back. */
static ssize_t allowance(int fd, size_t wanted, long long offset) {
    const char* budgetText = getenv("FORTLINK_FAULT_WRITE_BUDGET");
    if (!budgetText || wanted == 0) return (ssize_t)wanted;
    char path[4096];
    if (!fdPath(fd, path, sizeof path) || !underFaultDir(path) || !armed()) return (ssize_t)wanted;
    const long long used = folderBytes();
    if (capacity < 0) capacity = used + atoll(budgetText);
    struct stat st;
    if (fstat(fd, &st) != 0) return (ssize_t)wanted;
    if (offset < 0) offset = (long long)lseek(fd, 0, SEEK_CUR);
    const long long end = offset + (long long)wanted;
    const long long growth = end > st.st_size ? end - (long long)st.st_size : 0;
    if (used + growth <= capacity) return (ssize_t)wanted;
    const long long room = capacity - used;
    const long long fits = (long long)st.st_size - offset + (room > 0 ? room : 0);
    if (fits <= 0) {
        logRefusal(path);
        errno = ENOSPC;
        return -1;
    }
    return (ssize_t)(fits < (long long)wanted ? fits : (long long)wanted);
}

ssize_t write(int fd, const void* buf, size_t count) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "write");
    ssize_t n = allowance(fd, count, -1);
    return n < 0 ? -1 : real(fd, buf, (size_t)n);
}

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off_t);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "pwrite");
    ssize_t n = allowance(fd, count, (long long)offset);
    return n < 0 ? -1 : real(fd, buf, (size_t)n, offset);
}

ssize_t pwrite64(int fd, const void* buf, size_t count, off64_t offset) {
    static ssize_t (*real)(int, const void*, size_t, off64_t);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "pwrite64");
    ssize_t n = allowance(fd, count, (long long)offset);
    return n < 0 ? -1 : real(fd, buf, (size_t)n, offset);
}

ssize_t writev(int fd, const struct iovec* iov, int count) {
    static ssize_t (*real)(int, const struct iovec*, int);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "writev");
    size_t total = 0;
    for (int i = 0; i < count; ++i) total += iov[i].iov_len;
    ssize_t n = allowance(fd, total, -1);
    if (n < 0) return -1;
    if ((size_t)n == total) return real(fd, iov, count);
    /* Only part fits: write that part from the first buffers. */
    ssize_t done = 0;
    for (int i = 0; i < count && done < n; ++i) {
        size_t part = iov[i].iov_len < (size_t)(n - done) ? iov[i].iov_len : (size_t)(n - done);
        static ssize_t (*realWrite)(int, const void*, size_t);
        if (!realWrite) *(void**)(&realWrite) = dlsym(RTLD_NEXT, "write");
        ssize_t w = realWrite(fd, iov[i].iov_base, part);
        if (w <= 0) break;
        done += w;
    }
    return done;
}

/* A file with no permission bits, as an unprivileged user finds it. */
static int deniedToPlayer(const char* path) {
    struct stat st;
    if (!underFaultDir(path) || stat(path, &st) != 0) return 0;
    return S_ISREG(st.st_mode) && (st.st_mode & 0777) == 0;
}

static char* absolute(int dirfd, const char* path, char* out, size_t size) {
    if (path[0] == '/' || dirfd == AT_FDCWD) {
        if (path[0] == '/') return (char*)path;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return (char*)path;
        snprintf(out, size, "%s/%s", cwd, path);
        return out;
    }
    char dir[4096];
    if (!fdPath(dirfd, dir, sizeof dir)) return (char*)path;
    snprintf(out, size, "%s/%s", dir, path);
    return out;
}

#define OPEN_WRAPPER(name)                                                 \
    int name(const char* path, int flags, ...) {                           \
        static int (*real)(const char*, int, ...);                         \
        if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, #name);             \
        mode_t mode = 0;                                                   \
        if (flags & (O_CREAT | O_TMPFILE)) {                               \
            va_list ap;                                                    \
            va_start(ap, flags);                                           \
            mode = (mode_t)va_arg(ap, int);                                \
            va_end(ap);                                                    \
        }                                                                  \
        char full[8192];                                                   \
        if (deniedToPlayer(absolute(AT_FDCWD, path, full, sizeof full))) { \
            errno = EACCES;                                                \
            return -1;                                                     \
        }                                                                  \
        return real(path, flags, mode);                                    \
    }
OPEN_WRAPPER(open)
OPEN_WRAPPER(open64)

#define OPENAT_WRAPPER(name)                                            \
    int name(int dirfd, const char* path, int flags, ...) {             \
        static int (*real)(int, const char*, int, ...);                 \
        if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, #name);          \
        mode_t mode = 0;                                                \
        if (flags & (O_CREAT | O_TMPFILE)) {                            \
            va_list ap;                                                 \
            va_start(ap, flags);                                        \
            mode = (mode_t)va_arg(ap, int);                             \
            va_end(ap);                                                 \
        }                                                               \
        char full[8192];                                                \
        if (deniedToPlayer(absolute(dirfd, path, full, sizeof full))) { \
            errno = EACCES;                                             \
            return -1;                                                  \
        }                                                               \
        return real(dirfd, path, flags, mode);                          \
    }
OPENAT_WRAPPER(openat)
OPENAT_WRAPPER(openat64)

#define FOPEN_WRAPPER(name)                                                \
    FILE* name(const char* path, const char* how) {                        \
        static FILE* (*real)(const char*, const char*);                    \
        if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, #name);             \
        char full[8192];                                                   \
        if (deniedToPlayer(absolute(AT_FDCWD, path, full, sizeof full))) { \
            errno = EACCES;                                                \
            return NULL;                                                   \
        }                                                                  \
        return real(path, how);                                            \
    }
FOPEN_WRAPPER(fopen)
FOPEN_WRAPPER(fopen64)
