#pragma once

#include "OBJConsumerExport.h"
#include "OBJConsumerOptions.h"

#include "IConsumer.h"
#include "UTF16String.h"

namespace Orvex {

class OBJConsumerImpl;

// Writes the consumed scene as Wavefront OBJ files, with an MTL material
// library beside each file that uses materials and the texture images copied
// into a folder beside the output.
//
// Output is written while parts and files are consumed: under SingleFile at
// the output path, under FilePerPart one file per part, named from the output
// path and the part's name. Consumed textures are copied at once into the
// texture folder, a folder beside the output named after it.
//
// Per-part sets. Under FilePerPart the OBJ and MTL files of a run are one
// set, which replaces an earlier export's files all together or not at all.
// Each part's pair is written, synced and closed as the part is consumed,
// and waits complete under its temporary name (below; only the names are
// kept, no file stays open); EndProcess renames every pair into place, in
// the order the parts came, and then syncs the folder. An interrupted or
// killed re-export therefore leaves the earlier set whole; only the renames'
// moment at the end is exposed: a crash or kill then leaves the pairs
// renamed so far new and the rest earlier, the new versions of the rest
// whole beside them under their temporary names.
// - A part whose files can't be written (its Consume throws) fails the set:
//   the run's files written so far are removed at once, and the rest of the
//   run writes nothing (its parts and file return as usual, unwritten and
//   uncounted). Committing the parts that succeeded would leave them beside
//   the failed part's earlier files, a set no export wrote; the earlier
//   export stays whole instead, beside the error.
// - A run given up is not committed either: its files are removed and the
//   earlier ones left as they were when the consumer is destroyed before
//   EndProcess, when BeginProcess opens another run first, and when
//   EndProcess is called while an exception thrown after BeginProcess is
//   on its way (a host that ends its runs from a destructor, as its own
//   error or an interrupt passes). On Windows the DLL carries its own C++
//   runtime, which sees only its own exceptions: there a host gives a run up
//   by destroying the consumer, not by calling EndProcess.
// - A rename that fails at EndProcess (rare: each target was found writable
//   when its file was made) throws FileException for that file; the pairs
//   before it are in place, the rest removed.
// - The file's own meshes (Consume(IFile*)) are part of the set too; under
//   SingleFile every file still takes its place as soon as it is written.
// OBJ files count as written once they are in place; Consume(IFile*) also
// counts those waiting in the open run's set. The next run starts a new set
// and goes on from the last as before: part and material names stay taken
// for the consumer's whole life, also those of a set that was not committed.
//
// File names. Under FilePerPart a part's file is the output file's name with
// "_" and the part's name inserted before its first ".obj" (model.obj and
// Bracket give model_Bracket.obj; before the extension when there is no
// ".obj", at the end when there is none). In the part's name, spaces, '/',
// '\', ':', control characters and the characters Windows refuses ('*', '?',
// '"', '<', '>', '|') become "_"; an unnamed part is "unnamed"
// (model_unnamed.obj). A repeated name gets "_1", "_2"... Names are told
// apart as case-insensitive file systems tell them (NTFS, APFS): by Unicode
// simple case folding, on every platform, so "Box" and "BOX", "Ärger" and
// "ärger" or "Σ" and "σ" each keep a file of their own, and a part never
// takes the output's, another part's or the texture folder's name. No file
// name passes 255 bytes of UTF-8: a part's name is cut between characters to
// leave room for the output's name, a number, ".mtl" and the temporary
// suffix (43 bytes besides the output file's name; 203 bytes of part name
// beside model.obj), and keeps at least its first character. A part whose
// files can have no name of their own within 255 bytes (beside an output
// name of 212 bytes or more, once its short names are taken) is not written:
// its Consume throws FileException naming the path it could not take, and
// the run's set fails with it (see Per-part sets).
//
// The MTL library of an OBJ file is its name with the extension replaced by
// ".mtl" (".mtl" appended when it has none, or when it is ".mtl" already:
// scene.mtl gives scene.mtl.mtl), spaces and control characters turned into
// "_" so that the "mtllib" line names one file.
//
// Texture copies. An image takes its own file name in the texture folder;
// when a different image already holds that name (from another folder or an
// earlier export), the copy gets the first free numbered name (wood_1.png,
// wood_2.png) instead of showing the wrong image, and an identical file is
// reused. Only regular files are copied: a folder, device or dangling link
// at an image's path is no image, and the texture is not kept. A symbolic
// link at the texture folder's name is passed over like a file, for the next
// name of the folder's sequence.
//
// Every OBJ and MTL file is written beside its path under a temporary name
// ("<file name>.orvex-tmp-<16 hex digits>") and takes the path's place only
// once complete and on the disk (synced before the rename, the folder synced
// after it), so a failed or interrupted export, or a crash of the machine,
// leaves what was there before or the new file, whole (under FilePerPart the
// earlier set or the new one, as above); a symbolic link at the path is
// replaced, not written through, unless it leads to a device, FIFO or
// socket. A device, FIFO or socket at the output path the host gave
// (/dev/null, a pipe), or a link to one (/dev/stdout), holds no earlier file
// and is written in place; at a name the plug-in derives (the MTL library,
// part files) one is refused.
//
// Errors: a file that can't be opened or written completely (every write,
// the flush, the sync and the close are checked) raises
// Orvex::FileException; file-system failures while textures are copied
// raise boost::filesystem::filesystem_error. Nothing is caught: exceptions
// leave the call for the host to handle, and the consumer stays usable.
//
// Outside a run (before BeginProcess, after EndProcess) there is nowhere to
// keep objects: every Consume does nothing, keeps nothing and gives
// ConsumptionReleasesObject.
class ORVEX_OBJ_CONSUMER_EXPORT OBJConsumer : public IConsumer {
public:
    // options must not be null; the host keeps it alive for the consumer's
    // whole life, and the consumer never deletes it. Chooses the texture folder
    // (a file-system query; nothing is created) and builds the modeling-service
    // request from the options as they are now. Throws
    // boost::filesystem::filesystem_error when the query fails for another
    // reason than a missing entry (a folder on the way that can't be
    // searched, for example); no consumer is made then.
    OBJConsumer(const UTF16String& outputPath, OBJConsumerOptions* options);
    OBJConsumer(const OBJConsumer&) = delete;
    OBJConsumer& operator=(const OBJConsumer&) = delete;
    ~OBJConsumer() override;

