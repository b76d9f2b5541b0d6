// The element directory: every CGM element this filter knows, found by its
// name (ignoring case), with its class and identifier.
#pragma once

#include "cgm/encoder/export_context.h"

// Fills the first 89 rows of a zero-filled directory of kElementRows rows;
// the last row stays empty and ends every search.
void FillElementDirectory(ElementRow* rows);
// The row whose key equals name ignoring case; null when there is none.
// Constant time: a directory filled by FillElementDirectory has each name
// at a known row, and only that row is compared.
const ElementRow* FindElement(const ElementRow* rows, const char* name);
