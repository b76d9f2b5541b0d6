// The table of GDI objects and device contexts, SelectObject, DeleteObject
// and the stock objects.
#include "gdi/gdi_objects.h"

#include <string.h>

#include <map>
#include <mutex>

namespace wingdi {
namespace {

// Handles are small numbers, never pointers: a stale handle cannot reach
// freed memory, and a handle fits the 32-bit fields hosts keep them in.
struct Tables {
  std::mutex lock;
  std::map<uintptr_t, std::unique_ptr<GdiObject>> objects;
  std::map<uintptr_t, std::unique_ptr<DeviceContext>> contexts;
  uintptr_t nextObject = 0x1000;
  uintptr_t nextContext = 0x2000;
};

Tables& TheTables() {
  static Tables* tables = new Tables;  // lives as long as the process
  return *tables;
}

}  // namespace

HGDIOBJ RegisterGdiObject(std::unique_ptr<GdiObject> object) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  const uintptr_t handle = t.nextObject;
  t.nextObject += 4;
  t.objects[handle] = std::move(object);
  return reinterpret_cast<HGDIOBJ>(handle);
}

GdiObject* FindGdiObject(HGDIOBJ handle) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  auto found = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return found == t.objects.end() ? nullptr : found->second.get();
}

HDC CreateDeviceContext(DcKind kind, void* window) {
  auto context = std::make_unique<DeviceContext>();
  context->kind = kind;
  context->window = window;
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  const uintptr_t handle = t.nextContext;
  t.nextContext += 4;
  t.contexts[handle] = std::move(context);
  return reinterpret_cast<HDC>(handle);
}

DeviceContext* FindDeviceContext(HDC dc) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  auto found = t.contexts.find(reinterpret_cast<uintptr_t>(dc));
  return found == t.contexts.end() ? nullptr : found->second.get();
}

bool DestroyDeviceContext(HDC dc) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.contexts.erase(reinterpret_cast<uintptr_t>(dc)) == 1;
}

bool IsSelectedAnywhere(HGDIOBJ object) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  for (const auto& [handle, context] : t.contexts)
    if (context->font == object) return true;
  return false;
}

int LiveObjects() {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  int live = 0;
  for (const auto& [handle, object] : t.objects)
    if (!object->stock) ++live;
  return live;
}

int LiveContexts() {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  return static_cast<int>(t.contexts.size());
}

bool EraseObject(HGDIOBJ handle) {
  Tables& t = TheTables();
  std::lock_guard<std::mutex> guard(t.lock);
  return t.objects.erase(reinterpret_cast<uintptr_t>(handle)) == 1;
}

}  // namespace wingdi

using namespace wingdi;

namespace {

// The stock fonts, made once: the system font is what a context measures
// with before a font is selected.
HGDIOBJ StockFont(int which) {
  static HGDIOBJ systemFont = nullptr;
  static HGDIOBJ deviceFont = nullptr;
  static std::once_flag made;
  std::call_once(made, [] {
    for (HGDIOBJ* slot : {&systemFont, &deviceFont}) {
      auto font = std::make_unique<FontObject>();
      font->stock = true;
      font->logFont.lfHeight = 16;
      font->logFont.lfWeight = 700;
      strcpy(font->logFont.lfFaceName, "System");
      *slot = RegisterGdiObject(std::move(font));
    }
  });
  return which == SYSTEM_FONT ? systemFont : deviceFont;
}

}  // namespace

extern "C" {

HGDIOBJ GetStockObject(int object) {
  if (object == SYSTEM_FONT || object == DEVICE_DEFAULT_FONT) return StockFont(object);
  return nullptr;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DeviceContext* context = FindDeviceContext(dc);
  GdiObject* selected = FindGdiObject(object);
  if (context == nullptr || selected == nullptr) return nullptr;
  // Only fonts are selected by the modules; other kinds are taken and
  // handed back unchanged.
  if (selected->kind != GdiObjectKind::Font) return nullptr;
  HGDIOBJ previous = context->font != nullptr ? context->font : StockFont(SYSTEM_FONT);
  context->font = object;
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* found = FindGdiObject(object);
  if (found == nullptr || found->stock || IsSelectedAnywhere(object)) return FALSE;
  return EraseObject(object) ? TRUE : FALSE;
}

int StandInLiveGdiObjects(void) { return LiveObjects(); }
int StandInLiveDeviceContexts(void) { return LiveContexts(); }

}  // extern "C"
