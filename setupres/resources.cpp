// installres: the setup's texts and banner bitmaps, and nothing else. The
// strings' identifiers and texts are a fixed interface with the setup
// program and the installer engine; the bitmaps are generated at build time.
#include "module/resource_table.h"
#include "setupres/banner_bitmaps.h"
#include "setupres/installres_ids.h"

namespace {

// Lists the strings and the two bitmaps that the library carries, each under its numeric
// identifier and one language. The texts with %s are format strings, so the number and order of
// their placeholders must match what callers pass: the append and expand messages take two names,
// the other messages with %s take one. Callers load a text into a 254-byte buffer, which has to
// hold the terminating zero too; the longest entry, IDS_CANNOT_RUN, has 101 characters. The
// product name and version are written out in many entries and have to be changed together.
const ResourceEntry kResources[] = {
    RESOURCE_STRING(IDS_APP_EXE, LANG_EN_US, "DORVELD.EXE"),
    RESOURCE_STRING(IDS_GROUP_FILE, LANG_EN_US, "DORVEL.GRP"),
    RESOURCE_STRING(IDS_GROUP_TITLE, LANG_EN_US, "VarnokDorvel 2.0"),
    RESOURCE_STRING(IDS_CAPTION, LANG_EN_US, "VarnokInstaller"),
    RESOURCE_STRING(IDS_CANNOT_INIT, LANG_EN_US, "Cannot initialize VarnokInstaller"),
    RESOURCE_STRING(IDS_README_FILE, LANG_EN_US, "readme.txt"),
    RESOURCE_STRING(IDS_README_TITLE, LANG_EN_US, "Read Me"),
    RESOURCE_STRING(IDS_PERSONALIZE_FAILED, LANG_EN_US, "Unable to personalize the application!"),
    RESOURCE_STRING(IDS_INTRO_TITLE, LANG_EN_US, "Introduction To VarnokDorvel 2.0"),
    RESOURCE_STRING(IDS_INTRO_EXE, LANG_EN_US, "DORINTRO.EXE"),
    RESOURCE_STRING(IDS_APP_NAME, LANG_EN_US, "VarnokDorvel 2.0"),
    RESOURCE_STRING(IDS_DOC_DESCRIPTION, LANG_EN_US, "VarnokDorvel 2.0 Document"),
    RESOURCE_STRING(IDS_TYPE_ALL, LANG_EN_US, "Installs all files/features of VarnokDorvel 2.0."),
    RESOURCE_STRING(IDS_TYPE_MINIMUM, LANG_EN_US, "Installs the minimum files/features of VarnokDorvel 2.0."),
    RESOURCE_STRING(IDS_TYPE_CUSTOM, LANG_EN_US, "Allows customization of files/features of VarnokDorvel 2.0."),
    RESOURCE_STRING(IDS_TYPE_UNINSTALL, LANG_EN_US,
                    "Uninstall previously installed files/features of VarnokDorvel 2.0."),
    RESOURCE_STRING(IDS_INSERT_DISK, LANG_EN_US, "Please insert disk labeled %s."),
    RESOURCE_STRING(IDS_SOURCE_MISSING, LANG_EN_US, "Source file %s is missing!"),
    RESOURCE_STRING(IDS_CANNOT_APPEND, LANG_EN_US, "Cannot append file %s\n to \nfile %s!"),
    RESOURCE_STRING(IDS_REQUIRED_MISSING, LANG_EN_US, "Required file %s is missing!"),
    RESOURCE_STRING(IDS_APPEND_MISSING, LANG_EN_US, "Missing append file %s!"),
    RESOURCE_STRING(IDS_CANNOT_OPEN_SOURCE, LANG_EN_US, "Cannot open source file %s!"),
    RESOURCE_STRING(IDS_CANNOT_OPEN_DEST, LANG_EN_US,
                    "Cannot open destination file %s!\nFile possibly in use or read-only!"),
    RESOURCE_STRING(IDS_CANNOT_EXPAND, LANG_EN_US, "Cannot expand file %s to %s!\nPossible insufficient disk space!"),
    RESOURCE_STRING(IDS_BAD_WRITE_COUNT, LANG_EN_US, "Incorrect number of bytes written to file\n%s!"),
    RESOURCE_STRING(IDS_CONFIRM_EXIT, LANG_EN_US, "Exit installation of VarnokDorvel 2.0?"),
    RESOURCE_STRING(IDS_HELP_VIEWER, LANG_EN_US, "WINHELP.EXE"),
    RESOURCE_STRING(IDS_HELP_TITLE, LANG_EN_US, "Dorvel Help"),
    RESOURCE_STRING(IDS_HELP_FILE, LANG_EN_US, "DORVEL.HLP"),
    RESOURCE_STRING(IDS_CANNOT_RUN, LANG_EN_US,
                    "VarnokInstaller is unable to run VarnokDorvel 2.0 at this time. \n"
                    "Try again using the Program Manager."),
    RESOURCE_FROM_ARRAY(RT_BITMAP, MAKEINTRESOURCEA(IDB_FRAME_BANNER), LANG_EN_US, kFrameBannerDib),
    RESOURCE_FROM_ARRAY(RT_BITMAP, MAKEINTRESOURCEA(IDB_SMALL_BANNER), LANG_EN_US, kSmallBannerDib),
};

}  // namespace

// Hands the finished table to the resource code. The table sits in an unnamed namespace and cannot
// be reached from another source file, so this line has to stay in this one, below the definition.
// A new text or bitmap needs an identifier in the header and an entry above, but no change here.
MODULE_RESOURCES(kResources)
