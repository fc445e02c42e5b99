/*
 * Keeps the process-wide pointer to the application object, which registers itself on
 * construction, and answers the host's questions about language and platform; the frame interval
 * is passed on to the director.
 */
#include "engine/core/Application.h"

#include <cassert>

#include "engine/core/Director.h"

namespace engine {

namespace {
Application* g_application = nullptr;
LanguageType g_language = kLanguageJapanese;
}  // namespace

Application::Application() {
    assert(!g_application && "one application per process");
    g_application = this;
}

Application::~Application() {
    // Clears the pointer only if it still names this object, so a later registration is left
    // alone.
    if (g_application == this) g_application = nullptr;
}

Application* Application::getInstance() {
    return g_application;
}

void Application::setAnimationInterval(double seconds) {
    Director::getInstance()->setAnimationInterval(seconds);
}

LanguageType Application::getCurrentLanguage() {
    return g_language;
}

TargetPlatform Application::getTargetPlatform() {
    return kTargetAndroid;
}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

void Application::setCurrentLanguageForTesting(LanguageType language) {
    g_language = language;
}

}  // namespace engine
