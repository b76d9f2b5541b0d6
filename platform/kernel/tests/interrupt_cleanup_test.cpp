// Tracked files removed when a signal ends the process, in a real child
// process, which must then end by that same signal.
#include <dirent.h>
#include <signal.h>
#include <string.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/interrupt_cleanup.h"
#include "kernel/kernel.h"
#include "support/scratch.h"

namespace {

using kerneltest::Exists;
using kerneltest::ScratchDir;
using kerneltest::ReadFile;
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

// A picture spools every true-colour bitmap to a file of its own, so a
// conversion can hold many more files than one table of slots.
TEST(InterruptCleanup, HundredsOfTrackedFilesAreAllRemoved) {
  ScratchDir dir;
  const int count = 300;
  for (int i = 0; i < count; ++i) WriteFile(dir / std::to_string(i), "spooled");
  const int status = RunChild(SIGINT, [&] {
    for (int i = 0; i < count; ++i) {
      if (!interrupt_cleanup::Track((dir / std::to_string(i)).c_str())) _exit(3);
    }
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  for (int i = 0; i < count; ++i) EXPECT_FALSE(Exists(dir / std::to_string(i))) << i;
}

// The kernel's temporary file names track the file they create, and
// deleting the file through the kernel stops tracking it: a file made
// later under the same name by someone else is not removed.
TEST(InterruptCleanup, TemporaryFilesAreTrackedUntilDeleted) {
  ScratchDir dir;
  std::string made, deleted;
  char name[MAX_PATH] = {};
  ASSERT_NE(GetTempFileNameA(dir.path().c_str(), "pct", 0, name), 0u);
  deleted = name;
  ASSERT_TRUE(DeleteFileA(name));
  const int status = RunChild(SIGTERM, [&] {
    char kept[MAX_PATH] = {};
    if (GetTempFileNameA(dir.path().c_str(), "pct", 0, kept) == 0) _exit(3);
    FILE* record = fopen((dir / "made").c_str(), "w");
    if (record == nullptr) _exit(3);
    fputs(kept, record);
    fclose(record);
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  made = ReadFile(dir / "made");
  ASSERT_FALSE(made.empty());
  EXPECT_FALSE(Exists(made)) << "made by the process that the signal ended";
  // This process tracked its file once and deleted it: a file of that name
  // made since is someone else's.
  WriteFile(deleted, "someone else's");
  interrupt_cleanup::RemoveTracked();
  EXPECT_TRUE(Exists(deleted));
}

// A large picture holds thousands of spool files at once: every one goes
// on a signal, however many, and one deleted meanwhile is tracked no more.
TEST(InterruptCleanup, ThousandsOfTemporaryFilesAreAllRemoved) {
  ScratchDir dir;
  const int made = 6000, deleted = 500;
  const int status = RunChild(SIGTERM, [&] {
    char name[MAX_PATH] = {};
    for (int i = 0; i < made; ++i) {
      if (GetTempFileNameA(dir.path().c_str(), "pct", 0, name) == 0) _exit(3);
      if (i < deleted && !DeleteFileA(name)) _exit(4);
    }
  });
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  std::vector<std::string> left;
  if (DIR* listing = opendir(dir.path().c_str())) {
    while (const dirent* entry = readdir(listing)) {
      if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) left.push_back(entry->d_name);
    }
    closedir(listing);
  }
  EXPECT_EQ(left.size(), 0u) << "first left: " << (left.empty() ? "" : left.front());
}

}  // namespace

// A program started through WinExec may still be writing the tracked file
// when the signal comes: the signal is passed on and its end awaited, so
// the file it makes is removed too (this one finishes its file first).
TEST(InterruptCleanup, AProgramStillRunningEndsBeforeTheFilesGo) {
  ScratchDir dir;
  const std::string started = dir / "started", handoff = dir / "handoff";
  const std::string script = "trap '' TERM; : > '" + started + "'; sleep 0.5; echo x > '" + handoff + "'";
  const pid_t child = fork();
  if (child == 0) {
    const int signals[] = {SIGTERM};
    interrupt_cleanup::RemoveOnSignals(signals, 1);
    interrupt_cleanup::Track(handoff.c_str());
    const char* const arguments[] = {"/bin/sh", "-c", script.c_str(), nullptr};
    WinExec(arguments, 0);
    _exit(0);
  }
  for (int i = 0; i < 500 && !Exists(started); ++i) usleep(10000);
  ASSERT_TRUE(Exists(started));
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  usleep(800000);  // longer than the program would still have run
  EXPECT_FALSE(Exists(handoff));
}
