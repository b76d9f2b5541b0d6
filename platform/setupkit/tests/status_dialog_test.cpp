// The status dialog's stand-in: its template, items and texts, and the
// response lines (or the person) that press its Cancel button and answer
// message boxes.
#include <stdlib.h>

#include <iostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "setupkit/box_answers.h"
#include "setupkit/dialog_calls.h"
#include "setupkit/response_file.h"
#include "setupkit/setupkit.h"
#include "testsupport/machine_folder.h"

namespace {

int gCommands = 0;
int gCloses = 0;
int gInits = 0;

BOOL CALLBACK Procedure(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) ++gInits;
  if (message == WM_COMMAND && wParam == 3000) ++gCommands;
  if (message == WM_SYSCOMMAND && wParam == SC_CLOSE) ++gCloses;
  return message == WM_INITDIALOG || message == WM_COMMAND || message == WM_SYSCOMMAND;
}

LRESULT CALLBACK BarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

class StatusDialog : public ::testing::Test {
 protected:
  StatusDialog() {
    gCommands = gCloses = gInits = 0;
    WNDCLASSA bar{};
    bar.lpfnWndProc = BarProcedure;
    bar.lpszClassName = "ProgressBar";
    RegisterClassA(&bar);
    StandInClearMessageQueue();
    StandInClearMessageBoxes();
    StandInEchoMessageBoxes(FALSE);
  }
  ~StatusDialog() override {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    UnregisterClassA("ProgressBar", nullptr);
    StandInResetToolkit();
    StandInClearMessageQueue();
    StandInSetMessageBoxAnswer(0);
  }
  // Delivers every posted message to the dialog.
  void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) IsDialogMessageA(dialog_, &message);
  }
  testsupport::MachineFolder root_{"c"};
  HWND dialog_ = nullptr;
};

TEST_F(StatusDialog, TemplateItemsAndTexts) {
  EXPECT_EQ(CreateDialogParamA(nullptr, "OTHER", nullptr, Procedure, 0), nullptr);
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCE_ID(7), nullptr, Procedure, 0), nullptr);
  ASSERT_TRUE(root_.Responses(""));
  dialog_ = CreateDialogParamA(nullptr, "DISPLAYSTATUS", nullptr, Procedure, 0);
  ASSERT_NE(dialog_, nullptr);
  EXPECT_EQ(gInits, 1);
  char text[64];
  GetWindowTextA(GetDlgItem(dialog_, 3000), text, sizeof text);
  EXPECT_STREQ(text, "&Abbrechen");
  EXPECT_TRUE(SetDlgItemTextA(dialog_, 3001, "C:\\APP\\A.TXT"));
  GetWindowTextA(GetDlgItem(dialog_, 3001), text, sizeof text);
  EXPECT_STREQ(text, "C:\\APP\\A.TXT");
  EXPECT_FALSE(SetDlgItemTextA(dialog_, 4242, "x"));
  RECT bar;
  ASSERT_TRUE(GetClientRect(GetDlgItem(dialog_, 3003), &bar));
  EXPECT_EQ(bar.right, 432);  // 216 dialog units of the System font
  EXPECT_EQ(bar.bottom, 36);
}

TEST_F(StatusDialog, ResponsesPressCancelForTheirFileAndAnswerBoxes) {
  ASSERT_TRUE(root_.Responses(
      "BOX RETRY\n"
      "STATUS CANCEL at=B.TXT\n"
      "BOX NO\n"
      "STATUS CLOSE at=C:\\APP\\D.TXT\n"
      "BOX sometimes\n"
      "BOX YES\n"
      "BOX IGNORE\n"
      "1100 CONTINUE\n"));
  ASSERT_NE(InitializeFrame(""), nullptr);  // the toolkit answers its boxes from here on
  dialog_ = CreateDialogParamA(nullptr, "DISPLAYSTATUS", nullptr, Procedure, 0);
  ASSERT_NE(dialog_, nullptr);
  // Each box takes the BOX line that comes next; a box no line answers is
  // cancelled while the window is up.
  EXPECT_EQ(MessageBoxA(nullptr, "missing", "t", MB_ABORTRETRYIGNORE), IDRETRY);
  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\A.TXT");
  EXPECT_EQ(MessageBoxA(nullptr, "again", "t", MB_ABORTRETRYIGNORE), IDCANCEL);
  Pump();
  EXPECT_EQ(gCommands, 0);

  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\B.TXT");
  Pump();
  EXPECT_EQ(gCommands, 1);
  // A box with only OK has nothing to choose and takes no line.
  EXPECT_EQ(MessageBoxA(nullptr, "note", "t", MB_OK), IDOK);
  EXPECT_EQ(MessageBoxA(nullptr, "exit?", "t", MB_YESNO), IDNO);

  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\C.TXT");
  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\D.TXT");
  Pump();
  EXPECT_EQ(gCloses, 1);
  // A word that names no button of the box is refused: the box is cancelled.
  EXPECT_EQ(MessageBoxA(nullptr, "exit?", "t", MB_YESNO), IDCANCEL);
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  // Without the window the lines still answer in turn; a button the box
  // lacks is refused and the box left to its default.
  EXPECT_EQ(MessageBoxA(nullptr, "exit?", "t", MB_YESNO), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "exit?", "t", MB_YESNO), IDYES);  // IGNORE: no such button
  EXPECT_EQ(setupkit::NextResponseId(), "1100");
  StandInSetMessageBoxAnswer(IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "after", "t", MB_YESNO), IDNO);  // no line: the setting's answer
  EXPECT_EQ(setupkit::NextResponseId(), "1100");
}

TEST_F(StatusDialog, WithoutAResponseFileThePersonAnswersBoxes) {
  StandInSetResponseFile(nullptr);
  unsetenv("SETUP_RESPONSES");
  std::istringstream typed("maybe\n yes\nignore\nno\n");
  std::streambuf* saved = std::cin.rdbuf(typed.rdbuf());
  ASSERT_NE(InitializeFrame(""), nullptr);
  dialog_ = CreateDialogParamA(nullptr, "DISPLAYSTATUS", nullptr, Procedure, 0);
  ASSERT_NE(dialog_, nullptr);
  // Asked again until the word names one of the box's buttons.
  EXPECT_EQ(MessageBoxA(nullptr, "missing", "t", MB_ABORTRETRYIGNORE), IDIGNORE);
  EXPECT_EQ(MessageBoxA(nullptr, "note", "t", MB_OK), IDOK);  // nothing read
  EXPECT_EQ(MessageBoxA(nullptr, "exit?", "t", MB_YESNO), IDNO);
  // The end of the input cancels while the window is up.
  EXPECT_EQ(MessageBoxA(nullptr, "disk", "t", MB_RETRYCANCEL), IDCANCEL);
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  TerminateFrame();  // the toolkit's frame is gone: boxes are the setting's again
  EXPECT_EQ(MessageBoxA(nullptr, "later", "t", MB_YESNO), IDYES);
  std::cin.rdbuf(saved);
}

TEST(MessageBoxAnswers, Words) {
  EXPECT_EQ(setupkit::MessageBoxAnswerId("ignore"), IDIGNORE);
  EXPECT_EQ(setupkit::MessageBoxAnswerId("Yes"), IDYES);
  EXPECT_EQ(setupkit::MessageBoxAnswerId("ABORT"), IDABORT);
  EXPECT_EQ(setupkit::MessageBoxAnswerId("maybe"), 0);
}

}  // namespace
