#include "writer/MaterialNameTable.h"

namespace Orvex {

MaterialNameTable::MaterialNameTable() : nameGenerator(new UniqueName) {
    nameGenerator->SetDelimiter(UTF16String(UTF8String("_")));
}

MaterialNameTable::~MaterialNameTable() { delete nameGenerator; }

// Not built yet.
UTF8String MaterialNameTable::GetMaterialName(IRenderStyle*) { return UTF8String(); }

} // namespace Orvex
