#pragma once

// Holds a "dialog already open" flag for one scope: set on entry, cleared on leaving
// it however it is left (a dialog whose construction throws included).
class ReentryGuard {
public:
    explicit ReentryGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ReentryGuard() { m_flag = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& m_flag;
};
