// The progress line: drawn in place on a terminal, never on a pipe.
#include "ExportRun.h"
#include "MemoryScene.h"
#include "OBJConsumer.h"
#include "OBJConsumerOptions.h"
#include "TempDir.h"
#include "run/ProgressConsumer.h"
#include "run/ProgressLine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace orvex_test {
namespace {

namespace fs = std::filesystem;
using orvex_export::ProgressLine;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(ProgressLine, RedrawsInPlaceAndClearsWhatItDrew) {
    std::ostringstream terminal;
    ProgressLine line(&terminal, std::chrono::milliseconds(0));
    line.Update("reading: 10%");
    line.Update("writing");
    // The shorter text covers the longer one's end with spaces.
    EXPECT_EQ(terminal.str(), "\rreading: 10%\rwriting     \rwriting");
    terminal.str("");
    line.Clear();
    EXPECT_EQ(terminal.str(), "\r       \r");
    terminal.str("");
    line.Clear();
    EXPECT_EQ(terminal.str(), "");
}

// A long name would wrap the line, and "\r" goes back to the last row
// only: the text is cut to 79 characters, never inside a character.
TEST(ProgressLine, LongTextIsCutAtACharacterBoundary) {
    std::ostringstream terminal;
    ProgressLine line(&terminal, std::chrono::milliseconds(0));
    std::string text = "reading ";
    for (int i = 0; i < 100; ++i) {
        text += "\xC3\xA4";
    }
    line.Update(text);
    const std::string drawn = terminal.str().substr(1);
    EXPECT_EQ(drawn, text.substr(0, 8 + 71 * 2));
}

TEST(ProgressLine, NothingIsDrawnBeforeTheFirstIntervalOrWithoutAStream) {
    std::ostringstream terminal;
    ProgressLine line(&terminal, std::chrono::hours(1));
    line.Update("reading");
    line.Clear();
    EXPECT_EQ(terminal.str(), "");
    ProgressLine none(nullptr, std::chrono::milliseconds(0));
    EXPECT_FALSE(none.Shown());
    none.Update("reading");
    none.Clear();
}

// The facets of the part being written, counted as the consumer reads them,
// out of the part's total.
TEST(ProgressLine, CountsTheFacetsWrittenOutOfThePartsTotal) {
    TempDir temp;
    Orvex::MemoryScene scene;
    Orvex::MemoryPolygonMesh& mesh =
        scene.AddMesh(Orvex::UTF8String("mesh:0"), Orvex::UTF16String(Orvex::UTF8String("grid")));
    mesh.AddVertex(0, 0, 0);
    mesh.AddVertex(1, 0, 0);
    mesh.AddVertex(0, 1, 0);
    for (int i = 0; i < 40000; ++i) {
        mesh.AddFacet({0, 1, 2});
    }
    scene.AddPart(Orvex::UTF8String("part:0"), Orvex::UTF16String(Orvex::UTF8String("grid")))
        .children = {Orvex::UTF8String("mesh:0")};
    Orvex::OBJConsumerOptions options;
    Orvex::OBJConsumer consumer(Orvex::UTF16String(Orvex::UTF8String(temp.File("grid.obj"))),
                                &options);
    std::ostringstream terminal;
    ProgressLine line(&terminal, std::chrono::milliseconds(0));
    orvex_export::ProgressConsumer progress(consumer, nullptr, 1, &line);
    scene.Translate(progress);
    EXPECT_EQ(terminal.str(), "\rwriting part 1 of 1"
                              "\rwriting part 1 of 1: 16384 of 40000 facets"
                              "\rwriting part 1 of 1: 32768 of 40000 facets");
}

// A binary PLY of a grid of side * side vertices, two triangles per cell:
// large enough that its export takes longer than the progress line waits.
std::string GridPly(std::uint32_t side) {
    const std::uint32_t faces = 2 * (side - 1) * (side - 1);
    std::string ply =
        "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string(side * side) +
        "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
        std::to_string(faces) + "\nproperty list uchar int vertex_indices\nend_header\n";
    const auto put = [&ply](const void* bytes, std::size_t size) {
        ply.append(static_cast<const char*>(bytes), size);
    };
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const float point[3] = {static_cast<float>(x), static_cast<float>(y),
                                    static_cast<float>((x * 7 + y * 3) % 5)};
            put(point, sizeof point);
        }
    }
    for (std::uint32_t y = 0; y + 1 < side; ++y) {
        for (std::uint32_t x = 0; x + 1 < side; ++x) {
            const std::int32_t corner = static_cast<std::int32_t>(y * side + x);
            const std::int32_t side32 = static_cast<std::int32_t>(side);
            const std::int32_t triangles[2][3] = {
                {corner, corner + 1, corner + side32},
                {corner + 1, corner + side32 + 1, corner + side32}};
            for (const auto& triangle : triangles) {
                const unsigned char three = 3;
                put(&three, 1);
                put(triangle, sizeof triangle);
            }
        }
    }
    return ply;
}

// The real program on a pseudo-terminal (script(1) gives it one) shows the
// phase and the facets written, and clears the line before the summary; with
// standard error on a pipe it prints none of it.
TEST(ProgressLine, ShownOnATerminalAndNotOnAPipe) {
    if (std::system("script --version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "script(1) is not installed";
    }
    TempDir temp;
    WriteFile(temp.Path() / "grid.ply", GridPly(800));
    const std::string program = ORVEX_OBJ_EXPORT_PROGRAM;
    // Through assimp: the direct PLY reader is done before the first
    // interval.
    const std::string exportCommand = "ORVEX_OBJ_EXPORT_READER=assimp '" + program + "' '" +
                                      temp.File("grid.ply") + "' '" + temp.File("grid.obj") + "'";

    const std::string onTerminal = "script -qfec \"" + exportCommand + "\" /dev/null > '" +
                                   temp.File("terminal.txt") + "' 2>&1";
    ASSERT_EQ(std::system(onTerminal.c_str()), 0);
    const std::string shown = ReadFile(temp.Path() / "terminal.txt");
    // Which phases were drawn depends on the machine's speed; at least one
    // was, the export taking longer than the first interval.
    EXPECT_TRUE(shown.find("\rreading grid.ply: ") != std::string::npos ||
                shown.find("\rwriting part 1 of 1") != std::string::npos)
        << shown;
    // Cleared before the next line: spaces over the text, from the line's
    // start.
    const std::size_t partLine = shown.find("\r[1/1] grid: ");
    ASSERT_NE(partLine, std::string::npos) << shown;
    const std::size_t clearing = shown.rfind('\r', partLine - 1);
    ASSERT_NE(clearing, std::string::npos) << shown;
    const std::string spaces = shown.substr(clearing + 1, partLine - clearing - 1);
    EXPECT_FALSE(spaces.empty());
    EXPECT_EQ(spaces.find_first_not_of(' '), std::string::npos) << shown;

    const std::string onPipe = exportCommand + " 2>&1 | cat > '" + temp.File("pipe.txt") + "'";
    ASSERT_EQ(std::system(onPipe.c_str()), 0);
    const std::string piped = ReadFile(temp.Path() / "pipe.txt");
    EXPECT_THAT(piped, HasSubstr("orvex-obj-export: exported '"));
    EXPECT_THAT(piped, Not(HasSubstr("\r")));
    EXPECT_THAT(piped, Not(HasSubstr("writing part")));
}

} // namespace
} // namespace orvex_test
