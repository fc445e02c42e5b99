#pragma once

namespace engine {

// The numbers the game compares the current language with.
enum LanguageType {
    kLanguageEnglish = 0,
    kLanguageChinese = 1,
    kLanguageKorean = 8,
    kLanguageJapanese = 9,
};

enum TargetPlatform {
    kTargetAndroid = 3,
};

// The application object the host drives: exactly one per process. The game derives from it.
class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // null before the game created its application.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    virtual void setAnimationInterval(double seconds);
    virtual LanguageType getCurrentLanguage();
    virtual TargetPlatform getTargetPlatform();

    // Calls applicationDidFinishLaunching(); 0 when it answered true.
    int run();

    // The language every application answers (Japanese unless a test sets another).
    static void setCurrentLanguageForTesting(LanguageType language);
};

}  // namespace engine
