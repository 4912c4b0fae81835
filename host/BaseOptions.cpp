#include "BaseOptions.h"

namespace Orvex {

BaseOptions::~BaseOptions() = default;

} // namespace Orvex
