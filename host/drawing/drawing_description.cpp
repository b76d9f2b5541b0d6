#include "host/drawing/drawing_description.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "host/drawing/drawing_netpbm.h"
#include "host/shared/text_encoding.h"

namespace drawhost {
namespace {

struct Kind {
  const char* word;
  int32_t objectClass;  // 0: chosen from the line (image, object)
  const char* keys;     // the keys and flags the kind takes besides the common ones
};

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
  std::string text, host;
  std::string unmappable;  // e.g. "'Ł' (U+0141)"; empty when every character has a byte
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

// Descriptions are UTF-8 text files, as editors write them.
void CheckUtf8(const std::string& line) {
  uint32_t code;
  for (size_t i = 0; i < line.size();) {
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
  uint32_t code = 0;
  const size_t length = Utf8At(line, *i, &code);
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
std::vector<Word> Words(const std::string& line) {
  std::vector<Word> words;
  Word word;
  bool inWord = false, quoted = false;
  for (size_t i = 0; i < line.size();) {
    const char c = line[i];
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
        word.text += byte;
        word.host += byte;
      } else {
        AddCharacter(line, &i, &word);
      }
      continue;
    }
    if (c == '"') {
      quoted = inWord = true;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (inWord) words.push_back(word);
      word = Word();
      inWord = false;
      ++i;
    } else {
      AddCharacter(line, &i, &word);
      inWord = true;
    }
  }
  if (quoted) throw Fault{"a quoted value is not closed"};
  if (inWord) words.push_back(word);
  return words;
}

double Number(const std::string& text, const char* what) {
  char* end = nullptr;
  const double value = strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !isfinite(value) || fabs(value) > 32767)
    throw Fault{std::string(what) + " is not a number from -32767 to 32767: '" + text + "'"};
  return value;
}

std::vector<double> Numbers(const std::string& text, char separator, size_t count, const char* what) {
  std::vector<double> values;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) values.push_back(Number(part, what));
  if (values.size() != count) throw Fault{std::string(what) + " needs " + std::to_string(count) + " numbers"};
  return values;
}

Colour ParseColour(const std::string& text) {
  if (text.size() != 7 || text[0] != '#' || strspn(text.c_str() + 1, "0123456789abcdefABCDEF") != 6)
    throw Fault{"a colour is written #RRGGBB: '" + text + "'"};
  const unsigned long v = strtoul(text.c_str() + 1, nullptr, 16);
  return Rgb8(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
}

void ParsePattern(const std::string& text, uint8_t pattern[8]) {
  if (text.size() != 16 || strspn(text.c_str(), "0123456789abcdefABCDEF") != 16)
    throw Fault{"a pattern is 16 hexadecimal digits, one byte per row: '" + text + "'"};
  for (int i = 0; i < 8; ++i) pattern[i] = static_cast<uint8_t>(strtoul(text.substr(2 * i, 2).c_str(), nullptr, 16));
}

Point ParsePoint(const std::string& text, const char* what) {
  const std::vector<double> xy = Numbers(text, ',', 2, what);
  return {xy[0], xy[1]};
}

std::vector<Point> ParsePoints(const std::string& text) {
  std::vector<Point> points;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ';')) points.push_back(ParsePoint(part, "a point"));
  if (points.size() > 8000) throw Fault{"more than 8000 points"};
  return points;
}

std::vector<Vertex> ParseVertices(const std::string& text) {
  std::vector<Vertex> vertices;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ';')) {
    Vertex v;
    if (part.find('/') == std::string::npos) {
      v.anchor = ParsePoint(part, "a vertex");
    } else {
      std::stringstream three(part);
      std::string piece;
      std::vector<Point> points;
      while (std::getline(three, piece, '/')) points.push_back(ParsePoint(piece, "a vertex point"));
      if (points.size() != 3) throw Fault{"a curved vertex is in/anchor/out: '" + part + "'"};
      v.threePoint = true;
      v.in = points[0];
      v.anchor = points[1];
      v.out = points[2];
    }
    vertices.push_back(v);
  }
  if (vertices.size() > 8000) throw Fault{"more than 8000 vertices"};
  return vertices;
}

