#include "support/LoopbackRoad.h"

namespace {

auto* const kRoad = ::testing::AddGlobalTestEnvironment(new testsupport::LoopbackRoadEnvironment);

}  // namespace
