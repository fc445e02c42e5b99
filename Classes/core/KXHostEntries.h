#pragma once

// The native methods the host's classes declare, as the host's VM finds them in this library by name, and the
// library's load entry, which hands the VM to the engine's JNI support and answers JNI 1.4.
#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_linkAccountResult(JNIEnv* env, jclass, jint code);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_migrateAccountResult(JNIEnv* env, jclass, jint code);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_backButtonPushed(JNIEnv* env, jclass);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_endPlayMovie(JNIEnv* env, jclass);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_logRemoteNotification(JNIEnv* env, jclass,
                                                                                     jstring pushKey);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_notifyOnStop(JNIEnv* env, jclass);
JNIEXPORT jstring JNICALL Java_com_brightmoor_emberfall_Emberfall_apiLog(JNIEnv* env, jclass, jstring uri,
                                                                         jstring body);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_Emberfall_closeWebViewCallback(JNIEnv* env, jclass);

JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultGetItem(JNIEnv* env, jclass,
                                                                                       jstring item);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultSuccess(JNIEnv* env, jclass,
                                                                                       jstring receipt);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultCancel(JNIEnv* env, jclass);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultFailure(JNIEnv* env, jclass,
                                                                                       jstring message, jint code);
JNIEXPORT void JNICALL Java_com_brightmoor_emberfall_KXBillingCallback_onResultRecover(JNIEnv* env, jclass);

}  // extern "C"

namespace kxhost {

// Push keys the host delivered before it gave the engine its directories wait; this hands them to the network
// cache once the directories are there (the login asks, before it reads the keys).
void handOverWaitingPushKeys();

// The host's report that the user closed its web view goes to the shell's web view layer, which installs this.
using WebViewClosedHandler = void (*)();
void setWebViewClosedHandler(WebViewClosedHandler handler);

}  // namespace kxhost