    // Null: the consumer listens to no translation events.
    const ITranslationEventListener* TranslationEventListener() override;
    void BeginProcess(const EventManager* eventManager, const IUniverse* universe) override;
    // Adds "29C69632-17CA-48E2-8203-4647C74D0CEB" once and gives ValueSpecified.
    IsValueSpecifiedEnum SupportedExtensions(IdSet& formats) const override;
    // Ends the run; under FilePerPart puts the run's set in place (see
    // Per-part sets), throwing FileException when a file can't take its
    // place. The run is over either way.
    void EndProcess() override;

    void Consume(const UTF8String& id, const EntityAttributes& attributes) override;
    ConsumptionReturnTypeEnum Consume(const SnapshotStream& snapshot) override;
    ConsumptionReturnTypeEnum Consume(IGenericObject* object) override;
    ConsumptionReturnTypeEnum Consume(ICoordSys* coordSys) override;
    ConsumptionReturnTypeEnum Consume(IView* view) override;
    ConsumptionReturnTypeEnum Consume(ICamera* camera) override;
    ConsumptionReturnTypeEnum Consume(IAssemblyFeatureOverride* featureOverride) override;
    ConsumptionReturnTypeEnum Consume(IAnnotationCalloutElement* element) override;
    ConsumptionReturnTypeEnum Consume(IAnnotationCallout* callout) override;
    ConsumptionReturnTypeEnum Consume(IExtensionGeometry* geometry) override;
    ConsumptionReturnTypeEnum Consume(IPointCloud* pointCloud) override;
    ConsumptionReturnTypeEnum Consume(ILod* lod) override;
    // Kept until EndProcess: ConsumptionKeepsObject.
    ConsumptionReturnTypeEnum Consume(IPolygonMesh* mesh) override;
    ConsumptionReturnTypeEnum Consume(IWorkPlane* workPlane) override;
    ConsumptionReturnTypeEnum Consume(IWorkAxis* workAxis) override;
    ConsumptionReturnTypeEnum Consume(IWorkPoint* workPoint) override;
    ConsumptionReturnTypeEnum Consume(ISketch* sketch) override;
    ConsumptionReturnTypeEnum Consume(ICurve* curve) override;
    ConsumptionReturnTypeEnum Consume(IPoint* point) override;
    ConsumptionReturnTypeEnum Consume(IGroup* group) override;
    ConsumptionReturnTypeEnum Consume(ILayer* layer) override;
    // Copies the image into the texture folder and keeps the texture
    // (ConsumptionKeepsObject); a texture without an existing image is not
    // kept.
    ConsumptionReturnTypeEnum Consume(IMaterialTexture* texture) override;
    // Kept until EndProcess: ConsumptionKeepsObject.
    ConsumptionReturnTypeEnum Consume(IRenderStyle* style) override;
    // Writes the file's own meshes to the output path, unless this consumer
    // has written an OBJ file already (or one waits in the run's set).
    ConsumptionReturnTypeEnum Consume(IFile* file) override;
    ConsumptionReturnTypeEnum Consume(IAssembly* assembly) override;
    ConsumptionReturnTypeEnum Consume(IInstance* instance) override;
    // Writes the part's meshes as one OBJ file, with its MTL file: under
    // FilePerPart into the run's set, put in place at EndProcess. Throws
    // FileException when a file can't be written, and under FilePerPart when
    // no file name of the part's own fits within 255 bytes.
    ConsumptionReturnTypeEnum Consume(IPart* part) override;
    // Kept until EndProcess: ConsumptionKeepsObject.
    ConsumptionReturnTypeEnum Consume(IGeometricSet* geometricSet) override;
    ConsumptionReturnTypeEnum Consume(IBrep* brep) override;

    // The same object on every call, owned by the consumer; built at
    // construction, so later option changes don't reach it.
    ModelingServiceSettings* CustomizedServices() const override;

    // Null before the first BeginProcess, then the latest one's event manager.
    const EventManager* GetEventManager() const;
    OBJConsumerOptions* Options() const;

private:
    OBJConsumerImpl* impl_;
};

} // namespace Orvex
