#include "host/drawing/drawing_description.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "common/rounding.h"
#include "host/drawing/drawing_netpbm.h"
#include "host/shared/text_encoding.h"

namespace drawhost {
namespace {

struct Kind {
  const char* word;
  int32_t objectClass;  // 0: chosen from the line (image, object)
  const char* keys;     // the keys and flags the kind takes besides the common ones
};

// The longest image row a metafile element holds: a partition's 32767
// bytes less the cell array's 20 bytes of corners, counts and modes.
constexpr int64_t kMostCellRowBytes = 32747;

constexpr char kShapeKeys[] = " pen penwidth dash fill rotate ";
constexpr char kPolyKeys[] = " points vertices closed smooth fit curved ";
constexpr char kTextKeys[] = " text size ascent font bold italic underline strike colour align caption indent ";
constexpr Kind kKinds[] = {
    {"rect", OBJ_RECTANGLE, ""},
    {"roundrect", OBJ_ROUND_RECTANGLE, " diameter roundends "},
    {"oval", OBJ_OVAL, ""},
    {"arc", OBJ_ARC, " start sweep "},
    {"line", OBJ_LINE, " from arrows arrowkind arrowlength arrowwidth label labelat labelsize "},
    {"freehand", OBJ_FREEHAND, kPolyKeys},
    {"polygon", OBJ_POLYGON, kPolyKeys},
    {"bezigon", OBJ_BEZIGON, " vertices closed curved "},
    {"point", OBJ_POINT, " type "},
    {"pointpairs", OBJ_POINT_LIST_PAIR, " first second closefirst closelast "},
    {"text", OBJ_TEXT, kTextKeys},
    {"note", OBJ_NOTE, kTextKeys},
    {"image", 0, " file pen fill "},
    {"eps", OBJ_EPS, ""},
    {"pict", OBJ_PICT, ""},
    {"begingroup", OBJ_BEGIN_GROUP, ""},
    {"endgroup", OBJ_END_GROUP, ""},
    {"layer", OBJ_LAYER, ""},
    {"begincrop", OBJ_BEGIN_CROP, ""},
    {"endcrop", OBJ_END_CROP, ""},
    {"object", 0, " class variant "},
};

struct Fault {
  std::string why;
};

// A word of a line twice over: as written (UTF-8, for keys, numbers and
// paths) and in the host's Windows-1252 (for texts that reach the
// picture), with the first character the code page cannot hold.
struct Word {
  std::string text;
  // Filled only once the forms differ (from the first character outside
  // ASCII on); until then the host's form is `text` itself.
  std::string host;
  bool hostDiffers = false;
  std::string unmappable;  // e.g. "'Ł' (U+0141)"; empty when every character has a byte
  std::string_view Host() const { return hostDiffers ? std::string_view(host) : std::string_view(text); }
  // Appends bytes that are the same in both forms.
  void AddBoth(const char* bytes, size_t count) {
    text.append(bytes, count);
    if (hostDiffers) host.append(bytes, count);
  }
};

// The length of the UTF-8 sequence at text[i] and its character; 0 when
// the bytes there are not UTF-8 (overlong forms and surrogates included).
size_t Utf8At(const std::string& text, size_t i, uint32_t* code) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    *code = lead;
    return 1;
  }
  size_t length;
  uint32_t value, least;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    value = value << 6 | (byte(i + k) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code = value;
  return length;
}

// Descriptions are UTF-8 text files, as editors write them; a NUL byte
// is no text (a zero byte in a text is written \x00).
void CheckUtf8(const std::string& line) {
  const size_t nul = line.find('\0');
  if (nul != std::string::npos) {
    char why[112];
    snprintf(why, sizeof why, "a NUL byte at column %zu: a description is text (a zero byte inside quotes is \\x00)",
             nul + 1);
    throw Fault{why};
  }
  uint32_t code;
  const char* const data = line.data();
  for (size_t i = 0; i < line.size();) {
    // Mostly plain ASCII: four bytes at a time while none has its top bit.
    uint32_t four;
    if (i + 4 <= line.size() && (memcpy(&four, data + i, 4), (four & 0x80808080u) == 0)) {
      i += 4;
      continue;
    }
    if (static_cast<uint8_t>(line[i]) < 0x80) {
      ++i;
      continue;
    }
    const size_t length = Utf8At(line, i, &code);
    if (length == 0) {
      char why[96];
      snprintf(why, sizeof why, "not UTF-8 text: byte 0x%02X at column %zu (a description is a UTF-8 file)",
               static_cast<uint8_t>(line[i]), i + 1);
      throw Fault{why};
    }
    i += length;
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Appends the character at line[*i] (valid UTF-8) to the word.
void AddCharacter(const std::string& line, size_t* i, Word* word) {
  const char c = line[*i];
  if (static_cast<uint8_t>(c) < 0x80) {  // the same byte in both forms
    word->AddBoth(&c, 1);
    ++*i;
    return;
  }
  uint32_t code = 0;
  const size_t length = Utf8At(line, *i, &code);
  if (!word->hostDiffers) {
    word->host = word->text;
    word->hostDiffers = true;
  }
  word->text.append(line, *i, length);
  uint8_t byte;
  if (Windows1252ByteOf(code, &byte)) {
    word->host += static_cast<char>(byte);
  } else if (word->unmappable.empty()) {
    char named[32];
    snprintf(named, sizeof named, " (U+%04X)", code);
    word->unmappable = "'" + line.substr(*i, length) + "'" + named;
  }
  *i += length;
}

// Splits a UTF-8 line into words; a double-quoted part may hold spaces and
// the escapes \n (a carriage return: the host ends text lines with one),
// \t, \\, \" and \xNN (the byte NN as it is).
// The words land in `words`, whose strings are reused from line to line so
// that a line costs no allocation once the buffers have grown.
struct LineWords {
  std::vector<Word> words;
  size_t count = 0;
  Word& Next() {
    if (count == words.size()) words.emplace_back();
    Word& word = words[count++];
    word.text.clear();
    word.host.clear();
    word.hostDiffers = false;
    word.unmappable.clear();
    return word;
  }
};

// What ends a run of plain ASCII in a word: any byte outside ASCII, a
// quote and a backslash; outside quotes also a space, a tab and a CR.
constexpr uint8_t kEndsQuotedRun = 1, kEndsRun = 2;
constexpr std::array<uint8_t, 256> MakeRunEnders() {
  std::array<uint8_t, 256> table{};
  for (int b = 0x80; b < 0x100; ++b) table[b] = kEndsQuotedRun | kEndsRun;
  table['"'] = table['\\'] = kEndsQuotedRun | kEndsRun;
  table[' '] = table['\t'] = table['\r'] = kEndsRun;
  return table;
}
constexpr std::array<uint8_t, 256> kRunEnders = MakeRunEnders();

void Words(const std::string& line, LineWords* out) {
  const size_t size = line.size();
  out->count = 0;
  Word* current = nullptr;
  auto word = [&]() -> Word& {
    if (current == nullptr) current = &out->Next();
    return *current;
  };
  bool quoted = false;
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
    const uint8_t stops = quoted ? kEndsQuotedRun : kEndsRun;
    if ((kRunEnders[static_cast<uint8_t>(c)] & stops) == 0) {
      // A run of plain ASCII: the same bytes in both forms, copied at once.
      const char* const data = line.data();
      size_t end = i + 1;
      while (end < size && (kRunEnders[static_cast<uint8_t>(data[end])] & stops) == 0) ++end;
      word().AddBoth(data + i, end - i);
      i = end;
      continue;
    }
    if (quoted) {
      if (c == '"') {
        quoted = false;
        ++i;
      } else if (c == '\\' && i + 1 < line.size()) {
        const char e = line[i + 1];
        i += 2;
        char byte;
        if (e == 'n' || e == 't' || e == '\\' || e == '"') {
          byte = e == 'n' ? '\r' : e == 't' ? '\t' : e;
        } else if (e == 'x') {
          if (i + 1 >= line.size() || HexValue(line[i]) < 0 || HexValue(line[i + 1]) < 0)
            throw Fault{"\\x needs two hexadecimal digits"};
          byte = static_cast<char>(HexValue(line[i]) * 16 + HexValue(line[i + 1]));
          i += 2;
        } else {
          size_t end = i - 1;
          uint32_t code;
          end += Utf8At(line, end, &code);
          throw Fault{"unknown escape \\" + line.substr(i - 1, end - (i - 1)) +
                      " in a quoted value (\\n, \\t, \\\\, \\\" and \\xNN are known)"};
        }
        word().AddBoth(&byte, 1);
      } else {
        AddCharacter(line, &i, &word());
      }
      continue;
    }
    if (c == '"') {
      word();
      quoted = true;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      current = nullptr;
      ++i;
    } else {
      AddCharacter(line, &i, &word());
    }
  }
  if (quoted) throw Fault{"a quoted value is not closed"};
}

// A plain decimal (sign, digits, at most one point, at most 15 digits) as
// strtod reads it: the digits and the power of ten are both exact in a
// double, so their quotient is the correctly rounded value strtod gives.
// False for anything else, which strtod then reads.
bool PlainDecimal(std::string_view text, double* value) {
  static const double kTens[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
  uint64_t digits = 0;
  int count = 0, fraction = -1;  // digits after the point; -1: no point yet
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && fraction < 0) {
      fraction = 0;
    } else if (c >= '0' && c <= '9') {
      if (++count > 15) return false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
    } else {
      return false;
    }
  }
  if (count == 0) return false;
  const double magnitude = static_cast<double>(digits) / kTens[fraction < 0 ? 0 : fraction];
  *value = negative ? -magnitude : magnitude;
  return true;
}

// A whole number of at most five digits, with or without a minus sign:
// most of a description's numbers, read without PlainDecimal's general
// loop. False for anything else.
bool ShortWhole(std::string_view text, double* value) {
  const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  const size_t digits = text.size() - sign;
  if (digits == 0 || digits > 5) return false;
  int32_t whole = 0;
  for (size_t i = sign; i < text.size(); ++i) {
    const uint32_t digit = static_cast<uint32_t>(text[i] - '0');
    if (digit > 9) return false;
    whole = whole * 10 + static_cast<int32_t>(digit);
  }
  // "-0" stays a negative zero, as strtod reads it.
  *value = sign ? -static_cast<double>(whole) : static_cast<double>(whole);
  return true;
}

double Number(std::string_view text, const char* what) {
  double plain;
  if (ShortWhole(text, &plain) && fabs(plain) <= 32767) return plain;
  if (PlainDecimal(text, &plain) && fabs(plain) <= 32767) return plain;
  // strtod wants a terminated string; a value is short, so the copy is
  // usually on the stack.
  char local[64];
  std::string longer;
  const char* start;
  if (text.size() < sizeof local) {
    if (!text.empty()) memcpy(local, text.data(), text.size());  // a flag's value may have no bytes at all
    local[text.size()] = '\0';
    start = local;
  } else {
    longer.assign(text);
    start = longer.c_str();
  }
  char* end = nullptr;
  const double value = strtod(start, &end);
  if (text.empty() || *end != '\0' || !isfinite(value) || fabs(value) > 32767)
    throw Fault{std::string(what) + " is not a number from -32767 to 32767: '" + std::string(text) + "'"};
  return value;
}

// A number that must lie from `least` to `most`: past them it would draw
// something else than it says (a negative width or diameter, a text the
// translator reads as a huge one), so it is refused with what it may be.
double Ranged(std::string_view text, const char* what, double least, double most) {
  const double value = Number(text, what);
  if (value < least || value > most) {
    char why[160];
    snprintf(why, sizeof why, "%s is %g: it may be %g to %g", what, value, least, most);
    throw Fault{why};
  }
  return value;
}

// Calls `each` with every part of `text` between separators, as reading
// it with getline does: no part for an empty text, none after a final
// separator.
template <typename Each>
void ForEachPart(std::string_view text, char separator, Each each) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(separator, at);
    if (end == std::string_view::npos) end = text.size();
    each(text.substr(at, end - at));
    at = end + 1;
  }
}

