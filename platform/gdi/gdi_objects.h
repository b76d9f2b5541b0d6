// The GDI stand-in's table of objects and device contexts; not part of its
// API. Each call finds what a handle names here, so a stale or foreign
// handle is refused instead of followed.
#pragma once

#include <memory>
#include <mutex>

#include "gdi/gdi.h"

namespace wingdi {

enum class GdiObjectKind { Font, Pen, Brush, Bitmap };

// A GDI object; each kind derives its own (the font's in font_*.cpp).
struct GdiObject {
  explicit GdiObject(GdiObjectKind objectKind) : kind(objectKind) {}
  virtual ~GdiObject() = default;
  const GdiObjectKind kind;
  bool stock = false;  // stock objects are never deleted
};

// A logical font: what CreateFontIndirectA was given. Measuring reads it.
struct TrueTypeMetrics;
struct FontObject : GdiObject {
  FontObject() : GdiObject(GdiObjectKind::Font) {}
  LOGFONTA logFont{};
  // The metrics of the font file logFont names, found at the first
  // measurement and kept (logFont never changes), so a font measured again
  // and again does not look its file up each time.
  std::once_flag metricsFound;
  const TrueTypeMetrics* metrics = nullptr;
};

// Takes ownership and hands out the object's handle.
HGDIOBJ RegisterGdiObject(std::unique_ptr<GdiObject> object);
GdiObject* FindGdiObject(HGDIOBJ handle);  // null when it names no live object

template <class T>
T* FindGdiObjectOf(HGDIOBJ handle, GdiObjectKind kind) {
  GdiObject* object = FindGdiObject(handle);
  return object != nullptr && object->kind == kind ? static_cast<T*>(object) : nullptr;
}

enum class DcKind {
  Screen,       // GetDC(NULL)
  Window,       // GetDC(window)
  Information,  // CreateICA("DISPLAY")
  Metafile,     // CreateMetaFileA(NULL)
};

struct MetafileRecording;  // the records of a metafile context (metafile_*.cpp)

struct DeviceContext {
  DcKind kind = DcKind::Screen;
  void* window = nullptr;         // the window of a window context
  HGDIOBJ font = nullptr;         // selected font (null: the stock system font)
  int mapMode = MM_TEXT;
  int stretchMode = BLACKONWHITE;
  COLORREF textColour = 0;  // black
  int backgroundMode = 2;   // OPAQUE
  MetafileRecording* recording = nullptr;  // owned by the metafile code, metafile contexts only
};

// Creates a context of the kind and hands out its handle.
HDC CreateDeviceContext(DcKind kind, void* window);
DeviceContext* FindDeviceContext(HDC dc);  // null when it names no live context
// Forgets the context (its selected objects stay alive); false when unknown.
bool DestroyDeviceContext(HDC dc);

// Whether any live context has the object selected.
bool IsSelectedAnywhere(HGDIOBJ object);

// Counts and removal behind the API's own calls.
int LiveObjects();
int LiveContexts();
bool EraseObject(HGDIOBJ handle);

// The screen's format, for GetDeviceCaps and the metafile code.
struct ScreenFormat {
  int bitsPerPixel = 24;
  int planes = 1;
  int dpi = 96;
  int width = 1024;
  int height = 768;
};
const ScreenFormat& Screen();

}  // namespace wingdi
