// The TrueType fonts: a [fonts] entry for each, its .FOT resource in the
// system directory, added to Windows and recorded with the engine.
#include "install/file_presence.h"
#include "install/install_phase.h"
#include "install/install_steps.h"
#include "install/settings_tables.h"
#include "flow/toolkit_wrappers.h"
#include "machine/machine.h"
#include "nx/nx.h"
#include "setupkit/setupkit.h"

namespace setup {
void InstallFonts() {
  ShowStatus("ADDINGFONTS");
  char windows[MAX_PATH];
  UINT length = GetWindowsDirectoryA(windows, sizeof windows);
  std::string systemDir = std::string(length > 0 && length < sizeof windows ? windows : "") + "\\SYSTEM\\";
  for (const TrueTypeFontEntry& font : TrueTypeFontTable) {
    WriteIniValue("win.ini", "fonts", font.fontsKey, font.fotFile, INI_OVERWRITE);
    std::string resource = systemDir + font.fotFile;
    // A resource file an earlier install made is as good as a new one.
    bool made = CreateScalableFontResourceA(0, resource.c_str(), font.ttfFile, systemDir.c_str()) ||
                FileExists(resource);
    if (made && AddFontResourceA(font.fotFile) != 0)
      NXRecordIniEntry("APPLICATION", "fonts", font.fontsKey, "win.ini");
  }
  SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  HideStatus();
}

}  // namespace setup