// At most `count` values land in values[]; the count is checked after
// every part was read, so a bad number is reported first.
void Numbers(std::string_view text, char separator, size_t count, const char* what, double* values) {
  size_t found = 0;
  ForEachPart(text, separator, [&](std::string_view part) {
    const double value = Number(part, what);
    if (found < count) values[found] = value;
    ++found;
  });
  if (found != count) throw Fault{std::string(what) + " needs " + std::to_string(count) + " numbers"};
}

bool AllHex(std::string_view text) {
  for (char c : text) {
    if (HexValue(c) < 0) return false;
  }
  return true;
}

Colour ParseColour(std::string_view text) {
  if (text.size() != 7 || text[0] != '#' || !AllHex(text.substr(1)))
    throw Fault{"a colour is written #RRGGBB: '" + std::string(text) + "'"};
  uint8_t rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = static_cast<uint8_t>(HexValue(text[1 + 2 * i]) * 16 + HexValue(text[2 + 2 * i]));
  return Rgb8(rgb[0], rgb[1], rgb[2]);
}

void ParsePattern(std::string_view text, uint8_t pattern[8]) {
  if (text.size() != 16 || !AllHex(text))
    throw Fault{"a pattern is 16 hexadecimal digits, one byte per row: '" + std::string(text) + "'"};
  for (int i = 0; i < 8; ++i) pattern[i] = static_cast<uint8_t>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
}

