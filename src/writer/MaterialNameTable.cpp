/*
 * Names materials by caching each generated name under its style's address, so a repeated request
 * bypasses the generator. Clearing the cache leaves the generator's record of used names alone.
 */
#include "writer/MaterialNameTable.h"

#include "names/DerivedNames.h"

#include "Color.h"
#include "StringUtil.h"

namespace Orvex {

MaterialNameTable::MaterialNameTable() : nameGenerator(new UniqueName) {
    nameGenerator->SetDelimiter(UTF16String(UTF8String("_")));
}

MaterialNameTable::~MaterialNameTable() {
    delete nameGenerator;
}

UTF8String MaterialNameTable::GetMaterialName(IRenderStyle* style) {
    const auto found = namesByStyle.find(style);
    if (found != namesByStyle.end()) {
        return found->second;
    }
    UTF8String candidate(style->Name());
    if (candidate.IsEmpty()) {
        Color diffuse;
        if (style->DiffuseColor(diffuse) == ValueSpecified) {
            candidate = StringUtil::FromInt(diffuse.Red(), "%d");
            candidate += ",";
            candidate += StringUtil::FromInt(diffuse.Green(), "%d");
            candidate += ",";
            candidate += StringUtil::FromInt(diffuse.Blue(), "%d");
        } else {
            candidate = style->Id();
        }
    }
    // The generator gives an empty name back unchanged, which would write
    // "newmtl " without a name and let every such style share it.
    if (candidate.IsEmpty()) {
        candidate = "unnamed";
    }
    // Replacement comes before the uniqueness step: "a b" and "a_b" both end as "a_b", and the
    // generator must see that clash to separate them.
    StringUtil::Replace(candidate, " ", "_");
    const UTF8String name(
        nameGenerator->MakeUniqueName(ReplaceControlCharacters(UTF16String(candidate))));
    // Without this entry a second request would draw a fresh name, and "newmtl" would no longer
    // match "usemtl".
    namesByStyle.emplace(style, name);
    return name;
}

void MaterialNameTable::ForgetStyles() {
    namesByStyle.clear();
}

} // namespace Orvex
