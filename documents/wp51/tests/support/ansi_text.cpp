#include "documents/wp51/tests/support/ansi_text.h"

#include "common/windows1252.h"

namespace wp51test {

namespace {

std::string Utf8(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

struct StandIn {
  uint8_t ansi;
  uint32_t shown;
};

// Each stand-in and why:
const StandIn kStandIns[] = {
    // The unassigned bytes have no character at all: all are written as
    // the box 4,38.
    {0x81, 0x25A1}, {0x8D, 0x25A1}, {0x8F, 0x25A1}, {0x90, 0x25A1}, {0x9D, 0x25A1},
    // The spacing accents WordPerfect has only as accent characters, which
    // libwpd gives as the combining accents.
    {0x88, 0x0302}, {0x98, 0x0303}, {0xAF, 0x0305}, {0xB4, 0x0301}, {0xB8, 0x0327},
    // The hard space, the broken bar and the soft hyphen are written as a
    // blank, a bar and a dash: WordPerfect's character sets have none of them.
    {0xA0, 0x0020}, {0xA6, 0x007C}, {0xAD, 0x2013},
};

}  // namespace

std::string AnsiToUtf8(uint8_t ansi) {
  if (ansi < 0x80) return std::string(1, static_cast<char>(ansi));
  const uint32_t code = Windows1252ToUnicode(ansi, 0);
  return code == 0 ? "" : Utf8(code);
}

std::string LibwpdShowsFor(uint8_t ansi) {
  for (const StandIn& s : kStandIns) {
    if (s.ansi == ansi) return Utf8(s.shown);
  }
  return AnsiToUtf8(ansi);
}

}  // namespace wp51test