Point ParsePoint(std::string_view text, const char* what) {
  double xy[2];
  Numbers(text, ',', 2, what, xy);
  return {xy[0], xy[1]};
}

std::vector<Point> ParsePoints(std::string_view text) {
  std::vector<Point> points;
  points.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
  ForEachPart(text, ';', [&](std::string_view part) { points.push_back(ParsePoint(part, "a point")); });
  if (points.size() > 8000) throw Fault{"more than 8000 points"};
  return points;
}

std::vector<Vertex> ParseVertices(std::string_view text) {
  std::vector<Vertex> vertices;
  ForEachPart(text, ';', [&](std::string_view part) {
    Vertex v;
    if (part.find('/') == std::string_view::npos) {
      v.anchor = ParsePoint(part, "a vertex");
    } else {
      Point points[3];
      size_t found = 0;
      ForEachPart(part, '/', [&](std::string_view piece) {
        const Point point = ParsePoint(piece, "a vertex point");
        if (found < 3) points[found] = point;
        ++found;
      });
      if (found != 3) throw Fault{"a curved vertex is in/anchor/out: '" + std::string(part) + "'"};
      v.threePoint = true;
      v.in = points[0];
      v.anchor = points[1];
      v.out = points[2];
    }
    vertices.push_back(v);
  });
  if (vertices.size() > 8000) throw Fault{"more than 8000 vertices"};
  return vertices;
}

