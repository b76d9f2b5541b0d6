#include "cgm/encoder/metafile_header.h"

#include "cgm/encoder/element_writers.h"
#include "cgm/encoder/file_io.h"
#include "cgm/encoder/font_list.h"

int16_t WriteMetafileHeader(ExportContext& c, const char* name) {
  constexpr HostColour kWhite = {0xFFFF, 0xFFFF, 0xFFFF};
  int16_t status;
  if ((status = WriteBeginMetafile(c, name))) return status;
  if ((status = WriteMetafileVersion(c, 1))) return status;
  if ((status = WriteMetafileDescription(c, kMetafileDescription))) return status;
  if ((status = WriteVdcType(c, 0))) return status;  // integer
  if ((status = WriteIntegerPrecision(c, 16))) return status;
  if ((status = WriteRealPrecision(c, 1, 16, 16))) return status;  // fixed point
  if ((status = WriteIndexPrecision(c, 16))) return status;
  if ((status = WriteColourIndexPrecision(c, 16))) return status;
  if ((status = WriteColourPrecision(c, 16))) return status;
  if ((status = WriteColourValueExtent(c, 0, 0, 0, kColourExtentMax, kColourExtentMax, kColourExtentMax)))
    return status;
  if ((status = WriteMetafileElementList(c))) return status;
  if ((status = WriteFontList(c, c.fontTable))) return status;
  if ((status = WriteBeginPicture(c, name))) return status;
  if ((status = WriteScalingMode(c, 0, 0, 0))) return status;  // abstract
  if ((status = WriteColourSelectionMode(c, 1))) return status;  // direct
  if ((status = WriteLineWidthSpecMode(c, 0))) return status;  // absolute
  // The marker size the point converter writes is a VDC value, which the
  // scaled mode (the standard's default) would read as a real.
  if ((status = WriteMarkerSizeSpecMode(c, 0))) return status;
  if ((status = WriteEdgeWidthSpecMode(c, 0))) return status;
  if ((status = WriteVdcExtent(c, c.pictureLeft, c.pictureTop, c.pictureRight, c.pictureBottom))) return status;
  // The host's pictures are white; without this readers take their own
  // default ground, which for some (LibreOffice) is black.
  if ((status = WriteBackgroundColour(c, kWhite))) return status;
  if ((status = WriteBeginPictureBody(c))) return status;
  if ((status = WriteTextPrecision(c, 1))) return status;  // character
  if ((status = WriteInteriorStyle(c, kInteriorSolid))) return status;
  if ((status = WriteEdgeVisibility(c, 0))) return status;
  // White, in the same direct-colour scale as every other colour.
  if ((status = WriteAuxiliaryColour(c, kWhite))) return status;
  return FileFlush(c);
}

int16_t WriteMetafileTrailer(ExportContext& c) {
  if (int16_t status = WriteEndPicture(c)) return status;
  if (int16_t status = WriteEndMetafile(c)) return status;
  return FileFlush(c);
}
