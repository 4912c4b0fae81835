/*
 * Checks what a host sees of the consumer from outside: the format id it reports, its service
 * request, options and event manager, and its answer to object kinds it ignores. The fixture gives
 * each test its own consumer, pointed at a file in a temporary folder. Stub objects are wrapped in
 * callable parameters, so one test body can feed each listed kind through the host's interface
 * before, during and after a run. A folder that is still empty afterwards is the proof that
 * nothing was written.
 */
#include "OBJConsumer.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Orvex {
namespace {

const char* const formatIdText = "29C69632-17CA-48E2-8203-4647C74D0CEB";

// A scene object of a kind the consumer ignores.
template <typename Kind> class Ignored : public Kind {
public:
    UTF8String Id() const override { return "ignored"; }
    UTF16String Name() const override { return L"ignored"; }
};

class ConsumerFacade : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the consumer takes its path from
    // dir and the address of options, so both must be declared before it.
    orvex_test::TempDir dir;
    OBJConsumerOptions options;
    OBJConsumer consumer{UTF8String(dir.File("model.obj").c_str()), &options};
};

TEST_F(ConsumerFacade, SupportedExtensionsAddsTheFormatIdOnce) {
    IdSet formats;
    EXPECT_EQ(consumer.SupportedExtensions(formats), ValueSpecified);
    ASSERT_EQ(formats.Size(), 1u);
    EXPECT_EQ(formats.At(0).Str(), formatIdText);

    // The same set is passed again: the id is already in it, so the size stays 1 instead of
    // growing to 2.
    EXPECT_EQ(consumer.SupportedExtensions(formats), ValueSpecified);
    EXPECT_EQ(formats.Size(), 1u);

    IdSet others;
    // An entry that was in the set before the call must survive and keep its place; the consumer's
    // id goes after it.
    others.AddWithUniquenessCheck("another-format");
    consumer.SupportedExtensions(others);
    ASSERT_EQ(others.Size(), 2u);
    EXPECT_EQ(others.At(0).Str(), "another-format");
    EXPECT_EQ(others.At(1).Str(), formatIdText);
}

TEST_F(ConsumerFacade, CustomizedServicesIsOneObjectBeforeDuringAndAfterARun) {
    // The checks compare addresses, not contents, so a request that is rebuilt for each run would
    // fail here even if its values were equal.
    const ModelingServiceSettings* before = consumer.CustomizedServices();
    ASSERT_NE(before, nullptr);
    consumer.BeginProcess(nullptr, nullptr);
    EXPECT_EQ(consumer.CustomizedServices(), before);
    consumer.EndProcess();
    EXPECT_EQ(consumer.CustomizedServices(), before);
    consumer.BeginProcess(nullptr, nullptr);
    consumer.EndProcess();
    EXPECT_EQ(consumer.CustomizedServices(), before);
}

TEST_F(ConsumerFacade, ListenerIsNullAndOptionsAreTheHostsOwn) {
    EXPECT_EQ(consumer.TranslationEventListener(), nullptr);
    EXPECT_EQ(consumer.Options(), &options);
}

TEST_F(ConsumerFacade, EventManagerIsTheLatestBeginProcesssOwn) {
    EventManager first;
    EventManager second;
    EXPECT_EQ(consumer.GetEventManager(), nullptr);
    consumer.BeginProcess(&first, nullptr);
    EXPECT_EQ(consumer.GetEventManager(), &first);
    consumer.EndProcess();
    // Ending the run does not clear the manager; it stays readable until the next BeginProcess
    // replaces it.
    EXPECT_EQ(consumer.GetEventManager(), &first);
    consumer.BeginProcess(&second, nullptr);
    EXPECT_EQ(consumer.GetEventManager(), &second);
    consumer.EndProcess();
    // A null manager also replaces the earlier one, so &second must not linger from the previous
    // run.
    consumer.BeginProcess(nullptr, nullptr);
    EXPECT_EQ(consumer.GetEventManager(), nullptr);
    consumer.EndProcess();
}

