/*
 * Owns the settings a consumer hands to the host, one heap object per group, and copies them
 * deeply so that two instances never share a group. The getters lend out pointers that stay owned
 * here, and replacing a group or assigning to the object ends the life of those lent before.
 */
#include "ModelingServiceSettings.h"

namespace Orvex {

namespace {

// Null stays null, so a copy keeps the difference between an absent group and a default one.
template <typename T> std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& source) {
    return source ? std::make_unique<T>(*source) : nullptr;
}

} // namespace

// The unit scale group is left null here, and its getter gives null until one is created.
ModelingServiceSettings::ModelingServiceSettings()
    : tessellation_(std::make_unique<EditableVexaTessellationSettings>()),
      flatten_(std::make_unique<EditableFlattenSettings>()),
      flushTransform_(std::make_unique<EditableFlushTransformSettings>()) {}

ModelingServiceSettings::ModelingServiceSettings(const ModelingServiceSettings& other)
    : wantConversion_(other.wantConversion_), wantTriangulate_(other.wantTriangulate_),
      wantTessellation_(other.wantTessellation_), wantFlushTransform_(other.wantFlushTransform_),
      tessellation_(CopyOf(other.tessellation_)), flatten_(CopyOf(other.flatten_)),
      unitScale_(CopyOf(other.unitScale_)), flushTransform_(CopyOf(other.flushTransform_)) {}

ModelingServiceSettings& ModelingServiceSettings::operator=(const ModelingServiceSettings& other) {
    if (this != &other) {
        // All allocation happens in this copy, so if it throws, the target is still unchanged; the
        // moves below only hand over pointers.
        ModelingServiceSettings copy(other);
        wantConversion_ = copy.wantConversion_;
        wantTriangulate_ = copy.wantTriangulate_;
        wantTessellation_ = copy.wantTessellation_;
        wantFlushTransform_ = copy.wantFlushTransform_;
        tessellation_ = std::move(copy.tessellation_);
        flatten_ = std::move(copy.flatten_);
        unitScale_ = std::move(copy.unitScale_);
        flushTransform_ = std::move(copy.flushTransform_);
    }
    return *this;
}

ModelingServiceSettings::~ModelingServiceSettings() = default;

const Orvex::VexaTessellationSettings* ModelingServiceSettings::TessellationSettings() const {
    return tessellation_.get();
}

// The method hides the class of the same name in this scope, hence the Orvex:: in the return type.
const Orvex::FlattenSettings* ModelingServiceSettings::FlattenSettings() const {
    return flatten_.get();
}

const Orvex::UnitScaleSettings* ModelingServiceSettings::UnitScaleSettings() const {
    return unitScale_.get();
}

const Orvex::FlushTransformSettings* ModelingServiceSettings::FlushTransformSettings() const {
    return flushTransform_.get();
}

// Null puts the defaults back rather than removing the group.
void EditableModelingServiceSettings::SetFlattenSettings(const EditableFlattenSettings* settings) {
    flatten_ = settings != nullptr ? std::make_unique<EditableFlattenSettings>(*settings)
                                   : std::make_unique<EditableFlattenSettings>();
}

void EditableModelingServiceSettings::CreateUnitScaleSettingsForOneUnitFormat(
    const Orvex::UnitScaleSettings* source) {
    auto created = source != nullptr ? std::make_unique<EditableUnitScaleSettings>(*source)
                                     : std::make_unique<EditableUnitScaleSettings>();
    // Set after copying, so it holds whatever the source said. The old group is replaced last,
    // which lets source point to the current one.
    created->SetForOneUnitFormat(true);
    unitScale_ = std::move(created);
}

} // namespace Orvex
