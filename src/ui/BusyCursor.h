#pragma once

namespace vestrel::ui {

// The hourglass pointer while long work runs: set on construction, restored on destruction or Restore().
// Nested uses are fine; the pointer comes back when the last one ends.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    // Back to the normal pointer before the end of the scope (e.g. before a message box).
    void Restore();

    // True while any hourglass is set.
    static bool Active();

private:
    bool m_active = true;
};

} // namespace vestrel::ui
