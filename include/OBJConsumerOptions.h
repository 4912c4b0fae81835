#pragma once

#include "OBJConsumerExport.h"

#include "BaseOptions.h"
#include "FlattenSettings.h"
#include "UnitScaleSettings.h"
#include "VexaTessellationSettings.h"

namespace Orvex {

struct OBJConsumerOptionsImpl;

// The settings of an OBJConsumer. The host creates and fills it and keeps it
// alive for at least as long as every consumer constructed with it. It
// validates nothing, and it owns deep copies of the settings objects it is
// given.
class ORVEX_OBJ_CONSUMER_EXPORT OBJConsumerOptions : public BaseOptions {
public:
    enum OutputType : int {
        // One OBJ file, at the consumer's output path.
        SingleFile = 0,
        // One OBJ file per consumed part, named after the part.
        FilePerPart = 1
    };

    // Tessellation wanted with default settings, SingleFile, no flatten and no
    // unit-scale settings.
    OBJConsumerOptions();
    OBJConsumerOptions(const OBJConsumerOptions&) = delete;
    OBJConsumerOptions& operator=(const OBJConsumerOptions&) = delete;
    ~OBJConsumerOptions() override;

    OutputType FileSaveMode();
    // Any value is stored as given; consumers treat values other than
    // FilePerPart like SingleFile.
    void SetFileSaveMode(OutputType outputType);

    bool WantVexaTessellation() const;
    // Turning tessellation on keeps an existing settings object with its edits,
    // or creates a default one; turning it off deletes the object.
    void SetWantVexaTessellation(bool want);
    // The options' own object, to edit in place; null while tessellation is not
    // wanted.
    EditableVexaTessellationSettings* TessellationSettings();

    // Null when not set.
    const Orvex::FlattenSettings* FlattenSettings() const;
    // Stores a copy of *settings (the caller keeps its object); null clears the
    // setting, and the pointer already stored changes nothing.
    void SetFlattenSettings(const EditableFlattenSettings* settings);

    // Null when not set.
    const Orvex::UnitScaleSettings* UnitScaleSettings() const;
    // As SetFlattenSettings.
    void SetUnitScaleSettings(const EditableUnitScaleSettings* settings);

    // The threads that write an OBJ file, the calling thread among them: 1
    // (the default) formats every line on the thread that calls the
    // consumer, and starts no thread. With N, the consumer still makes every
    // call to the host on the calling thread, in the same order, and the
    // formatting of large meshes' lines is shared out among N - 1 threads it
    // starts, which end before the handler that started them returns or
    // throws; so N cores are kept busy at most. The file's bytes are the same
    // for every count. 0 is taken as 1; counts above maxWriterThreadCount as
    // maxWriterThreadCount. Read when each OBJ file is written.
    unsigned WriterThreadCount() const;
    void SetWriterThreadCount(unsigned count);
    // The most writer threads a consumer uses, the calling thread among them.
    static constexpr unsigned maxWriterThreadCount = 64;

private:
    OBJConsumerOptionsImpl* impl_;
};

} // namespace Orvex