// Where the metafile's coordinates reach: every x, and every y once
// flipped into the file's upward axis (top + bottom - y), is a 16-bit
// value. A point past them would wrap across the picture.
constexpr double kVdcMost = 32767;
struct VdcFit {
  double flipBase = 0;  // the picture's top + bottom
  void Check(double x, double y, const char* what) const {
    const double flipped = flipBase - y;
    if (fabs(x) <= kVdcMost && fabs(flipped) <= kVdcMost) return;
    char why[192];
    snprintf(why, sizeof why,
             "%s at %g,%g is outside the metafile's coordinates: x and top + bottom - y (here %g) run from "
             "-32767 to 32767",
             what, x, y, flipped);
    throw Fault{why};
  }
  void CheckAll(const std::vector<Point>& points, double left, double top, const char* what) const {
    for (const Point& p : points) Check(left + p.x, top + p.y, what);
  }
};

// The word's key and value ("key=value"), or a flag (value empty); the
// value also in the host's code page, for texts that reach the picture.
// Views into the line's words.
struct Setting {
  std::string_view key, value;
  bool flag;
  std::string_view hostValue;
  const std::string* unmappable;
};

// A line's settings: few, so a short list searched in order.
struct Settings {
  std::vector<Setting> list;
  std::string padded;  // ListHolds' buffer, reused
  const Setting* Find(std::string_view key) const {
    for (const Setting& s : list) {
      if (s.key == key) return &s;
    }
    return nullptr;
  }
  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // The setting's value, or `fallback` when the line does not give it.
  std::string_view ValueOf(std::string_view key, std::string_view fallback) const {
    const Setting* s = Find(key);
    return s == nullptr ? fallback : s->value;
  }
};

// The same as a text of the host, in Windows-1252; empty when not given.
std::string HostTextOf(const Settings& settings, const char* key) {
  const Setting* s = settings.Find(key);
  if (s == nullptr) return "";
  if (!s->unmappable->empty())
    throw Fault{"'" + std::string(key) + "' holds " + *s->unmappable +
                ", which Windows-1252, the host's code page, has no character for"};
  return std::string(s->hostValue);
}

