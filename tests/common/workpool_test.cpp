// The process's pool of workers: every worker of a call runs once, the threads are made once
// and serve call after call, a call from within a call runs on its caller alone, the threads
// take no signals, and at exit they are ended and joined.
#include "workpool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

namespace {

// The threads of this process, from /proc.
int ProcessThreads() {
    DIR *pdir = opendir("/proc/self/task");
    if (!pdir) return -1;
    int c = 0;
    while (struct dirent *pde = readdir(pdir))
        if (pde->d_name[0] != '.') c++;
    closedir(pdir);
    return c;
}

struct Tally {
    std::atomic<int> aRuns[POOL_MAX_WORKERS];
    std::atomic<int> cOtherThread{0};   // runs of a worker above 0 on the calling thread
    std::thread::id idCaller;
};

void CountRun(void *pv, int iWorker) {
    Tally *pt = static_cast<Tally *>(pv);
    ASSERT_GE(iWorker, 0);
    ASSERT_LT(iWorker, POOL_MAX_WORKERS);
    pt->aRuns[iWorker]++;
    if ((std::this_thread::get_id() == pt->idCaller) != (iWorker == 0)) pt->cOtherThread++;
}

TEST(WorkPool, EveryWorkerOfEveryCallRunsOnceOnThreadsMadeOnce) {
    const int cSize = WorkPoolSize();
    ASSERT_GE(cSize, 1);
    ASSERT_LE(cSize, (int)POOL_MAX_WORKERS);
    int cThreads = -1;
    for (int iCall = 0; iCall < 2000; iCall++) {
        int cWanted = 1 + iCall % POOL_MAX_WORKERS;
        Tally t;
        for (auto &a : t.aRuns) a = 0;
        t.idCaller = std::this_thread::get_id();
        int cRan = WorkPoolRun(cWanted, CountRun, &t);
        ASSERT_EQ(cRan, std::min(cWanted, cSize)) << "call " << iCall;
        for (int i = 0; i < POOL_MAX_WORKERS; i++)
            ASSERT_EQ(t.aRuns[i].load(), i < cRan ? 1 : 0) << "call " << iCall << ", worker " << i;
        ASSERT_EQ(t.cOtherThread.load(), 0);
        // The pool is made by the first call that wants more than one worker, then kept.
        if (cWanted > 1 && cThreads < 0) cThreads = WorkPoolThreads();
        if (cThreads >= 0) {
            ASSERT_EQ(WorkPoolThreads(), cThreads) << "call " << iCall;
        }
    }
    if (cSize > 1) {
        EXPECT_EQ(cThreads, cSize - 1);
    }
}

// A call made by a worker (or while another call runs) runs on its caller alone; it does not
// wait for the threads that are busy with the outer call.
void NestedRun(void *pv, int) {
    std::atomic<int> *pcInner = static_cast<std::atomic<int> *>(pv);
    Tally t;
    for (auto &a : t.aRuns) a = 0;
    t.idCaller = std::this_thread::get_id();
    int cRan = WorkPoolRun(POOL_MAX_WORKERS, CountRun, &t);
    if (cRan == 1 && t.aRuns[0] == 1 && t.cOtherThread == 0) (*pcInner)++;
}

TEST(WorkPool, ACallFromWithinACallRunsOnItsCallerAlone) {
    std::atomic<int> cInner{0};
    int cRan = WorkPoolRun(POOL_MAX_WORKERS, NestedRun, &cInner);
    EXPECT_EQ(cInner.load(), cRan);
}

// The signals go to the thread that owns the screen: the pool's threads block them all.
void NoteBlocked(void *pv, int iWorker) {
    std::atomic<int> *pcOpen = static_cast<std::atomic<int> *>(pv);
    if (iWorker == 0) return;
    sigset_t set;
    pthread_sigmask(SIG_SETMASK, nullptr, &set);
    for (int iSig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH})
        if (!sigismember(&set, iSig)) (*pcOpen)++;
}

TEST(WorkPool, ThePoolThreadsTakeNoSignals) {
    if (WorkPoolSize() < 2) GTEST_SKIP() << "one processor: the pool has no threads";
    std::atomic<int> cOpen{0};
    EXPECT_GT(WorkPoolRun(POOL_MAX_WORKERS, NoteBlocked, &cOpen), 1);
    EXPECT_EQ(cOpen.load(), 0);
}

// At exit the threads are ended and joined: by the time the exit handlers registered before the
// pool was made run, the process has its one thread again.
void ExpectOneThreadLeft() { _exit(ProcessThreads() == 1 ? 0 : 1); }
void Nothing(void *, int) {}

TEST(WorkPool, ThePoolEndsAtExit) {
    if (WorkPoolSize() < 2) GTEST_SKIP() << "one processor: the pool has no threads";
    // A process of its own, started afresh, whose pool is made after the handler is set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            atexit(ExpectOneThreadLeft);
            WorkPoolRun(POOL_MAX_WORKERS, Nothing, nullptr);
            if (WorkPoolThreads() < 1 || ProcessThreads() < 2) _exit(2);
            exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}   // namespace
