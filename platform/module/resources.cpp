// Resource lookup over the module's exported ModuleResources table. Names
// and types are integer ids or strings, compared as Windows compares them.
#include <string.h>

#include "module/module.h"
#include "module/own_symbol.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (UpperAscii(*a) != UpperAscii(*b)) return false;
  return *a == *b;
}

// "#123" names the integer id 123, as in Windows; anything else stays a string.
bool ParseNumberName(const char* text, WORD* id) {
  if (text[0] != '#' || text[1] == '\0') return false;
  unsigned value = 0;
  for (const char* p = text + 1; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value > 0xFFFF) return false;
  }
  *id = static_cast<WORD>(value);
  return true;
}

WORD IdOf(LPCSTR p) { return static_cast<WORD>(reinterpret_cast<uintptr_t>(p)); }

bool SameResourceName(LPCSTR wanted, LPCSTR stored) {
  if (wanted == nullptr || stored == nullptr) return false;
  WORD id = 0;
  if (!IS_INTRESOURCE(wanted) && ParseNumberName(wanted, &id)) wanted = MAKEINTRESOURCEA(id);
  if (IS_INTRESOURCE(wanted) || IS_INTRESOURCE(stored))
    return IS_INTRESOURCE(wanted) && IS_INTRESOURCE(stored) && IdOf(wanted) == IdOf(stored);
  return EqualIgnoringCase(wanted, stored);
}

const ResourceTable* TableOf(HMODULE module) {
  if (module == nullptr) module = GetModuleHandleA(nullptr);
  return static_cast<const ResourceTable*>(FindOwnSymbol(module, MODULE_RESOURCES_SYMBOL));
}

}  // namespace

extern "C" {

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  if (name == nullptr || type == nullptr) return nullptr;
  const ResourceTable* table = TableOf(module);
  if (table == nullptr || table->entries == nullptr) return nullptr;
  // Every module carries one language per resource, so the first match is it.
  for (UINT i = 0; i < table->count; ++i) {
    const ResourceEntry& entry = table->entries[i];
    if (SameResourceName(type, entry.type) && SameResourceName(name, entry.name)) return &entry;
  }
  return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  // The data lives in the module image; nothing is allocated.
  return resource != nullptr ? const_cast<void*>(resource->data) : nullptr;
}

void* LockResource(HGLOBAL resource) { return resource; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource != nullptr ? resource->size : 0;
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  buffer[0] = '\0';
  if (id > 0xFFFF) return 0;
  HRSRC entry = FindResourceA(module, MAKEINTRESOURCEA(id), RT_STRING);
  if (entry == nullptr || entry->data == nullptr) return 0;
  // The stored text ends at its terminator or at the entry's end, whichever
  // comes first; the copy keeps room for the terminator.
  size_t length = strnlen(static_cast<const char*>(entry->data), entry->size);
  if (length > static_cast<size_t>(size - 1)) length = static_cast<size_t>(size - 1);
  memcpy(buffer, entry->data, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

}  // extern "C"
