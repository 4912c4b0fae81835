/*
 * Defines the consumer's file-writing methods with bodies that do nothing.
 */
#include "consumer/OBJConsumerImpl.h"

namespace Orvex {

// Not built yet.
void OBJConsumerImpl::WriteObjFile(const UTF8String&) {}
void OBJConsumerImpl::WriteMeshGroup(FILE*, IPolygonMesh*, bool, IdSet&) {}
// The texture pointer is left as the caller set it.
bool OBJConsumerImpl::FindDiffuseTexture(IPolygonMesh*, IMaterialTexture*&) { return false; }
void OBJConsumerImpl::WriteMtlFile(const UTF8String&, const IdSet&) {}
void OBJConsumerImpl::WriteMaterial(FILE*, IRenderStyle*) {}

} // namespace Orvex
