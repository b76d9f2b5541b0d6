// The status dialog's stand-in: its template, items and texts, and the
// response lines that press its Cancel button and answer message boxes.
#include <string>

#include <gtest/gtest.h>

#include "setupkit/dialog_calls.h"
#include "setupkit/response_file.h"
#include "setupkit/status_script.h"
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
      "1100 CONTINUE\n"));
  dialog_ = CreateDialogParamA(nullptr, "DISPLAYSTATUS", nullptr, Procedure, 0);
  ASSERT_NE(dialog_, nullptr);
  // The first BOX line is armed at once: the next box takes it, and later
  // boxes nobody answered are cancelled.
  EXPECT_EQ(MessageBoxA(nullptr, "missing", "t", MB_ABORTRETRYIGNORE), IDRETRY);
  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\A.TXT");
  EXPECT_EQ(MessageBoxA(nullptr, "again", "t", MB_ABORTRETRYIGNORE), IDCANCEL);
  Pump();
  EXPECT_EQ(gCommands, 0);

  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\B.TXT");
  Pump();
  EXPECT_EQ(gCommands, 1);
  EXPECT_EQ(MessageBoxA(nullptr, "exit?", "t", MB_YESNO), IDNO);

  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\C.TXT");
  SetDlgItemTextA(dialog_, 3001, "C:\\APP\\D.TXT");
  Pump();
  EXPECT_EQ(gCloses, 1);
  // A word that answers no box is refused; the next line stays for its
  // dialog.
  EXPECT_EQ(setupkit::NextResponseId(), "1100");
  DestroyWindow(dialog_);
  dialog_ = nullptr;
  EXPECT_EQ(MessageBoxA(nullptr, "after", "t", MB_YESNO), IDYES);  // the default again
}

TEST(MessageBoxAnswers, Words) {
  EXPECT_EQ(setupkit::MessageBoxAnswerId("ignore"), IDIGNORE);
  EXPECT_EQ(setupkit::MessageBoxAnswerId("Yes"), IDYES);
  EXPECT_EQ(setupkit::MessageBoxAnswerId("ABORT"), IDABORT);
  EXPECT_EQ(setupkit::MessageBoxAnswerId("maybe"), 0);
}

}  // namespace