void AddShapeAttributes(const Settings& settings, const DrawingObject& object,
                        std::vector<DrawingAttribute>* attributes) {
  if (const Setting* s = settings.Find("penwidth")) {
    const bool two = s->value.find(',') != std::string_view::npos;
    double w[2];
    Numbers(s->value, ',', two ? 2 : 1, "penwidth", w);
    for (int i = 0; i < (two ? 2 : 1); ++i) {
      if (w[i] < 0) {
        char why[96];
        snprintf(why, sizeof why, "penwidth is %g: it may be 0 to 32767", w[i]);
        throw Fault{why};
      }
    }
    attributes->push_back({ATTR_PEN_WIDTH, PenWidthRecord(w[0], two ? w[1] : w[0])});
  }
  if (const Setting* s = settings.Find("pen")) {
    if (s->value == "none") {
      attributes->push_back({ATTR_PEN_PATTERN, PenRecord(0, {})});
    } else {
      attributes->push_back({ATTR_PEN_PATTERN, PenRecord(1, ParseColour(s->value))});
    }
  }
  if (const Setting* s = settings.Find("dash")) {
    const bool three = std::count(s->value.begin(), s->value.end(), ',') == 2;
    double d[3];
    Numbers(s->value, ',', three ? 3 : 2, "dash", d);
    attributes->push_back({ATTR_DASHING, DashRecord(d[0], d[1], three ? static_cast<int32_t>(d[2]) : 0)});
  }
  if (const Setting* s = settings.Find("fill")) {
    const std::string_view v = s->value;
    if (v == "none") {
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(0, {}, nullptr)});
    } else if (v == "grey" || v == "gray") {
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(3, {}, nullptr)});
    } else if (v.substr(0, 8) == "pattern:") {
      if (v.size() != 8 + 7 + 1 + 16 || v[15] != ':')
        throw Fault{"a pattern fill is written pattern:#RRGGBB:16HEX: '" + std::string(v) + "'"};
      uint8_t pattern[8];
      ParsePattern(v.substr(16), pattern);
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(1, ParseColour(v.substr(8, 7)), pattern)});
    } else if (v.substr(0, 9) == "gradient:") {
      if (v.size() != 9 + 7 + 1 + 7 + 1 + 16 || v[16] != ':' || v[24] != ':')
        throw Fault{"a gradient fill is written gradient:#FIRST:#SECOND:16HEX: '" + std::string(v) + "'"};
      uint8_t pattern[8];
      ParsePattern(v.substr(25), pattern);
      attributes->push_back(
          {ATTR_FILL_PATTERN, GradientFillRecord(ParseColour(v.substr(9, 7)), ParseColour(v.substr(17, 7)), pattern)});
    } else {
      static const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(1, ParseColour(v), kSolid)});
    }
  }
  if (const Setting* s = settings.Find("rotate")) {
    // Degrees here; the host's unit is radians times 65535.
    const double degrees = Number(s->value, "rotate");
    const int32_t angle = static_cast<int32_t>(lround(degrees * M_PI / 180.0 * 65535.0));
    // The unrotated box by its corners, which the picture's range holds
    // where its size may not.
    attributes->push_back({ATTR_ROTATION, RotationRecord(angle, false, object.top / 65536.0, object.left / 65536.0,
                                                         object.bottom / 65536.0, object.right / 65536.0)});
  }
}

TextStyle StyleFrom(const Settings& settings) {
  TextStyle style;
  style.size = static_cast<int16_t>(Ranged(settings.ValueOf("size", "12"), "size", 0, 8000));
  const std::string ascent = std::to_string(style.size * 4 / 5);
  style.ascent = static_cast<int16_t>(Number(settings.ValueOf("ascent", ascent), "ascent"));
  style.font = static_cast<int16_t>(Number(settings.ValueOf("font", "0"), "font"));
  style.face = static_cast<int16_t>((settings.Has("bold") ? 1 : 0) | (settings.Has("italic") ? 2 : 0) |
                                    (settings.Has("underline") ? 4 : 0) | (settings.Has("strike") ? 8 : 0));
  style.colour = ParseColour(settings.ValueOf("colour", "#000000"));
  return style;
}

