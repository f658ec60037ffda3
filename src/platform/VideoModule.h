#pragma once

#include <QImage>
#include <QUrl>
#include <QtPlugin>
#include <functional>
#include <memory>

namespace qv::platform {

// A clip played muted and looping without end; what a looping stage needs of
// a player (tests hand a fake). Main thread.
class VideoPlayback {
public:
    virtual ~VideoPlayback() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Milliseconds; a duration of 0 or below is unknown.
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    // Whether the end of the clip was reached at least once.
    virtual bool reachedEnd() const = 0;
    // Whether the clip cannot be played (unreadable, empty, no video in it).
    virtual bool failed() const { return false; }
    // Each decoded frame.
    std::function<void(const QImage&)> onFrame;
};

// The media framework's player, in a module of its own (Qt Multimedia is
// large): loaded on first use, so that a program that shows no clip never maps it.
class VideoModule {
public:
    virtual ~VideoModule() = default;
    virtual std::unique_ptr<VideoPlayback> open(const QUrl& source) = 0;
};

} // namespace qv::platform

#define QvVideoModule_iid "org.quorvane.VideoModule/1"
Q_DECLARE_INTERFACE(qv::platform::VideoModule, QvVideoModule_iid)
