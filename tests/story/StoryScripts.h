#pragma once

#include "support/Gzip.h"

// Story scripts as the builder packages them: gzip streams of the text.
namespace storytest {

using testsupport::gzip;

}  // namespace storytest
