#pragma once

namespace qv::platform::PrivacySettings {

enum class Page { camera, microphone };

// Whether the desktop's own settings have a page for the camera or the
// microphone that can be opened here: GNOME Settings, when installed, and
// only while the program is not silenced (QVX_SILENT, QVX_NO_KEYCHAIN).
bool available();
// Opens that page with a fixed argument list and no shell; false when it
// cannot (nothing then happens).
bool open(Page page);

} // namespace qv::platform::PrivacySettings
