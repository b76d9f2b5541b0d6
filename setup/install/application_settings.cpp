// The application's settings in VARNOK.INI (the defaults kept where the
// user changed them, the dictionaries always) and its document types in
// WIN.INI.
#include "flow/toolkit_wrappers.h"
#include "install/install_phase.h"
#include "install/install_steps.h"
#include "install/join_path.h"
#include "install/settings_tables.h"
#include "nx/nx.h"
#include "setupkit/setupkit.h"

namespace setup {

void WriteApplicationSettings() {
  InstallState& install = Install();
  std::string varnokIni = JoinPath(install.windowsDir, "VARNOK.INI");
  // Written over whatever was there when this attempt made the directory;
  // otherwise only when missing, so that an earlier attempt that made the
  // directory but never got here (cancelled, or sent back from the
  // disk-space dialog) does not leave the key out for good.
  WriteIniValue(varnokIni.c_str(), "Varnok", "Varnok Directory", install.sharedDir.c_str(),
                install.sharedDirCreated ? INI_OVERWRITE : INI_KEEP_EXISTING);
  for (const IniDefault& setting : ApplicationIniDefaults)
    WriteIniValue(varnokIni.c_str(), "VarnokDorvel", setting.key, setting.value, INI_KEEP_EXISTING);
  for (const IniDefault& dictionary : DictionaryIniKeys) {
    std::string path = install.sharedDir + "\\" + dictionary.value;
    WriteIniValue(varnokIni.c_str(), "VarnokDorvel", dictionary.key, path.c_str(), INI_OVERWRITE);
    NXRecordIniEntry("APPLICATION", "VarnokDorvel", dictionary.key, varnokIni.c_str());
  }

  std::string winIni = JoinPath(install.windowsDir, "WIN.INI");
  // Asked again, whether or not APPLICATION is selected.
  std::string application = ApplicationPath(DestDir("APPLICATION"));
  static const char* const kExtensions[][2] = {{"vdd", " ^.VDD"}, {"vdt", " ^.VDT"}, {"vcp", " ^.VCP"}, {"vgp", " ^.VGP"}};
  for (const auto& extension : kExtensions) {
    std::string value = application + extension[1];
    WriteIniValue(winIni.c_str(), "Extensions", extension[0], value.c_str(), INI_OVERWRITE);
  }
}

}  // namespace setup
