#pragma once

// What the movie player reports to the screen showing the movie.
class KXMoviePlayerProtocol {
public:
    virtual ~KXMoviePlayerProtocol() = default;
    virtual void onStartMovie() = 0;
    virtual void onFinishedMovie() = 0;
    virtual void onTouched() = 0;
    virtual void onFailed() = 0;
};