// The word's key and value ("key=value"), or a flag (value empty); the
// value also in the host's code page, for texts that reach the picture.
struct Setting {
  std::string key, value;
  bool flag;
  std::string hostValue, unmappable;
};

// The setting's value, or `fallback` when the line does not give it.
std::string ValueOf(const std::map<std::string, Setting>& settings, const char* key, const char* fallback) {
  auto it = settings.find(key);
  return it == settings.end() ? std::string(fallback) : it->second.value;
}

// The same as a text of the host, in Windows-1252; empty when not given.
std::string HostTextOf(const std::map<std::string, Setting>& settings, const char* key) {
  auto it = settings.find(key);
  if (it == settings.end()) return "";
  if (!it->second.unmappable.empty())
    throw Fault{"'" + std::string(key) + "' holds " + it->second.unmappable +
                ", which Windows-1252, the host's code page, has no character for"};
  return it->second.hostValue;
}

void AddShapeAttributes(const std::map<std::string, Setting>& settings, const DrawingObject& object,
                        std::vector<DrawingAttribute>* attributes) {
  auto find = [&](const char* key) -> const Setting* {
    auto it = settings.find(key);
    return it == settings.end() ? nullptr : &it->second;
  };
  if (const Setting* s = find("penwidth")) {
    const bool two = s->value.find(',') != std::string::npos;
    const std::vector<double> w = Numbers(s->value, ',', two ? 2 : 1, "penwidth");
    attributes->push_back({ATTR_PEN_WIDTH, PenWidthRecord(w[0], two ? w[1] : w[0])});
  }
  if (const Setting* s = find("pen")) {
    if (s->value == "none") {
      attributes->push_back({ATTR_PEN_PATTERN, PenRecord(0, {})});
    } else {
      attributes->push_back({ATTR_PEN_PATTERN, PenRecord(1, ParseColour(s->value))});
    }
  }
  if (const Setting* s = find("dash")) {
    const bool three = std::count(s->value.begin(), s->value.end(), ',') == 2;
    const std::vector<double> d = Numbers(s->value, ',', three ? 3 : 2, "dash");
    attributes->push_back({ATTR_DASHING, DashRecord(d[0], d[1], three ? static_cast<int32_t>(d[2]) : 0)});
  }
  if (const Setting* s = find("fill")) {
    const std::string& v = s->value;
    if (v == "none") {
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(0, {}, nullptr)});
    } else if (v == "grey" || v == "gray") {
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(3, {}, nullptr)});
    } else if (v.rfind("pattern:", 0) == 0 && v.size() == 8 + 7 + 1 + 16) {
      uint8_t pattern[8];
      ParsePattern(v.substr(16), pattern);
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(1, ParseColour(v.substr(8, 7)), pattern)});
    } else if (v.rfind("gradient:", 0) == 0 && v.size() == 9 + 7 + 1 + 7 + 1 + 16) {
      uint8_t pattern[8];
      ParsePattern(v.substr(25), pattern);
      attributes->push_back(
          {ATTR_FILL_PATTERN, GradientFillRecord(ParseColour(v.substr(9, 7)), ParseColour(v.substr(17, 7)), pattern)});
    } else {
      static const uint8_t kSolid[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
      attributes->push_back({ATTR_FILL_PATTERN, FillRecord(1, ParseColour(v), kSolid)});
    }
  }
  if (const Setting* s = find("rotate")) {
    // Degrees here; the host's unit is radians times 65535.
    const double degrees = Number(s->value, "rotate");
    const int32_t angle = static_cast<int32_t>(lround(degrees * M_PI / 180.0 * 65535.0));
    const double width = (object.right - object.left) / 65536.0, height = (object.bottom - object.top) / 65536.0;
    attributes->push_back({ATTR_ROTATION, RotationRecord(angle, false, 0, 0, height, width)});
  }
}

