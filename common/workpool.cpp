// The process's pool of workers. The pool is the one piece of state here that lives beside
// the viewer's context: its threads belong to the process, whichever caller (the viewer, tvdc,
// a test) searches, and they are made once rather than at every search.
#include "workpool.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

struct workpool {
    std::mutex mtx;                   // guards what follows
    std::condition_variable cvWork;   // a call has come, or the end
    std::condition_variable cvDone;   // the last thread of a call has returned
    std::vector<std::thread> threads;
    uint64_t uCall = 0;   // the number of the latest call
    int cWanted = 0;      // the workers of that call, the calling thread among them
    PFN_POOLWORK pfn = nullptr;
    void *pv = nullptr;
    int cBusy = 0;   // the pool's threads still running the call
    bool fEnd = false;
};

workpool *ppool = nullptr;
// A pool left behind in a child made by fork, whose threads did not come with it; kept
// reachable, never used again.
workpool *ppoolForgotten = nullptr;
std::atomic<bool> fCalling{false};   // a call runs: another one runs on its caller alone
std::atomic<bool> fPinThreads{true};
std::atomic<int> cPoolSize{0};
thread_local bool fPoolThread = false;

// The processors the process may run on, in order.
std::vector<int> UsableCpus() {
    std::vector<int> aiCpu;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int i = 0; i < CPU_SETSIZE; i++)
            if (CPU_ISSET(i, &set)) aiCpu.push_back(i);
    return aiCpu;
}

void PoolThread(workpool *pp, int iWorker, int iCpu) {
    fPoolThread = true;
    if (iCpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(iCpu, &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    }
    uint64_t uSeen = 0;
    std::unique_lock<std::mutex> lock(pp->mtx);
    for (;;) {
        pp->cvWork.wait(lock, [&] { return pp->fEnd || pp->uCall != uSeen; });
        if (pp->fEnd) return;
        uSeen = pp->uCall;
        if (iWorker >= pp->cWanted) continue;
        PFN_POOLWORK pfn = pp->pfn;
        void *pv = pp->pv;
        lock.unlock();
        pfn(pv, iWorker);
        lock.lock();
        if (--pp->cBusy == 0) pp->cvDone.notify_one();
    }
}

// Tells the threads to end and joins them. Not from a pool thread (it would wait for itself),
// nor while a call runs (an exit from within the work): the process then ends around them.
void EndPool() {
    if (fPoolThread || fCalling.exchange(true)) return;
    workpool *pp = ppool;
    if (pp) {
        {
            std::lock_guard<std::mutex> lock(pp->mtx);
            pp->fEnd = true;
        }
        pp->cvWork.notify_all();
        for (std::thread &t : pp->threads) t.join();
        ppool = nullptr;
        delete pp;
    }
    fCalling = false;
}

// A child made by fork has the calling thread alone: its searches make a pool of their own.
void ForgetPoolInChild() {
    if (ppool) ppoolForgotten = ppool;
    ppool = nullptr;
    fCalling = false;
}

// The pool with its threads, made at the first call. The threads take no signals: they are
// made while the calling thread blocks them all, and keep that mask.
workpool *Pool() {
    if (ppool) return ppool;
    static bool fHandlersSet = false;
    if (!fHandlersSet) {
        fHandlersSet = true;
        atexit(EndPool);
        pthread_atfork(nullptr, nullptr, ForgetPoolInChild);
    }
    workpool *pp = new workpool;
    // The processors other than the one the calling thread is on now: left alone, the
    // scheduler first puts threads made and woken together on one processor, and spreads them
    // only milliseconds later, about the time a whole search takes.
    std::vector<int> aiCpu = UsableCpus();
    int iCaller = sched_getcpu();
    if (aiCpu.size() > 1)
        aiCpu.erase(std::remove(aiCpu.begin(), aiCpu.end(), iCaller), aiCpu.end());
    int cThreads = WorkPoolSize() - 1;
    pp->threads.reserve((size_t)cThreads);
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    for (int i = 0; i < cThreads; i++) {
        int iCpu = fPinThreads && !aiCpu.empty() ? aiCpu[(size_t)i % aiCpu.size()] : -1;
        try {
            pp->threads.emplace_back(PoolThread, pp, i + 1, iCpu);
        } catch (const std::system_error &) {
            break;   // no more threads to be had: those made do the work
        }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ppool = pp;
    return pp;
}

}   // namespace

int WorkPoolSize() {
    int c = cPoolSize.load();
    if (c > 0) return c;
    c = (int)UsableCpus().size();
    if (c == 0) c = (int)std::thread::hardware_concurrency();
    c = std::clamp(c, 1, (int)POOL_MAX_WORKERS);
    cPoolSize = c;
    return c;
}

void WorkPoolSetPinned(bool fPinned) { fPinThreads = fPinned; }

int WorkPoolThreads() { return ppool ? (int)ppool->threads.size() : 0; }

int WorkPoolRun(int cWorkers, PFN_POOLWORK pfn, void *pv) {
    if (cWorkers <= 1 || fPoolThread || fCalling.exchange(true)) {
        pfn(pv, 0);
        return 1;
    }
    workpool *pp = Pool();
    int cRun = std::min(cWorkers, (int)pp->threads.size() + 1);
    {
        std::lock_guard<std::mutex> lock(pp->mtx);
        pp->pfn = pfn;
        pp->pv = pv;
        pp->cWanted = cRun;
        pp->cBusy = cRun - 1;
        pp->uCall++;
    }
    if (cRun > 1) pp->cvWork.notify_all();
    pfn(pv, 0);
    {
        std::unique_lock<std::mutex> lock(pp->mtx);
        pp->cvDone.wait(lock, [&] { return pp->cBusy == 0; });
    }
    fCalling = false;
    return cRun;
}
