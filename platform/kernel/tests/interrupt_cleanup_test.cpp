// Tracked files removed when a signal ends the process, in a real child
// process, which must then end by that same signal.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "kernel/interrupt_cleanup.h"
#include "support/scratch.h"

namespace {

using kerneltest::Exists;
using kerneltest::ScratchDir;
using kerneltest::WriteFile;

// Runs `body` in a child that removes tracked files on INT, TERM, HUP and
// PIPE, then raises `signal`; returns the child's wait status.
template <typename Body>
int RunChild(int signal, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
    interrupt_cleanup::RemoveOnSignals(signals, 4);
    body();
    raise(signal);
    _exit(0);  // not reached when the signal ends the child
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(InterruptCleanup, EachSignalRemovesTrackedFilesAndEndsTheProcessBySignal) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(signal);
    ScratchDir dir;
    const std::string tracked = dir / "partial.tmp";
    const std::string kept = dir / "finished.out";
    WriteFile(tracked, "half");
    WriteFile(kept, "whole");
    const int status = RunChild(signal, [&] {
      interrupt_cleanup::Track(tracked.c_str());
      interrupt_cleanup::Track(kept.c_str());
      interrupt_cleanup::Untrack(kept.c_str());  // renamed into place, say
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_FALSE(Exists(tracked));
    EXPECT_TRUE(Exists(kept));
  }
}

TEST(InterruptCleanup, RelativePathsAreRemovedWhereTheyWereMade) {
  ScratchDir dir;
  ScratchDir elsewhere;
  WriteFile(dir / "__hand.off", "x");
  const int status = RunChild(SIGTERM, [&] {
    if (chdir(dir.path().c_str()) != 0) _exit(3);
    interrupt_cleanup::Track("__hand.off");
    if (chdir(elsewhere.path().c_str()) != 0) _exit(3);
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_FALSE(Exists(dir / "__hand.off"));
}

TEST(InterruptCleanup, AFullTableRefusesAndUntrackFreesASlot) {
  ScratchDir dir;
  int tracked = 0;
  while (interrupt_cleanup::Track((dir / std::to_string(tracked)).c_str())) ++tracked;
  EXPECT_GT(tracked, 8);
  interrupt_cleanup::Untrack((dir / "0").c_str());
  EXPECT_TRUE(interrupt_cleanup::Track((dir / "again").c_str()));
  for (int i = 1; i < tracked; ++i) interrupt_cleanup::Untrack((dir / std::to_string(i)).c_str());
  interrupt_cleanup::Untrack((dir / "again").c_str());
}

}  // namespace
