// FilterOptions: the picture converter's option and progress record. The
// caller of ZRNSavePICT, ZRNExportFilter or ZRNImportFilter owns it and
// passes its address (or 0). 446 bytes, little-endian, packed; the bytes
// between the fields are the caller's and are neither read nor written.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Option bits of FilterOptions::flags.
enum : uint32_t {
  OPT_P = 0x1,
  OPT_NO_PLACEABLE = 0x2,
  OPT_TRUETYPE = 0x8,
  OPT_KEEP_COMMENTS = 0x100000,
  OPT_NO_PICT_PREAMBLE = 0x80000000u,
};

// The progress callback: stdcall, a 16-bit progress value in a 32-bit slot;
// a non-zero answer during a conversion stops it and becomes its result.
typedef int16_t(__attribute__((stdcall)) * ProgressHookFn)(uint32_t progress);

#pragma pack(push, 1)
struct FilterOptions {
  uint8_t reserved0[12];
  uint32_t progressHook;        // 0 or a ProgressHookFn
  uint32_t flags;               // OPT_* bits
  uint8_t reserved20[8];
  char commentTag[4];           // signature written into PICT comments
  uint8_t reserved32[6];
  char spoolDir[112];           // temporary bitmap files; "" = the temp directory
  int16_t wmfUnitsPerInch;      // of a written metafile; 0 means 72
  uint16_t progressEnd;         // progress reached at the end of a conversion
  uint16_t progressStart;       // progress at its start
  uint8_t reserved156[18];
  uint32_t commentHook;         // 0 or the picture-comment callback's address
  uint32_t textHook;            // 0 or the text callback's address
  char optionText[264];         // NUL-terminated, parsed at each conversion's start
};
#pragma pack(pop)

static_assert(offsetof(FilterOptions, reserved0) == 0);
static_assert(offsetof(FilterOptions, progressHook) == 12);
static_assert(offsetof(FilterOptions, flags) == 16);
static_assert(offsetof(FilterOptions, reserved20) == 20);
static_assert(offsetof(FilterOptions, commentTag) == 28);
static_assert(offsetof(FilterOptions, reserved32) == 32);
static_assert(offsetof(FilterOptions, spoolDir) == 38);
static_assert(offsetof(FilterOptions, wmfUnitsPerInch) == 150);
static_assert(offsetof(FilterOptions, progressEnd) == 152);
static_assert(offsetof(FilterOptions, progressStart) == 154);
static_assert(offsetof(FilterOptions, reserved156) == 156);
static_assert(offsetof(FilterOptions, commentHook) == 174);
static_assert(offsetof(FilterOptions, textHook) == 178);
static_assert(offsetof(FilterOptions, optionText) == 182);
static_assert(sizeof(FilterOptions) == 446);

// The hook stored in a record, or 0. Addresses are 32-bit in this system.
inline ProgressHookFn ProgressHookOf(const FilterOptions* options) {
  if (options == nullptr || options->progressHook == 0) return nullptr;
  return reinterpret_cast<ProgressHookFn>(static_cast<uintptr_t>(options->progressHook));
}

// The text callback: stdcall, three 32-bit arguments (a selector, 0, and an
// address whose contents the caller may rewrite); its result is ignored.
typedef int32_t(__attribute__((stdcall)) * TextHookFn)(uint32_t selector, uint32_t zero,
                                                        uint32_t address);

// The picture-comment callback: stdcall, with the addresses of the data
// pointer, of the 16-bit byte count and of a 16-bit kind word, each of which
// it may replace; the i16 answer tells the writer what to do.
typedef int16_t(__attribute__((stdcall)) * CommentHookFn)(uint32_t dataAddress,
                                                           uint32_t countAddress,
                                                           uint32_t kindAddress);

inline TextHookFn TextHookOf(const FilterOptions* options) {
  if (options == nullptr || options->textHook == 0) return nullptr;
  return reinterpret_cast<TextHookFn>(static_cast<uintptr_t>(options->textHook));
}

inline CommentHookFn CommentHookOf(const FilterOptions* options) {
  if (options == nullptr || options->commentHook == 0) return nullptr;
  return reinterpret_cast<CommentHookFn>(static_cast<uintptr_t>(options->commentHook));
}
