/* Fault injection for the durability tests, preloaded into the game (LD_PRELOAD): every call of
 * fsync, fdatasync and rename is a sync point. Once the file named by FORTLINK_SYNC_ARM exists
 * (or at once, without that variable), each point is counted and, with FORTLINK_SYNC_LOG, logged
 * as "N call path" to that file; at the point numbered FORTLINK_SYNC_KILL_AT the process is
 * killed with SIGKILL before the call is made, as a crash or a power cut would stop it there.
 * The test runs the path once to count its points, then once per point. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long counted = 0;

static int armed(void) {
    const char* arm = getenv("FORTLINK_SYNC_ARM");
    return !arm || access(arm, F_OK) == 0;
}

static void syncPoint(const char* call, const char* path) {
    if (!armed()) return;
    ++counted;
    const char* logFile = getenv("FORTLINK_SYNC_LOG");
    if (logFile) {
        int fd = open(logFile, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            dprintf(fd, "%ld %s %s\n", counted, call, path);
            close(fd);
        }
    }
    const char* at = getenv("FORTLINK_SYNC_KILL_AT");
    if (at && atol(at) == counted) raise(SIGKILL);
}

static void pathOf(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    out[n > 0 ? n : 0] = '\0';
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "fsync");
    char path[4096];
    pathOf(fd, path, sizeof path);
    syncPoint("fsync", path);
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "fdatasync");
    char path[4096];
    pathOf(fd, path, sizeof path);
    syncPoint("fdatasync", path);
    return real(fd);
}

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "rename");
    syncPoint("rename", to);
    return real(from, to);
}
