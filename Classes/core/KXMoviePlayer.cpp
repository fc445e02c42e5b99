/*
 * Starts a movie through a static Java call and passes its end on to the delegate.
 */
#include "core/KXMoviePlayer.h"

#include "core/KXHostClasses.h"
#include "core/KXMoviePlayerProtocol.h"
#include "core/KXSaveData.h"
#include "engine/jni/JniHelper.h"

bool KXMoviePlayer::open(const std::string& path, int /*mode*/) {
    const bool muted = !KXSaveData::sharedData()->isEnableMusic();
    engine::JniHelper::callStaticVoidMethod(kxhost::kEmberfall, "playMovie", "(Ljava/lang/String;Z)V", path, muted);
    return true;
}

void KXMoviePlayer::close() {
    // Set before the callback, so a delegate that asks isClosed already gets true.
    m_closed = true;
    if (m_delegate) m_delegate->onFinishedMovie();
}