// Whether the space-padded list `keys` holds `key`: " key " found in it as
// C strings compare, so a key holding a \x00 escape matches as far as the
// zero, as it always has.
bool ListHolds(const char* keys, std::string_view key, std::string* padded) {
  if (key.find('\0') != std::string_view::npos) {
    padded->assign(1, ' ');
    padded->append(key);
    padded->push_back(' ');
    return strstr(keys, padded->c_str()) != nullptr;
  }
  // Where the key stands in the list with a space either side: the same
  // answer without building " key ".
  if (key.empty()) return false;
  const std::string_view list(keys);
  for (size_t at = list.find(key, 1); at != std::string_view::npos; at = list.find(key, at + 1)) {
    if (list[at - 1] == ' ' && at + key.size() < list.size() && list[at + key.size()] == ' ') return true;
  }
  return false;
}

// The vertices' points, each of the three of a curved one.
std::vector<Point> VertexPoints(const std::vector<Vertex>& vertices) {
  std::vector<Point> points;
  for (const Vertex& v : vertices) {
    points.push_back(v.anchor);
    if (v.threePoint) {
      points.push_back(v.in);
      points.push_back(v.out);
    }
  }
  return points;
}

void ParseObject(const Kind& kind, const LineWords& line, const std::string& baseDir, const VdcFit& vdc,
                 Settings* scratch, DrawingObject* object) {
  const std::vector<Word>& words = line.words;
  if (line.count < 5) throw Fault{std::string("'") + kind.word + "' needs its bounds: left top right bottom"};
  const double left = Number(words[1].text, "left"), top = Number(words[2].text, "top");
  const double right = Number(words[3].text, "right"), bottom = Number(words[4].text, "bottom");
  vdc.Check(left, top, "the top-left corner");
  vdc.Check(right, bottom, "the bottom-right corner");
  SetBounds(object, left, top, right, bottom);
  object->objectClass = kind.objectClass;
  object->name = kind.word;
  Settings& settings = *scratch;
  settings.list.clear();
  const bool shape = kind.objectClass != 0 && kind.objectClass != OBJ_TEXT && kind.objectClass != OBJ_NOTE;
  for (size_t i = 5; i < line.count; ++i) {
    // '=' is one byte in both forms, and the key before it is plain ASCII.
    const std::string_view word = words[i].text, host = words[i].Host();
    const size_t eq = word.find('='), hostEq = host.find('=');
    const bool flag = eq == std::string_view::npos;
    const Setting s{flag ? word : word.substr(0, eq), flag ? word.substr(word.size()) : word.substr(eq + 1), flag,
                    hostEq == std::string_view::npos ? std::string_view() : host.substr(hostEq + 1),
                    &words[i].unmappable};
    if (!ListHolds(kind.keys, s.key, &settings.padded) && !(shape && ListHolds(kShapeKeys, s.key, &settings.padded)))
      throw Fault{"'" + std::string(kind.word) + "' takes no '" + std::string(s.key) + "'"};
    if (settings.Has(s.key)) throw Fault{"'" + std::string(s.key) + "' is given twice"};
    settings.list.push_back(s);
  }
  auto has = [&](const char* key) { return settings.Has(key); };
  auto value = [&](const char* key, const char* fallback) { return settings.ValueOf(key, fallback); };
  AddShapeAttributes(settings, *object, &object->attributes);
  const double width = right - left, height = bottom - top;
  switch (kind.objectClass) {
    case OBJ_ROUND_RECTANGLE:
      object->data = RoundRectData(has("roundends"), Ranged(value("diameter", "10"), "diameter", 0, 32767));
      break;
    case OBJ_ARC:
      object->data = ArcData(Number(value("start", "0"), "start"), Number(value("sweep", "90"), "sweep"), 0, 0,
                             height, width);
      break;
    case OBJ_LINE: {
      const std::string_view from = value("from", "topleft");
      if (from != "topleft" && from != "topright" && from != "bottomleft" && from != "bottomright")
        throw Fault{"from is topleft, topright, bottomleft or bottomright"};
      object->data = LineData(from.find("right") != std::string_view::npos,
                              from.find("bottom") != std::string_view::npos);
      const std::string_view arrows = value("arrows", "none");
      if (arrows != "none" && arrows != "start" && arrows != "end" && arrows != "both")
        throw Fault{"arrows is none, start, end or both"};
      if (arrows != "none") {
        object->attributes.push_back(
            {ATTR_ARROW, ArrowRecord(arrows != "end", arrows != "start",
                                     static_cast<int16_t>(Number(value("arrowkind", "0"), "arrowkind")),
                                     Ranged(value("arrowlength", "10"), "arrowlength", 0, 32767),
                                     Number(value("arrowwidth", "4"), "arrowwidth"))});
      }
      if (has("label")) {
        double at[2];
        Numbers(value("labelat", "0,0"), ',', 2, "labelat", at);
        vdc.Check(left + at[0], top + at[1], "the label");
        TextStyle style;
        style.size = static_cast<int16_t>(Ranged(value("labelsize", "12"), "labelsize", 0, 8000));
        style.ascent = static_cast<int16_t>(style.size * 4 / 5);
        object->attributes.push_back({ATTR_RULER, RulerRecord(at[0], at[1], HostTextOf(settings, "label"), style)});
      }
      break;
    }
    case OBJ_FREEHAND:
    case OBJ_POLYGON: {
      const bool smooth = has("smooth"), fit = has("fit");
      if (smooth && fit) throw Fault{"smooth and fit exclude each other"};
      if (has("vertices")) {
        object->variant = 1;
        const std::vector<Vertex> vertices = ParseVertices(value("vertices", ""));
        vdc.CheckAll(VertexPoints(vertices), left, top, "a vertex");
        object->data = FlaggedPolyData(has("closed"), has("curved") ? 1 : 0, vertices);
      } else {
        object->variant = fit ? 2 : 0;
        const std::vector<Point> points = ParsePoints(value("points", ""));
        vdc.CheckAll(points, left, top, "a point");
        object->data = PlainPolyData(has("closed"), smooth || fit, points);
      }
      break;
    }
    case OBJ_BEZIGON: {
      const std::vector<Vertex> vertices = ParseVertices(value("vertices", ""));
      vdc.CheckAll(VertexPoints(vertices), left, top, "a vertex");
      object->data = FlaggedPolyData(has("closed"), has("curved") ? 1 : 0, vertices);
      break;
    }
    case OBJ_POINT:
      object->data = PointData(static_cast<int32_t>(Number(value("type", "1"), "type")));
      break;
    case OBJ_POINT_LIST_PAIR:
    {
      const std::vector<Point> first = ParsePoints(value("first", "")), second = ParsePoints(value("second", ""));
      vdc.CheckAll(first, left, top, "a point");
      vdc.CheckAll(second, left, top, "a point");
      object->data = PointListPairData(has("closefirst"), has("closelast"), first, second);
    }
      break;
    case OBJ_TEXT:
    case OBJ_NOTE: {
      const std::string text = HostTextOf(settings, "text");
      if (text.size() > 30000) throw Fault{"text is longer than 30000 characters"};
      TextParagraph paragraph;
      const std::string_view align = value("align", "left");
      if (align != "left" && align != "centre" && align != "center" && align != "right")
        throw Fault{"align is left, centre or right"};
      paragraph.alignment = static_cast<int16_t>(align == "right" ? -1 : align == "left" ? 0 : 1);
      if (has("indent")) {
        double indent[2];
        Numbers(value("indent", ""), ',', 2, "indent", indent);
        paragraph.leftIndent = indent[0];
        paragraph.rightIndent = indent[1];
      }
      const TextStyle style = StyleFrom(settings);
      object->data = TextData(has("caption"), text, kind.objectClass == OBJ_NOTE);
      object->attributes.push_back(
          {ATTR_TEXT_STYLE, TextStyleRecord({{0, true, 0}, {0, false, 0}}, {style}, {paragraph})});
      break;
    }
    case 0:
      if (strcmp(kind.word, "image") == 0) {
        NetpbmImage image;
        std::string why, path(value("file", ""));
        if (path.empty()) throw Fault{"image needs file=PATH (a PBM, PGM or PPM)"};
        if (path[0] != '/') path = baseDir + "/" + path;
        if (!ReadNetpbm(path, &image, &why)) throw Fault{why};
        // Every pixel is written as 8-bit red, green and blue, a row padded
        // to an even count; a row must fit one element's partition with
        // the cell array's other parameters.
        const int64_t rowBytes = (3 * static_cast<int64_t>(image.width) + 1) / 2 * 2;
        if (rowBytes > kMostCellRowBytes)
          throw Fault{"the image is " + std::to_string(image.width) + " pixels wide: a row takes " +
                      std::to_string(rowBytes) + " bytes in the metafile, more than the " +
                      std::to_string(kMostCellRowBytes) + " one element holds (at most " +
                      std::to_string(kMostCellRowBytes / 3) + " pixels)"};
        object->data = RasterRecordFor(image, &object->objectClass);
        object->name = object->objectClass == OBJ_BITMAP ? "bitmap" : "pixmap";
      } else {
        object->objectClass = static_cast<int32_t>(Number(value("class", "0"), "class"));
        object->variant = static_cast<int32_t>(Number(value("variant", "0"), "variant"));
        object->name = "class " + std::to_string(object->objectClass);
        object->hasData = false;
        return;
      }
      break;
    default:
      object->hasData = false;
      return;
  }
  object->hasData = kind.objectClass != OBJ_RECTANGLE && kind.objectClass != OBJ_OVAL;
}

}  // namespace

