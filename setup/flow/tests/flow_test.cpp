// The error exit, the toolkit wrappers and the helpers beside them, with
// the end of the process caught by the test.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "flow/error_exit.h"
#include "flow/process_end.h"
#include "flow/registry_library.h"
#include "flow/setup_state.h"
#include "flow/toolkit_session.h"
#include "flow/toolkit_wrappers.h"
#include "flow/windows_info.h"
#include "machine/machine.h"
#include "nx/engine_state.h"
#include "nx/nx.h"
#include "setupkit/response_file.h"
#include "setupkit/setupkit.h"
#include "testsupport/machine_folder.h"

namespace setup {
namespace {


// Carries the status out of EndProcess as an exception, so a test can look at it while the test
// program lives on.
struct Ended {
  int status;
};

// Throwing is what keeps the hook from coming back: if it returned, EndProcess would go on to
// exit() and take the test program with it.
[[noreturn]] void ThrowEnd(int status) { throw Ended{status}; }

// The engine, the toolkit, the message boxes, State() and the end hook are shared by the whole
// process, so each test starts by resetting them and ends by undoing what it set.
class Flow : public ::testing::Test {
 protected:
  Flow() {
    StandInResetEngine();
    StandInResetToolkit();
    StandInClearMessageQueue();
    StandInEchoMessageBoxes(FALSE);
    StandInClearMessageBoxes();
    State() = SetupState{};
    SetProcessEndHook(ThrowEnd);
    // Starts with no answers: a dialog shown before a test gives its own responses goes
    // unanswered.
    Responses("");
    EXPECT_EQ(InitToolkit(), 1);
  }
  ~Flow() override {
    SetProcessEndHook(nullptr);
    FreeRegistryLibrary();
    StandInResetEngine();
    StandInResetToolkit();
    // The Windows version is process-wide as well, so it is put back for the tests that follow.
    StandInSetVersion(WINDOWS_95_VERSION);
  }
  void Responses(const std::string& lines) { ASSERT_TRUE(root_.Responses(lines)); }
  // Runs `body`, which must end the process; the status it ended with.
  template <typename Body>
  int EndStatus(Body body) {
    try {
      body();
    } catch (const Ended& end) {
      return end.status;
    }
    // Reached only when the body returned. The failure is recorded here because -1 alone would
    // satisfy a check such as EXPECT_NE(status, 0).
    ADD_FAILURE() << "the setup did not end";
    return -1;
  }
  // Dialog numbers in the order shown, with a repeat for each showing.
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (int i = 0; i < StandInDialogsShownCount(); ++i) shown.push_back(StandInDialogShown(i));
    return shown;
  }
  testsupport::MachineFolder root_{"c", "c/WINDOWS"};
};

TEST_F(Flow, ErrorExitShowsItsDialogUntilContinueOrCancelAndEndsNonZero) {
  // BACK and REACTIVATE do not close the error dialog, so three answers mean three showings of
  // dialog 400, and CONTINUE lets the exit go on to status 2.
  Responses("400 BACK\n400 REACTIVATE\n400 CONTINUE\n");
  ASSERT_EQ(LoadRegistryLibrary(), 1);
  NXInitialize(nullptr, "D:\\DIST\\");
  EXPECT_EQ(EndStatus([] { ErrorExit(ERR_TOOLKIT); }), 2);
  EXPECT_EQ(Shown(), (std::vector<int>{400, 400, 400}));
  EXPECT_EQ(State().errorExitShown, 1);
  EXPECT_EQ(Registry().module, nullptr);
  EXPECT_EQ(HwndFrame(), nullptr);  // the toolkit shut down
  EXPECT_EQ(StandInOpenDialogCount(), 0);
  ASSERT_GE(StandInEngineLogCount(), 1);
  // TERMINATE as the last line of the engine's log shows that nothing is logged by the engine
  // after NXTerminate.
  EXPECT_STREQ(StandInEngineLogLine(StandInEngineLogCount() - 1), "TERMINATE");

  // Every cause ends non-zero, with a status of its own.
  EXPECT_EQ(ErrorExitStatus(ERR_QUIT_MESSAGE), 3);
  EXPECT_EQ(ErrorExitStatus(ERR_COPY_ABORTED), 4);
}

TEST_F(Flow, AFailureInsideTheErrorDialogEndsWithoutShowingItAgain) {
  // No answer for dialog 400: the wrapper fails and comes back into ErrorExit.
  EXPECT_NE(EndStatus([] { ErrorExit(ERR_COPY_ABORTED); }), 0);
  // The unanswered showing is recorded too, so one entry means the second entry into ErrorExit
  // skipped the dialog.
  EXPECT_EQ(Shown(), (std::vector<int>{400}));
  EXPECT_EQ(State().errorExitShown, 1);
}

TEST_F(Flow, GetSymbolChecksItsNameAndTheValuesLength) {
  SetSymbol("STF_SRCDIR", "D:\\DIST\\");
  char exact[9];
  GetSymbol("STF_SRCDIR", exact, sizeof exact);  // 8 characters fit 9 bytes
  EXPECT_STREQ(exact, "D:\\DIST\\");
  char small[8];
  // The 8 characters would fill the buffer and leave no byte for the terminator. Dialog 400 has no
  // answer here either, yet the status stays 2.
  EXPECT_EQ(EndStatus([&] { GetSymbol("STF_SRCDIR", small, sizeof small); }), 2);
  StandInMessageBox box;
  ASSERT_TRUE(StandInGetMessageBox(0, &box));
  EXPECT_STREQ(box.text, "Buffer Overflow");
  EXPECT_STREQ(box.caption, "MS-Setup Error");
  // 16 is MB_ICONHAND with the plain OK button.
  EXPECT_EQ(box.type, 16u);
}

TEST_F(Flow, EmptySymbolNamesEndTheSetup) {
  char buffer[16];
  EXPECT_EQ(EndStatus([&] { GetSymbol("", buffer, sizeof buffer); }), 2);
}

TEST_F(Flow, AQuitMessageEndsTheSetupWhileMessagesArePumped) {
  PostMessageA(nullptr, WM_USER, 0, 0);
  // An ordinary message is drained and the call returns, which sets the baseline for the quit
  // message below.
  PumpMessages();
  EXPECT_EQ(StandInQueuedMessages(), 0);
  PostQuitMessage(0);
  Responses("400 CONTINUE\n");
  EXPECT_EQ(EndStatus([] { PumpMessages(); }), 3);
}

TEST_F(Flow, WindowsDirectoryWithItsSlash) {
  char dir[254];
  GetWindowsDirSlash(dir, sizeof dir);
  EXPECT_STREQ(dir, "C:\\WINDOWS\\");
  // "C:\WINDOWS" and its terminator take exactly 11 bytes, so it is the added backslash alone that
  // does not fit.
  char tiny[11];  // "C:\WINDOWS\" needs 12 bytes
  EXPECT_EQ(EndStatus([&] { GetWindowsDirSlash(tiny, sizeof tiny); }), 2);
}

TEST_F(Flow, RegistryLibraryLoadsEveryCallAndFreesTwiceSafely) {
  ASSERT_EQ(LoadRegistryLibrary(), 1);
  // A reference to the live table, not a copy: the calls have to be checked before the frees below
  // set them to null.
  const RegistryLibrary& registry = Registry();
  for (void* call : {(void*)registry.closeKey, (void*)registry.createKey, (void*)registry.deleteKey,
                     (void*)registry.openKey, (void*)registry.queryValue, (void*)registry.setValue,
                     (void*)registry.queryValueEx, (void*)registry.flushKey})
    EXPECT_NE(call, nullptr);
  FreeRegistryLibrary();
  FreeRegistryLibrary();
  TerminateToolkit();  // frees it a third time, as the setup's end does
  EXPECT_EQ(Registry().module, nullptr);
}

// The low byte is the major version. 0xC3B60004 and 0x80000003 both have bit 31 set, so that bit
// alone cannot mark Win32s.
TEST(Versions, Win32sAndVersionFour) {
  struct Case {
    DWORD version;
    int win32s, four;
  } cases[] = {
      {0xC3B60004u, 0, 1},  // Windows 95: bits 31 and 30
      {0x05650004u, 0, 1},  // NT 4.0: bit 31 clear
      {0x80000003u, 1, 0},  // Win32s on 3.1
      {0x00000003u, 0, 0},  // NT 3.51
  };
  for (const Case& c : cases) {
    StandInSetVersion(c.version);
    EXPECT_EQ(IsWin32s(), c.win32s) << std::hex << c.version;
    EXPECT_EQ(IsWindowsVersion4(), c.four) << std::hex << c.version;
  }
  StandInSetVersion(WINDOWS_95_VERSION);
}

// CANCEL (67 + 65 = 132) and CONTINUE (67 + 79 = 146) start alike, so the second letter has to
// count. The empty word must give 0, which matches no event.
TEST(Events, TheSumOfTheFirstTwoLetters) {
  struct Case {
    const char* word;
    int code;
  } cases[] = {{"BACK", EVENT_BACK},     {"CANCEL", EVENT_CANCEL}, {"CONTINUE", EVENT_CONTINUE},
               {"REACTIVATE", EVENT_REACTIVATE}, {"EXIT", EVENT_EXIT}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(EventCode(c.word), c.code) << c.word;
}

TEST_F(Flow, TextsComeFromTheResourceLibraryThroughTheEngine) {
  char text[kTextSize];
  // The result is the length without the terminator: "VarnokInstaller" has 15 characters.
  EXPECT_EQ(LoadSetupString(10, text), 15);
  EXPECT_STREQ(text, "VarnokInstaller");
  EXPECT_GT(LoadSetupString(1053, text), 0);
  EXPECT_STREQ(text, "Please insert disk labeled %s.");
  // The buffer still holds the text of 1053 here, so the empty string afterwards shows that an
  // unknown id clears it.
  EXPECT_EQ(LoadSetupString(4242, text), 0);
  EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace setup
