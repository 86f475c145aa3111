#pragma once
// Starts Qt once per test process on the offscreen platform, so that window
// tests run without a display and never show anything on one. A test holds
// one of these before any of its windows.
class OffscreenToolkit {
public:
    OffscreenToolkit();
};
