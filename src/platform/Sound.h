#pragma once

// The error beep of a lesson and of failed checks.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void beep() = 0;
};

class SilentSound final : public Sound {
public:
    void beep() override {}
};
