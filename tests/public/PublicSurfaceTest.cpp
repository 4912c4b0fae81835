// Builds against the plug-in's public headers and the host API alone, and
// links only the shared libraries: a host integrator needs nothing else.
#include "OBJConsumer.h"
#include "OBJConsumerOptions.h"
#include "orvex_api.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace Orvex;

// A one-triangle mesh, as a host would hand it over.
class TriangleFacet : public IMeshFacet {
public:
    std::uint32_t IndexCount() const override { return 3; }
    const int* VertexIndices() const override { return indices; }
    // Null matches the mesh's NormalCount of 0: there are no normals to index.
    const int* NormalIndices() const override { return nullptr; }
    void TextureIndices(std::uint32_t& setCount, std::uint32_t& stride,
                        const int*& textureIndices) const override {
        // All three outputs are set even though there are no texture sets, so the caller never
        // reads uninitialized values.
        setCount = 0;
        stride = 0;
        textureIndices = nullptr;
    }

private:
    // VertexIndices hands out a pointer to this array, so the pointer is valid only as long as the
    // facet.
    const int indices[3] = {0, 1, 2};
};

class TriangleMesh : public IPolygonMesh {
public:
    UTF8String Id() const override { return "mesh-1"; }
    UTF16String Name() const override { return L"triangle"; }
    IdSet RenderStyleIds() const override { return IdSet(); }
    std::uint32_t VertexCount() const override { return 3; }
    MeshPoint3D Vertex(std::uint32_t index) const override {
        // Gives the corners (0,0,0), (1,0,0) and (0,1,0) for the indices 0, 1 and 2.
        return {index == 1 ? 1.0 : 0.0, index == 2 ? 1.0 : 0.0, 0.0};
    }
    std::uint32_t NormalCount() const override { return 0; }
    MeshPoint3D Normal(std::uint32_t) const override { return {}; }
    std::uint32_t TextureCoordinateSetCount() const override { return 0; }
    const IMeshTextureCoordinateSet* TextureCoordinateSet(std::uint32_t) const override {
        return nullptr;
    }
    std::uint32_t FacetCount() const override { return 1; }
    // The facet handed out stays a member of the mesh: the caller must not delete it or use it
    // after the mesh is gone. The index is ignored because there is only one facet.
    int Facet(std::uint32_t, const IMeshFacet*& facet) const override {
        facet = &facet_;
        return 1;
    }
    IsValueSpecifiedEnum FacetRenderStyleIndex(std::uint32_t, unsigned&) const override {
        return ValueNotSpecified;
    }
    void FacetRenderStyleIds(IdSetSet& sets) const override { sets.Clear(); }

private:
    TriangleFacet facet_;
};

// Refers to its mesh by id alone. The child id has to equal TriangleMesh::Id(), or the part would
// name a mesh nobody supplied.
class OnePart : public IPart {
public:
    UTF8String Id() const override { return "part-1"; }
    UTF16String Name() const override { return L"part"; }
    std::uint64_t ChildCount() const override { return 1; }
    PartChildId Child(std::uint64_t) const override { return PartChildId("mesh-1"); }
    IdSet RenderStyleIds() const override { return IdSet(); }
};

// Reports no default colour and leaves the output untouched, so a caller has to look at the return
// value before using the colour. Only the fallback, a mid grey, is specified.
class NoDefaultColourUniverse : public IUniverse {
public:
    IsValueSpecifiedEnum DefaultColor(Color&) const override { return ValueNotSpecified; }
    IsValueSpecifiedEnum FallbackColor(Color& color) const override {
        color = Color(0.5, 0.5, 0.5);
        return ValueSpecified;
    }
};

// Binary mode keeps the line ends as written. A file that can't be opened gives an empty string,
// which then fails the comparison in the test.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class PublicSurface : public ::testing::Test {
protected:
    // Goes through UTF-8 because the width of the native path characters differs between
    // platforms. The temporary string lives until the end of the full expression, long enough for
    // the conversion.
    UTF16String PathIn(const std::filesystem::path& relative) const {
        return UTF16String(UTF8String((dir.Path() / relative).u8string().c_str()));
    }

    orvex_test::TempDir dir;
};

