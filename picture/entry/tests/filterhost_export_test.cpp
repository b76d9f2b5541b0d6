// The converter's export end to end, as a person runs it: `filterhost
// export` loads the built wmffilter, hands its Export a PICT picture the way
// the host does and leaves the metafile it writes. The bundled metafile goes
// to PICT and back, and LibreOffice renders the source and the result alike.
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "common/byteorder.h"
#include "testsupport/corpus.h"
#include "testsupport/filterhost_run.h"
#include "testsupport/ink_cells.h"
#include "testsupport/oracle_tools.h"
#include "picture/tests/support/pict_builder.h"
#include "testsupport/private_tmpdir.h"
#include "testsupport/render_compare.h"
#include "testsupport/temp_dir.h"

namespace ts = testsupport;
using Bytes = std::vector<uint8_t>;

namespace {

using ts::BuildDir;
using ts::HasLine;
using ts::HostRun;
using ts::RunFilterhost;
using ts::Wmffilter;

// A version-1 drawing (its header tells it from a version-2 one without
// the frame test) laid out as PICT files come: with or without the
// preamble, with or without a further 128-byte block.
Bytes Drawing(int preamble, int block) {
  ts::PictBuilder b(1);
  b.Frame(0, 0, 100, 160);
  b.Op(0x31).Rect(10, 10, 50, 80);    // PaintRect
  b.Op(0x50).Rect(20, 90, 90, 150);   // FrameOval
  return b.Build(preamble, block, true, preamble != 0);
}

TEST(FilterhostExport, DropsAPreambleAndWritesTheMetafile) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  struct Layout {
    int preamble, block;
    bool dropped;
  };
  const Layout layouts[] = {{0, 0, false}, {512, 0, true}, {512, 128, true}, {0, 128, false}};
  Bytes first;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(std::to_string(l.preamble) + "+" + std::to_string(l.block));
    const Bytes pict = Drawing(l.preamble, l.block);
    const std::string source = dir.File("drawing.pct"), output = dir.File("drawing.wmf");
    ASSERT_TRUE(ts::WriteFileBytes(source, pict));
    HostRun run = RunFilterhost({"export", Wmffilter(), source, output});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(HasLine(run.out, "result:       0 OK")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "source:       " + source + " (" + std::to_string(pict.size()) + " bytes, " +
                                     (l.dropped ? "512-byte preamble dropped)" : "no preamble)")))
        << run.out;
    EXPECT_TRUE(HasLine(run.out, "picture:      " + std::to_string(pict.size() - (l.dropped ? 512 : 0)) + " bytes"))
        << run.out;
    const Bytes wmf = ts::ReadFileBytes(output);
    EXPECT_TRUE(HasLine(run.out, "output:       " + output + " (" + std::to_string(wmf.size()) + " bytes)"))
        << run.out;
    // Wherever the picture stood, the same metafile comes out.
    ASSERT_GT(wmf.size(), 40u);
    EXPECT_EQ(GetLE32(wmf.data()), 0x9AC6CDD7u);
    if (first.empty()) first = wmf;
    EXPECT_EQ(wmf, first);
    EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
  }
}

TEST(FilterhostExport, FailuresSayWhyExitWithTheirCodeAndLeaveNothing) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string source = dir.File("drawing.pct"), notes = dir.File("notes.pct");
  ASSERT_TRUE(ts::WriteFileBytes(source, Drawing(512, 0)));
  ASSERT_TRUE(ts::WriteFileBytes(notes, Bytes(2000, 'n')));
  const std::string output = dir.File("out.wmf");

  const std::vector<ts::HostFailure> failures = {
      {{"export"}, 2, "export takes a library first"},
      {{"export", Wmffilter(), source}, 2, "export takes a library, a source and an output"},
      {{"export", "--raw", Wmffilter(), source, output}, 2, "unknown option"},
      {{"export", BuildDir() + "/lib/no_such_filter.so", source, output}, 3, "library not found"},
      {{"export", BuildDir() + "/lib/libwinmodule.so", source, output}, 4, "has no readable format descriptor"},
      {{"export", Wmffilter(), dir.File("missing.pct"), output}, 7, "cannot open source"},
      {{"export", Wmffilter(), notes, output}, 6, "failed: 350 ERR_BAD_FORMAT"},
      {{"export", Wmffilter(), source, dir.File("no/such/dir/out.wmf")}, 7, "cannot write output"},
      {{"export", Wmffilter(), source, dir.File(std::string(300, 'a'))}, 7, "output path too long"},
  };
  ts::ExpectFailuresSayWhy(failures, {"export", Wmffilter(), source, output}, output, tmp);
}

