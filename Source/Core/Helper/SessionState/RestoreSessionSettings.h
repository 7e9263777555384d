#pragma once

namespace kxhelper
{
class Settings;
}

namespace kxsystem
{

// Declares the restore-session keys with their defaults and flags.
void RegisterRestoreSessionSettings(kxhelper::Settings& settings);

} // namespace kxsystem
