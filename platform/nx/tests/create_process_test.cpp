// Starting the installed application: recorded in the engine's log, its
// handles real ones that the caller closes.
#include <gtest/gtest.h>

#include "nx/create_process.h"
#include "nx/engine_state.h"
#include "testsupport/machine_folder.h"
#include "testsupport/temp_dir.h"

namespace {

// Starts the same program first by a quoted command line alone and then by an explicit application
// name, and checks the log line of each; two failing calls follow.
TEST(CreateProcess, RecordedNotStarted) {
  testsupport::MachineFolder root({"c", "c/APP DIR"});
  ASSERT_TRUE(testsupport::WriteFileBytes(root.File("c/APP DIR/DORVELD.EXE"), {'M', 'Z'}));
  // The log count below is exact, so lines left by an earlier test have to go first.
  StandInResetEngine();
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  PROCESS_INFORMATION process{};
  // An array rather than a literal, because CreateProcessA takes the command line as a non-const
  // pointer.
  char quoted[] = "\"C:\\APP DIR\\DORVELD.EXE\" /s";
  ASSERT_TRUE(CreateProcessA(nullptr, quoted, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  EXPECT_TRUE(CloseHandle(process.hThread));
  EXPECT_TRUE(CloseHandle(process.hProcess));
  char plain[] = "C:\\APP DIR\\DORVELD.EXE";
  ASSERT_TRUE(CreateProcessA("C:\\APP DIR\\DORVELD.EXE", plain, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_EQ(StandInEngineLogCount(), 2);
  // The application name stands before the bar and the command line after it; a null name leaves
  // its place empty.
  EXPECT_STREQ(StandInEngineLogLine(0), "RUN |\"C:\\APP DIR\\DORVELD.EXE\" /s");
  EXPECT_STREQ(StandInEngineLogLine(1), "RUN C:\\APP DIR\\DORVELD.EXE|C:\\APP DIR\\DORVELD.EXE");

  // Unquoted, the space cuts the program's name: it is not there.
  char unquoted[] = "C:\\APP DIR\\DORVELD.EXE";
  EXPECT_FALSE(CreateProcessA(nullptr, unquoted, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  // A cb that does not match the structure makes the call fail, even with the quoted line that
  // worked above.
  startup.cb = 60;
  EXPECT_FALSE(CreateProcessA(nullptr, quoted, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  // Still two: the failed calls recorded nothing.
  EXPECT_EQ(StandInEngineLogCount(), 2);
  StandInResetEngine();
}

}  // namespace
