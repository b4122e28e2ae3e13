#pragma once

namespace vestrel::startup {
struct AppState;
}

namespace vestrel::test {

// The church the form tests work for: St. Anne in Kingston, ON, Catholic, phone "(613) 555-0100" (a new
// record's phone box starts with its area code). A test that needs another church overrides the field.
void SetChurchDefaults(startup::AppState &state);

} // namespace vestrel::test
