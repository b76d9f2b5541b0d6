#include "install/settings_tables.h"

namespace setup {

const IniDefault ApplicationIniDefaults[37] = {
    {"Offscreen", "0"},        {"Floater Docking", "1"},  {"Hints", "1"},           {"Last Hint", "1"},
    {"NewDocItem", "0"},       {"NewDocSel", "0"},        {"DateFormat", "0"},      {"FractEnable", "0"},
    {"SmartQuotes", "1"},      {"EightHandles", "0"},     {"AutoClose", "0"},       {"AutoFootNote", "1"},
    {"StartFootNote", "1"},    {"ConstraintAngle", "45"}, {"ShowInvisibles", "0"},  {"AutoSmooth", "1"},
    {"FastGradients", "0"},    {"AutoFill", "0"},         {"TypeMakesText", "1"},   {"AutoPageGrow", "1"},
    {"OutlinePreCreate", "1"}, {"TablePreCreate", "1"},   {"ChartPreCreate", "1"},  {"OrgPreCreate", "1"},
    {"FlowPreCreate", "1"},    {"GanttPreCreate", "1"},   {"CalendarPreCreate", "1"}, {"NumColors", "168"},
    {"ColorSampleSize", "0"},  {"NumGrads", "64"},        {"GradSampleSize", "0"},  {"Palette81Rows", "9"},
    {"Palette81Cols", "9"},    {"Palette168Rows", "8"},   {"Palette168Cols", "21"}, {"Palette256Rows", "16"},
    {"Palette256Cols", "16"},
};

const IniDefault DictionaryIniKeys[4] = {
    {"Standardw\xF6rterbuch", "DEUTSCH.MSP"},
    {"Anwenderw\xF6rterbuch", "ANWEND.USP"},
    {"Thesaurus", "DEUTSCH.MTH"},
    {"Trennungsw\xF6rterbuch", "DEUTSCH.CHY"},
};

#define FONT_ROW(stem, key) {stem ".FOT", stem ".TTF", key}

const TrueTypeFontEntry TrueTypeFontTable[27] = {
    FONT_ROW("TT0037M_", "Bodoni Bold (TrueType)"),
    FONT_ROW("TT0038M_", "Bodoni Bold Italic (TrueType)"),
    FONT_ROW("TT0055M_", "Bodoni (TrueType)"),
    FONT_ROW("TT0056M_", "Bodoni Italic (TrueType)"),
    FONT_ROW("TT0140M_", "Futura Book (TrueType)"),
    FONT_ROW("TT0141M_", "Futura Book Italic (TrueType)"),
    FONT_ROW("TT0142M_", "Futura Medium (TrueType)"),
    FONT_ROW("TT0143M_", "Futura Medium Italic (TrueType)"),
    FONT_ROW("TT0144M_", "Futura Bold (TrueType)"),
    FONT_ROW("TT0145M_", "Futura Bold Italic (TrueType)"),
    FONT_ROW("TT0201M_", "Futura Medium Condensed (TrueType)"),
    FONT_ROW("TT0202M_", "Futura Bold Condensed Italic (TrueType)"),
    FONT_ROW("TT0203M_", "Futura Bold Condensed Italic BT (TrueType)"),
    FONT_ROW("TT0277M_", "Classical Garamond (TrueType)"),
    FONT_ROW("TT0278M_", "Classical Garamond Italic (TrueType)"),
    FONT_ROW("TT0279M_", "Classical Garamond Bold (TrueType)"),
    FONT_ROW("TT0421M_", "Copperplate Gothic Bold Condensed (TrueType)"),
    FONT_ROW("TT0424M_", "Copperplate Gothic Bold Condensed BT (TrueType)"),
    FONT_ROW("TT0485M_", "Geometric Slabserif 712 Medium (TrueType)"),
    FONT_ROW("TT0486M_", "Geometric Slabserif 712 Medium Italic (TrueType)"),
    FONT_ROW("TT0487M_", "Geometric Slabserif 712 Bold (TrueType)"),
    FONT_ROW("TT0607M_", "Bernhard Modern (TrueType)"),
    FONT_ROW("TT0837M_", "Bernhard Modern Italic (TrueType)"),
    FONT_ROW("TT0838M_", "Bernhard Modern Bold (TrueType)"),
    FONT_ROW("TT0839M_", "Bernhard Modern Bold Italic (TrueType)"),
    FONT_ROW("TT0972M_", "Classical Garamond Bold Italic (TrueType)"),
    FONT_ROW("TT9025Z_", "Commercial Pi (TrueType)"),
};

}  // namespace setup