TEST_F(PublicSurface, EveryExportedMemberIsReachable) {
    OBJConsumerOptions options;
    options.SetFileSaveMode(OBJConsumerOptions::SingleFile);
    options.SetWantVexaTessellation(true);
    options.TessellationSettings()->SetNormalTolerance(10.0);
    EXPECT_TRUE(options.WantVexaTessellation());
    EditableFlattenSettings flatten;
    options.SetFlattenSettings(&flatten);
    // Asks only for a non-null result, so the test doesn't settle whether the options return this
    // object or a copy.
    EXPECT_NE(options.FlattenSettings(), nullptr);
    EditableUnitScaleSettings unitScale;
    options.SetUnitScaleSettings(&unitScale);
    EXPECT_NE(options.UnitScaleSettings(), nullptr);
    EXPECT_EQ(options.FileSaveMode(), OBJConsumerOptions::SingleFile);
    // One writer thread is the default, read before the setter changes it.
    EXPECT_EQ(options.WriterThreadCount(), 1u);
    options.SetWriterThreadCount(2);
    EXPECT_EQ(options.WriterThreadCount(), 2u);

    auto consumer = std::make_unique<OBJConsumer>(PathIn("model.obj"), &options);
    // The calls through this reference use the interface a host sees, while those through consumer
    // reach members of the concrete class.
    IConsumer& host = *consumer;
    // The consumer refers to the caller's options object and doesn't copy it, so the options have
    // to outlive the consumer.
    EXPECT_EQ(consumer->Options(), &options);
    EXPECT_EQ(host.TranslationEventListener(), nullptr);
    IdSet formats;
    EXPECT_EQ(host.SupportedExtensions(formats), ValueSpecified);
    EXPECT_EQ(formats.Size(), 1u);
    const ModelingServiceSettings* services = host.CustomizedServices();
    ASSERT_NE(services, nullptr);
    // The tolerance set on the options above has to reach the host through the consumer's service
    // settings.
    EXPECT_EQ(services->TessellationSettings()->NormalTolerance(), 10.0);

    EventManager events;
    NoDefaultColourUniverse universe;
    TriangleMesh mesh;
    OnePart part;
    host.BeginProcess(&events, &universe);
    EXPECT_EQ(consumer->GetEventManager(), &events);
    // The mesh is kept for the part that names it later, so it must stay alive until that part has
    // been consumed. The part itself is released as soon as its call returns.
    EXPECT_EQ(host.Consume(&mesh), ConsumptionKeepsObject);
    EXPECT_EQ(host.Consume(&part), ConsumptionReleasesObject);
    host.EndProcess();
    // Deleted through the host's interface.
    std::unique_ptr<IConsumer> owner(consumer.release());
    // The reference host dangles from here on, so the checks below look only at the file.
    owner.reset();

    const std::string obj = ReadAll(dir.Path() / "model.obj");
    // rfind with position 0 can match only at the start, which makes this a test for a prefix
    // without searching the whole file.
    EXPECT_EQ(obj.rfind("# WaveFront *.obj file (generated by Velmora Orvex)\n\n", 0), 0u) << obj;
}

TEST_F(PublicSurface, FileErrorsReachTheHostAsFileException) {
    OBJConsumerOptions options;
    // The folder "missing" is never created. Construction stands outside the try block, so it has
    // to succeed; the error is expected only once a part is written.
    OBJConsumer consumer(PathIn("missing/model.obj"), &options);
    TriangleMesh mesh;
    OnePart part;
    // A run may begin without an event manager or a universe.
    consumer.BeginProcess(nullptr, nullptr);
    consumer.Consume(&mesh);
    try {
        consumer.Consume(&part);
        // Doesn't end the test, so EndProcess below is still called.
        ADD_FAILURE() << "no exception for a file in a missing folder";
    } catch (const FileException& error) {
        EXPECT_EQ(error.ErrorCode(), FileErrorCannotWrite);
        EXPECT_EQ(error.Reporter(), ComponentRoleConsumer);
        EXPECT_NE(std::string(error.what()).find("model.obj"), std::string::npos);
    }
    // Ending the run after a failed write must not throw: an exception here would fail the test.
    consumer.EndProcess();
}

} // namespace
