#pragma once

#include <QSettings>

#include <memory>

// Where the settings live: the one platform-dependent part of the settings
// (docs/windows.md). Windows: the registry key
// HKEY_CURRENT_USER\Software\Kalvenor\settings (never compiled in this
// project's builds). Elsewhere: Kalvenor/settings.conf in the user's
// configuration folder, created readable by the user alone.
namespace kalvenor::settingsstore {

std::unique_ptr<QSettings> open();

} // namespace kalvenor::settingsstore
