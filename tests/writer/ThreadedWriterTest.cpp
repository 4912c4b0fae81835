#include "consumer/OBJConsumerImpl.h"
#include "writer/OrderedBlockWriter.h"

#include "Ids.h"
#include "MemoryScene.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
// clang-format off
#include <windows.h>
#include <tlhelp32.h>
// clang-format on
#endif

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Orvex;
using orvex_test::Ids;
using orvex_test::ReadFile;

// The threads the process runs now, where the system tells; -1 elsewhere.
// On Windows, a Toolhelp snapshot's threads of this process (its /proc, as
// Wine shows Linux's through the Z: drive, reads as one thread whatever
// runs).
int RunningThreads() {
#if defined(_WIN32)
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return -1;
    }
    const DWORD process = GetCurrentProcessId();
    int count = 0;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        count += entry.th32OwnerProcessID == process ? 1 : 0;
        entry.dwSize = sizeof entry;
    }
    CloseHandle(snapshot);
    return count > 0 ? count : -1;
#else
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Threads:") {
            int count = -1;
            status >> count;
            return count;
        }
    }
    return -1;
#endif
}

// Every kind of line the threaded steps hand out: vertices of all
// magnitudes and NaN, 2-D texture vertices scaled by a texture and a 3-D
// set, normals, triangles with all four corner forms, polygons of many
// corners, skipped facets, and material switches among known, unknown and
// empty ids, in a large group, a small one that stays on the calling thread,
// and a large one again.
class ThreadedWriter : public ::testing::Test {
protected:
    ThreadedWriter() {
        scene.AddStyle("R", L"Red").diffuseTextureId = UTF8String("T");
        scene.AddStyle("G", L"Green");
        MemoryMaterialTexture& texture = scene.AddTexture("T", L"wood.png");
        texture.size = std::make_pair(4.0, 2.0);
        AddMesh("big", 12000);
        AddMesh("small", 10);
        AddMesh("again", 9011);
    }

    void AddMesh(const char* id, int count) {
        MemoryPolygonMesh& mesh = scene.AddMesh(id, UTF16String(UTF8String(id)));
        mesh.renderStyleIds = Ids({"R"});
        mesh.facetStyleSets.Add(Ids({"G"}));
        mesh.facetStyleSets.Add(Ids({"missing"}));
        mesh.facetStyleSets.Add(IdSet());
        MemoryTextureCoordinateSet& planar = mesh.AddTextureSet();
        MemoryTextureCoordinateSet& solid = mesh.AddTextureSet(3);
        for (int i = 0; i < count; ++i) {
            const double t = i * 0.37;
            mesh.AddVertex(std::sin(t) * 1e3, i % 97 == 0 ? std::nan("") : -t,
                           std::ldexp(t, i % 80 - 40));
            mesh.AddNormal(std::cos(t), 0.0, -std::sin(t));
            planar.Add(t, 1.0 - t);
            solid.Add(0.5, t, -t);
        }
        for (int i = 0; i + 2 < count; ++i) {
            const auto facet = static_cast<std::uint32_t>(mesh.facets.size());
            MemoryMeshFacet& triangle = mesh.AddFacet({i, i + 1, i + 2});
            if (i % 4 == 1 || i % 4 == 3) {
                triangle.textureIndices = {i, i + 1, 2 * i % count};
            }
            if (i % 4 >= 2) {
                triangle.normalIndices = {i + 2, i, i + 1};
            }
            // Runs of facet styles, some naming the mesh's own style again.
            mesh.SetFacetStyle(facet, (i / 50) % 5 - 1);
            if (i % 1000 == 0) {
                std::vector<int> polygon;
                for (int j = 0; j < 300; ++j) {
                    polygon.push_back((i + j) % count);
                }
                mesh.AddFacet(polygon);
                mesh.AddFacet({i, i + 1});
            }
        }
    }

