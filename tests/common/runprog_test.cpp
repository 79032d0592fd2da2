// Running a program of the system: how each way of ending is told, the bound on its output,
// its time limit, the environment and directory it is given, and finding it in PATH.
#include "runprog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char *name;
    std::string script;   // run by /bin/sh -c
    int msTimeout;
    size_t cbMaxOut;
    RUNFAULT fault;
    // Compared, like out, only when fault is RUN_OK; in the other rows it is a filler.
    int iExit;
    std::string out;
};

TEST(RunProgram, EachWayOfEndingIsTold) {
    // With exec the shell is replaced, so the process started is itself the one that sleeps or
    // writes. Without it sleep is a child of the shell, and the time limit has to end the run
    // while that child is still going.
    const Case cases[] = {
        {"ends", "echo out; echo err >&2", 5000, 1024, RUN_OK, 0, "out\n"},
        {"exit status", "exit 3", 5000, 1024, RUN_OK, 3, ""},
        {"past its time", "exec sleep 30", 200, 1024, RUN_TIMED_OUT, 0, ""},
        {"a child past its time", "sleep 30; echo late", 200, 1024, RUN_TIMED_OUT, 0, ""},
        {"past its bound", "exec yes", 5000, 1000, RUN_TOO_LARGE, 0, ""},
        {"signalled", "kill -TERM $$", 5000, 1024, RUN_SIGNALLED, 0, ""},
        {"its input is empty", "cat; echo done", 5000, 1024, RUN_OK, 0, "done\n"},
    };
    for (const Case &c : cases) {
        RUNREQUEST req;
        req.args = {"/bin/sh", "-c", c.script};
        req.msTimeout = c.msTimeout;
        req.cbMaxOut = c.cbMaxOut;
        RUNRESULT res;
        RunProgram(req, &res);
        EXPECT_EQ(res.fault, c.fault) << c.name;
        if (c.fault == RUN_OK) {
            EXPECT_EQ(res.iExit, c.iExit) << c.name;
            EXPECT_EQ(res.strOut, c.out) << c.name;
        }
        // The shell sends SIGTERM, which is 15, to itself.
        if (c.fault == RUN_SIGNALLED) {
            EXPECT_EQ(res.iSignal, 15) << c.name;
        }
        // yes never stops writing, so the run ends at the bound; what was kept may be shorter than
        // that but not longer.
        if (c.fault == RUN_TOO_LARGE) {
            EXPECT_LE(res.strOut.size(), c.cbMaxOut) << c.name;
        }
    }
    RUNREQUEST req;
    req.args = {"/bin/sh", "-c", "echo err >&2"};
    RUNRESULT res;
    RunProgram(req, &res);
    // Error output is kept apart: the "ends" case above writes err too, yet its strOut holds just
    // out.
    EXPECT_EQ(res.strErr, "err\n");
}

TEST(RunProgram, TheEnvironmentAndTheDirectoryAreTheRequests) {
    RUNREQUEST req;
    req.args = {"/bin/sh", "-c", "echo \"$TARVO_RUN_TEST\"; pwd"};
    // The script quotes the variable, so the shell prints the value without splitting it or
    // reading the ; and $ in it.
    req.env = {"TARVO_RUN_TEST=a value; with $ and spaces"};
    req.strDirectory = "/";
    RUNRESULT res;
    RunProgram(req, &res);
    ASSERT_EQ(res.fault, RUN_OK);
    EXPECT_EQ(res.strOut, "a value; with $ and spaces\n/\n");
    // The arguments are a list: no shell reads them.
    req = RUNREQUEST();
    // echo joins its arguments with a blank, so text that comes back unchanged shows that neither
    // $HOME nor the backticks were expanded.
    req.args = {"/bin/echo", "$HOME; rm -rf x", "`id`"};
    RunProgram(req, &res);
    EXPECT_EQ(res.strOut, "$HOME; rm -rf x `id`\n");
}

TEST(RunProgram, AProgramThatIsNotThereIsNotStarted) {
    RUNREQUEST req;
    req.args = {"/nonexistent/formatter"};
    RUNRESULT res;
    RunProgram(req, &res);
    EXPECT_EQ(res.fault, RUN_NOT_STARTED);
    EXPECT_NE(res.iErr, 0);
    // The directory that does not exist is passed over and the search goes on to the next.
    EXPECT_EQ(FindProgramInPath("sh", "/nonexistent:/bin"), "/bin/sh");
    EXPECT_EQ(FindProgramInPath("no-such-program-here", "/bin:/usr/bin"), "");
    EXPECT_EQ(FindProgramInPath("/bin/sh", ""), "/bin/sh");
}

}   // namespace
