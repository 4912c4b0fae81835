#pragma once

#include "ISceneObject.h"

namespace Orvex {

// Scene object kinds that a consumer may be handed but that carry nothing an
// OBJ consumer reads. They are plain scene objects here.
class IGenericObject : public ISceneObject {};
class ICoordSys : public ISceneObject {};
class IView : public ISceneObject {};
class ICamera : public ISceneObject {};
class IAssemblyFeatureOverride : public ISceneObject {};
class IAnnotationCalloutElement : public ISceneObject {};
class IAnnotationCallout : public ISceneObject {};
class IExtensionGeometry : public ISceneObject {};
class IPointCloud : public ISceneObject {};
class ILod : public ISceneObject {};
class IWorkPlane : public ISceneObject {};
class IWorkAxis : public ISceneObject {};
class IWorkPoint : public ISceneObject {};
class ISketch : public ISceneObject {};
class ICurve : public ISceneObject {};
class IPoint : public ISceneObject {};
class IGroup : public ISceneObject {};
class ILayer : public ISceneObject {};
class IAssembly : public ISceneObject {};
class IInstance : public ISceneObject {};
class IBrep : public ISceneObject {};

} // namespace Orvex
