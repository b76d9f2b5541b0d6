// The protocols filterhost drives, one row per kind of translator.
#include "host/shared/protocols.h"

#include "hostif/descriptor.h"

const HostProtocol kHostProtocols[] = {
    {DESC_KIND_PICTURE, "picture (wmffilter)",
     "[--raw] <library> <source> <output>",
     "convert the metafile <source> with the library's Import and write the picture behind a 512-byte zero preamble "
     "(--raw: as returned, without it)",
     RunPictureImport,
     "<library> <source> <output>",
     "convert the PICT picture in <source> with the library's Export into the metafile <output>; a 512-byte preamble in front of the "
     "picture is dropped, as the host hands over pictures without it",
     RunPictureExport},
    {DESC_KIND_RASTER, "raster image (pcximport, bmpimport)",
     "<library> <image> <output.wmf>",
     "import the image with the library's Import and write the metafile it hands back, with a placeable header",
     RunRasterImport, nullptr, nullptr, nullptr},
    {DESC_KIND_DRAWING, "drawing (cgmexport)", nullptr, nullptr, nullptr,
     "<library> <drawing.txt> <output.cgm>",
     "export the drawing described in the text file through the library's Export",
     RunDrawingExport},
    {DESC_KIND_WORDPROC, "document (word6trans, wp51trans)",
     "[--listing | --code-page <name>] <library> <document> [output]",
     "import the document through the library's Import and print its text in UTF-8 (--listing: its runs, formats "
     "and stories). The host receives the characters as bytes in the document's code page; --code-page names it, "
     "as --code-page=NAME or --code-page NAME (an iconv name such as WINDOWS-1251; default: the one a run's face "
     "names by its script suffix, as \"Arial CE\" or \"Roboto Cyr\", else WINDOWS-1252)",
     RunDocumentImport,
     "[--compound] <library> <listing.txt> <output>",
     "export the runs described in the listing through the library's Export (--compound: wrap the Word file "
     "written as the WordDocument stream of a compound file, as antiword and wvText need it)",
     RunDocumentExport},
    {DESC_KIND_TABLE, "tabular text (texttrans)",
     "[--calls] [--columns] <library> <file.txt>",
     "import the text through the library's Import and print the cells the host receives (--calls: every callback; "
     "--columns: the host asks for a declaration of every new column)",
     RunTableImport,
     "[--calls] <library> <cells.txt> <output.txt>",
     "export the cells described in the table file (one line per row, cells between '|') through the library's "
     "Export (--calls: every callback)",
     RunTableExport},
};

const int kHostProtocolCount = sizeof kHostProtocols / sizeof kHostProtocols[0];
