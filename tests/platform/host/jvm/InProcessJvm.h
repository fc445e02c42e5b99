#pragma once

#include <jni.h>

#include <string>

namespace testsupport {

// The real JVM of this test process (one VM per process), made on first use with the Java host classes on its
// class path and kept to the end. Null, with the reason, when there is no JDK (no libjvm or no host jar), so
// the caller can skip rather than fail.
JavaVM* inProcessJvm(std::string& reason);

}  // namespace testsupport
