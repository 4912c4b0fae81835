#pragma once

// Enumerations of the host framework. Their numeric values are part of the
// contract with consumers: consumers compare and return them as numbers.

namespace Orvex {

enum IsValueSpecifiedEnum { ValueNotSpecified = 0, ValueSpecified = 1 };

enum ConsumptionReturnTypeEnum {
    // The consumer keeps the object's pointer; the host keeps the object alive
    // until EndProcess.
    ConsumptionKeepsObject = 0,
    // The consumer keeps nothing of the object.
    ConsumptionReleasesObject = 1
};

enum FileErrorCodeEnum {
    FileErrorNone = 0,
    FileErrorNotFound = 1,
    FileErrorAccessDenied = 2,
    FileErrorCannotRead = 3,
    FileErrorBadFormat = 4,
    FileErrorUnsupported = 5,
    FileErrorCannotWrite = 6
};

enum ComponentRoleEnum {
    ComponentRoleUnknown = 0,
    ComponentRoleFramework = 1,
    ComponentRoleProducer = 2,
    ComponentRoleConsumer = 3
};

enum AssemblyFlattenEnum {
    // The whole assembly becomes one part.
    AssemblyFlattenToSinglePart = 0,
    // Every leaf part stays a part of its own; the assembly structure goes.
    AssemblyFlattenToLeafParts = 1
};

enum LengthUnitEnum {
    LengthUnitMillimeter = 0,
    LengthUnitCentimeter = 1,
    LengthUnitMeter = 2,
    LengthUnitInch = 3,
    LengthUnitFoot = 4
};

} // namespace Orvex
