/*
 * Keeps an exporter's choices in a private struct and owns each settings object that struct points
 * to. The tessellation settings exist from construction and come and go with the want flag, while
 * the flatten and unit scale settings stay null until a caller provides them, and are then held as
 * copies. The getters for settings return the stored pointers themselves, so a pointer obtained
 * earlier dangles once the matching setter deletes that object or the options are destroyed.
 */
#include "OBJConsumerOptions.h"

#include "consumer/OBJConsumerOptionsImpl.h"

namespace Orvex {

namespace {

// Replaces an owned settings copy with a copy of the caller's object, made
// through the read-only base's copy constructor.
template <typename Editable, typename ReadOnly>
void ReplaceCopy(Editable*& field, const Editable* settings) {
    // The stored object itself may be passed in; deleting it first would leave nothing to copy
    // from.
    if (settings == field) {
        return;
    }
    delete field;
    // If the allocation below throws, the field is null instead of a deleted pointer that the
    // destructor would delete again.
    field = nullptr;
    if (settings != nullptr) {
        field = new Editable(static_cast<const ReadOnly&>(*settings));
    }
}

} // namespace

OBJConsumerOptions::OBJConsumerOptions() : impl_(new OBJConsumerOptionsImpl) {
    try {
        impl_->tessellationSettings = new EditableVexaTessellationSettings;
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so the struct has to be freed
        // here.
        delete impl_;
        throw;
    }
}

OBJConsumerOptions::~OBJConsumerOptions() {
    delete impl_->tessellationSettings;
    impl_->tessellationSettings = nullptr;
    delete impl_->flattenSettings;
    impl_->flattenSettings = nullptr;
    delete impl_->unitScaleSettings;
    impl_->unitScaleSettings = nullptr;
    delete impl_;
}

OBJConsumerOptions::OutputType OBJConsumerOptions::FileSaveMode() {
    return impl_->outputType;
}

void OBJConsumerOptions::SetFileSaveMode(OutputType outputType) {
    impl_->outputType = outputType;
}

bool OBJConsumerOptions::WantVexaTessellation() const {
    return impl_->wantTessellation;
}

void OBJConsumerOptions::SetWantVexaTessellation(bool want) {
    impl_->wantTessellation = want;
    if (want) {
        // Asking again while tessellation is on keeps the object, with the changes made through
        // TessellationSettings().
        if (impl_->tessellationSettings == nullptr) {
            impl_->tessellationSettings = new EditableVexaTessellationSettings;
        }
    } else {
        delete impl_->tessellationSettings;
        impl_->tessellationSettings = nullptr;
    }
}

EditableVexaTessellationSettings* OBJConsumerOptions::TessellationSettings() {
    return impl_->tessellationSettings;
}

const Orvex::FlattenSettings* OBJConsumerOptions::FlattenSettings() const {
    return impl_->flattenSettings;
}

void OBJConsumerOptions::SetFlattenSettings(const EditableFlattenSettings* settings) {
    ReplaceCopy<EditableFlattenSettings, Orvex::FlattenSettings>(impl_->flattenSettings, settings);
}

const Orvex::UnitScaleSettings* OBJConsumerOptions::UnitScaleSettings() const {
    return impl_->unitScaleSettings;
}

void OBJConsumerOptions::SetUnitScaleSettings(const EditableUnitScaleSettings* settings) {
    ReplaceCopy<EditableUnitScaleSettings, Orvex::UnitScaleSettings>(impl_->unitScaleSettings,
                                                                     settings);
}

unsigned OBJConsumerOptions::WriterThreadCount() const {
    return impl_->writerThreadCount;
}

void OBJConsumerOptions::SetWriterThreadCount(unsigned count) {
    impl_->writerThreadCount = count;
}

} // namespace Orvex