TextStyle StyleFrom(const std::map<std::string, Setting>& settings) {
  TextStyle style;
  auto value = [&](const char* key, const char* fallback) { return ValueOf(settings, key, fallback); };
  style.size = static_cast<int16_t>(Number(value("size", "12"), "size"));
  if (style.size < 0 || style.size > 8000) throw Fault{"size must be 0 to 8000"};
  style.ascent = static_cast<int16_t>(Number(value("ascent", std::to_string(style.size * 4 / 5).c_str()), "ascent"));
  style.font = static_cast<int16_t>(Number(value("font", "0"), "font"));
  style.face = static_cast<int16_t>((settings.count("bold") ? 1 : 0) | (settings.count("italic") ? 2 : 0) |
                                    (settings.count("underline") ? 4 : 0) | (settings.count("strike") ? 8 : 0));
  style.colour = ParseColour(value("colour", "#000000"));
  return style;
}

void ParseObject(const Kind& kind, const std::vector<Word>& words, const std::string& baseDir,
                 DrawingObject* object) {
  if (words.size() < 5) throw Fault{std::string("'") + kind.word + "' needs its bounds: left top right bottom"};
  const double left = Number(words[1].text, "left"), top = Number(words[2].text, "top");
  const double right = Number(words[3].text, "right"), bottom = Number(words[4].text, "bottom");
  SetBounds(object, left, top, right, bottom);
  object->objectClass = kind.objectClass;
  object->name = kind.word;
  std::map<std::string, Setting> settings;
  for (size_t i = 5; i < words.size(); ++i) {
    // '=' is one byte in both forms, and the key before it is plain ASCII.
    const std::string& word = words[i].text;
    const size_t eq = word.find('='), hostEq = words[i].host.find('=');
    Setting s{eq == std::string::npos ? word : word.substr(0, eq), eq == std::string::npos ? "" : word.substr(eq + 1),
              eq == std::string::npos,
              hostEq == std::string::npos ? "" : words[i].host.substr(hostEq + 1), words[i].unmappable};
    const std::string padded = " " + s.key + " ";
    const bool shape = kind.objectClass != 0 && kind.objectClass != OBJ_TEXT && kind.objectClass != OBJ_NOTE;
    if (strstr(kind.keys, padded.c_str()) == nullptr && !(shape && strstr(kShapeKeys, padded.c_str()) != nullptr))
      throw Fault{"'" + std::string(kind.word) + "' takes no '" + s.key + "'"};
    if (settings.count(s.key)) throw Fault{"'" + s.key + "' is given twice"};
    settings[s.key] = s;
  }
  auto has = [&](const char* key) { return settings.count(key) != 0; };
  auto value = [&](const char* key, const char* fallback) { return ValueOf(settings, key, fallback); };
  AddShapeAttributes(settings, *object, &object->attributes);
  const double width = right - left, height = bottom - top;
  switch (kind.objectClass) {
    case OBJ_ROUND_RECTANGLE:
      object->data = RoundRectData(has("roundends"), Number(value("diameter", "10"), "diameter"));
      break;
    case OBJ_ARC:
      object->data = ArcData(Number(value("start", "0"), "start"), Number(value("sweep", "90"), "sweep"), 0, 0,
                             height, width);
      break;
    case OBJ_LINE: {
      const std::string from = value("from", "topleft");
      if (from != "topleft" && from != "topright" && from != "bottomleft" && from != "bottomright")
        throw Fault{"from is topleft, topright, bottomleft or bottomright"};
      object->data = LineData(from.find("right") != std::string::npos, from.find("bottom") != std::string::npos);
      const std::string arrows = value("arrows", "none");
      if (arrows != "none" && arrows != "start" && arrows != "end" && arrows != "both")
        throw Fault{"arrows is none, start, end or both"};
      if (arrows != "none") {
        object->attributes.push_back(
            {ATTR_ARROW, ArrowRecord(arrows != "end", arrows != "start",
                                     static_cast<int16_t>(Number(value("arrowkind", "0"), "arrowkind")),
                                     Number(value("arrowlength", "10"), "arrowlength"),
                                     Number(value("arrowwidth", "4"), "arrowwidth"))});
      }
      if (has("label")) {
        const std::vector<double> at = Numbers(value("labelat", "0,0"), ',', 2, "labelat");
        TextStyle style;
        style.size = static_cast<int16_t>(Number(value("labelsize", "12"), "labelsize"));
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
        object->data = FlaggedPolyData(has("closed"), has("curved") ? 1 : 0, ParseVertices(value("vertices", "")));
      } else {
        object->variant = fit ? 2 : 0;
        object->data = PlainPolyData(has("closed"), smooth || fit, ParsePoints(value("points", "")));
      }
      break;
    }
    case OBJ_BEZIGON:
      object->data = FlaggedPolyData(has("closed"), has("curved") ? 1 : 0, ParseVertices(value("vertices", "")));
      break;
    case OBJ_POINT:
      object->data = PointData(static_cast<int32_t>(Number(value("type", "1"), "type")));
      break;
    case OBJ_POINT_LIST_PAIR:
      object->data = PointListPairData(has("closefirst"), has("closelast"), ParsePoints(value("first", "")),
                                       ParsePoints(value("second", "")));
      break;
    case OBJ_TEXT:
    case OBJ_NOTE: {
      const std::string text = HostTextOf(settings, "text");
      if (text.size() > 30000) throw Fault{"text is longer than 30000 characters"};
      TextParagraph paragraph;
      const std::string align = value("align", "left");
      if (align != "left" && align != "centre" && align != "center" && align != "right")
        throw Fault{"align is left, centre or right"};
      paragraph.alignment = static_cast<int16_t>(align == "right" ? -1 : align == "left" ? 0 : 1);
      if (has("indent")) {
        const std::vector<double> indent = Numbers(value("indent", ""), ',', 2, "indent");
        paragraph.leftIndent = indent[0];
        paragraph.rightIndent = indent[1];
      }
      object->data = TextData(has("caption"), text, kind.objectClass == OBJ_NOTE);
      object->attributes.push_back(
          {ATTR_TEXT_STYLE, TextStyleRecord({{0, true, 0}, {0, false, 0}}, {StyleFrom(settings)}, {paragraph})});
      break;
    }
    case 0:
      if (strcmp(kind.word, "image") == 0) {
        NetpbmImage image;
        std::string why, path = value("file", "");
        if (path.empty()) throw Fault{"image needs file=PATH (a PBM, PGM or PPM)"};
        if (path[0] != '/') path = baseDir + "/" + path;
        if (!ReadNetpbm(path, &image, &why)) throw Fault{why};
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

bool ParseDrawingDescription(const std::string& text, const std::string& baseDir, Drawing* drawing,
                             std::string* error) {
  *drawing = Drawing();
  std::stringstream in(text);
  std::string line;
  int number = 0;
  bool picture = false;
  try {
    while (std::getline(in, line)) {
      ++number;
      // An editor's byte-order mark may open the file.
      if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
      // Comments are not read, whatever they hold.
      const size_t first = line.find_first_not_of(" \t\r");
      if (first != std::string::npos && line[first] == '#') continue;
      CheckUtf8(line);
      const std::vector<Word> lineWords = Words(line);
      std::vector<std::string> words;
      for (const Word& w : lineWords) words.push_back(w.text);
      if (words.empty()) continue;
      if (words[0] == "picture") {
        if (picture) throw Fault{"a second picture line"};
        if (words.size() != 5) throw Fault{"picture needs its bounds: left top right bottom"};
        drawing->left = Fixed(Number(words[1], "left"));
        drawing->top = Fixed(Number(words[2], "top"));
        drawing->right = Fixed(Number(words[3], "right"));
        drawing->bottom = Fixed(Number(words[4], "bottom"));
        picture = true;
        continue;
      }
      if (!picture) throw Fault{"the description starts with: picture left top right bottom"};
      const Kind* kind = nullptr;
      for (const Kind& k : kKinds) {
        if (words[0] == k.word) kind = &k;
      }
      if (kind == nullptr) throw Fault{"unknown object '" + words[0] + "'"};
      DrawingObject object;
      object.line = number;
      ParseObject(*kind, lineWords, baseDir, &object);
      drawing->objects.push_back(std::move(object));
      if (drawing->objects.size() > 1000000) throw Fault{"more than a million objects"};
    }
    if (!picture) {
      number = 0;
      throw Fault{"no picture line (picture left top right bottom)"};
    }
  } catch (const Fault& fault) {
    *error = number > 0 ? "line " + std::to_string(number) + ": " + fault.why : fault.why;
    return false;
  }
  return true;
}

}  // namespace drawhost