    // The OBJ and MTL files of the whole scene, written by a fresh consumer
    // with the given writer threads and block size, the calling thread
    // formatting every ownBlockEvery-th block itself (0: only where the
    // workers are behind).
    std::string Export(unsigned threads, std::uint32_t blockLines,
                       std::uint32_t ownBlockEvery = 0) {
        const std::string path = dir.File("model.obj");
        options.SetWriterThreadCount(threads);
        OBJConsumerImpl consumer(UTF16String(UTF8String(path)), &options);
        consumer.writerBlockLines = blockLines;
        consumer.writerOwnBlockEvery = ownBlockEvery;
        consumer.BeginProcess(nullptr, nullptr);
        scene.Store(consumer);
        TextureEntry& entry = consumer.sceneCache->textureMap[UTF8String("T")];
        entry.texture = scene.textures.front().get();
        entry.relativePath = UTF16String(UTF8String("model/wood.png"));
        consumer.usesMaterials = true;
        for (const auto& mesh : scene.meshes) {
            consumer.sceneCache->pendingMeshes.push_back(mesh.get());
        }
        consumer.WriteObjFile(UTF8String(path));
        consumer.EndProcess();
        return ReadFile(path) + ReadFile(dir.File("model.mtl"));
    }

    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    MemoryScene scene;
};

TEST_F(ThreadedWriter, EveryThreadCountWritesTheSameBytes) {
    const std::string expected = Export(1, 4096);
    ASSERT_NE(expected.find("usemtl Green\n"), std::string::npos);
    // Facets 0 to 3 of the first group take the four corner forms.
    ASSERT_NE(expected.find("\nf 1 2 3\n"), std::string::npos);
    ASSERT_NE(expected.find("\nf 2/2 3/3 4/3\nf 3//5 4//3 5//4\nf 4/4/6 5/5/4 6/7/5\n"),
              std::string::npos);
    // One-line blocks, the most hand-overs, once with one worker and once
    // with two, whose blocks end out of order; then every thread count with
    // blocks of a few lines and of the default size.
    EXPECT_TRUE(Export(2, 1) == expected) << "2 threads, blocks of 1 line";
    EXPECT_TRUE(Export(3, 1) == expected) << "3 threads, blocks of 1 line";
    for (unsigned threads : {2u, 3u, 4u, 8u, 100u}) {
        for (std::uint32_t blockLines : {4096u, 16u}) {
            EXPECT_TRUE(Export(threads, blockLines) == expected)
                << threads << " threads, blocks of " << blockLines << " lines";
        }
    }
    // Blocks the calling thread formats itself, as it does where the workers
    // are behind: all of them, and every second and third among the
    // workers' blocks, with material switches inside both kinds.
    for (std::uint32_t ownBlockEvery : {1u, 2u, 3u}) {
        for (std::uint32_t blockLines : {16u, 1u}) {
            EXPECT_TRUE(Export(3, blockLines, ownBlockEvery) == expected)
                << "every " << ownBlockEvery << " blocks formatted by the calling thread, blocks of "
                << blockLines << " lines";
        }
    }
}

// A mesh of 50,000 vertices and as many triangles, large enough for every
// step to go to the writer's threads.
class LargeMesh : public MemoryPolygonMesh {
public:
    LargeMesh(const char* id, const wchar_t* name) : MemoryPolygonMesh(id, name) {
        for (int i = 0; i < 50000; ++i) {
            AddVertex(i, i, i);
            AddFacet({i, (i + 1) % 50000, (i + 2) % 50000});
        }
    }
};

// A mesh that fails in the middle of a step that the threads share: on a
// vertex, or on a facet.
class FailingMesh : public LargeMesh {
public:
    FailingMesh(bool onFacet) : LargeMesh("failing", L"Failing"), onFacet_(onFacet) {}
    MeshPoint3D Vertex(std::uint32_t index) const override {
        if (!onFacet_ && index == 30000) {
            throw std::runtime_error("vertex not available");
        }
        return MemoryPolygonMesh::Vertex(index);
    }
    int Facet(std::uint32_t index, const IMeshFacet*& facet) const override {
        if (onFacet_ && index == 40000) {
            throw std::runtime_error("facet not available");
        }
        return MemoryPolygonMesh::Facet(index, facet);
    }

private:
    bool onFacet_;
};

