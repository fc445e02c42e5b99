#pragma once

#include <string>

class KXMoviePlayerProtocol;

// The host's full-screen movie playback. The host reports the movie's end as "EndPlayMovie"; the screen showing
// it then closes the player, which tells the delegate.
class KXMoviePlayer {
public:
    static constexpr const char* kEndNotification = "EndPlayMovie";

    virtual ~KXMoviePlayer() = default;

    // Plays muted while music is switched off. The mode is the other platform's; the host plays every movie the
    // same way.
    bool open(const std::string& path, int mode);
    // The host's player cannot pause.
    void pause() {}
    // Tells the delegate the movie finished, each time while one is set.
    void close();

    void setDelegate(KXMoviePlayerProtocol* delegate) { m_delegate = delegate; }
    KXMoviePlayerProtocol* getDelegate() const { return m_delegate; }
    bool isClosed() const { return m_closed; }

private:
    bool m_closed = false;
    KXMoviePlayerProtocol* m_delegate = nullptr;
};
