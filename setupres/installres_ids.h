// The identifiers of installres's strings and bitmaps: a fixed interface
// between the library, the setup program and the installer engine.
#pragma once

enum InstallresStringId : unsigned {
  IDS_APP_EXE = 5,
  IDS_GROUP_FILE = 8,
  IDS_GROUP_TITLE = 9,
  IDS_CAPTION = 10,
  IDS_CANNOT_INIT = 11,
  IDS_README_FILE = 13,
  IDS_README_TITLE = 14,
  IDS_PERSONALIZE_FAILED = 15,
  IDS_INTRO_TITLE = 16,
  IDS_INTRO_EXE = 17,
  IDS_APP_NAME = 18,
  IDS_DOC_DESCRIPTION = 19,
  IDS_TYPE_ALL = 1046,
  IDS_TYPE_MINIMUM = 1050,
  IDS_TYPE_CUSTOM = 1051,
  IDS_TYPE_UNINSTALL = 1052,
  IDS_INSERT_DISK = 1053,
  IDS_SOURCE_MISSING = 1054,
  IDS_CANNOT_APPEND = 1055,
  IDS_REQUIRED_MISSING = 1056,
  IDS_APPEND_MISSING = 1057,
  IDS_CANNOT_OPEN_SOURCE = 1058,
  IDS_CANNOT_OPEN_DEST = 1059,
  IDS_CANNOT_EXPAND = 1060,
  IDS_BAD_WRITE_COUNT = 1061,
  IDS_CONFIRM_EXIT = 1062,
  IDS_HELP_VIEWER = 1063,
  IDS_HELP_TITLE = 1064,
  IDS_HELP_FILE = 1065,
  IDS_CANNOT_RUN = 1066,
};

enum InstallresBitmapId : unsigned {
  IDB_FRAME_BANNER = 1,  // 367 x 235, 4 bits per pixel: behind the setup frame
  IDB_SMALL_BANNER = 2,  // 367 x 75, 1 bit per pixel
};

// The setup program loads every text into a buffer of this size.
inline constexpr int kInstallresTextBufferSize = 254;