// A person's file at the destination survives a failed conversion in
// either direction, and nothing else is left beside it.
TEST(FilterhostExport, AFailureLeavesAFileAtTheDestinationAsItWas) {
  ts::TempDir dir;
  const std::string notes = dir.File("notes.txt"), output = dir.File("keep.out");
  ASSERT_TRUE(ts::WriteFileBytes(notes, Bytes(2000, 'n')));
  const Bytes kept = {'m', 'i', 'n', 'e'};
  for (const char* command : {"export", "import"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(ts::WriteFileBytes(output, kept));
    const HostRun run = RunFilterhost({command, Wmffilter(), notes, output});
    EXPECT_EQ(run.exitCode, 6) << run.err;
    EXPECT_EQ(ts::ReadFileBytes(output), kept);
    EXPECT_EQ(ts::DirectoryEntries(dir.path()), (std::vector<std::string>{"keep.out", "notes.txt"}));
  }
}

TEST(FilterhostExport, HelpNamesTheCommand) {
  HostRun run = RunFilterhost({"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("export <library> <source> <output>"), std::string::npos) << run.out;
  HostRun command = RunFilterhost({"export", "--help"});
  EXPECT_EQ(command.exitCode, 0);
  EXPECT_NE(command.out.find("usage: filterhost export <library> <source> <output>"), std::string::npos)
      << command.out;
}

// The README's round trip: the bundled metafile imported as PICT and
// exported back; libwmf reads the result and LibreOffice draws it as it
// draws the source.
TEST(FilterhostExport, TheBundledMetafileGoesToPictAndBack) {
  const std::string sample = ts::BundledSample("shapes.wmf");  // LibreOffice's metafile of samples/shapes.svg
  ASSERT_TRUE(ts::FileExists(sample)) << sample;
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  const std::string pict = dir.File("shapes.pct"), back = dir.File("back.wmf");
  HostRun in = RunFilterhost({"import", Wmffilter(), sample, pict});
  ASSERT_EQ(in.exitCode, 0) << in.err;
  HostRun out = RunFilterhost({"export", Wmffilter(), pict, back});
  ASSERT_EQ(out.exitCode, 0) << out.out << out.err;
  EXPECT_TRUE(HasLine(out.out, "result:       0 OK")) << out.out;
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});

  if (!ts::FindTool("wmf2svg").empty()) {
    std::string errors;
    EXPECT_TRUE(ts::LibwmfReads(back, dir.path(), &errors)) << errors;
  }
  for (const char* tool : {"soffice", "convert", "compare"}) SKIP_WITHOUT_TOOL(tool);
  const std::string source = dir.File("source.wmf");
  ASSERT_TRUE(ts::WriteFileBytes(source, ts::ReadFileBytes(sample)));
  ts::RenderWithLibreOffice({source, back}, dir.path(), dir.File("profile"));
  ASSERT_TRUE(ts::FileExists(dir.File("back.png")));
  const double difference =
      ts::RenderingDifference(dir.File("source.png"), dir.File("back.png"), dir.path());
  ASSERT_GE(difference, 0.0);
  EXPECT_LT(difference, 0.12);
  EXPECT_TRUE(ts::KeepsEveryInkedCell(dir.File("source.png"), dir.File("back.png"), dir.path()));
}

}  // namespace

namespace {

// A picture cut short between its opcodes still converts, and the summary
// says so; one cut inside an opcode's data fails, and the failure names the
// opcode and where it stands.
TEST(FilterhostExport, APictureCutShortIsSaidToBe) {
  ts::TempDir dir;
  ts::PrivateTmpdir tmp;
  ts::PictBuilder b(2);
  b.Frame(0, 0, 100, 160);
  b.Op(0x31).Rect(10, 10, 50, 80);   // PaintRect
  b.Op(0x50).Rect(20, 90, 90, 150);  // FrameOval
  const Bytes whole = b.Build(512, 0, false);
  const std::string output = dir.File("cut.wmf");

  const std::string betweenOpcodes = dir.File("between.pct");
  ASSERT_TRUE(ts::WriteFileBytes(betweenOpcodes, whole));
  HostRun run = RunFilterhost({"export", Wmffilter(), betweenOpcodes, output});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(HasLine(run.out, "result:       0 OK")) << run.out;
  EXPECT_NE(run.out.find("note:         The picture ends after " + std::to_string(whole.size() - 512) +
                         " bytes without its end opcode"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");

  // Cut inside the oval's rectangle: the opcode stands 10 bytes before the end.
  const std::string insideAnOpcode = dir.File("inside.pct");
  ASSERT_TRUE(ts::WriteFileBytes(insideAnOpcode, Bytes(whole.begin(), whole.end() - 4)));
  const std::string failedOutput = dir.File("failed.wmf");
  run = RunFilterhost({"export", Wmffilter(), insideAnOpcode, failedOutput});
  EXPECT_EQ(run.exitCode, 6);
  EXPECT_NE(run.err.find("failed: 8 ERR_READ: The picture's opcode 0x0050 at byte " +
                         std::to_string(whole.size() - 512 - 10) + " of the picture runs past the end of the picture."),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(ts::FileExists(failedOutput));
  EXPECT_EQ(tmp.Entries(), std::vector<std::string>{});
}

}  // namespace
