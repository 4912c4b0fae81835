#include "consumer/OBJConsumerImpl.h"

#include "writer/NameSanitizer.h"

#include "AssertOption.h"

#include <algorithm>
#include <string>

namespace Orvex {

namespace {

// A part's name as it may stand in a file name on every platform: path
// separators and the characters Windows refuses in file names (':' would even
// open an alternate data stream) become "_", as do control characters and
// spaces (the MTL file's name turns spaces into "_", so parts "My Part" and
// "My_Part" must not share a file name either). With
// no separator left, a name such as ".." is plain text inside the file name
// and can't lead out of the output folder.
UTF16String FileNamePart(const UTF16String& partName) {
    std::wstring text = ReplaceControlCharacters(partName).Str();
    for (wchar_t& c : text) {
        switch (c) {
        case L' ':
        case L'/':
        case L'\\':
        case L':':
        case L'*':
        case L'?':
        case L'"':
        case L'<':
        case L'>':
        case L'|':
            c = L'_';
            break;
        default:
            break;
        }
    }
    return UTF16String(std::move(text));
}

// The text with ASCII letters in lower case, as case-insensitive file systems
// compare names (they fold more than ASCII; names that differ in other
// letters only are still taken for different files).
std::wstring FoldAsciiCase(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return text;
}

} // namespace

void OBJConsumerImpl::ResolveChild(const UTF8String& id) {
    if (sceneCache == nullptr) {
        return;
    }
    const auto mesh = sceneCache->meshMap.find(id);
    if (mesh != sceneCache->meshMap.end()) {
        sceneCache->pendingMeshes.push_back(mesh->second);
        return;
    }
    const auto geometricSet = sceneCache->geometricSetMap.find(id);
    if (geometricSet == sceneCache->geometricSetMap.end()) {
        return;
    }
    // One level only: a set inside the set is not followed.
    const IGeometricSet* set = geometricSet->second;
    const std::uint64_t childCount = set->ChildCount();
    for (std::uint64_t j = 0; j < childCount; ++j) {
        EnqueueMesh(set->Child(j).Id());
    }
}

// The part's file lies beside the output file: "_" and the part's unique name
// go into the output file's name before its first ".obj", so model.obj and a
// part Bracket give model_Bracket.obj. Only the file name is searched, never a
// folder of the path. A file name without ".obj" takes the suffix before its
// extension (model.dat gives model_Bracket.dat), or at its end when it has
// none. In that last case a '.' of the part's name would become the file's
// extension, and parts "A" and "A.obj" would share model_A.mtl (part "A.mtl"
// would even be overwritten by its own MTL file), so the part's dots become
// "_" there. A part file never takes the texture folder's path (part
// "textures" beside model_textures): the next unique name is used instead,
// and so it is for a name that differs from one handed out before only in
// the case of its letters, as Windows and macOS would take both for one file.
// An unnamed part is called "unnamed", so unnamed parts get distinct files
// too.
UTF8String OBJConsumerImpl::PartFilePath(const UTF8String& path, IPart* part) {
    const std::string& text = path.Str();
    const std::size_t separator = text.find_last_of("/\\");
    const std::size_t fileNameStart = separator == std::string::npos ? 0 : separator + 1;
    std::size_t position = text.find(".obj", fileNameStart);
    if (position == std::string::npos) {
        position = text.rfind('.');
        if (position == std::string::npos || position < fileNameStart) {
            position = text.size();
        }
    }
    const bool suffixEndsTheName = position == text.size();

    UTF16String name = FileNamePart(part->Name());
    if (name.IsEmpty()) {
        name = UTF16String(L"unnamed");
    }
    if (suffixEndsTheName) {
        std::wstring undotted = name.Str();
        std::replace(undotted.begin(), undotted.end(), L'.', L'_');
        name = UTF16String(std::move(undotted));
    }
    // Ends: the generator never gives a name twice, and each name taken
    // rules out one folded name at the most.
    const std::wstring foldedTextureFolder = FoldAsciiCase(textureFolder.Str());
    for (;;) {
        const UTF16String unique = partFileNames->MakeUniqueName(name);
        UTF8String suffix("_");
        suffix += UTF8String(unique);
        UTF8String partPath(path);
        partPath.Insert(position, suffix);
        if (FoldAsciiCase(UTF16String(partPath).Str()) != foldedTextureFolder &&
            foldedPartFileNames.insert(FoldAsciiCase(unique.Str())).second) {
            return partPath;
        }
    }
}

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IPart* part) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    AssertOption::IsAssertEnabled();
    const std::uint64_t childCount = part->ChildCount();
    if (childCount == 0) {
        return ConsumptionReleasesObject;
    }
    const IdSet styleIds = part->RenderStyleIds();
    if (styleIds.Size() > 0) {
        defaultMaterialId = styleIds.At(0);
        usesMaterials = true;
    }
    sceneCache->pendingMeshes.clear();
    for (std::uint64_t i = 0; i < childCount; ++i) {
        ResolveChild(part->Child(i).Id());
    }
    UTF8String path(outputPath);
    if (options->FileSaveMode() == OBJConsumerOptions::FilePerPart) {
        path = PartFilePath(path, part);
    }
    // Written even when no child resolved: the file then has no groups.
    WriteObjFile(path);
    sceneCache->pendingMeshes.clear();
    return ConsumptionReleasesObject;
}

ConsumptionReturnTypeEnum OBJConsumerImpl::Consume(IFile* file) {
    if (sceneCache == nullptr) {
        return ConsumptionReleasesObject;
    }
    AssertOption::IsAssertEnabled();
    sceneCache->pendingMeshes.clear();
    const std::uint64_t childCount = file->ChildCount();
    for (std::uint64_t i = 0; i < childCount; ++i) {
        ResolveChild(file->Child(i).Id());
    }
    // The file's own meshes are written only by a consumer that has written
    // no part yet, and never with a per-part suffix.
    if (!sceneCache->pendingMeshes.empty()) {
        AssertOption::IsAssertEnabled();
        if (filesWritten == 0) {
            WriteObjFile(UTF8String(outputPath));
        }
    }
    sceneCache->pendingMeshes.clear();
    return ConsumptionReleasesObject;
}

} // namespace Orvex
