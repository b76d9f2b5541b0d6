// The metafile writer on a destination that stops taking bytes: every write
// of a picture with every kind of symbol fails in turn, and the writer
// reports it, leaks nothing and leaves no spool file behind.
//
// The destination is a memory stream positioned so that its block is full
// after `cut` more bytes, under a memory budget that refuses to grow it:
// the first write that would pass the cut fails.
#include <dirent.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostif/converter_codes.h"
#include "hostif/filter_options.h"
#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/model/dib.h"
#include "picture/model/stream.h"
#include "picture/wmf_writer/wmf_writer.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_write_capture.h"

using namespace testsupport;

namespace {

class WmfWriterFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWriterTest(dir_.path());
  }
  void TearDown() override { StandInSetMemoryLimit(SIZE_MAX); }

  std::vector<uint8_t> BmpImage() const {
    std::vector<uint8_t> image(14 + 40 + 8 + 8 * 4);
    BitmapFileHeader fh{BMP_FILE_TYPE, static_cast<uint32_t>(image.size()), 0, 0, 62};
    PutBitmapFileHeader(fh, image.data());
    BitmapInfoHeader info{40, 8, 8, 1, 1, 0, 32, 0, 0, 2, 0};
    PutBitmapInfoHeader(info, image.data() + 14);
    image[58] = image[59] = image[60] = 0xFF;
    for (int i = 0; i < 32; ++i) image[62 + i] = static_cast<uint8_t>(0x55 << (i & 1));
    return image;
  }

  Symbol* Bitmap(bool spooled, const std::string& path) const {
    const std::vector<uint8_t> image = BmpImage();
    Symbol* s = AllocSymbol(SYM_BITMAP);
    if (spooled) {
      EXPECT_TRUE(WriteFileBytes(path, image));
      s->penStyle = BITMAP_IN_FILE;
      s->bitmap.image = HeapText(path);
    } else {
      s->penStyle = BITMAP_IN_MEMORY;
      s->bitmap.image = RtMalloc(image.size());
      memcpy(s->bitmap.image, image.data(), image.size());
    }
    s->bitmap.bitCount = 1;
    s->bitmap.width = 8;
    s->bitmap.height = 8;
    s->bitmap.rowBytes = 4;
    s->bitmap.sourceRect = {0, 0, 8, 8};
    s->bitmap.rasterOp = 0x00CC0020;
    s->frame = {20, 20, 35, 35};
    return s;
  }

  // A picture that uses every writer.
  Symbol* Picture() const {
    Symbol* rect = BoxSymbol(SYM_RECTANGLE, 0, 0, 50, 40);
    rect->fill.fillColor = 0x00FF00;
    rect->penWidth = 2;
    Symbol* ellipse = BoxSymbol(SYM_ELLIPSE, 10, 10, 30, 30);
    ellipse->fill.fillStyle = FILL_HATCHED | 3;
    Symbol* label = AllocSymbol(SYM_LABEL);
    label->label.text = HeapText("Odd");
    label->label.length = 3;
    label->label.height = 12;
    label->label.faceName = HeapText("helvetica");
    label->originX = 5;
    label->originY = 60;
    Symbol* comment = AllocSymbol(SYM_COMMENT);
    comment->extraData = reinterpret_cast<uint8_t*>(HeapText("note"));
    comment->penColor = 5;
    Symbol* path = AllocSymbol(SYM_CLOSED_PATH);
    path->frame = {0, 0, 20, 20};
    path->children = Chain({PointsSymbol(SYM_POLYGON_OPEN, {{0, 0}, {20, 0}, {20, 20}})});
    Symbol* line = AllocSymbol(SYM_LINE);
    line->line = {40, 40, 0, 0};
    Symbol* clip = AllocSymbol(SYM_CLIP);
    clip->frame = {0, 0, 100, 100};
    return Chain({rect, ellipse, label, comment, Bitmap(false, ""), path, line, clip});
  }

  size_t FilesInDir() const {
    size_t n = 0;
    DIR* d = opendir(dir_.path().c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
  }

  // Writes the picture to a destination that takes `cut` bytes; the result.
  int16_t WriteCut(int32_t cut) {
    const size_t before = StandInMemoryInUse();
    int16_t rc;
    {
      Symbol* head = Picture();
      WmfCapture out;
      // The block is made at the first write: make it before the budget.
      const uint8_t zero = 0;
      EXPECT_EQ(StreamWrite(&zero, 1, 1, out.stream()), 1);
      EXPECT_EQ(StreamSeek(out.stream(), STREAM_PAGE_SIZE - cut, 0), 0);
      StandInSetMemoryLimit(StandInMemoryInUse() + 30000);
      rc = WriteWmf(out.stream(), head);
      StandInSetMemoryLimit(SIZE_MAX);
      FreeSymbolList(head);
    }
    EXPECT_EQ(StandInMemoryInUse(), before) << "cut " << cut;
    EXPECT_EQ(FilesInDir(), 0u) << "cut " << cut;
    return rc;
  }

  TempDir dir_;
};

TEST_F(WmfWriterFailureTest, EveryFailedWriteIsReported) {
  int32_t length = 0;
  {
    Symbol* head = Picture();
    WmfCapture out;
    ASSERT_EQ(WriteWmf(out.stream(), head), 0);
    FreeSymbolList(head);
    length = static_cast<int32_t>(out.Bytes().size());
  }
  ASSERT_GT(length, 400);
  EXPECT_EQ(WriteCut(length), 0);
  for (int32_t cut = 0; cut < length; ++cut) {
    const int16_t rc = WriteCut(cut);
    EXPECT_TRUE(rc == ERR_WRITE || rc == ERR_NO_MEMORY) << "cut " << cut << ": " << rc;
  }
}

// A spooled bitmap that cannot be read for want of memory fails the write;
// its file goes all the same.
TEST_F(WmfWriterFailureTest, ASpooledBitmapWithoutMemoryFailsAndIsDeleted) {
  const size_t before = StandInMemoryInUse();
  {
    Symbol* head = Bitmap(true, dir_.File("DD1.tmp"));
    WmfCapture out;
    const uint8_t zero = 0;
    ASSERT_EQ(StreamWrite(&zero, 1, 1, out.stream()), 1);
    StandInSetMemoryLimit(StandInMemoryInUse() + 8000);
    EXPECT_NE(WriteWmf(out.stream(), head), 0);
    StandInSetMemoryLimit(SIZE_MAX);
    FreeSymbolList(head);
  }
  EXPECT_EQ(StandInMemoryInUse(), before);
  EXPECT_EQ(FilesInDir(), 0u);
}

// Where the write fails decides the code: records give ERR_WRITE, the
// bodies of pens, brushes and fonts ERR_NO_MEMORY.
TEST_F(WmfWriterFailureTest, TheFailingWriteChoosesTheCode) {
  struct Case {
    int32_t cut;
    int16_t rc;
  } const cases[] = {
      {0, ERR_WRITE},        // the placeable header
      {21, ERR_WRITE},
      {22, ERR_WRITE},       // the standard header
      {40, ERR_WRITE},       // SetWindowOrg
      {77, ERR_WRITE},       // the first pen's record head
      {80, ERR_NO_MEMORY},   // its body
      {94, ERR_WRITE},       // SelectObject 0
  };
  for (const Case& c : cases) EXPECT_EQ(WriteCut(c.cut), c.rc) << "cut " << c.cut;
}

}  // namespace
