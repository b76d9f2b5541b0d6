// Real PICT pictures through the PICT reader and the metafile writer: every
// metafile written must be read by libwmf and LibreOffice.
#include <dirent.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/kernel.h"
#include "common/byteorder.h"
#include "picture/pict_reader/pict_reader.h"
#include "picture/model/stream.h"
#include "picture/wmf_writer/wmf_writer.h"
#include "testsupport/corpus.h"
#include "testsupport/ink_cells.h"
#include "testsupport/oracle_tools.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"
#include "picture/tests/support/wmf_fixture.h"
#include "picture/tests/support/wmf_write_capture.h"

using namespace testsupport;

namespace {

// Takes PICT files from a corpus directory through ReadPict and WriteWmf and lets outside programs
// judge the metafiles. Convert does both steps and returns plain bytes, which the tests store in a
// temporary directory where the tools can reach them. One test asks whether wmf2svg accepts a
// metafile and LibreOffice makes a PNG of it; the other compares renderings of three named
// pictures with those of their sources. A missing corpus or required tool skips a test. The
// directory listing is sorted because readdir gives no fixed order.
std::vector<std::string> CorpusPictures(const std::string& corpus) {
  std::vector<std::string> out;
  if (DIR* d = opendir(corpus.c_str())) {
    // Names with a leading dot are passed over, which also drops the "." and ".." entries.
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(corpus + "/" + e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

class WmfWriterCorpusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartWriterTest(dir_.path());
    // The flag is global, so TearDown puts it back to 1 for the tests that follow in the same
    // process.
    gHostBigEndian = 0;
  }
  void TearDown() override { gHostBigEndian = 1; }

  // The picture read and written; empty when the reader refused it.
  std::vector<uint8_t> Convert(const std::string& path, int16_t* readResult) {
    Stream* source = StreamOpen(path.c_str(), "rb");
    EXPECT_NE(source, nullptr) << path;
    if (source == nullptr) return {};
    Symbol* head = nullptr;
    *readResult = ReadPict(source, &head);
    FreePictReaderState();
    StreamClose(source);
    std::vector<uint8_t> bytes;
    if (*readResult == 0) {
      WmfCapture out;
      EXPECT_EQ(WriteWmf(out.stream(), head), 0) << path;
      bytes = out.Bytes();
    }
    // The list is released here whether or not the writer ran, so the bytes are all that outlives
    // the call.
    FreeSymbolList(head);
    return bytes;
  }

  TempDir dir_;
};

TEST_F(WmfWriterCorpusTest, LibwmfAndLibreOfficeReadTheMetafilesOfRealPictures) {
  SKIP_WITHOUT_TOOL("wmf2svg");
  const std::string corpus = CorpusDir("pict");
  if (corpus.empty()) GTEST_SKIP() << NoCorpus("pict");
  const std::vector<std::string> pictures = CorpusPictures(corpus);
  if (pictures.empty()) GTEST_SKIP() << "no PICT corpus in " << corpus;
  // LibreOffice is optional here: without it the wmf2svg check still runs and the two lists stay
  // empty.
  const bool office = !FindTool("soffice").empty();
  int converted = 0;
  std::vector<std::string> metafiles;  // for LibreOffice, in one run
  std::vector<std::string> sources;
  for (const std::string& path : pictures) {
    SCOPED_TRACE(path);
    int16_t readResult = 0;
    const std::vector<uint8_t> wmf = Convert(path, &readResult);
    if (readResult != 0) continue;  // the reader's business
    ++converted;
    std::string errors;
    EXPECT_TRUE(Wmf2SvgAccepts(wmf, &errors)) << errors;
    if (office) {
      // The running count makes the names distinct, which matters because the files are rendered
      // together into one directory.
      const std::string in = dir_.File("pict" + std::to_string(converted) + ".wmf");
      ASSERT_TRUE(WriteFileBytes(in, wmf));
      metafiles.push_back(in);
      sources.push_back(path);
    }
  }
  // Refused pictures are skipped above, so without this check a reader that refused them all would
  // let the test pass.
  EXPECT_GT(converted, 0);
  RenderWithLibreOffice(metafiles, dir_.path(), dir_.File("profile"));
  for (size_t i = 0; i < metafiles.size(); ++i) {
    SCOPED_TRACE(sources[i]);
    // Dropping the last four characters removes ".wmf": "pict12.wmf" becomes "pict12" and then
    // "pict12.png".
    EXPECT_TRUE(FileExists(metafiles[i].substr(0, metafiles[i].size() - 4) + ".png"));
  }
}

// LibreOffice's rendering of our metafile looks like its rendering of the
// source picture: both trimmed to what is drawn, reduced to 64 x 64 and
// compared (unrelated pictures differ by about 0.5).
TEST_F(WmfWriterCorpusTest, OurMetafilesRenderLikeTheirSources) {
  SKIP_WITHOUT_TOOL("soffice");
  SKIP_WITHOUT_TOOL("convert");
  SKIP_WITHOUT_TOOL("compare");
  const std::string corpus = CorpusDir("pict");
  if (corpus.empty()) GTEST_SKIP() << NoCorpus("pict");
  const char* const names[] = {"qdv_demo.pict", "qdv_rotated.pict", "qdv_liste_chainee.pict"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string path = corpus + "/" + name;
    if (!FileExists(path)) continue;
    int16_t readResult = 0;
    const std::vector<uint8_t> wmf = Convert(path, &readResult);
    // Unlike in the corpus loop above, a refusal by the reader is a failure for these named
    // pictures.
    ASSERT_EQ(readResult, 0);
    const std::string ours = dir_.File("ours.wmf");
    const std::string source = dir_.File("source.pict");
    ASSERT_TRUE(WriteFileBytes(ours, wmf));
    ASSERT_TRUE(WriteFileBytes(source, ReadFileBytes(path)));
    RenderWithLibreOffice({ours, source}, dir_.path(), dir_.File("profile"));
    const double difference =
        RenderingDifference(dir_.File("ours.png"), dir_.File("source.png"), dir_.path(), RENDER_COLOURS,
                            "64x64!", RENDER_SHARP_EDGES);
    // A negative result would pass the upper bound below, so it is ruled out first.
    ASSERT_GE(difference, 0.0);
    EXPECT_LT(difference, 0.25);
    EXPECT_TRUE(KeepsEveryInkedCell(dir_.File("source.png"), dir_.File("ours.png"), dir_.path())) << path;
  }
}

}  // namespace