// A mesh that counts the threads the process runs when the host is asked for
// its last facet, in the facet step, after the vertex step has started the
// writer's threads.
class ThreadCountingMesh : public LargeMesh {
public:
    ThreadCountingMesh() : LargeMesh("counting", L"Counting") {}
    int Facet(std::uint32_t index, const IMeshFacet*& facet) const override {
        if (index + 1 == FacetCount()) {
            threadsSeen = RunningThreads();
        }
        return MemoryPolygonMesh::Facet(index, facet);
    }

    mutable int threadsSeen = -1;
};

// A count of N is the writer's threads in all: the calling thread and N - 1
// it starts, so that a count of the cores never keeps one core more busy.
TEST_F(ThreadedWriter, ThreadCountIncludesTheCallingThread) {
    // Counted after a whole threaded export, as below.
    Export(4, 4096);
    const int before = RunningThreads();
    if (before < 0) {
        GTEST_SKIP() << "this system does not tell the threads a process runs";
    }
    for (unsigned threads : {2u, 4u}) {
        ThreadCountingMesh mesh;
        options.SetWriterThreadCount(threads);
        OBJConsumerImpl consumer(UTF16String(UTF8String(dir.File("model.obj"))), &options);
        consumer.BeginProcess(nullptr, nullptr);
        consumer.sceneCache->pendingMeshes = {&mesh};
        consumer.WriteObjFile(UTF8String(dir.File("model.obj")));
        consumer.EndProcess();
        EXPECT_EQ(mesh.threadsSeen, before + static_cast<int>(threads) - 1) << threads << " threads";
    }
}

// The host's exception reaches the caller as without threads, no thread is
// left running, and the file does not count as written.
TEST_F(ThreadedWriter, HostExceptionStopsEveryThread) {
    // Counted after a whole threaded export: a sanitizer starts a thread of
    // its own with the first thread there is, and keeps it.
    Export(4, 4096);
    const int before = RunningThreads();
    for (bool onFacet : {false, true}) {
        FailingMesh mesh(onFacet);
        options.SetWriterThreadCount(4);
        OBJConsumerImpl consumer(UTF16String(UTF8String(dir.File("model.obj"))), &options);
        consumer.BeginProcess(nullptr, nullptr);
        consumer.sceneCache->pendingMeshes = {&mesh};
        EXPECT_THROW(consumer.WriteObjFile(UTF8String(dir.File("model.obj"))), std::runtime_error);
        EXPECT_EQ(consumer.filesWritten, 0);
        EXPECT_EQ(RunningThreads(), before) << (onFacet ? "on a facet" : "on a vertex");
        consumer.EndProcess();
    }
}

// A block whose formatting fails: its exception reaches the caller from the
// Submit or the Drain that waits for it, the blocks before it are in the
// stream whole and in order, and nothing after it, though later blocks may
// have been formatted first. Every third block is formatted by the
// submitting thread (SubmitText), and takes its place among the others.
TEST_F(ThreadedWriter, FailedBlockEndsTheWritingAtItsPlace) {
    const std::string path = dir.File("blocks.txt");
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::string expected = "head\n";
    for (std::uint32_t b = 0; b < 25; ++b) {
        expected += "block " + std::to_string(b) + "\n";
    }
    {
        LineFormatter line(file);
        line.Text("head").EndLine();
        OrderedBlockWriter blocks(line, 4);
        LineFormatter::Memory text;
        const auto submitAll = [&blocks, &text] {
            for (std::uint32_t b = 0; b < 40; ++b) {
                if (b % 3 == 0) {
                    LineFormatter(text).Text("block ").Unsigned(b).EndLine();
                    blocks.SubmitText(text);
                    EXPECT_EQ(text.size, 0u);
                    continue;
                }
                blocks.Submit([b](LineFormatter& blockLine) {
                    if (b == 25) {
                        throw std::runtime_error("out of memory");
                    }
                    blockLine.Text("block ").Unsigned(b).EndLine();
                });
            }
            blocks.Drain();
        };
        EXPECT_THROW(submitAll(), std::runtime_error);
    }
    ASSERT_EQ(std::fclose(file), 0);
    EXPECT_TRUE(ReadFile(path) == expected) << ReadFile(path);
}

} // namespace