bool ReadDrawingDescription(DescriptionLines& lines, const std::string& baseDir, Drawing* picture,
                            const std::function<bool(DrawingObject&)>& each, std::string* error) {
  *picture = Drawing();
  std::string line;
  LineWords lineWords;
  Settings settings;
  VdcFit fit;
  int number = 0;
  size_t objects = 0;
  bool havePicture = false;
  try {
    while (lines.Next(&line)) {
      ++number;
      // An editor's byte-order mark may open the file.
      if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      // Comments are not read, whatever they hold.
      const size_t first = line.find_first_not_of(" \t\r");
      if (first != std::string::npos && line[first] == '#') continue;
      CheckUtf8(line);
      Words(line, &lineWords);
      if (lineWords.count == 0) continue;
      const std::vector<Word>& words = lineWords.words;
      if (words[0].text == "picture") {
        if (havePicture) throw Fault{"a second picture line"};
        if (lineWords.count != 5) throw Fault{"picture needs its bounds: left top right bottom"};
        const double left = Number(words[1].text, "left"), top = Number(words[2].text, "top");
        const double right = Number(words[3].text, "right"), bottom = Number(words[4].text, "bottom");
        picture->left = Fixed(left);
        picture->top = Fixed(top);
        picture->right = Fixed(right);
        picture->bottom = Fixed(bottom);
        // In the metafile's whole units, as the translator rounds them.
        if (RoundHalfAway(left) == RoundHalfAway(right) || RoundHalfAway(top) == RoundHalfAway(bottom))
          throw Fault{"the picture has no width or no height"};
        // Given the other way round, the picture would turn the drawing over.
        if (right < left || bottom < top) {
          char why[192];
          snprintf(why, sizeof why, "the picture's %s (%g) is %s its %s (%g): a picture runs %s",
                   right < left ? "right" : "bottom", right < left ? right : bottom,
                   right < left ? "left of" : "above", right < left ? "left" : "top", right < left ? left : top,
                   "from left to right and from top to bottom (picture LEFT TOP RIGHT BOTTOM)");
          throw Fault{why};
        }
        fit.flipBase = top + bottom;
        havePicture = true;
        continue;
      }
      if (!havePicture) throw Fault{"the description starts with: picture left top right bottom"};
      const Kind* kind = nullptr;
      for (const Kind& k : kKinds) {
        if (words[0].text[0] == k.word[0] && words[0].text == k.word) kind = &k;
      }
      if (kind == nullptr) throw Fault{"unknown object '" + words[0].text + "'"};
      DrawingObject object;
      object.attributes.reserve(4);  // a shape's pen, width, dash and fill at one allocation
      object.line = number;
      ParseObject(*kind, lineWords, baseDir, fit, &settings, &object);
      if (++objects > 1000000) throw Fault{"more than a million objects"};
      if (!each(object)) return false;
    }
    if (lines.failed()) return false;
    if (!havePicture) {
      number = 0;
      throw Fault{"no picture line (picture left top right bottom)"};
    }
  } catch (const Fault& fault) {
    *error = number > 0 ? "line " + std::to_string(number) + ": " + fault.why : fault.why;
    return false;
  }
  return true;
}

bool ParseDrawingDescription(const std::string& text, const std::string& baseDir, Drawing* drawing,
                             std::string* error) {
  std::vector<DrawingObject> objects;
  DescriptionLines lines(text);
  const bool read = ReadDrawingDescription(lines, baseDir, drawing, [&](DrawingObject& object) {
    objects.push_back(std::move(object));
    return true;
  }, error);
  if (read) drawing->objects = std::move(objects);
  return read;
}

}  // namespace drawhost
