#pragma once

#include "IRenderStyle.h"
#include "UTF8String.h"
#include "UniqueName.h"

#include <map>

namespace Orvex {

// The material name of each render-style object, the same after "usemtl" and
// after "newmtl", and different for different objects, over the consumer's
// whole life. Keys are object addresses and are never dereferenced; they hold
// for one run only, as a host may free a run's styles once it has ended and
// make the next run's styles at the same addresses.
class MaterialNameTable {
public:
    MaterialNameTable();
    MaterialNameTable(const MaterialNameTable&) = delete;
    MaterialNameTable& operator=(const MaterialNameTable&) = delete;
    ~MaterialNameTable();

    // The style's name, else its diffuse colour as "r,g,b" integers, else its
    // id, else "unnamed"; spaces and control characters become "_"; made
    // unique on the first request and remembered.
    UTF8String GetMaterialName(IRenderStyle* style);

    // Forgets which style had which name at the end of a run. The names
    // handed out stay taken, so a later run's styles get names of their own.
    void ForgetStyles();

private:
    // Owned; delimiter "_".
    UniqueName* nameGenerator;
    std::map<IRenderStyle*, UTF8String> namesByStyle;
};

} // namespace Orvex
