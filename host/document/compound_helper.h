// The Word 6 translator hands a compound (OLE2) document to the helper
// program beside itself; when that program is missing it can only answer
// that the document is bad. The host names what is really wrong.
#pragma once

// After a failed import: when `document` is a compound file and the helper
// beside `translatorPath` (the path handed to the translator) is missing or
// cannot be run, says so on stderr, naming the file looked for.
void ExplainMissingCompoundHelper(const char* translatorPath, const char* document);
