#pragma once

// The host application's classes that the facades call, as the host names them.
namespace kxhost {

constexpr const char* kEmberfall = "com/brightmoor/emberfall/Emberfall";
constexpr const char* kDevice = "com/brightmoor/emberfall/KXDevice";
constexpr const char* kUtil = "com/brightmoor/emberfall/KXPUtil";

constexpr const char* kTextResult = "()Ljava/lang/String;";
constexpr const char* kTextArgument = "(Ljava/lang/String;)V";

}  // namespace kxhost
