// Declaring a module's resources: one table of entries and one line that
// exports it, e.g.
//
//   const ResourceEntry kResources[] = {
//       RESOURCE_FROM_LITERAL(RT_RCDATA, "ZEPHDESC", LANG_EN_US, kDescriptor),
//       RESOURCE_STRING(101, LANG_EN_US, "Setup"),
//   };
//   MODULE_RESOURCES(kResources)
//
// The table is constant data in the module image, found by FindResourceA.
#pragma once

#include "module/module.h"

#define MAKELANGID(primary, sub) ((WORD)((((WORD)(sub)) << 10) | (WORD)(primary)))
#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_ENGLISH_US 0x01
#define LANG_EN_US MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) /* 1033 */

// Bytes written as one string literal; the literal's own terminator is not
// part of the resource, so embedded and trailing zeros are spelled out.
#define RESOURCE_FROM_LITERAL(type, name, language, literal) \
  { (type), (name), (WORD)(language), (literal), (DWORD)(sizeof(literal) - 1) }

// Bytes held in an array, all of them.
#define RESOURCE_FROM_ARRAY(type, name, language, array) \
  { (type), (name), (WORD)(language), (array), (DWORD)sizeof(array) }

// One string-table text, NUL-terminated, named by its id (see LoadStringA).
#define RESOURCE_STRING(id, language, text) \
  { RT_STRING, MAKEINTRESOURCEA(id), (WORD)(language), (text), (DWORD)sizeof(text) }

// Exports the module's table under the name the resource calls look for.
// Every module (and a program that carries resources) exports that same
// name on purpose; the section keeps AddressSanitizer from taking the
// tables of a program and the modules it loads for one variable defined
// twice (it instruments no variable placed in a section of its own).
#define MODULE_RESOURCES_DEFINE(entries, count)                                        \
  extern "C" __attribute__((visibility("default"), section(".data.rel.ro.resources"))) \
  const ResourceTable ModuleResources = {(entries), (UINT)(count)};

#define MODULE_RESOURCES(entries) MODULE_RESOURCES_DEFINE(entries, sizeof(entries) / sizeof((entries)[0]))

// A module that carries no resources yet still answers every lookup with 0.
#define MODULE_RESOURCES_NONE() MODULE_RESOURCES_DEFINE(0, 0)
