// The process's workers: threads made at the first call that wants them and kept for the run,
// parked on a condition variable between calls, spread over the processors the process may
// run on. The searches hand them their work; the calling thread is always one of the workers.
// At exit the threads are told to end and joined; they take no signals (the thread that owns
// the screen does).
#pragma once

// What each worker runs: iWorker 0 on the calling thread, 1 on up on the pool's threads.
typedef void (*PFN_POOLWORK)(void *pv, int iWorker);

enum { POOL_MAX_WORKERS = 8 };   // the calling thread and the pool's threads together, at most

// The workers a call may have: the processors the process may run on, at most
// POOL_MAX_WORKERS, at least 1. Read once, when the pool is made (or at the first call).
int WorkPoolSize();

// Runs pfn(pv, 0) on the calling thread and pfn(pv, i) for i from 1 up to cWorkers - 1 on the
// pool's threads, and comes back once all of them have returned. Fewer workers may run: the
// pool may have fewer threads, some may not have been made, and a call while another one runs
// (from a pool thread, or from a second thread at once) runs on its calling thread alone. The
// work must therefore be shared out by what each worker takes from it, never by the workers'
// numbers alone. Gives the number of workers that ran (1 or more).
int WorkPoolRun(int cWorkers, PFN_POOLWORK pfn, void *pv);

// Whether each thread of the pool is held to a processor of its own, other than the one the
// thread that makes the pool runs on (the default: yes); taken when the pool is made (the
// first call with more than one worker), ignored after.
void WorkPoolSetPinned(bool fPinned);

// The threads the pool holds now (0 before the first call that wanted them and after exit).
int WorkPoolThreads();