TEST_F(ConsumerFacade, HostBaseBehaviourIsKept) {
    SnapshotStream snapshot;
    EXPECT_EQ(consumer.PreviousSnapshot(snapshot), ValueNotSpecified);
    OccurrencePathCollection excluded;
    // One path is put in beforehand, so the size check below shows that the call neither clears
    // the collection nor adds to it.
    excluded.paths.push_back({"root", "instance"});
    EXPECT_EQ(consumer.ExcludedOccurrencePathCollection(excluded), ValueNotSpecified);
    EXPECT_EQ(excluded.paths.size(), 1u);
    // Neither id was ever consumed and no run is open; the test passes as long as both calls
    // return normally.
    consumer.Delete("mesh-1");
    consumer.EndContainerObjectConsume("part-1");
}

// Every object kind the consumer ignores, fed through the host's interface.
struct IgnoredKind {
    const char* name;
    // The std::function hides the concrete kind, so kinds with unrelated types fit in one
    // parameter list.
    std::function<ConsumptionReturnTypeEnum(IConsumer&)> consume;
};

// The stub lives only inside the lambda, so it is gone once Consume returns; that suits a consumer
// that answers ConsumptionReleasesObject. Passing the address of an Ignored<Kind> lets overload
// resolution pick the Consume that takes that kind.
template <typename Kind> IgnoredKind IgnoredKindOf(const char* name) {
    return {name, [](IConsumer& consumer) {
                Ignored<Kind> object;
                return consumer.Consume(&object);
            }};
}

class IgnoredOverload : public ConsumerFacade, public ::testing::WithParamInterface<IgnoredKind> {};

TEST_P(IgnoredOverload, ReleasesTheObjectInAndOutOfARun) {
    IConsumer& host = consumer;
    EXPECT_EQ(GetParam().consume(host), ConsumptionReleasesObject);
    host.BeginProcess(nullptr, nullptr);
    EXPECT_EQ(GetParam().consume(host), ConsumptionReleasesObject);
    host.EndProcess();
    EXPECT_EQ(GetParam().consume(host), ConsumptionReleasesObject);
    // Nothing was written.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// SnapshotStream gets its own lambda because it is passed as a temporary, not as a pointer to a
// stub. The last argument turns each name into the test's suffix, so names must be unique and hold
// just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IgnoredOverload,
    ::testing::Values(
        IgnoredKind{"SnapshotStream",
                    [](IConsumer& consumer) { return consumer.Consume(SnapshotStream()); }},
        IgnoredKindOf<IGenericObject>("GenericObject"), IgnoredKindOf<ICoordSys>("CoordSys"),
        IgnoredKindOf<IView>("View"), IgnoredKindOf<ICamera>("Camera"),
        IgnoredKindOf<IAssemblyFeatureOverride>("AssemblyFeatureOverride"),
        IgnoredKindOf<IAnnotationCalloutElement>("AnnotationCalloutElement"),
        IgnoredKindOf<IAnnotationCallout>("AnnotationCallout"),
        IgnoredKindOf<IExtensionGeometry>("ExtensionGeometry"),
        IgnoredKindOf<IPointCloud>("PointCloud"), IgnoredKindOf<ILod>("Lod"),
        IgnoredKindOf<IWorkPlane>("WorkPlane"), IgnoredKindOf<IWorkAxis>("WorkAxis"),
        IgnoredKindOf<IWorkPoint>("WorkPoint"), IgnoredKindOf<ISketch>("Sketch"),
        IgnoredKindOf<ICurve>("Curve"), IgnoredKindOf<IPoint>("Point"),
        IgnoredKindOf<IGroup>("Group"), IgnoredKindOf<ILayer>("Layer"),
        IgnoredKindOf<IAssembly>("Assembly"), IgnoredKindOf<IInstance>("Instance"),
        IgnoredKindOf<IBrep>("Brep")),
    [](const ::testing::TestParamInfo<IgnoredKind>& info) { return std::string(info.param.name); });

TEST_F(ConsumerFacade, EntityAttributesAreIgnoredInAndOutOfARun) {
    const EntityAttributes attributes;
    // The first call comes before any run, when there is no open run to attach the attributes to.
    consumer.Consume("some-id", attributes);
    consumer.BeginProcess(nullptr, nullptr);
    consumer.Consume("some-id", attributes);
    consumer.EndProcess();
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

} // namespace
} // namespace Orvex
